// PictureRecorder, checked by ffprobe and ffmpeg: where a file begins, the time stamps and key
// pictures it keeps, its name only once it is complete, bottom-up pictures turned upright in
// both formats, the pixel shape of field pictures, and the ends a size change and a mask make.
#include "media/container/picture_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/camera/payload_wrap.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"
#include "tests/playback_export/picture_check.h"
#include "tests/playback_export/upright_check.h"
#include "tests/support/container_probe.h"

namespace {

using Bytes = std::vector<uint8_t>;
using media::ContainerFormat;
using media::PictureRecorder;

// Feeds simulated camera payloads to PictureRecorder and checks which ones it writes, skips, drops
// or refuses, and which files are left on disk. Payloads draws, encodes and wraps the pictures,
// and MakeRecorder builds a recorder with the same key and tag mask, since the two sides have to
// agree on both. Each test passes payloads to Add in stream order, because later pictures are
// predicted from earlier ones, and then calls Finish or Discard. Where the contents of a finished
// file matter, outside tools read it back, so the recorder is not judged by its own code.
constexpr uint8_t kKey = 0x3A;
constexpr uint32_t kTagMask = 0x0F1E2D3C;

// Payloads of `count` pictures of one camera: a key picture every `keyInterval`, wrapped as
// `kind` with `masks`. The bitstream of picture `cut` loses its second half before it is
// wrapped, as an encoder's broken picture would.
std::vector<Bytes> Payloads(int width, int height, int count, int keyInterval,
                            sim::PayloadKind kind = sim::PayloadKind::kA,
                            std::vector<sim::ScreenRect> masks = {}, int cut = -1) {
  auto encoder = sim::XvidEncoder::Create(width, height, 4, keyInterval);
  // A non-fatal check, because gtest's ASSERT macros only work in functions returning void. The
  // early return below then hands the caller an empty list.
  EXPECT_TRUE(encoder);
  std::vector<Bytes> payloads;
  if (!encoder) return payloads;
  // The row order has to suit the payload kind: a top-down recorder's pictures must be encoded top
  // row first, or the upright check would see them turned over.
  const auto order = sim::EncodesTopDown(kind) ? sim::XvidEncoder::Order::kTopDown
                                               : sim::XvidEncoder::Order::kBottomUp;
  sim::WrapOptions wrap;
  wrap.kind = kind;
  wrap.scrambleKey = kKey;
  wrap.tagMask = kTagMask;
  wrap.pictureHeight = height;
  // Read before the move in the next line, which may leave `masks` empty.
  wrap.maskBlock = !masks.empty();
  wrap.masks = std::move(masks);
  // Widened to size_t before multiplying, so the product is not worked out in int.
  Bytes pixels(static_cast<size_t>(width) * height * 3);
  for (int frame = 0; frame < count; ++frame) {
    sim::DrawTestPattern(pixels.data(), width, height, 0, frame, "12:34:56");
    Bytes bits = encoder->Encode(pixels.data(), order);
    // Only the wrapped copy is shortened. The encoder has already taken in the whole picture, so
    // the pictures after it are predicted from one the recorder never gets intact. The default of
    // -1 matches no frame.
    if (frame == cut) bits.resize(bits.size() / 2);
    payloads.push_back(sim::WrapPayload(bits.data(), bits.size(), wrap));
  }
  return payloads;
}

// The process id keeps test programs running at the same time apart. Within one process a name can
// come back, as in the discard test, so both the final file and its ".part" working file are
// cleared; a leftover would upset the checks on which files exist.
std::string FreshFile(const std::string& name) {
  const std::string path =
      testing::TempDir() + "/picture_recorder_" + std::to_string(::getpid()) + "_" + name;
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".part");
  return path;
}

PictureRecorder MakeRecorder(const std::string& path, ContainerFormat format) {
  return PictureRecorder({path, format, kKey, kTagMask});
}

// `name` serves both as the trace label and as the extension of the recorded file.
struct FormatCase {
  const char* name;
  ContainerFormat format;
};
constexpr FormatCase kFormats[] = {{"mkv", ContainerFormat::kMatroska},
                                   {"mp4", ContainerFormat::kMp4}};

