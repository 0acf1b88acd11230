// The playback texts; those the live view shares come from the program's string table.
#include "playback/rpb_texts.h"

#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace playback {

std::string_view TextOf(RpbText text) {
  switch (text) {
    case RpbText::kNetworkError:
      return "Network Error";
    case RpbText::kConnectFailed:
      return "Connect Failed";
    case RpbText::kSendWorkPathError:
      return "Send WorkPath Error";
    case RpbText::kServerVersionError:
      return "Server Version Error";
    case RpbText::kLoginFailed:
      return "Login Failed";
    case RpbText::kOpenDbFailed:
      return "Open DB Failed";
    case RpbText::kDisconnected:
      return res::LoadString(res::kTextDisconnected);
    case RpbText::kConnecting:
      return res::LoadString(res::kTextConnecting);
    case RpbText::kDayLightSave:
      return "(Day Light Save)";
    case RpbText::kDateRoot:
      return "Rpb Date";
    case RpbText::kTimeColumn:
      return "Time";
    case RpbText::kPlaySelectedFile:
      return "Play Selected File";
    case RpbText::kPausePlay:
      return "Pause Play";
    case RpbText::kStopPlayFile:
      return "Stop Play File";
    case RpbText::kExitRpb:
      return "Exit Rpb";
    case RpbText::kSnapshot:
      return "Snapshot";
  }
  return {};
}

std::optional<RpbText> ConnectStateMessage(uint32_t state) {
  switch (state) {
    case kRpbSocketFailed:
    case kRpbHostNotFound:
      return RpbText::kNetworkError;
    case kRpbConnectRefused:
      return RpbText::kConnectFailed;
    case kRpbHelloFailed:
      return RpbText::kSendWorkPathError;
    case kRpbVersionTooOld:
      return RpbText::kServerVersionError;
    case kRpbLoginRefused:
      return RpbText::kLoginFailed;
    case kRpbCameraQueryFailed:
      return RpbText::kOpenDbFailed;
    default:
      return std::nullopt;
  }
}

}  // namespace playback
