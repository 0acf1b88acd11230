// The tagged protocol's login on its three connections.
#pragma once

#include "live/live_session.h"

namespace live {

// One code 1 exchange on `connection`: enciphers the user and password fields under the
// session key and sends them with the login type. Keeps the session id of a primary login.
bool LoginTagged(LiveSession& session, platform::TcpSocket& connection, uint32_t login_type);

// The whole tagged sequence: main connection and hello, key, main login, camera mask, name
// block, camera list, event connection, media connection, first camera, I/O description.
// `start_readers` is called once the event connection (argument false) and the media
// connection (argument true) are logged in. On failure after the hello the main connection
// stays open so the caller can look at the hello.
bool ConnectTagged(LiveSession& session, const std::function<void(bool media)>& start_readers);

// The part of ConnectTagged after the main connection's hello: every exchange from the key
// request on. A side connection whose slot is already open is used as it is, without a hello.
bool LoginTaggedSession(LiveSession& session, const std::function<void(bool media)>& start_readers);

}  // namespace live
