// Recorder replies into the playback client's connect sequence and browsing, through its real
// reply waits: Hello, Login, the camera list, the selected camera's dates turned into the day
// tree, each day's recording times turned into the time list, the file search of a listed
// time, and opening, reading and stopping the file.
//
// Input: byte 0 bit 0 the recorder kind, bit 1 open the files found, bit 2 choose the second
// camera at the end; then the recorder's replies as chunks (see fuzzing::RecorderReplies),
// each sent once the client's next message has arrived.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/live/fuzz_socket.h"
#include "playback/day_tree.h"
#include "playback/rpb_client.h"
#include "playback/time_list.h"

namespace {

// Reads one whole message of the client (its 5-byte prefix and what it announces).
bool ReadClientMessage(platform::TcpSocket& recorder) {
  uint8_t prefix[playback::kPrefixSize];
  if (platform::ReceiveExactly(recorder, prefix, sizeof prefix) < 0) return false;
  const uint32_t length = static_cast<uint32_t>(prefix[1]) | static_cast<uint32_t>(prefix[2]) << 8 |
                          static_cast<uint32_t>(prefix[3]) << 16 |
                          static_cast<uint32_t>(prefix[4]) << 24;
  if (length > playback::kBufferSize) return false;
  std::vector<uint8_t> message(length);
  return platform::ReceiveExactly(recorder, message.data(), length) >= 0;
}

// How many days of the tree are browsed, and how many times of each day are looked up: enough
// to reach every reply kind, few enough to keep an input short.
constexpr int kDays = 3;
constexpr size_t kTimesPerDay = 2;

void CheckDay(const playback::ChosenDay& day) {
  if (day.date < 10000000 || day.date > 99999999) std::abort();
  if (day.year != day.date / 10000 || day.month != day.date / 100 % 100 ||
      day.day != day.date % 100) {
    std::abort();
  }
}

void BrowseDay(playback::RpbClient& client, const playback::ChosenDay& day, bool open) {
  std::vector<int32_t> times;
  if (!client.QueryDay(day.date, &times)) return;
  const std::vector<playback::TimeListItem> items = playback::BuildTimeList(times, day.day);
  if (items.size() > times.size()) std::abort();
  for (size_t i = 0; i < items.size() && i < kTimesPerDay; ++i) {
    const std::optional<playback::RpbTimeKey> key = playback::TimeKeyFromItem(
        items[i].text, day.year, day.month, day.day, client.CameraNumber());
    if (!key || !client.FindFile(*key)) continue;
    if (client.FileName().size() > playback::rpb::kMaxFileName) std::abort();
    if (!open) continue;
    if (client.OpenFile() == playback::OpenResult::kOpened) {
      if (client.FileId() == 0) std::abort();
      client.ReadFrames();
    }
    client.StopFile();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  fuzzing::RecorderReplies recorder(data + 1, size - 1, ReadClientMessage);
  playback::RpbLogin login{"127.0.0.1", "9000", "admin", "secret", static_cast<uint8_t>(flags & 1)};
  playback::RpbPlayState play;
  playback::RpbClientOptions options;
  options.replyTimeoutMs = 1000;
  playback::RpbClient client(login, play, nullptr, nullptr, options);
  client.ConnectOver(recorder.Client());
  if (client.ConnectState() == playback::kRpbConnected) {
    uint8_t last = 0;
    for (const playback::RpbCamera& camera : client.Cameras()) {
      // Entries keep their own camera numbers, in order.
      if (camera.number <= last || camera.number > playback::rpb::kCameraCount) std::abort();
      if (camera.name.empty() || camera.name.size() > playback::kCameraNameField) std::abort();
      last = camera.number;
    }
    const playback::DayNode tree = playback::BuildDayTree(client.Dates());
    int browsed = 0;
    for (size_t y = 0; y < tree.children.size() && browsed < kDays; ++y) {
      const playback::DayNode& year = tree.children[y];
      for (size_t m = 0; m < year.children.size() && browsed < kDays; ++m) {
        const playback::DayNode& month = year.children[m];
        for (size_t d = 0; d < month.children.size() && browsed < kDays; ++d, ++browsed) {
          const std::optional<playback::ChosenDay> day = playback::DayAt(
              tree, {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)});
          if (!day) std::abort();  // every day node is a day
          CheckDay(*day);
          BrowseDay(client, *day, (flags & 2) != 0);
        }
      }
    }
    if (flags & 4) {
      std::vector<uint32_t> dates;
      client.SelectCamera(1, &dates);
    }
  } else if (client.ConnectState() == playback::kRpbConnecting) {
    std::abort();  // the sequence always ends in a state
  }
  client.Disconnect();
  return 0;
}
