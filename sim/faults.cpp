// FaultPlan: which configured fault applies at a step of a connection.
#include "sim/faults.h"

#include <algorithm>

#include "platform/tick.h"
#include "sim/peer_link.h"

namespace sim {

uint32_t DefaultFaultValue(FaultAction action) {
  switch (action) {
    case FaultAction::kOversizeLength:
      return 40952;  // one more than the largest payload a client can hold
    case FaultAction::kWrongContinuationCode:
      return 99;
    case FaultAction::kShortTaggedReply:
      return 12;
    case FaultAction::kOversizeMediaLength:
      return 716801;  // one more than the largest picture a client can hold
    case FaultAction::kDelayReply:
      return 300;
    default:
      return 0;
  }
}

void StallConnection(PeerLink& link, const StallReader& reader) {
  if (reader) {
    // Each call takes in one message; the loop ends when the reader returns false, and the link is
    // closed after it.
    while (reader()) {
    }
  } else {
    link.Stall();
  }
  link.Close();
}

bool CommitDelay(const Fault& fault, const PeerLink& link) {
  if (fault.action != FaultAction::kDelayReply) return true;
  const uint32_t start = platform::TickCount();
  // Sleeps in slices of at most 10 ms, so that a stop is noticed soon. With 300 ms asked and 295
  // gone, the last slice is 5 ms. If time runs past the value between the two reads, the
  // difference wraps and the minimum still caps the sleep at 10.
  while (platform::TicksSince(start) < fault.value) {
    if (link.Stopping()) return false;
    platform::SleepMs(std::min<uint32_t>(10, fault.value - platform::TicksSince(start)));
  }
  return !link.Stopping();
}

bool CommitEndingFault(const Fault& fault, PeerLink& link, const StallReader& reader) {
  switch (fault.action) {
    case FaultAction::kDisconnect:
      link.Close();
      return true;
    case FaultAction::kStall:
      StallConnection(link, reader);
      return true;
    default:
      return false;
  }
}

namespace {

Fault WithValue(Fault fault) {
  // Changes only the copy, so the plan keeps its 0. A configured 0 therefore cannot mean a real
  // zero for an action that has a usual value.
  if (fault.value == 0) fault.value = DefaultFaultValue(fault.action);
  return fault;
}

}  // namespace

std::optional<Fault> FaultPlan::AfterHello(Connection connection) const {
  // The first match in plan order wins; a later fault for the same step is not reached.
  for (const Fault& fault : m_faults) {
    if (fault.trigger == FaultTrigger::kAfterHello && fault.connection == connection) {
      return WithValue(fault);
    }
  }
  return std::nullopt;
}

std::optional<Fault> FaultPlan::BeforeReply(Connection connection, uint32_t code,
                                            uint32_t replies_sent) const {
  for (const Fault& fault : m_faults) {
    if (fault.connection != connection) continue;
    if (fault.trigger == FaultTrigger::kAtCode && fault.code == code) return WithValue(fault);
    // Tests for equality, so the fault fires only while exactly that many replies are out: count 0
    // applies before the first reply, count 2 before the third.
    if (fault.trigger == FaultTrigger::kAfterReplies && fault.count == replies_sent) {
      return WithValue(fault);
    }
  }
  return std::nullopt;
}

std::optional<Fault> FaultPlan::BeforeFrame(uint32_t frames_sent) const {
  for (const Fault& fault : m_faults) {
    // The fault's connection is not compared here, so a stream fault applies whichever connection
    // it names.
    if (fault.trigger == FaultTrigger::kInStream && fault.count == frames_sent) {
      return WithValue(fault);
    }
  }
  return std::nullopt;
}

std::optional<Fault> FaultPlan::BeforePicture(uint32_t pictures_sent) const {
  for (const Fault& fault : m_faults) {
    // Count 3 fires once three pictures are out, before the fourth; here too the fault's
    // connection plays no part.
    if (fault.trigger == FaultTrigger::kAfterPictures && fault.count == pictures_sent) {
      return WithValue(fault);
    }
  }
  return std::nullopt;
}

}  // namespace sim