TEST(PictureRecorder, BeginsAtTheFirstKeyPictureAndKeepsEveryPicturesTimeInOrder) {
  // Pictures 0-2 come before the second key picture (3) and are skipped: the first key
  // picture with its headers is picture 3, whose time becomes 0.
  const std::vector<Bytes> payloads = Payloads(176, 144, 8, 3);
  ASSERT_EQ(payloads.size(), 8u);
  const int64_t times[] = {0, 40, 80, 1000, 1040, 1040, 1100, 1100};
  // Times count from picture 3 at 1000 ms, and a repeated time moves on by 1 ms so that the stamps
  // keep rising: 1000, 1040, 1040, 1100, 1100 become 0, 40, 41, 100, 101 ms.
  const double stamps[] = {0.0, 0.040, 0.041, 0.100, 0.101};
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string path = FreshFile(std::string("times.") + c.name);
    PictureRecorder recorder = MakeRecorder(path, c.format);
    // A recording that begins past its first key picture: the three before it are skipped.
    for (size_t i = 1; i < payloads.size(); ++i) {
      // A fresh copy for Add, so that the second format starts from the same untouched payloads.
      Bytes payload = payloads[i];
      const PictureRecorder::Taken taken = recorder.Add(payload.data(), payload.size(), times[i]);
      EXPECT_EQ(taken, i < 3 ? PictureRecorder::Taken::kSkipped : PictureRecorder::Taken::kWritten)
          << i;
    }
    // The loop starts at picture 1, so pictures 1 and 2 are the ones skipped and 3 to 7 are the
    // five written.
    EXPECT_EQ(recorder.Skipped(), 2u);
    EXPECT_EQ(recorder.Written(), 5u);
    // These two checks have to come before Finish, which is what swaps the ".part" name for the
    // final one.
    EXPECT_TRUE(std::filesystem::exists(path + ".part"));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the name comes with the file's end";
    ASSERT_TRUE(recorder.Finish(20));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const std::vector<testing_support::PacketFact> packets = testing_support::PacketTimes(path);
    // Fatal on a mismatch, because the loop below indexes the five entries of `stamps` by packet
    // number.
    ASSERT_EQ(packets.size(), 5u);
    for (size_t i = 0; i < packets.size(); ++i) {
      // Half a millisecond of tolerance still tells the repeated stamps apart, 40 from 41 ms and
      // 100 from 101 ms.
      EXPECT_NEAR(packets[i].time, stamps[i], 0.0005) << i;
      // Pictures 3 and 6 are the key pictures of the stream.
      EXPECT_EQ(packets[i].key, i == 0 || i == 3) << i;
    }
    const testing_support::ContainerFacts facts = testing_support::ProbeContainer(path);
    ASSERT_TRUE(facts.read) << facts.errors;
    EXPECT_EQ(facts.codec, "mpeg4");
    EXPECT_EQ(facts.frames, 5);
    // The last stamp is 101 ms, and the 20 ms passed to Finish make the end 121 ms.
    EXPECT_NEAR(facts.duration, 0.121, 0.0015) << "the last picture lasts the 20 ms asked for";
    const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(path);
    EXPECT_EQ(decode.exitCode, 0);
    EXPECT_EQ(decode.errors, "");
    EXPECT_EQ(decode.frames, 5);
    std::filesystem::remove(path);
  }
}

// `aspect` is the shape of one pixel, width to height. A field picture holds half the lines, so
// 720x288 with 1:2 pixels is displayed in the proportions of 720x576.
struct ShapeCase {
  const char* name;
  sim::PayloadKind kind;
  int width, height;
  const char* aspect;
};

TEST(PictureRecorder, PicturesAreUprightInBothFormatsWithTheirPixelShape) {
  const ShapeCase cases[] = {
      {"bottom-up recorder", sim::PayloadKind::kA, 352, 288, "1:1"},
      {"top-down recorder", sim::PayloadKind::kLegacyTrailer, 352, 288, "1:1"},
      {"field pictures", sim::PayloadKind::kC, 720, 288, "1:2"},
  };
  for (const ShapeCase& c : cases) {
    for (const FormatCase& f : kFormats) {
      SCOPED_TRACE(std::string(c.name) + " " + f.name);
      const std::string path = FreshFile(std::string("shape.") + f.name);
      PictureRecorder recorder = MakeRecorder(path, f.format);
      int64_t time = 0;
      // Three pictures with a key interval of 25 make one key picture and two predicted ones. The
      // first is stamped 40, not 0, as `time` is raised before each call.
      for (Bytes payload : Payloads(c.width, c.height, 3, 25, c.kind)) {
        EXPECT_EQ(recorder.Add(payload.data(), payload.size(), time += 40),
                  PictureRecorder::Taken::kWritten);
      }
      ASSERT_TRUE(recorder.Finish());
      EXPECT_EQ(recorder.Dropped(), 0u);
      const testing_support::ContainerFacts facts = testing_support::ProbeContainer(path);
      ASSERT_TRUE(facts.read) << facts.errors;
      // The stored size stays that of the coded picture; for field pictures only the pixel shape
      // changes, not the number of rows.
      EXPECT_EQ(facts.width, c.width);
      EXPECT_EQ(facts.height, c.height);
      // Nothing asks a player to turn the pictures: they are upright as they are.
      EXPECT_FALSE(facts.turnedOver);
      EXPECT_EQ(facts.sampleAspect, c.aspect);
      EXPECT_EQ(facts.frames, 3);
      tavix_test::ExpectFirstPictureUpright(path, c.width, c.height);
      std::filesystem::remove(path);
    }
  }
}

