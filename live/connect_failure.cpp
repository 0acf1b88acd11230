// The messages of failed connects and the kinds of the session's closing messages.
#include "live/connect_failure.h"

#include "resources/string_ids.h"

namespace live {

uint32_t ConnectFailedText(ConnectFailure failure) {
  switch (failure) {
    case ConnectFailure::kHostNotFound:
      return res::kTextHostNotFound;
    case ConnectFailure::kNothingListening:
      return res::kTextNothingListening;
    case ConnectFailure::kUnreachable:
      return res::kTextHostUnreachable;
    case ConnectFailure::kCredentialsRefused:
      // The plain protocol's own text for a refused password says it for both generations.
      return res::kErrNameOrPassword;
    case ConnectFailure::kUnknown:
      break;
  }
  return res::kTextConnectedFailed;
}

FailureKind FailureKindOfText(uint32_t text_id) {
  switch (text_id) {
    case res::kTextConnectedFailed:
    case res::kTextNothingListening:
    case res::kTextHostNotFound:
    case res::kTextHostUnreachable:
    // No lock, no session: nothing was connected.
    case res::kTextMutexCreateFailed:
    // The login steps' own texts, before the credentials were checked.
    case res::kErrCreateSocket:
    case res::kErrConnectServer:
    case res::kErrSendLogin:
    case res::kErrGetLoginResponse:
    case res::kErrSendKey:
    case res::kErrGetKey:
      return FailureKind::kConnectFailed;
    case res::kErrSendPassword:
    case res::kErrNameOrPassword:
      return FailureKind::kCredentials;
    case res::kTextTooManyUsers:
      return FailureKind::kTooManyUsers;
    case res::kTextServerRejectClient:
    case res::kErrServerRejectClientType:
      return FailureKind::kClientRejected;
    case res::kTextTimedOut:
    case res::kTextNoAnswer:
      return FailureKind::kTimedOut;
    case res::kTextDisconnected:
    case res::kTextDisconnect:
    // Camera control starts once the plain login has passed; without it the session ends.
    case res::kTextPtzThreadCreateFailed:
    default:
      return FailureKind::kSessionFailed;
  }
}

}  // namespace live
