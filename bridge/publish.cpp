// The push mode: the camera's feed, the cleaning of its pictures and the publisher.
#include "bridge/publish.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>

#include "bridge/camera_feed.h"
#include "bridge/rtsp_publisher.h"
#include "media/decode/standard_bitstream.h"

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
  int width = 0, height = 0;
  bool toldOrientation = false;
  // Set by the decoding thread, read by this one.
  std::atomic<bool> masked{false};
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
    if (!toldOrientation && picture.keyFrame) {
      toldOrientation = true;
      if (!stream.TopDown()) {
        Say("the recorder codes its pictures bottom row first: players show the pushed video "
            "upside down unless told to turn it (ffplay -vf vflip)");
      }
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
  int exitCode = kExitOk;
  while (sigtimedwait(&stop_signals, nullptr, &slice) < 0) {
    const FeedStatus status = camera.Status();
    if (status.state != told) {
      told = status.state;
      Say(std::string(StateText(status.state)) +
          (status.reason.empty() ? "" : ": " + status.reason));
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
