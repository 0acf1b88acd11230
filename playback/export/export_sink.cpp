// ExportSink: each picture the player shows, encoded at quality 100 and written whole.
#include "playback/export/export_sink.h"

#include <cstdio>
#include <memory>

#include "platform/files/file_io.h"
#include "playback/export/counting_decoder.h"

namespace playback {

ExportSink::ExportSink(RpbPlayState& play, uint8_t scrambleKey, uint32_t maskTag,
                       std::string folder, ExportFolder made)
    : m_folder(std::move(folder)),
      m_made(std::move(made)),
      m_player(
          play, nullptr,
          [this, scrambleKey, maskTag]() -> std::unique_ptr<PictureDecoder> {
            return std::make_unique<CountingDecoder>(scrambleKey, maskTag, &m_rejected);
          },
          nullptr) {
  m_encoder.Init(100);
}

std::string ExportSink::PicturePath(uint32_t index) const {
  char name[32];
  std::snprintf(name, sizeof name, "/%06u.jpg", index);
  return m_folder + name;
}

void ExportSink::ShowPicture(uint8_t* payload, size_t length) {
  m_player.ShowPicture(payload, length);
  if (m_failed.load() != Failure::kNone) return;
  const platform::Bitmap& picture = m_player.Bitmap();
  if (picture.Empty()) {
    Fail(Failure::kNotShown, "a picture of " + std::to_string(m_player.SetUpWidth()) + "x" +
                                 std::to_string(m_player.SetUpHeight()) + " cannot be shown");
    return;
  }
  const std::string path = PicturePath(m_written.load());
  // Quality 100 stays below 3 bytes a pixel with the headers.
  m_buffer.resize(picture.SizeBytes() + 4096);
  size_t bytes = 0;
  if (!m_encoder.Encode(picture, m_buffer.data(), m_buffer.size(), &bytes)) bytes = 0;
  // The file goes to a temporary name beside it and is renamed into place, so the folder
  // never holds half a picture, whenever the export ends.
  if (bytes == 0 || !platform::WriteWholeFile(path, m_buffer.data(), bytes)) {
    Fail(Failure::kWriteFailed, "cannot write " + path);
    return;
  }
  m_written.fetch_add(1);
}

void ExportSink::Discard() {
  std::vector<std::string> files;
  const uint32_t written = m_written.load();
  for (uint32_t i = 0; i < written; ++i) files.push_back(PicturePath(i));
  m_made.Remove(files);
}

void ExportSink::Fail(Failure failure, std::string text) {
  {
    std::lock_guard<std::mutex> guard(m_failureLock);
    m_failureText = std::move(text);
  }
  m_failed.store(failure);
}

std::string ExportSink::FailureText() const {
  std::lock_guard<std::mutex> guard(m_failureLock);
  return m_failureText;
}

}  // namespace playback
