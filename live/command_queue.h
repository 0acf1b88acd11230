// Handing a command from the user interface to the plain network thread.
#pragma once

#include "live/live_session.h"

namespace live {

// User-interface thread, after it has filled session.outgoing: places the command in the
// pending slot once the slot is free, then waits (bounded) until the network thread has taken
// it or the session stops. A command that cannot be placed within the attempts is dropped.
void QueueCommand(LiveSession& session);

}  // namespace live
