// Opening the connections of a live session and reading the recorder's hello.
#pragma once

#include "live/live_session.h"

namespace live {

// Opens the main connection and reads its hello into session.hello. True only when the hello
// is the tagged server magic; on any other hello the connection stays open (the plain
// protocol continues on it). False at once when the main connection is already open.
bool OpenMainConnection(LiveSession& session);

enum class SideConnection { kEvent, kMedia };

// Opens the event or media connection to the main connection's host and port and reads its
// own hello, which must be the server magic. True at once when it is already open.
bool OpenSideConnection(LiveSession& session, SideConnection which);

// Copies a connection slot under the session's lock, for a thread to read and write through.
platform::TcpSocket ConnectionCopy(LiveSession& session, const platform::TcpSocket& slot);

// The teardown's half: closes the three connections (ending every blocked read on them) and
// keeps any later open from succeeding once `closing` is set.
void CloseConnections(LiveSession& session);

// Converts the host text, resolves it and takes the port (leading decimal digits, 0 when
// none) into the settings record. False when the host cannot be resolved.
bool ResolveSessionHost(LiveSession& session, uint32_t* address_network_order);

}  // namespace live
