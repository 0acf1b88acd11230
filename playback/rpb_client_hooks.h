// What the playback client asks of the dialog it belongs to.
//
// The dialog implements these by posting to its window; every method has a harmless default,
// so a caller without a window (tests, the command-line client) overrides only what it needs.
#pragma once

#include "playback/rpb_texts.h"

namespace playback {

class RpbClientHooks {
 public:
  virtual ~RpbClientHooks() = default;
  // Any client thread: a message box with OK ("Disconnected"). Shown once per connection.
  virtual void ShowMessage(RpbText /*text*/) {}
  // Receive thread: the connection ended while the dialog is open; it stops playing and
  // closes.
  virtual void CloseRequested() {}
  // Dialog thread: the day tree, the time list and the camera list are hidden while a file
  // plays and shown again when it stops (or when the first request cannot be sent).
  virtual void SetBrowsingVisible(bool /*visible*/) {}
};

}  // namespace playback
