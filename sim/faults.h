// Faults the simulated recorder can be told to commit, for the client's reliability tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/client_message.h"

namespace sim {

class PeerLink;

// What goes wrong.
enum class FaultAction {
  kDisconnect,             // close the connection
  kStall,                  // stop sending, keep the connection open until the peer leaves
  kDelayReply,             // answer only after `value` ms (a slow recorder)
  kOversizeLength,         // plain: a reply, or a frame's first piece, with length `value`
  kWrongContinuationCode,  // plain stream: a frame continuation message with code `value`
  kShortTaggedReply,       // tagged: a reply whose total length is `value` (e.g. 12 or 8)
  kBadMediaMagic,          // media connection: a picture header with a wrong magic
  kOversizeMediaLength,    // media connection: a picture header announcing `value` bytes
};

// When it goes wrong.
enum class FaultTrigger {
  kAfterHello,     // right after the 16-byte hello on `connection`
  kAfterReplies,   // once `count` replies have been sent on `connection`
  kAtCode,         // when the client's request with code `code` arrives (instead of a reply)
  kInStream,       // plain stream, once `count` frames of the stream have been sent
  kAfterPictures,  // media connection, once `count` pictures have been sent
};

struct Fault {
  FaultAction action = FaultAction::kDisconnect;
  FaultTrigger trigger = FaultTrigger::kAfterHello;
  Connection connection = Connection::kMain;
  uint32_t count = 0;
  uint32_t code = 0;
  uint32_t value = 0;  // 0 picks the action's usual value (see DefaultFaultValue)
};

// The value an action uses when the fault leaves it 0: 40952 for an oversize plain length, 99
// for a wrong continuation code, 12 for a short tagged reply, 716801 for an oversize picture,
// 300 ms for a delayed reply.
uint32_t DefaultFaultValue(FaultAction action);

// Reads one whole client message and logs it without answering; false when the connection
// has ended. A stalled recorder still takes in what the client sends.
using StallReader = std::function<bool()>;

// Commits a disconnect or a stall on `link`. True when `fault` was one of these two, after
// which the connection's handler ends; the other actions are the protocol handlers' to commit.
// A stall runs `reader` until the connection ends, or drops the client's bytes without one.
bool CommitEndingFault(const Fault& fault, PeerLink& link, const StallReader& reader = nullptr);
// Sends nothing more until the connection ends, reading with `reader` as above.
void StallConnection(PeerLink& link, const StallReader& reader);
// Waits out a kDelayReply fault (nothing for the other actions). False when the recorder
// stops meanwhile.
bool CommitDelay(const Fault& fault, const PeerLink& link);

// The faults of one recorder and the checks the connection handlers make at each step. The
// handlers pass their own counts, so the plan holds no per-connection state and may be shared
// by every connection thread: a fault tied to a count fires when that count is reached, one
// tied to a code fires at every request with that code.
class FaultPlan {
 public:
  FaultPlan() = default;
  explicit FaultPlan(std::vector<Fault> faults) : m_faults(std::move(faults)) {}

  // The fault to commit right after the hello on `connection`, if any.
  std::optional<Fault> AfterHello(Connection connection) const;
  // Before answering request `code` on `connection` when `replies_sent` replies went out so far.
  std::optional<Fault> BeforeReply(Connection connection, uint32_t code,
                                   uint32_t replies_sent) const;
  // Before frame number `frames_sent` (0-based, counted over all streams of the connection).
  std::optional<Fault> BeforeFrame(uint32_t frames_sent) const;
  // Before picture number `pictures_sent` (0-based) on a media connection.
  std::optional<Fault> BeforePicture(uint32_t pictures_sent) const;

 private:
  std::vector<Fault> m_faults;
};

}  // namespace sim
