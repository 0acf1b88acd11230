// Loading, matching and forgetting the remembered recorders.
#include "app/core/recorder_list.h"

namespace app {

// The fixed order, live before playback, and the untouched order inside each history are what let
// PlaybackOfHost stop at its first match.
std::vector<RememberedRecorder> LoadRememberedRecorders(platform::Registry* registry) {
  std::vector<RememberedRecorder> recorders;
  for (ConnectMode mode : {ConnectMode::kLiveView, ConnectMode::kPlayback}) {
    for (HistoryEntry& entry : LoadHistory(registry, HistoryKeyOf(mode))) {
      recorders.push_back({mode, std::move(entry)});
    }
  }
  return recorders;
}

std::optional<HistoryEntry> PlaybackOfHost(const std::vector<RememberedRecorder>& recorders,
                                           const std::u16string& host) {
  for (const RememberedRecorder& recorder : recorders) {
    // A live entry of the same host is passed over, since its port belongs to another service.
    if (recorder.mode == ConnectMode::kPlayback && recorder.entry.host == host) {
      return recorder.entry;
    }
  }
  return std::nullopt;
}

// The mode picks the key, so an equal entry in the other history stays.
bool ForgetRecorder(platform::Registry* registry, const RememberedRecorder& recorder) {
  return RemoveHistoryEntry(registry, HistoryKeyOf(recorder.mode), recorder.entry);
}

}  // namespace app
