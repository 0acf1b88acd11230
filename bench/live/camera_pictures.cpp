// CameraPictures: the synthetic camera's pictures, decoded by the stream decoder.
#include "bench/live/camera_pictures.h"

#include "sim/camera/synthetic_camera.h"

namespace bench {

// Codes fifty camera pictures up front, so that later decodes include no camera work, then cycles
// through them. Begin comes first: the decode calls divide by the payload count, zero until then.
bool CameraPictures::Begin(int width, int height, std::string* why) {
  std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();
  camera->StartStream(0, width, height);
  m_payloads.clear();
  for (int i = 0; i < 50; ++i) m_payloads.push_back(camera->NextFrame(0, width, height));
  m_picture.Resize(width, height);
  m_planes.Resize(width, height);
  if (m_decoder.Begin(width, height) != 0) {
    *why = "StreamDecoder did not begin";
    return false;
  }
  // A first Begin leaves m_next at 50, so the caller's next decode wraps to payload 0.
  for (size_t i = 0; i < m_payloads.size(); ++i) DecodeNext();
  if (m_refused) {
    *why = "StreamDecoder refused a picture";
    return false;
  }
  return true;
}

void CameraPictures::DecodeNext() {
  std::vector<uint8_t>& p = m_payloads[m_next++ % m_payloads.size()];
  // One refusal sticks, so callers can check once after many decodes.
  m_refused |=
      m_decoder.Decode(p.data(), p.size(), m_picture.pixels.data(), m_picture.pixels.size()) != 0;
}

void CameraPictures::DecodeNextPlanes() {
  // Shares m_next with DecodeNext, so mixed calls continue one sequence.
  std::vector<uint8_t>& p = m_payloads[m_next++ % m_payloads.size()];
  m_refused |= m_decoder.DecodePlanar(p.data(), p.size(), m_planes) != 0;
}

}  // namespace bench
