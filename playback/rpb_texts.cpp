// The playback texts, from the program's string table.
#include "playback/rpb_texts.h"

#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace playback {

// The switch has no default, which lets the compiler warn when an enumerator is added without a
// text.
std::string_view TextOf(RpbText text) {
  switch (text) {
    case RpbText::kNetworkError: return res::LoadString(res::kTextNetworkError);
    case RpbText::kConnectFailed: return res::LoadString(res::kTextConnectFailed);
    case RpbText::kSendWorkPathError: return res::LoadString(res::kTextSendWorkPathError);
    case RpbText::kServerVersionError: return res::LoadString(res::kTextServerVersionError);
    case RpbText::kLoginFailed: return res::LoadString(res::kTextLoginFailed);
    case RpbText::kOpenDbFailed: return res::LoadString(res::kTextOpenDbFailed);
    case RpbText::kDisconnected: return res::LoadString(res::kTextDisconnected);
    case RpbText::kConnecting: return res::LoadString(res::kTextConnecting);
    case RpbText::kDayLightSave: return res::LoadString(res::kTextDayLightSave);
    case RpbText::kDateRoot: return res::LoadString(res::kTextRpbDate);
    case RpbText::kTimeColumn: return res::LoadString(res::kTextTime);
    // The command numbers do not follow the enumerators' order (pause is 32905, stop is 32903), so
    // each is mapped by hand; an id computed from the enumerator's position would fetch another
    // command's text.
    case RpbText::kPlaySelectedFile: return res::LoadString(res::kCmd32902);
    case RpbText::kPausePlay: return res::LoadString(res::kCmd32905);
    case RpbText::kStopPlayFile: return res::LoadString(res::kCmd32903);
    case RpbText::kExitRpb: return res::LoadString(res::kCmd32904);
    case RpbText::kSnapshot: return res::LoadString(res::kCmd32906);
  }
  // Reached only by a value cast from outside the enumerators; the result is then an empty view.
  return {};
}

std::optional<RpbText> ConnectStateMessage(uint32_t state) {
  switch (state) {
    // Both states share one text, so the caller can't tell from the result which step failed.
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
    // Takes in 0 and 1 as well as unassigned codes such as 2 and 3. No message therefore does not
    // mean connected: callers have to compare the state itself.
    default:
      return std::nullopt;
  }
}

}  // namespace playback
