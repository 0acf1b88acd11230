// The live view's title, status fields and command outcomes.
#include "liveview/session/live_view_status.h"

#include <cstdio>

#include "liveview/session/function_bars.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace liveview {

namespace {

// Turns the state of a live session into the words its user reads. Title and status fields come
// back as finished UTF-8 text, built from string table entries whose placeholders FillIn replaces,
// while QualityText and CommandOutcomeText give back only string table ids. Host and port arrive
// as UTF-16 and pass through the conversion here first. The functions keep no state, so the order
// of calls does not matter.
std::string Utf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // The increment consumes the low half, so the loop does not meet it again as a lone
      // surrogate. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Load(uint32_t id) {
  return std::string(res::LoadString(id));
}

}  // namespace

// Placeholders have a single digit, so "%10" is the first value followed by "0". With one value,
// "%1 of %2" keeps its "%2".
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
  // One pass over the text, so that a value holding "%2" (a camera named so) stays as it is.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A character below '1' wraps to a huge number and so counts as having no value, as does a '%'
    // at the very end of the text.
    const size_t n = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : values.size();
    if (text[i] == '%' && n < values.size()) {
      out += values.begin()[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The result also serves as the value name for remembered views, so a change of format here would
// orphan those already stored.
std::string RecorderName(std::u16string_view host, std::u16string_view port) {
  return Utf8(host) + ":" + Utf8(port);
}

std::string LiveWindowTitle(std::string_view recorder, std::string_view view) {
  // A text of its own, because the other one would leave its separator standing before an empty
  // view.
  if (view.empty()) return FillIn(res::LoadString(res::kTextLiveTitleNoView), {recorder});
  return FillIn(res::LoadString(res::kTextLiveTitle), {recorder, view});
}

// The id of a quality command is also the id of its text, so StatusFields can load the result
// directly.
uint32_t QualityText(Quality quality) {
  switch (quality) {
    case Quality::kHigh:
      return command::kHighQuality;
    case Quality::kMid:
      return command::kMidQuality;
    case Quality::kLow:
      return command::kLowQuality;
  }
  return command::kMidQuality;
}

// Only a connected session gets past the first switch; the other two states return their single
// field, whatever else the status still holds.
std::vector<std::string> StatusFields(const LiveStatus& status) {
  switch (status.link) {
    case LinkState::kConnecting:
      return {Load(res::kTextConnecting)};
    case LinkState::kClosed:
      return {Load(res::kTextDisconnected)};
    case LinkState::kConnected:
      break;
  }
  std::vector<std::string> fields{Load(res::kTextConnected)};
  if (status.picturesPerSecond) {
    char rate[32];
    // One decimal, so 12.34 shows as 12.3; snprintf cuts off what would not fit the buffer.
    std::snprintf(rate, sizeof rate, "%.1f", *status.picturesPerSecond);
    fields.push_back(FillIn(res::LoadString(res::kTextPicturesPerSecond), {rate}));
  }
  if (status.quality) fields.push_back(Load(QualityText(*status.quality)));
  // Both sides must be known, or the size is left out altogether.
  if (status.pictureWidth > 0 && status.pictureHeight > 0)
    fields.push_back(std::to_string(status.pictureWidth) + "x" +
                     std::to_string(status.pictureHeight));
  switch (status.control) {
    case ControlState::kNone:
      break;
    case ControlState::kCameraGranted:
      fields.push_back(Load(res::kTextCameraControlGranted));
      break;
    case ControlState::kCameraWithheld:
      fields.push_back(Load(res::kTextCameraControlWithheld));
      break;
    case ControlState::kModuleGranted:
      fields.push_back(Load(res::kTextModuleControlGranted));
      break;
    case ControlState::kModuleWithheld:
      fields.push_back(Load(res::kTextModuleControlWithheld));
      break;
  }
  return fields;
}

// The command matters only when it was taken; the other outcomes read the same for each command.
uint32_t CommandOutcomeText(uint32_t command_id, live::CommandHandOff result) {
  using live::CommandHandOff;
  switch (result) {
    case CommandHandOff::kTaken:
      // The recorder's positive answer is all a monitoring command shows; the others show by
      // their buttons and pictures.
      switch (command_id) {
        case command::kCurrentMonitoring:
          return res::kTextMonitoringCurrentStarted;
        case command::kStopCurrentMonitoring:
          return res::kTextMonitoringCurrentStopped;
        case command::kStartAllMonitoring:
          return res::kTextMonitoringAllStarted;
        case command::kStopAllMonitoring:
          return res::kTextMonitoringAllStopped;
        default:
          return 0;
      }
    case CommandHandOff::kPending:
      return res::kTextWaitingForRecorder;
    case CommandHandOff::kNoNetworkThread:
      return res::kTextCommandNotTaken;
    case CommandHandOff::kStopped:
      return res::kTextDisconnected;
    case CommandHandOff::kDropped:
      // The same text that the queueing code in view_commands.cpp shows as a message when a
      // command is dropped.
      return res::kErrUiSendCommand;
  }
  return 0;
}

}  // namespace liveview
