// The exit codes of a live session's messages.
#include "cli/exit_codes.h"

#include "live/connect_failure.h"

namespace cli {

int ExitCodeOfText(uint32_t text_id) {
  // The live view and tavixctl share one reading of what each message means.
  switch (live::FailureKindOfText(text_id)) {
    case live::FailureKind::kConnectFailed:
      return kExitConnectFailed;
    case live::FailureKind::kCredentials:
      return kExitCredentials;
    case live::FailureKind::kTooManyUsers:
      return kExitTooManyUsers;
    case live::FailureKind::kClientRejected:
      return kExitClientRejected;
    case live::FailureKind::kTimedOut:
      return kExitTimedOut;
    case live::FailureKind::kSessionFailed:
      break;
  }
  return kExitFailed;
}

}  // namespace cli
