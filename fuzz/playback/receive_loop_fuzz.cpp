// Recorder bytes into the playback receive loop: framing, filing of every reply kind, and the
// player that the pictures and opened files drive.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "playback/player.h"
#include "playback/rpb_receive_loop.h"
#include "playback/rpb_replies.h"

namespace {

class MemorySource : public playback::ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool ReadExactly(uint8_t* into, size_t size) override {
    if (m_size - m_at < size) return false;
    std::memcpy(into, m_data + m_at, size);
    m_at += size;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// Reads every payload byte and writes the whole picture it is given, so that a length or a
// capacity that is off shows as an overread or an overwrite.
class TouchingDecoder : public playback::PictureDecoder {
 public:
  bool Begin(int, int) override { return true; }
  bool Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) override {
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + payload[i]);
    std::memset(pixels, sum, capacity);
    return length % 2 == 0;
  }
};

class SizedView : public playback::PlayerView {
 public:
  void ClientSize(int* w, int* h) const override {
    *w = 240;
    *h = 268;
  }
  void Present(const platform::Bitmap& picture, const playback::Rect&) override {
    volatile uint8_t last = picture.pixels.back();
    (void)last;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<uint8_t[]> buffer(new uint8_t[playback::kBufferSize]);
  playback::RpbReplyStore store;
  playback::RpbPlayState play;
  play.pictures = 25;
  SizedView view;
  playback::RpbPlayer player(
      play, &view, [] { return std::make_unique<TouchingDecoder>(); }, nullptr);
  std::atomic<uint32_t> stop{0};
  MemorySource source(data, size);
  playback::ReceiveMessages(source, buffer.get(), stop, [&](uint8_t* m, size_t length) {
    playback::FileIncoming(store, &player, m, length);
  });

  // Everything filed must read back within what was kept.
  size_t total = store.HelloVersion() + store.LoginAccepted() + store.SeekPicture();
  const playback::CameraReply camera = store.Camera();
  total += camera.name.size() + camera.dates.size() + camera.recordId;
  for (int32_t t : store.DayTimes()) total += static_cast<size_t>(t);
  total += store.FileName().size();
  const playback::OpenFileReply open = store.OpenFile();
  for (uint16_t k : open.keyPictures) total += k;
  total += open.info.Width() + open.info.PictureCount();
  if (camera.name.size() > playback::kCameraNameField || store.FileName().size() > 255 ||
      store.DayTimes().size() > (playback::kDayReplySize - 68) / 4 ||
      camera.dates.size() > (playback::kCameraReplySize - 128) / 4) {
    __builtin_trap();
  }
  volatile size_t sink = total;
  (void)sink;
  return 0;
}
