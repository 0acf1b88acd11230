// Filing of incoming messages: which replies are kept, what ends a wait, and counts in replies
// cut to the bytes that arrived and to the copies kept.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>

#include "playback/rpb_receive_loop.h"
#include "playback/rpb_replies.h"
#include "tests/playback/message_builder.h"

namespace {

using namespace playback;
using rpbtest::Message;
using rpbtest::Put16;
using rpbtest::Put32;

// Feeds hand-built messages to FileIncoming and ReceiveMessages and checks the outcome without a
// network. The filing tests pass messages to an RpbReplyStore and, where the player matters, a
// RecordingSink, then read the result back through the store's getters or the sink's fields.
// FileIncoming's return value says whether a message ends a wait, and it is checked apart from
// what was kept. The loop tests work one layer lower: RunLoop serves framed bytes from a
// MemorySource and gathers the messages handed out, the reason the loop ended and the bytes left
// unread.
class RecordingSink : public RpbPictureSink {
 public:
  uint32_t SetUpWidth() const override { return width; }
  uint32_t SetUpHeight() const override { return height; }
  void SetUp(uint32_t w, uint32_t h) override {
    width = w;
    height = h;
    ++setUps;
  }
  void ShowPicture(uint8_t* payload, size_t length) override {
    // Copies the bytes, so the record outlives the message buffer the payload points into. A
    // payload of length 0 still adds an entry, which lets a test tell an empty picture from none
    // at all.
    pictures.emplace_back(payload, payload + length);
  }
  // The starting size differs from the sizes the tests open with, so a first opening counts as a
  // new size.
  uint32_t width = 320, height = 240;
  int setUps = 0;
  std::vector<std::vector<uint8_t>> pictures;
};

TEST(RpbFiling, PictureGoesToThePlayerAndNeverEndsAWait) {
  RpbReplyStore store;
  RecordingSink sink;
  // A picture message has 128 bytes ahead of its payload, and the payload length stands at offset
  // 72.
  auto picture = Message(0, 3, 128 + 4);
  Put32(picture, 72, 4);
  std::memcpy(&picture[128], "abcd", 4);
  EXPECT_FALSE(FileIncoming(store, &sink, picture.data(), picture.size()));
  ASSERT_EQ(sink.pictures.size(), 1u);
  EXPECT_EQ(std::string(sink.pictures[0].begin(), sink.pictures[0].end()), "abcd");
  // Going through every kind shows that the picture was not counted as a reply of some other sort,
  // which would wake a caller waiting for one.
  for (int kind = 0; kind < static_cast<int>(kReplyKindCount); ++kind) {
    EXPECT_EQ(store.Arrivals(static_cast<RpbReplyKind>(kind)), 0u);
  }
}

TEST(RpbFiling, PictureLengthIsCutToThePayloadThatArrived) {
  RpbReplyStore store;
  RecordingSink sink;
  // Ten payload bytes arrive while the length field claims 100000, so the sink must get 10.
  auto claims_more = Message(0, 3, 128 + 10);
  Put32(claims_more, 72, 100000);
  FileIncoming(store, &sink, claims_more.data(), claims_more.size());
  // The message ends at byte 100, before the payload offset of 128. An unsigned 100 - 128 would
  // wrap to a huge length; the expected result is a picture of length 0, which still reaches the
  // sink.
  auto too_short = Message(0, 3, 100);
  Put32(too_short, 72, 50);
  FileIncoming(store, &sink, too_short.data(), too_short.size());
  ASSERT_EQ(sink.pictures.size(), 2u);
  EXPECT_EQ(sink.pictures[0].size(), 10u);
  EXPECT_EQ(sink.pictures[1].size(), 0u);
}

TEST(RpbFiling, EachReplyKindIsKeptAndEndsAWait) {
  struct Case {
    uint8_t messageClass, command;
    RpbReplyKind kind;
  } cases[] = {{4, 0, RpbReplyKind::kHello},        {4, 4, RpbReplyKind::kLogin},
               {5, 17, RpbReplyKind::kCameraQuery}, {5, 2, RpbReplyKind::kDayQuery},
               {5, 8, RpbReplyKind::kFindFile},     {0, 0, RpbReplyKind::kOpenFile},
               {0, 5, RpbReplyKind::kSeek}};
  // Each case gets its own store, so an arrival count of 1 can only come from that case's message.
  for (const Case& c : cases) {
    RpbReplyStore store;
    auto m = Message(c.messageClass, c.command, 200);
    // The sink is null here, even for the open-file reply: replies can be filed with no player
    // attached.
    EXPECT_TRUE(FileIncoming(store, nullptr, m.data(), m.size()));
    EXPECT_EQ(store.Arrivals(c.kind), 1u);
    EXPECT_TRUE(store.StoredHeaderIs(c.kind, c.messageClass, c.command));
  }
}

TEST(RpbFiling, OtherFileCommandsOnlyEndAWaitAndOtherMessagesAreDropped) {
  RpbReplyStore store;
  // Class 0, command 1 has no reply kind of its own. It ends a wait, yet leaves every arrival
  // count at 0.
  auto ack = Message(0, 1, 64);
  EXPECT_TRUE(FileIncoming(store, nullptr, ack.data(), ack.size()));
  // Neither half of the header is enough alone: 4/9 and 5/3 pair a known class with an unlisted
  // command, and 200/17 pairs the camera query's command with a foreign class.
  for (auto m : {Message(4, 9, 64), Message(5, 3, 64), Message(7, 0, 64), Message(200, 17, 64)}) {
    EXPECT_FALSE(FileIncoming(store, nullptr, m.data(), m.size()));
  }
  for (int kind = 0; kind < static_cast<int>(kReplyKindCount); ++kind) {
    EXPECT_EQ(store.Arrivals(static_cast<RpbReplyKind>(kind)), 0u);
  }
}

TEST(RpbFiling, RepliesCarryTheirContents) {
  RpbReplyStore store;
  auto hello = Message(4, 0, 68);
  hello[0] = 6;
  auto login = Message(4, 4, 104);
  login[64] = 1;
  // 128 fixed bytes, a block of 3 bytes, then two dates of 4 bytes each. The dates follow the
  // block, so the first starts at 128 + 3 = 131 and is not aligned.
  auto camera = Message(5, 17, 128 + 3 + 8);
  camera[64] = 3;  // opaque block
  Put16(camera, 66, 2);
  std::memcpy(&camera[72], "Gate", 5);
  Put32(camera, 108, 1002);
  Put32(camera, 131, 20071215);
  Put32(camera, 135, 20071216);
  auto day = Message(5, 2, 68 + 8);
  Put16(day, 66, 2);
  Put32(day, 68, 151500);
  // Day times are signed: all bits set must come back as -1, not as 4294967295.
  Put32(day, 72, 0xffffffff);
  auto find = Message(5, 8, 68 + 5);
  Put16(find, 66, 5);
  // The five letters fill the message to its last byte without a terminator, so the count at
  // offset 66 alone says where the name ends.
  std::memcpy(&find[68], "a.rec", 5);
  auto seek = Message(0, 5, 84);
  Put32(seek, 64, 23);
  // All six replies go into the same store before anything is read, so the checks below also show
  // that one kind does not overwrite another.
  for (auto* m : {&hello, &login, &camera, &day, &find, &seek}) {
    FileIncoming(store, nullptr, m->data(), m->size());
  }
  EXPECT_EQ(store.HelloVersion(), 6);
  EXPECT_TRUE(store.LoginAccepted());
  const CameraReply c = store.Camera();
  EXPECT_EQ(c.name, "Gate");
  EXPECT_EQ(c.recordId, 1002u);
  EXPECT_EQ(c.dates, (std::vector<uint32_t>{20071215, 20071216}));
  EXPECT_EQ(store.DayTimes(), (std::vector<int32_t>{151500, -1}));
  EXPECT_EQ(store.FileName(), "a.rec");
  EXPECT_EQ(store.SeekPicture(), 23u);
}

// Builds an open-file reply: the key count at 64, the file id at 68, the file description from 72
// and the 16-bit key picture numbers from 148. Three keys give 148 + 6 = 154 bytes. The picture
// count is fixed at 25, and a file id of 0 stands for no file opened.
std::vector<uint8_t> OpenReply(uint32_t file_id, uint32_t width, uint32_t height,
                               std::vector<uint16_t> keys) {
  auto m = Message(0, 0, 148 + 2 * keys.size());
  Put16(m, 64, static_cast<uint16_t>(keys.size()));
  Put32(m, 68, file_id);
  Put32(m, 72 + 4, width);
  Put32(m, 72 + 8, height);
  Put32(m, 72 + 72, 25);
  for (size_t k = 0; k < keys.size(); ++k) Put16(m, 148 + 2 * k, keys[k]);
  return m;
}

TEST(RpbFiling, OpenFileReplySetsThePlayerUpOnlyForANewSize) {
  RpbReplyStore store;
  RecordingSink sink;
  auto first = OpenReply(7, 176, 144, {0, 10, 20});
  EXPECT_TRUE(FileIncoming(store, &sink, first.data(), first.size()));
  EXPECT_EQ(sink.setUps, 1);
  EXPECT_EQ(sink.width, 176u);
  const OpenFileReply reply = store.OpenFile();
  EXPECT_EQ(reply.fileId, 7u);
  EXPECT_EQ(reply.info.PictureCount(), 25u);
  EXPECT_EQ(reply.keyPictures, (std::vector<uint16_t>{0, 10, 20}));
  // The sink now reports the size this same reply names, so filing it again must not set the
  // player up a second time.
  FileIncoming(store, &sink, first.data(), first.size());
  EXPECT_EQ(sink.setUps, 1);
}

TEST(RpbFiling, AWidthOf360IsSetUpAs352AndSoAgainAtEveryOpening) {
  RpbReplyStore store;
  RecordingSink sink;
  auto m = OpenReply(3, 360, 240, {0});
  FileIncoming(store, &sink, m.data(), m.size());
  EXPECT_EQ(sink.width, 352u);
  EXPECT_EQ(sink.height, 240u);
  // The sink reports 352 while the reply still says 360, so the two differ again and the second
  // opening causes another set-up. With a size that is passed on unchanged, the count would stay
  // at 1.
  FileIncoming(store, &sink, m.data(), m.size());
  EXPECT_EQ(sink.setUps, 2);
}

TEST(RpbFiling, OpenFileWithoutAFileKeepsTheOpenFilesDescription) {
  RpbReplyStore store;
  RecordingSink sink;
  auto opened = OpenReply(7, 352, 288, {0, 15});
  FileIncoming(store, &sink, opened.data(), opened.size());
  // File id 0 comes with a different width and no keys. The wait still ends and the id becomes 0,
  // but the width of 352 and the two keys of the earlier file must survive, and the player must
  // keep its size.
  auto refused = OpenReply(0, 720, 288, {});
  EXPECT_TRUE(FileIncoming(store, &sink, refused.data(), refused.size()));
  EXPECT_EQ(sink.width, 352u);
  const OpenFileReply reply = store.OpenFile();
  EXPECT_EQ(reply.fileId, 0u);
  EXPECT_EQ(reply.info.Width(), 352u);
  EXPECT_EQ(reply.keyPictures.size(), 2u);
}

// A count that claims more than arrived, or more than the copy holds, is cut to both.
TEST(RpbFiling, OversizedCountsAreCappedAtTheMessageAndTheKeptCopy) {
  // One row of the table: a message whose count is too large, the number of items that may be
  // held, and a function that reads that number back from the store.
  struct Case {
    const char* name;
    std::vector<uint8_t> message;
    size_t expected;
    std::function<size_t(const RpbReplyStore&)> held;
  };
  // The block of 10 leaves 12 bytes, room for 3 dates, against a claim of 65535.
  auto camera_short = Message(5, 17, 128 + 10 + 4 * 3);
  camera_short[64] = 10;
  Put16(camera_short, 66, 65535);
  // The message has room for (262136 - 128 - 255) / 4 = 65438 dates, but the copy ends first:
  // (131136 - 128 - 255) / 4 = 32688, with the odd byte dropped.
  auto camera_huge = Message(5, 17, 262136);  // far more than the 131136-byte copy
  camera_huge[64] = 255;
  Put16(camera_huge, 66, 65535);
  // The dates would start at 128 + 200 = 328, past the message's end at 228, so none can be held.
  auto camera_block_past_end = Message(5, 17, 128 + 100);
  camera_block_past_end[64] = 200;
  Put16(camera_block_past_end, 66, 5);
  auto day_short = Message(5, 2, 68 + 4 * 5);
  Put16(day_short, 66, 65535);
  // 24983 times arrived, but the copy of 32776 bytes has room for only (32776 - 68) / 4 = 8177.
  auto day_huge = Message(5, 2, 100000);
  Put16(day_huge, 66, 65535);
  auto name_short = Message(5, 8, 68 + 7);
  Put16(name_short, 66, 65535);
  auto name_huge = Message(5, 8, 68 + 1000);
  Put16(name_huge, 66, 1000);
  // Two keys are present, 4 bytes after offset 148, while the count is raised to 65535.
  auto keys_short = OpenReply(5, 352, 288, {0, 10});
  Put16(keys_short, 64, 65535);
  auto keys_none = Message(0, 0, 100);  // a file id, but the message ends before the keys
  Put32(keys_none, 68, 5);
  Put16(keys_none, 64, 40);

  auto dates = [](const RpbReplyStore& s) { return s.Camera().dates.size(); };
  auto times = [](const RpbReplyStore& s) { return s.DayTimes().size(); };
  auto name = [](const RpbReplyStore& s) { return s.FileName().size(); };
  auto keys = [](const RpbReplyStore& s) { return s.OpenFile().keyPictures.size(); };
  Case cases[] = {
      {"camera dates past the message", camera_short, 3, dates},
      {"camera dates past the copy", camera_huge, (131136 - 128 - 255) / 4, dates},
      {"camera block past the message", camera_block_past_end, 0, dates},
      {"day times past the message", day_short, 5, times},
      {"day times past the copy", day_huge, (32776 - 68) / 4, times},
      {"file name past the message", name_short, 7, name},
      {"file name past its buffer", name_huge, 255, name},
      {"key pictures past the message", keys_short, 2, keys},
      {"key pictures with no room", keys_none, 0, keys},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    RpbReplyStore store;
    // The key picture rows name a file while the sink is null, so counts are capped with no player
    // attached as well.
    EXPECT_TRUE(FileIncoming(store, nullptr, c.message.data(), c.message.size()));
    EXPECT_EQ(c.held(store), c.expected);
  }
}

TEST(RpbFiling, CameraNameEndsAtItsFieldWithoutATerminator) {
  RpbReplyStore store;
  auto m = Message(5, 17, 128);
  // Fills the whole name field, bytes 72 to 107. The record id at 108 is made of printable
  // letters, so a name read too far would show up as extra characters.
  std::memset(&m[72], 'x', 36);
  Put32(m, 108, 0x41414141);  // the record id right after must not join the name
  FileIncoming(store, nullptr, m.data(), m.size());
  EXPECT_EQ(store.Camera().name, std::string(36, 'x'));
}

TEST(RpbFiling, ShortRepliesReadAsZeros) {
  RpbReplyStore store;
  RecordingSink sink;
  // Both messages are bare 64-byte headers, so the login result at 64 and the file id at 68 lie
  // beyond the end. They must read as 0, meaning refused and no file, and hence no set-up.
  auto login = Message(4, 4, 64);
  auto open = Message(0, 0, 64);
  FileIncoming(store, &sink, login.data(), login.size());
  FileIncoming(store, &sink, open.data(), open.size());
  EXPECT_FALSE(store.LoginAccepted());
  EXPECT_EQ(store.OpenFile().fileId, 0u);
  EXPECT_EQ(sink.setUps, 0);
}

// Bytes from memory, as the recorder would send them.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  bool ReadExactly(uint8_t* into, size_t size) override {
    // All or nothing: a read that cannot be filled takes no bytes and leaves the position alone.
    // The position does not pass the end, so the subtraction cannot wrap, whereas adding a large
    // size to it could.
    if (m_bytes.size() - m_at < size) return false;
    std::memcpy(into, m_bytes.data() + m_at, size);
    m_at += size;
    return true;
  }
  size_t Left() const { return m_bytes.size() - m_at; }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};

