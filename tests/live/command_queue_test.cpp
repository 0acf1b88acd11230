// QueueCommand's outcomes by the state of the session, without a recorder: what it places in
// the pending slot and what it reports.
#include <gtest/gtest.h>

#include <cstdint>

#include "live/command_queue.h"
#include "live/wire_formats.h"
#include "platform/tick.h"

namespace {

using live::CommandHandOff;

// The rows below fill these fields by position, so a change of order here changes the meaning of
// each row.
struct SessionState {
  uint32_t connectState;
  uint32_t loginPending;
  uint32_t running;
  uint32_t closing;
  uint32_t slotTaken;  // the pending slot already holds a command nobody takes
};

struct OutcomeCase {
  const char* name;
  SessionState state;
  CommandHandOff result;
  bool placed;  // the outgoing command is now in the pending slot
};

// Each row gets a fresh session in which the slot and the outgoing command hold different codes,
// so the code found in the slot afterwards tells whether the command was placed.
TEST(QueueCommand, OutcomeFollowsTheSessionState) {
  const OutcomeCase cases[] = {
      {"tagged session: no network thread, nothing placed",
       {live::kConnectedTagged, 1, 0, 0, 0},
       CommandHandOff::kNoNetworkThread,
       false},
      {"tagged session with an occupied slot returns at once",
       {live::kConnectedTagged, 1, 0, 0, 1},
       CommandHandOff::kNoNetworkThread,
       false},
      {"plain login still running: the command waits in the slot",
       {live::kConnectedPlain, 1, 0, 0, 0},
       CommandHandOff::kPending,
       true},
      {"connect not decided yet: the command waits in the slot",
       {live::kConnectPending, 1, 0, 0, 0},
       CommandHandOff::kPending,
       true},
      {"plain session ended", {live::kConnectedPlain, 0, 0, 0, 0}, CommandHandOff::kStopped, false},
      {"closing", {live::kConnectedPlain, 0, 1, 1, 0}, CommandHandOff::kStopped, false},
      {"running, nobody takes the placed command",
       {live::kConnectedPlain, 0, 1, 0, 0},
       CommandHandOff::kPending,
       true},
      {"running, the slot stays taken for the whole limit",
       {live::kConnectedPlain, 0, 1, 0, 1},
       CommandHandOff::kDropped,
       false},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    live::LiveSession s;
    s.sessionLock = platform::NamedMutex::Create("ClientMutex");
    // Nothing in this test empties the slot, so a wait for it can end only by this limit.
    s.commandWaitLimitMs = 50;
    s.connectState = c.state.connectState;
    s.loginPending = c.state.loginPending;
    s.running = c.state.running;
    s.closing = c.state.closing;
    // The slot has a known code even when slotTaken is 0; rows that place nothing must leave it
    // unchanged.
    s.pending.Set(live::plain::kCameraStatus);
    s.commandPending = c.state.slotTaken;
    const uint8_t view[4] = {2, 0, 0, 0};
    s.outgoing.Set(live::plain::kSelectView, view, 4);

    EXPECT_EQ(live::QueueCommand(s), c.result);
    EXPECT_EQ(s.pending.code, c.placed ? live::plain::kSelectView : live::plain::kCameraStatus);
    // The flag is 1 either because the command was placed or because the slot was already taken.
    // In the dropped row it stays 1 while the slot keeps its old code.
    EXPECT_EQ(s.commandPending.load(), c.placed || c.state.slotTaken ? 1u : 0u);
  }
}

struct DeadlineCase {
  const char* name;
  int32_t deadlineFromNow;  // ms; negative: passed already
  CommandHandOff result;
  bool placed;
};

// A caller's deadline cuts the wait short of the session's own limit (a minute here, which no
// case may wait out): a deadline that has passed leaves no time to place the command, one still
// ahead ends the wait for the hand-over when it comes.
TEST(QueueCommand, NoWaitOutlastsTheCallersDeadline) {
  const DeadlineCase cases[] = {
      {"deadline passed: not placed", -10, CommandHandOff::kDropped, false},
      {"deadline half a wrap ago still counts as passed", INT32_MIN + 1, CommandHandOff::kDropped,
       false},
      {"deadline ahead: placed, the wait for the hand-over ends with it", 100,
       CommandHandOff::kPending, true},
  };
  for (const DeadlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    live::LiveSession s;
    s.sessionLock = platform::NamedMutex::Create("ClientMutex");
    s.commandWaitLimitMs = 60000;
    s.connectState = live::kConnectedPlain;
    s.loginPending = 0;
    s.running = 1;
    s.outgoing.Set(live::plain::kCameraList);
    const uint32_t start = platform::TickCount();
    s.commandDeadline = start + static_cast<uint32_t>(c.deadlineFromNow);
    s.commandDeadlineSet = 1;

    EXPECT_EQ(live::QueueCommand(s), c.result);
    EXPECT_LT(platform::TicksSince(start), 30000u) << "the session's own limit was waited out";
    EXPECT_EQ(s.commandPending.load(), c.placed ? 1u : 0u);
  }
}

// Unlike the table test, this one creates no sessionLock. Although running is set, the result must
// be kNoNetworkThread and the slot must stay free.
TEST(QueueCommand, WithoutSessionLocksNothingIsPlaced) {
  live::LiveSession s;
  s.running = 1;
  s.outgoing.Set(live::plain::kCameraList);
  EXPECT_EQ(live::QueueCommand(s), CommandHandOff::kNoNetworkThread);
  EXPECT_EQ(s.commandPending.load(), 0u);
}

}  // namespace
