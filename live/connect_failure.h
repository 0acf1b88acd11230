// Why a live connect failed, as far as the network and the recorder tell it, the message the
// user is shown for it, and the kind of failure each closing message of a session stands for.
#pragma once

#include <cstdint>

namespace live {

// Written by the connect worker and the network thread at the step that failed, read by the
// live view once the connect state says that the connect failed.
enum class ConnectFailure : uint32_t {
  kUnknown = 0,         // a step failed without saying why (a lost connection, a bad reply)
  kHostNotFound,        // the host name does not resolve
  kNothingListening,    // the host refused the connection: nothing listens on the port
  kUnreachable,         // no route to the host or its network
  kCredentialsRefused,  // the recorder answered the login: the user name or password is wrong
};

// The message of a failed connect (connect state 3).
uint32_t ConnectFailedText(ConnectFailure failure);

// What a message that ends a live session means for a program that tells failures apart.
enum class FailureKind {
  kConnectFailed,   // nothing was connected
  kCredentials,     // the recorder refused the user name or password
  kTooManyUsers,    // the recorder has no room for this client
  kClientRejected,  // the recorder does not serve this kind of client
  kTimedOut,        // the recorder did not answer in time
  kSessionFailed,   // the session failed after connecting; also any text not listed here
};

// The kind of failure that the message `text_id` (a resource id of the string table) reports,
// whether the live view had come up by then or not.
FailureKind FailureKindOfText(uint32_t text_id);

}  // namespace live