struct LoopRun {
  ReceiveEnd end;
  std::vector<std::vector<uint8_t>> messages;
  size_t left;
};

// Runs the receive loop to its end over the given bytes. The stop flag stays 0, so the run ends
// through a rejected prefix or because the source has run dry.
LoopRun RunLoop(std::vector<uint8_t> bytes) {
  MemorySource source(std::move(bytes));
  std::vector<uint8_t> buffer(kBufferSize);
  std::atomic<uint32_t> stop{0};
  LoopRun run;
  run.end = ReceiveMessages(source, buffer.data(), stop, [&](uint8_t* m, size_t length) {
    // Copied because the pointer leads into the local buffer, which is gone once RunLoop returns.
    run.messages.emplace_back(m, m + length);
  });
  run.left = source.Left();
  return run;
}

TEST(RpbReceiveLoop, APrefixWhoseFirstByteIsNotZeroEndsTheLoop) {
  auto hello = Message(4, 0, 68);
  // The middle frame's prefix starts with 1. Only the first message is handed out: the loop does
  // not skip ahead to the good frame behind it.
  LoopRun run = RunLoop(
      rpbtest::Join({rpbtest::Framed(hello), rpbtest::Framed(hello, 1), rpbtest::Framed(hello)}));
  EXPECT_EQ(run.end, ReceiveEnd::kBadPrefix);
  EXPECT_EQ(run.messages.size(), 1u);
}

