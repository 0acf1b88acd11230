// The recorders the two server histories remember, as the main window lists them.
#pragma once

#include <optional>
#include <vector>

#include "app/core/connect_form.h"
#include "app/core/server_history.h"
#include "platform/settings/registry.h"

namespace app {

// One entry of one history: a recorder's live service, or its playback service.
struct RememberedRecorder {
  ConnectMode mode = ConnectMode::kLiveView;
  HistoryEntry entry;

  bool operator==(const RememberedRecorder&) const = default;
};

// The live view's history, then the playback history, each newest first. `registry` may be
// null: nothing is remembered then.
std::vector<RememberedRecorder> LoadRememberedRecorders(platform::Registry* registry);

// The playback service remembered for the host of a live entry: the newest playback entry of
// that host (compared as typed), if any. A recorder serves its playback on a port of its own,
// so the live entry's port says nothing about it.
std::optional<HistoryEntry> PlaybackOfHost(const std::vector<RememberedRecorder>& recorders,
                                           const std::u16string& host);

// Removes `recorder` from its history. True when it is gone from the store.
bool ForgetRecorder(platform::Registry* registry, const RememberedRecorder& recorder);

}  // namespace app
