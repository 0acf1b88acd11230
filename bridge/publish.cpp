// The push mode: the camera's feed, the cleaning of its pictures and the publisher.
#include "bridge/publish.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bridge/camera_feed.h"
#include "bridge/rtsp_publisher.h"
#include "media/decode/standard_bitstream.h"
#include "media/flip/flip_vertical.h"

namespace bridge {

namespace {

void Say(const std::string& line) {
  std::fprintf(stderr, "tavix-bridge: %s\n", line.c_str());
}

const char* StateText(FeedState state) {
  switch (state) {
    case FeedState::kConnecting:
      return "connecting to the recorder";
    case FeedState::kStreaming:
      return "the recorder is streaming";
    case FeedState::kReconnecting:
      return "lost the recorder, connecting again";
    case FeedState::kRefused:
      return "the recorder refused";
    case FeedState::kNotOffered:
      return "the recorder has no such camera";
    case FeedState::kStopped:
      return "stopped";
  }
  return "";
}

}  // namespace

int RunPublish(const BridgeOptions& options, const sigset_t& stop_signals) {
  PublisherSettings settings;
  settings.url = options.publishUrl;
  settings.report = Say;
  RtspPublisher publisher(settings);
  if (!publisher.Start()) {
    Say("cannot start a thread");
    return kExitFailed;
  }

  // The decoding thread's: one at a time, the feed's own (plain) or the media reader (tagged).
  media::StandardBitstream stream(options.feed.scrambleKey, options.feed.maskTag);
  // Neither RTSP nor the players behind a server know how to turn a picture over, so pictures
  // coded bottom row first are turned upright before they go.
  media::flip::VerticalFlipper flipper;
  std::vector<uint8_t> upright;
  int width = 0, height = 0;
  // Set by the decoding thread, read by this one.
  std::atomic<bool> masked{false};
  std::atomic<uint32_t> dropped{0};
  const FeedSettings& feed = options.feed;
  CameraFeed camera(feed, options.camera, {}, [&](CodedPicture& coded) {
    if (masked.load()) return;
    PushPicture picture;
    const media::StandardPicture extracted =
        stream.Extract(coded.payload.data(), coded.payload.size(), &picture.bytes);
    if (extracted.rejected || extracted.type == media::VopType::kNone) return;
    if (extracted.hasHeader) {
      width = extracted.width;
      height = extracted.height;
      picture.configLength = extracted.headerBytes;
      picture.width = width;
      picture.height = height;
    }
    // Blacking out what the recorder masks needs the pictures decoded and encoded again; the
    // push sends them as they came, so it sends none of a masked camera.
    if (stream.Masks(width, height)) {
      masked = true;
      return;
    }
    picture.keyFrame = extracted.type == media::VopType::kIntra;
    if (!stream.TopDown()) {
      // A picture that cannot be turned goes with those predicted from it, up to the next key
      // picture: sent as it is, it would show upside down among upright ones.
      if (!flipper.Flip(picture.bytes.data(), picture.bytes.size(), &upright)) {
        dropped = flipper.Dropped();
        return;
      }
      picture.bytes.swap(upright);
    }
    publisher.Push(std::move(picture), coded.timeMs);
  });
  if (!camera.Start()) {
    Say("cannot start a thread");
    return kExitFailed;
  }
  Say("pushing camera " + std::to_string(options.camera) + " of " + feed.host + ":" + feed.port +
      " to " + UrlForMessages(options.publishUrl));

  const timespec slice{0, 250 * 1000 * 1000};
  FeedState told = FeedState::kConnecting;
  uint32_t toldDropped = 0;
  int exitCode = kExitOk;
  while (sigtimedwait(&stop_signals, nullptr, &slice) < 0) {
    const FeedStatus status = camera.Status();
    if (status.state != told) {
      told = status.state;
      Say(std::string(StateText(status.state)) +
          (status.reason.empty() ? "" : ": " + status.reason));
    }
    if (const uint32_t now = dropped.load(); now != toldDropped) {
      toldDropped = now;
      Say(std::to_string(now) + " pictures dropped so far that could not be turned upright");
    }
    if (IsFinal(status.state)) {
      exitCode = kExitFailed;
      break;
    }
    if (masked.load()) {
      Say("the recorder masks parts of camera " + std::to_string(options.camera) +
          "'s picture, which only decoding can black out: the push ends");
      exitCode = kExitFailed;
      break;
    }
  }
  camera.Stop();
  publisher.Stop();
  return exitCode;
}

}  // namespace bridge