TEST(RpbReceiveLoop, LengthsOutsideTheLimitsEndTheLoop) {
  // Two lengths below the 64-byte header, one just above the largest accepted length of 262136,
  // and the largest 32-bit value.
  for (uint32_t length : {0u, 63u, 262137u, 0xffffffffu}) {
    std::vector<uint8_t> prefix = {0, 0, 0, 0, 0};
    live::PutU32(&prefix[1], length);
    // Some 300 bytes follow the prefix. If the loop tried to read a body of 262137 bytes, it would
    // report kReadFailed, so kBadPrefix shows that the length itself was refused.
    prefix.resize(5 + 300, 0);
    EXPECT_EQ(RunLoop(prefix).end, ReceiveEnd::kBadPrefix) << length;
  }
  auto largest = Message(0, 3, 262136);
  Put32(largest, 72, 262136 - 128);
  LoopRun run = RunLoop(rpbtest::Framed(largest));
  EXPECT_EQ(run.end, ReceiveEnd::kReadFailed);  // the bytes ran out after the message
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].size(), 262136u);
}

TEST(RpbReceiveLoop, CommandSevenIsTakenAsItsHeaderAlone) {
  auto header_only = Message(0, 7, 64);
  // Both the header and the prefix claim 80 bytes while 64 are sent. Believing them would swallow
  // 16 bytes of the next frame, its 5-byte prefix and 11 bytes of the message.
  live::PutU32(&header_only[8], 80);
  auto framed = rpbtest::Framed(header_only);
  live::PutU32(&framed[1], 80);  // claims more than the header, sends only the header
  LoopRun run = RunLoop(rpbtest::Join({framed, rpbtest::Framed(Message(4, 0, 68))}));
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[0].size(), 64u);
  // The second message has class 4, and nothing is left unread, so the loop stayed in step with
  // the frames.
  EXPECT_EQ(run.messages[1][1], 4);
  EXPECT_EQ(run.left, 0u);
}

TEST(RpbReceiveLoop, AMessageCutShortEndsTheLoop) {
  auto framed = rpbtest::Framed(Message(5, 2, 200));
  // One missing byte is enough: the part that did arrive must not be handed out as a message.
  framed.resize(framed.size() - 1);
  LoopRun run = RunLoop(framed);
  EXPECT_EQ(run.end, ReceiveEnd::kReadFailed);
  EXPECT_TRUE(run.messages.empty());
}

}  // namespace
