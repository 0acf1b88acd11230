// Faults fire at the step they name, and do exactly what they say on the wire.
#include <gtest/gtest.h>

#include <functional>

#include "live/byte_order.h"
#include "sim/recorder.h"
#include "tests/sim/raw_client.h"

namespace {

using simtest::RawClient;

// Starts a recorder with one configured fault per table row, connects a raw client and lets the
// row's check compare the bytes that arrive. The main loop reads the hello first, then passes
// client and recorder to the check, which sends whatever requests bring the fault about. Each row
// gets a new recorder and client, so neither reply counts nor a broken connection carry over to
// the next.
struct FaultCase {
  const char* name;
  sim::Generation generation;
  sim::Fault fault;
  // Talks to the recorder after the hello and checks what comes back.
  std::function<void(RawClient&, sim::Recorder&)> check;
};

// A failed ASSERT leaves only this helper, not the check that called it.
void ExpectPlainReply(RawClient& client, uint32_t code) {
  auto reply = client.ReadPlain();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, code);
}

const FaultCase kCases[] = {
    {"disconnect after two replies",
     sim::Generation::kPlain,
     {sim::FaultAction::kDisconnect, sim::FaultTrigger::kAfterReplies, sim::Connection::kMain, 2},
     [](RawClient& c, sim::Recorder&) {
       c.SendPlain(22);
       ExpectPlainReply(c, 255);
       c.SendPlain(22);
       ExpectPlainReply(c, 255);
       // Two replies have used up the fault's count of 2, so the third request must meet a closed
       // connection.
       c.SendPlain(22);
       EXPECT_TRUE(c.PeerClosed(2000));
     }},
    {"oversize reply length at code 5",
     sim::Generation::kPlain,
     {sim::FaultAction::kOversizeLength, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 5},
     [](RawClient& c, sim::Recorder&) {
       c.SendPlain(5);
       // Only the 8-byte header is read: the code 255, then the announced length 40952.
       EXPECT_EQ(c.Read(8), simtest::U32Bytes({255, 40952}));
     }},
    {"wrong continuation code in the second frame",
     sim::Generation::kPlain,
     {sim::FaultAction::kWrongContinuationCode, sim::FaultTrigger::kInStream,
      sim::Connection::kMain, 1, 0, 40},
     [](RawClient& c, sim::Recorder&) {
       c.SendPlain(36);
       std::vector<uint32_t> frame_codes;  // the code of each frame piece after its first one
       int frames = 0;
       // Each frame is read as two pieces, and audio blocks in between are skipped so they do not
       // count as frames. The first frame keeps the code 41 in its second piece; in the second
       // frame that piece carries the fault's 40.
       while (frames < 2) {
         auto first = c.ReadPlain();
         ASSERT_TRUE(first);
         if (first->code != 41) {  // an audio block: skip its pieces
           ASSERT_TRUE(c.ReadPlain());
           continue;
         }
         ++frames;
         auto piece = c.ReadPlain();
         ASSERT_TRUE(piece);
         frame_codes.push_back(piece->code);
       }
       EXPECT_EQ(frame_codes, (std::vector<uint32_t>{41, 40}));
     }},
    {"short tagged reply at code 3",
     sim::Generation::kTagged,
     {sim::FaultAction::kShortTaggedReply, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0,
      3},
     [](RawClient& c, sim::Recorder&) {
       c.SendTagged(3, 0);
       // The length at offset 4 counts the whole 12-byte reply, so it ends right after the code at
       // offset 8 and a further byte must not come.
       auto reply = c.Read(12);
       ASSERT_TRUE(reply);
       EXPECT_EQ(live::GetU32(reply->data() + 4), 12u);
       EXPECT_EQ(live::GetU32(reply->data() + 8), 3u);
       EXPECT_FALSE(c.Read(1, 200)) << "nothing beyond the announced 12 bytes";
     }},
    {"stall still takes in requests",
     sim::Generation::kPlain,
     {sim::FaultAction::kStall, sim::FaultTrigger::kAfterHello, sim::Connection::kMain},
     [](RawClient& c, sim::Recorder& r) {
       c.SendPlain(0);
       c.SendPlain(29);
       // Both requests must show up in the recorder's log, which tells a stall from a recorder
       // that has stopped reading.
       EXPECT_TRUE(r.WaitFor([](const auto& log) { return log.size() == 2; }, 2000));
       EXPECT_FALSE(c.Read(1, 200)) << "a stalled recorder answers nothing";
     }},
};

TEST(RecorderFaults, FireAtTheirStepOnTheWire) {
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = c.generation;
    config.eventIntervalMs = 0;
    config.framesPerSecond = 100;
    config.faults.push_back(c.fault);
    auto recorder = sim::Recorder::Start(config);
    ASSERT_NE(recorder, nullptr);
    RawClient client(recorder->Port());
    // The 16 bytes of the hello must be taken off the stream first, or the check would read them
    // as the start of a reply.
    ASSERT_TRUE(client.Read(16));
    c.check(client, *recorder);
  }
}

}  // namespace
