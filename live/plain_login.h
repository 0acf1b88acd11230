// The plain protocol's login: the control channel first, then the credentials, the I/O
// module queries and the client check on the main connection.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace live {

// A login step of the plain protocol failed without an error text of its own (codes 0 and
// 15-19); outside the range of the session's error numbers.
inline constexpr uint32_t kErrLoginStep = 1;

// Opens the control channel to the host on the hello's ports and logs in with the
// transformed password and the user name. True on success.
bool RunControlLogin(LiveSession& session);

// Runs codes 0, 13, 6, 15-19 and 37 on the main connection (session.buffer must be set up on
// it). Returns 0 when the client was accepted, else the error: 65012-65015, 65029, or
// kErrLoginStep. Sets credentialsReached before the credentials are sent.
uint32_t RunPlainCredentials(LiveSession& session);

}  // namespace live
