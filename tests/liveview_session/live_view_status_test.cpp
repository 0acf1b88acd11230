// What the live view says about itself: its title, its status bar's fields and the outcome of
// each command given to the recorder.
#include "liveview/session/live_view_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "liveview/session/function_bars.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

namespace cmd = liveview::command;
using live::CommandHandOff;
using liveview::ControlState;
using liveview::LinkState;
using liveview::LiveStatus;
using liveview::Quality;

struct TitleCase {
  const char* name;
  // Host and port are UTF-16, while the view and the finished title are 8-bit texts, so building
  // the title includes a conversion to UTF-8: 00fc becomes the bytes c3 bc.
  std::u16string host, port;
  std::string view;
  std::string expected;
};

// An empty view drops its separator too, so the title ends after the port. The markers in a
// camera's name must not be filled in a second time, or "Gate %1 %2" would come out with the
// recorder's name inside it.
TEST(LiveViewStatus, TitleNamesTheRecorderAndTheCameraOrView) {
  const TitleCase cases[] = {
      {"a camera", u"10.0.0.5", u"7000", "Camera 2", "Tavix — 10.0.0.5:7000 — Camera 2"},
      {"a split view", u"dvr.local", u"7000", "16 Channel", "Tavix — dvr.local:7000 — 16 Channel"},
      {"before the box is filled", u"10.0.0.5", u"7000", "", "Tavix — 10.0.0.5:7000"},
      // A name holding the markers of the text is shown as the recorder has it.
      {"a camera named like a marker", u"h", u"1", "Gate %1 %2", "Tavix — h:1 — Gate %1 %2"},
      {"a host beyond ASCII", u"kamera-\u00fc.local", u"80", "Hof",
       "Tavix — kamera-\xc3\xbc.local:80 — Hof"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(liveview::LiveWindowTitle(liveview::RecorderName(c.host, c.port), c.view),
              c.expected);
  }
}

struct FieldsCase {
  const char* name;
  // Filled in the order link, pictures per second, quality, width, height, control. Rate and
  // quality may be empty, which means not known.
  LiveStatus status;
  std::vector<std::string> expected;
};

// Unless the link is connected, only its state is shown, even if a rate and size are still filled
// in. An empty rate gives no field, but a measured 0.0 does; a size of 0 by 0 is left out. Rates
// are rounded to one decimal: 24.96 gives 25.0, and 7.25, exactly halfway, gives 7.2.
TEST(LiveViewStatus, StatusFieldsSayOnlyWhatIsKnown) {
  const FieldsCase cases[] = {
      {"connecting", {LinkState::kConnecting, 12.0, Quality::kMid, 176, 144, {}}, {"Connecting"}},
      {"connected, nothing measured yet", {LinkState::kConnected, {}, {}, 0, 0, {}}, {"Connected"}},
      {"a plain session",
       {LinkState::kConnected, 24.96, Quality::kHigh, 320, 240, ControlState::kCameraGranted},
       {"Connected", "25.0 pictures/s", "High Quality", "320x240", "Camera control granted"}},
      {"a tagged session: no quality was given",
       {LinkState::kConnected, 7.25, {}, 352, 288, ControlState::kNone},
       {"Connected", "7.2 pictures/s", "352x288"}},
      {"a turned picture, control of a module withheld",
       {LinkState::kConnected, 0.0, Quality::kLow, 144, 176, ControlState::kModuleWithheld},
       {"Connected", "0.0 pictures/s", "Low Quality", "144x176", "Module control withheld"}},
      {"closed", {LinkState::kClosed, 25.0, Quality::kMid, 176, 144, {}}, {"Disconnected"}},
  };
  for (const FieldsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(liveview::StatusFields(c.status), c.expected);
  }
}

// Has no name field; the command id and the result identify a case in a failure message.
struct OutcomeCase {
  uint32_t command;
  CommandHandOff result;
  const char* expected;  // empty: no message
};

// The text depends on the command only when the recorder took it. The same start command gives a
// confirmation, a waiting text or an error according to the result, so monitoring is not reported
// as started while the answer is pending.
TEST(LiveViewStatus, MonitoringIsConfirmedOnlyByTheRecordersAnswer) {
  const OutcomeCase cases[] = {
      {cmd::kCurrentMonitoring, CommandHandOff::kTaken,
       "The recorder started monitoring the current camera"},
      {cmd::kStopCurrentMonitoring, CommandHandOff::kTaken,
       "The recorder stopped monitoring the current camera"},
      {cmd::kStartAllMonitoring, CommandHandOff::kTaken,
       "The recorder started monitoring all cameras"},
      {cmd::kStopAllMonitoring, CommandHandOff::kTaken,
       "The recorder stopped monitoring all cameras"},
      // Not yet answered: no confirmation, but the user sees that it waits.
      {cmd::kStartAllMonitoring, CommandHandOff::kPending, "Waiting for the recorder…"},
      {cmd::kStartAllMonitoring, CommandHandOff::kDropped, "Ui Send Command Error"},
      {cmd::kStopAllMonitoring, CommandHandOff::kStopped, "Disconnected"},
      {cmd::kHighQuality, CommandHandOff::kNoNetworkThread,
       "This recorder does not take this command"},
      // A quality the recorder took shows as its checked button; no message is needed.
      {cmd::kHighQuality, CommandHandOff::kTaken, ""},
      {cmd::kSize320, CommandHandOff::kTaken, ""},
  };
  for (const OutcomeCase& c : cases) {
    // The result is cast to int so that the trace can print it as a number.
    SCOPED_TRACE(testing::Message() << c.command << " " << static_cast<int>(c.result));
    const uint32_t text = liveview::CommandOutcomeText(c.command, c.result);
    // CommandOutcomeText returns a string id, with 0 for no message. 0 is turned into an empty
    // text here without a lookup in the string table.
    EXPECT_EQ(text ? std::string(res::LoadString(text)) : std::string(), c.expected);
  }
}

}  // namespace
