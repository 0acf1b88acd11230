// Every message a live session can end tavixctl with, and the exit code the help and the
// README document for it.
#include <gtest/gtest.h>

#include "cli/exit_codes.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

struct TextCase {
  uint32_t text;
  int exitCode;
};

TEST(TavixctlExitCodes, EveryTextOfTheLiveSessionHasItsDocumentedCode) {
  const TextCase cases[] = {
      // The live view's own closing messages (connect failed, refusals, the lock).
      {res::kTextConnectedFailed, 3},
      {res::kTextTooManyUsers, 5},
      {res::kTextServerRejectClient, 6},
      {res::kTextMutexCreateFailed, 3},
      // Why a connect failed, where the network or the recorder told it.
      {res::kTextNothingListening, 3},
      {res::kTextHostNotFound, 3},
      {res::kTextHostUnreachable, 3},
      {res::kTextNoAnswer, 7},
      // Refused credentials: the plain login's own texts, which the tagged login's refusal
      // shows as well.
      {res::kErrSendPassword, 4},
      {res::kErrNameOrPassword, 4},
      // What a running session shows when it ends: lost stream or command, lost media
      // connection or a failed poll, camera control that could not start.
      {res::kTextDisconnected, 1},
      {res::kTextDisconnect, 1},
      {res::kTextPtzThreadCreateFailed, 1},
      // The login steps' own texts, which the session reports by their own words.
      {res::kErrCreateSocket, 3},
      {res::kErrConnectServer, 3},
      {res::kErrSendLogin, 3},
      {res::kErrGetLoginResponse, 3},
      {res::kErrSendKey, 3},
      {res::kErrGetKey, 3},
      // tavixctl's own wait.
      {res::kTextTimedOut, 7},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(res::LoadString(c.text)));
    EXPECT_EQ(cli::ExitCodeOfText(c.text), c.exitCode);
  }
}

}  // namespace
