// The exchanges of a logged-in plain session: the queued command, the continuous stream, still
// pictures, receive-only mode and the I/O input status. All run on the network thread.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace live {

// The audio block buffer holds a little more than the 1002-byte blocks recorders send.
inline constexpr size_t kAudioBlockCapacity = 4096;
// Still pictures larger than this are not kept; the exchange still runs to its end.
inline constexpr size_t kStillPictureCapacity = 1u << 20;

// Sends the pending command, if any, and acts on its 255 reply; the pending slot is free again
// only then. False only on a failure that ends the session (the command then stays pending).
bool SendQueuedCommand(LiveSession& session);

// One stream exchange (code 36 until a command is queued, a view opens or the connection
// fails). Returns 0, or the error number that ends the session.
uint32_t RunStream(LiveSession& session);

// One still picture exchange (codes 10, 11, 12). Returns 0 or the error number.
uint32_t FetchStillPicture(LiveSession& session);

// Receive-only mode: code 255, then messages until a read fails. Returns 100 when the request
// could not be sent, else 101.
uint32_t RunReceiveOnly(LiveSession& session);

// The I/O view polls the recorder about three times a second.
inline constexpr uint32_t kIoPollPauseMs = 300;

// One I/O input status poll (code 20), telling the I/O dialog about triggered inputs, then a
// pause of `pause_ms`. False when the exchange failed.
bool PollInputStatus(LiveSession& session, uint32_t pause_ms = kIoPollPauseMs);

}  // namespace live
