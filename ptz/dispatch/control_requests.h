// What camera control asks of the plain protocol's control channel, and the lock every
// camera-control command holds.
#pragma once

#include <cstdint>

#include "live/live_session.h"
#include "ptz/control_channel.h"

namespace ptz {

// How long a command waits for "ClientMutexPtz" before it is dropped: a running command holds
// it for its stop time, a poll for one exchange.
inline constexpr uint32_t kPtzLockWaitMs = 60000;

// True for the plain protocol (the hello's first word), whose commands go over the control
// channel; false for the tagged protocol, whose commands are built from the definitions.
bool IsPlainSession(const live::LiveSession& session);

// The session's control channel, or null (tagged protocol, or before the control login). The
// teardown destroys it only after camera control's worker has ended.
ControlChannel* ControlChannelOf(live::LiveSession& session);

// What became of a camera command for the control channel.
enum class ControlSend {
  kNotSent,     // no pan/tilt/zoom, no current camera, no control granted, or no channel
  kUnanswered,  // sent, but the exchange failed
  kAnswered,    // sent and answered
};

// Sends camera command `code` for the current camera over the control channel, only while the
// camera has pan/tilt/zoom, a camera is current, the recorder grants control and a channel
// exists. The reply's status becomes the session's control status. The caller holds
// "ClientMutexPtz".
ControlSend SendPtzControl(live::LiveSession& session, uint8_t code);

}  // namespace ptz
