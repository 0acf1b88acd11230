// Synthetic recorded pictures: key-picture spans encoded on demand and kept.
#include "sim/playback/synthetic_recorded_pictures.h"

#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace sim::playback {

namespace {

// Picture numbers travel as u16; no recording holds more.
constexpr uint32_t kMaxPictures = 65536;

class SyntheticRecordedPictures final : public RecordedPictures {
 public:
  explicit SyntheticRecordedPictures(sim::SyntheticCameraOptions options)
      : m_options(std::move(options)) {}

  std::vector<uint8_t> Picture(const PictureRequest& request) override {
    if (request.camera < 1 || request.camera > 16 || request.index >= kMaxPictures) return {};
    // A span that does not hold the picture (a table out of order) shrinks to the picture
    // alone, which a fresh encoder makes a key picture.
    uint32_t first = request.spanFirst;
    uint32_t end = request.spanEnd;
    if (first > request.index || end <= request.index || end > kMaxPictures) {
      first = request.index;
      end = request.index + 1;
    }
    Recording* recording = RecordingFor(request);
    std::lock_guard<std::mutex> guard(recording->mutex);
    if (recording->pictures.size() < end) recording->pictures.resize(end);
    if (recording->pictures[request.index].empty()) {
      std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera(m_options);
      for (uint32_t i = first; i < end; ++i) {
        std::vector<uint8_t> payload =
            camera->NextFrame(request.camera - 1, request.width, request.height);
        if (payload.empty()) break;  // a size the camera cannot make: the pictures stay empty
        recording->pictures[i] = std::move(payload);
      }
    }
    return recording->pictures[request.index];
  }

 private:
  struct Recording {
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> pictures;  // by picture number; empty: not encoded yet
  };
  using Key = std::tuple<uint32_t, std::string, int, int, int>;

  Recording* RecordingFor(const PictureRequest& r) {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto& slot = m_recordings[Key{r.recordId, r.fileName, r.camera, r.width, r.height}];
    if (!slot) slot = std::make_unique<Recording>();
    return slot.get();
  }

  const sim::SyntheticCameraOptions m_options;
  std::mutex m_mutex;  // guards the map, not the recordings
  std::map<Key, std::unique_ptr<Recording>> m_recordings;
};

}  // namespace

std::unique_ptr<RecordedPictures> MakeSyntheticRecordedPictures(
    sim::SyntheticCameraOptions options) {
  return std::make_unique<SyntheticRecordedPictures>(std::move(options));
}

}  // namespace sim::playback
