// The threads of a live session and their start and teardown: the connect worker, the plain
// network thread, the tagged media and event readers.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace live {

// Timings the teardown keeps to.
inline constexpr uint32_t kNetworkThreadWaitMs = 1000;
inline constexpr uint32_t kNetworkThreadPollMs = 33;
// Camera control's worker ends within one round of its own; the teardown waits this long by the
// clock, then joins it.
inline constexpr uint32_t kPtzStopWaitMs = 5000;
inline constexpr uint32_t kPtzStopPollMs = 25;
inline constexpr uint32_t kTeardownSettleMs = 1000;
// After the plain login, the network thread waits this long before the first exchange.
inline constexpr uint32_t kPlainSettleMs = 1000;
// The camera status view asks for the status this often.
inline constexpr uint32_t kStatusRepeatMs = 1000;

// The live view's start: clears the marks and creates the three named locks. False when a
// lock could not be created ("Mutex Create Failed"; no connect is attempted).
bool StartSession(LiveSession& session);

// Starts the connect worker on its own thread (after the live view's window is shown).
bool StartConnectWorker(LiveSession& session);

// The thread bodies; exposed for tests that drive a session step by step.
uint32_t ConnectWorker(LiveSession& session);
uint32_t NetworkThread(LiveSession& session);

// Tells the user about an error that ended a running plain session.
void ReportDisconnect(LiveSession& session, uint32_t error);

// The live view's exit: stops every thread of the session within the prescribed waits and
// joins them. User-interface thread.
void TearDown(LiveSession& session);

}  // namespace live
