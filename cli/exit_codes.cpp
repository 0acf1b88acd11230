// The exit codes of a live session's messages.
#include "cli/exit_codes.h"

#include "resources/string_ids.h"

namespace cli {

int ExitCodeOfText(uint32_t text_id) {
  switch (text_id) {
    case res::kTextConnectedFailed:
    // No lock, no session: nothing was connected.
    case res::kTextMutexCreateFailed:
    // The login steps' own texts, before the credentials were checked.
    case res::kErrCreateSocket:
    case res::kErrConnectServer:
    case res::kErrSendLogin:
    case res::kErrGetLoginResponse:
    case res::kErrSendKey:
    case res::kErrGetKey:
      return kExitConnectFailed;
    case res::kErrSendPassword:
    case res::kErrNameOrPassword:
      return kExitCredentials;
    case res::kTextTooManyUsers:
      return kExitTooManyUsers;
    case res::kTextServerRejectClient:
    case res::kErrServerRejectClientType:
      return kExitClientRejected;
    case res::kTextTimedOut:
      return kExitTimedOut;
    case res::kTextDisconnected:
    case res::kTextDisconnect:
    // Camera control starts once the plain login has passed; without it the session ends.
    case res::kTextPtzThreadCreateFailed:
    default:
      return kExitFailed;
  }
}

}  // namespace cli
