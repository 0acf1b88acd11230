// Handing a command from the user interface to the plain network thread.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace live {

enum class CommandHandOff {
  kTaken,            // the network thread sent the command and the recorder answered it
  kPending,          // in the pending slot; the network thread sends it when it gets there
  kNoNetworkThread,  // no network thread takes commands (tagged protocol): nothing was placed
  kStopped,          // the session stopped or is closing: the command will not be sent
  kDropped,          // the slot stayed taken for the whole limit: the command was not placed
};

// True when the command will reach the recorder, or already did.
inline bool HandedOver(CommandHandOff result) {
  return result == CommandHandOff::kTaken || result == CommandHandOff::kPending;
}

// Called after session.outgoing was filled, on the user-interface thread or camera control's.
// Places the command in the pending slot once the slot is free, then waits until the network
// thread has taken it or the session stops; never longer than session.commandWaitLimitMs in
// all, nor past session.commandDeadline while it is set, whatever the machine's speed.
CommandHandOff QueueCommand(LiveSession& session);

}  // namespace live
