// The steps that bring a playback client to a chosen camera, as the playback dialog is once
// connected, each bounded in time, and what a request that fails after them means.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "playback/rpb_client.h"
#include "playback/rpb_texts.h"

namespace playback {

// Why a request failed.
enum class RequestFailure {
  kRefused,       // the connection is up: the recorder answered, but not as asked
  kTimedOut,      // no reply within the reply timeout, so the client gave the connection up
  kDisconnected,  // the connection ended while the request waited
};
// The failure of a request on `client` that was sent at `sentTick` (platform::TickCount).
RequestFailure ClassifyFailedRequest(const RpbClient& client, uint32_t sentTick,
                                     uint32_t replyTimeoutMs);

enum class CameraConnectOutcome {
  kConnected,
  kFailed,        // `state` and `text` say which step failed
  kTimedOut,      // a step outlasted the reply timeout
  kDisconnected,  // the connection ended while the camera was being chosen
  kNoSuchCamera,  // the recorder's camera list does not name the camera
  kCancelled,
};

struct CameraConnect {
  CameraConnectOutcome outcome = CameraConnectOutcome::kFailed;
  uint32_t state = kRpbConnecting;         // the connect sequence's RpbConnectState
  RpbText text = RpbText::kConnectFailed;  // kFailed: the user's message
  std::vector<uint32_t> dates;             // kConnected: the camera's recording days
};

// Waits on the owner's thread for the connect sequence that client.StartConnect() began: at
// most the reply timeout, with a little room for the step that was waiting then. `cancelled`
// (may be empty) is asked every few milliseconds and ends the wait with kCancelled; the
// connect thread itself ends when the caller disconnects the client.
CameraConnect AwaitConnect(const RpbClient& client, uint32_t replyTimeoutMs,
                           const std::function<bool()>& cancelled);

// Once connected: makes camera `camera` (1-16) the current one, as the dialog's camera box
// does, and returns its recording days. The connect sequence leaves the list's first camera
// current, so camera 1 needs no query of its own. A refused query is kFailed with
// "Open DB Failed", as when the connect sequence's own query fails.
CameraConnect ChooseCamera(RpbClient& client, int camera, uint32_t replyTimeoutMs);

}  // namespace playback
