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

// Converts the host text, resolves it and takes the port (leading decimal digits, 0 when
// none) into the settings record. False when the host cannot be resolved.
bool ResolveSessionHost(LiveSession& session, uint32_t* address_network_order);

}  // namespace live
