// ExportSink: each picture the player shows, encoded at quality 100 and written whole.
#include "playback/export/export_sink.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/files/file_io.h"
#include "platform/processors.h"
#include "playback/export/counting_decoder.h"

namespace playback {

ExportSink::ExportSink(RpbPlayState& play, uint8_t scrambleKey, uint32_t maskTag,
                       std::string folder, ExportFolder made, int encoders)
    : m_folder(std::move(folder)),
      m_made(std::move(made)),
      m_player(
          play, nullptr,
          [this, scrambleKey, maskTag]() -> std::unique_ptr<PictureDecoder> {
            return std::make_unique<CountingDecoder>(scrambleKey, maskTag, &m_rejected);
          },
          nullptr, RpbPlayer::Output::kPlanar) {
  if (encoders > 0) {
    m_writers = std::make_unique<JpegFileWriters>(
        100, encoders, [this](uint32_t index) { return PicturePath(index); },
        [this](uint32_t index) {
          Fail(Failure::kWriteFailed, "cannot write " + PicturePath(index));
        });
  } else {
    m_encoder.Init(100);
  }
}

ExportSink::~ExportSink() {
  // The threads use this object's folder name; they end before it goes.
  if (m_writers) m_writers->Stop(true);
}

int ExportSink::EncodersForThisMachine() {
  // The receive thread decodes on one processor; encoding takes about twice as long as
  // decoding, so beyond three encoders the decoder cannot keep them busy.
  return std::clamp(platform::UsableProcessors() - 1, 0, 3);
}

uint32_t ExportSink::Written() const {
  return m_writers ? m_writers->WrittenFromStart() : m_written.load();
}

std::string ExportSink::PicturePath(uint32_t index) const {
  char name[32];
  std::snprintf(name, sizeof name, "/%06u.jpg", index);
  return m_folder + name;
}

void ExportSink::ShowPicture(uint8_t* payload, size_t length) {
  m_player.ShowPicture(payload, length);
  if (m_failed.load() != Failure::kNone) return;
  // Nothing is displayed: the files are made from the decoder's planes as they are.
  const media::PlanarFrame& picture = m_player.Planar();
  if (picture.Empty()) {
    Fail(Failure::kNotShown, "a picture of " + std::to_string(m_player.SetUpWidth()) + "x" +
                                 std::to_string(m_player.SetUpHeight()) + " cannot be shown");
    return;
  }
  if (m_writers) {
    // A refusal has set the failure already (or the export is ending).
    if (m_writers->Submit(picture, m_submitted)) ++m_submitted;
    return;
  }
  const std::string path = PicturePath(m_written.load());
  // Quality 100 stays below 3 bytes a pixel with the headers.
  const media::PlanarPicture planes = picture.View();
  m_buffer.resize(static_cast<size_t>(planes.width) * planes.ShownHeight() * 3 + 4096);
  size_t bytes = 0;
  if (!m_encoder.EncodePlanar(planes, m_buffer.data(), m_buffer.size(), &bytes)) bytes = 0;
  // The file goes to a temporary name beside it and is renamed into place, so the folder
  // never holds half a picture, whenever the export ends.
  if (bytes == 0 || !platform::WriteWholeFile(path, m_buffer.data(), bytes)) {
    Fail(Failure::kWriteFailed, "cannot write " + path);
    return;
  }
  m_written.fetch_add(1);
}

void ExportSink::AwaitWritten() {
  if (m_writers) m_writers->AwaitIdle();
}

bool ExportSink::Complete() {
  if (!m_writers) return true;
  m_writers->Stop(false);
  const uint32_t fromStart = m_writers->WrittenFromStart();
  std::vector<std::string> beyond;
  for (uint32_t index : m_writers->WrittenIndexes()) {
    if (index >= fromStart) beyond.push_back(PicturePath(index));
  }
  std::error_code ignored;
  for (const std::string& path : beyond) std::filesystem::remove(path, ignored);
  return m_failed.load() != Failure::kWriteFailed;
}

void ExportSink::Discard() {
  std::vector<std::string> files;
  if (m_writers) {
    m_writers->Stop(true);
    for (uint32_t index : m_writers->WrittenIndexes()) files.push_back(PicturePath(index));
  } else {
    const uint32_t written = m_written.load();
    for (uint32_t i = 0; i < written; ++i) files.push_back(PicturePath(i));
  }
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