TEST(PictureRecorder, AStreamThatChangesItsSizeEndsTheFileThereAndTheFileStaysPlayable) {
  std::vector<Bytes> payloads = Payloads(176, 144, 3, 25);
  // These come from a second encoder, so the new size starts with a key picture carrying its own
  // headers, as the fourth payload of the list.
  for (Bytes& p : Payloads(352, 288, 2, 25)) payloads.push_back(std::move(p));
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string path = FreshFile(std::string("resize.") + c.name);
    PictureRecorder recorder = MakeRecorder(path, c.format);
    int64_t time = 0;
    // The results are not checked here, and one more picture is offered after the size change. The
    // written count of 3 below shows that neither of the larger pictures got into the file.
    for (Bytes payload : payloads) recorder.Add(payload.data(), payload.size(), time += 40);
    EXPECT_EQ(recorder.Failed(), PictureRecorder::Failure::kSizeChanged);
    EXPECT_NE(recorder.FailureText().find("176x144 to 352x288"), std::string::npos)
        << recorder.FailureText();
    EXPECT_EQ(recorder.Written(), 3u);
    // A size change ends the recording but does not spoil it: Finish still succeeds and the first
    // three pictures decode without complaint.
    EXPECT_TRUE(recorder.Finish());
    const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(path);
    EXPECT_EQ(decode.errors, "");
    EXPECT_EQ(decode.frames, 3);
    std::filesystem::remove(path);
  }
}

TEST(PictureRecorder, APictureThatCannotBeTurnedUprightGoesWithThePicturesPredictedFromIt) {
  using Taken = PictureRecorder::Taken;
  // With a key interval of 4, pictures 0 and 4 are key pictures. Picture 1 is the broken one, 2
  // and 3 depend on it, and 4 starts afresh, which gives 4 written and 3 dropped.
  const Taken expected[] = {Taken::kWritten, Taken::kDropped, Taken::kDropped, Taken::kDropped,
                            Taken::kWritten, Taken::kWritten, Taken::kWritten};
  const std::vector<Bytes> payloads = Payloads(176, 144, 7, 4, sim::PayloadKind::kA, {}, 1);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const std::string path = FreshFile(std::string("dropped.") + c.name);
    PictureRecorder recorder = MakeRecorder(path, c.format);
    int64_t time = 0;
    for (size_t i = 0; i < payloads.size(); ++i) {
      Bytes payload = payloads[i];
      EXPECT_EQ(recorder.Add(payload.data(), payload.size(), time += 40), expected[i]) << i;
    }
    EXPECT_EQ(recorder.Written(), 4u);
    EXPECT_EQ(recorder.Dropped(), 3u);
    // Dropping is not a failure: the recorder goes on, unlike after a size change or a mask.
    EXPECT_EQ(recorder.Failed(), PictureRecorder::Failure::kNone);
    ASSERT_TRUE(recorder.Finish());
    const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(path);
    // An empty error text matters here: a predicted picture written without the one it refers to
    // could still decode, but wrongly, so the counts and the outcome of each Add are checked as
    // well.
    EXPECT_EQ(decode.errors, "");
    EXPECT_EQ(decode.frames, 4);
    std::filesystem::remove(path);
  }
}

TEST(PictureRecorder, PicturesTheRecorderMasksAreNotWrittenUnmasked) {
  const std::string path = FreshFile("masked.mkv");
  PictureRecorder recorder = MakeRecorder(path, ContainerFormat::kMatroska);
  // A non-empty mask list also makes Payloads turn on the mask block. If no encoder could be made,
  // at(0) throws instead of reading past an empty list.
  Bytes payload = Payloads(176, 144, 1, 25, sim::PayloadKind::kB, {{0, 0, 16, 16}}).at(0);
  EXPECT_EQ(recorder.Add(payload.data(), payload.size(), 0), PictureRecorder::Taken::kStopped);
  EXPECT_EQ(recorder.Failed(), PictureRecorder::Failure::kMasked);
  EXPECT_EQ(recorder.Written(), 0u);
  // With no picture written there is nothing to finish, so Finish reports false and neither file
  // name may remain.
  EXPECT_FALSE(recorder.Finish());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(PictureRecorder, DiscardTakesTheFileAwayFinishedOrNot) {
  // The unfinished pass has the data under the ".part" name and the finished pass under the final
  // name. Both names are checked each time, so Discard has to clean up in either state.
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finished" : "unfinished");
    const std::string path = FreshFile("discard.mp4");
    PictureRecorder recorder = MakeRecorder(path, ContainerFormat::kMp4);
    Bytes payload = Payloads(176, 144, 1, 25).at(0);
    ASSERT_EQ(recorder.Add(payload.data(), payload.size(), 0), PictureRecorder::Taken::kWritten);
    if (finish) {
      ASSERT_TRUE(recorder.Finish());
    }
    recorder.Discard();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  }
}

}  // namespace
