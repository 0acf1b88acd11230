// JpegFileWriters: the slots, the encoder threads and what they have written.
#include "playback/export/jpeg_file_writers.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/files/file_io.h"

namespace playback {

JpegFileWriters::JpegFileWriters(int quality, int threads, PathOf pathOf, OnFailure onFailure)
    : m_pathOf(std::move(pathOf)), m_onFailure(std::move(onFailure)), m_quality(quality) {
  const int encoders = std::max(threads, 1);
  const size_t slots = static_cast<size_t>(encoders) + 1;
  m_slots.resize(slots);
  m_waiting.resize(slots);
  for (size_t i = 0; i < slots; ++i) m_free.push_back(slots - 1 - i);
  m_threads.reserve(static_cast<size_t>(encoders));
  for (int i = 0; i < encoders; ++i) m_threads.emplace_back([this, i] { Encode(i); });
}

JpegFileWriters::~JpegFileWriters() {
  Stop(true);
}

bool JpegFileWriters::Submit(const platform::Bitmap& picture, uint32_t index) {
  return SubmitWith(index, [&picture](Slot& slot) {
    slot.picture = picture;
    slot.isPlanar = false;
  });
}

bool JpegFileWriters::Submit(const media::PlanarFrame& picture, uint32_t index) {
  return SubmitWith(index, [&picture](Slot& slot) {
    slot.planar = picture;
    slot.isPlanar = true;
  });
}

template <typename Copy>
bool JpegFileWriters::SubmitWith(uint32_t index, Copy copy) {
  std::unique_lock<std::mutex> guard(m_lock);
  const bool ready = m_changed.wait_for(guard, std::chrono::milliseconds(kStuckMs), [this] {
    return m_failed || m_stopping || !m_free.empty();
  });
  if (m_failed || m_stopping) return false;
  if (!ready) {
    Fail(index);
    return false;
  }
  const size_t slot = m_free.back();
  m_free.pop_back();
  // The copy runs under the lock, but the encoders hold it only to take and give back
  // slots; a picture of the same size reuses its memory.
  copy(m_slots[slot]);
  m_slots[slot].index = index;
  m_waiting[(m_head + m_count) % m_waiting.size()] = slot;
  ++m_count;
  guard.unlock();
  m_work.notify_one();
  return true;
}

void JpegFileWriters::AwaitIdle() {
  std::unique_lock<std::mutex> guard(m_lock);
  if (!m_changed.wait_for(guard, std::chrono::milliseconds(kStuckMs),
                          [this] { return m_failed || (m_count == 0 && m_busy == 0); })) {
    Fail(m_fromStart);
  }
}

void JpegFileWriters::Stop(bool drop) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopping = true;
    if (drop) {
      for (; m_count > 0; --m_count) {
        m_free.push_back(m_waiting[m_head]);
        m_head = (m_head + 1) % m_waiting.size();
      }
    }
  }
  m_work.notify_all();
  m_changed.notify_all();
  for (std::thread& thread : m_threads) {
    if (thread.joinable()) thread.join();
  }
}

uint32_t JpegFileWriters::WrittenFromStart() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_fromStart;
}

std::vector<uint32_t> JpegFileWriters::WrittenIndexes() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<uint32_t> indexes;
  for (uint32_t i = 0; i < m_written.size(); ++i) {
    if (m_written[i]) indexes.push_back(i);
  }
  return indexes;
}

void JpegFileWriters::MarkWritten(uint32_t index) {
  if (index >= m_written.size()) m_written.resize(static_cast<size_t>(index) + 1, false);
  m_written[index] = true;
  while (m_fromStart < m_written.size() && m_written[m_fromStart]) ++m_fromStart;
}

void JpegFileWriters::Fail(uint32_t index) {
  if (m_failed) return;
  m_failed = true;
  // Pictures after a failure are not written: the export ends there.
  for (; m_count > 0; --m_count) {
    m_free.push_back(m_waiting[m_head]);
    m_head = (m_head + 1) % m_waiting.size();
  }
  if (m_onFailure) m_onFailure(index);
}

void JpegFileWriters::Encode(int /*thread*/) {
  media::JpegEncoder encoder;
  encoder.Init(m_quality);
  std::vector<uint8_t> buffer;
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    // Idle between exports' pictures; the bound only makes it look again.
    if (!m_work.wait_for(guard, std::chrono::seconds(1),
                         [this] { return m_stopping || m_count > 0; })) {
      continue;
    }
    if (m_count == 0) return;  // stopping, with nothing left to write
    const size_t slot = m_waiting[m_head];
    m_head = (m_head + 1) % m_waiting.size();
    --m_count;
    ++m_busy;
    guard.unlock();

    const Slot& work = m_slots[slot];
    const std::string path = m_pathOf(work.index);
    // Quality 100 stays below 3 bytes a pixel with the headers.
    const size_t pixels =
        work.isPlanar ? static_cast<size_t>(work.planar.width) * work.planar.View().ShownHeight()
                      : work.picture.SizeBytes() / 3;
    if (buffer.size() < pixels * 3 + 4096) buffer.resize(pixels * 3 + 4096);
    size_t bytes = 0;
    const int encoded =
        work.isPlanar
            ? encoder.EncodePlanar(work.planar.View(), buffer.data(), buffer.size(), &bytes)
            : encoder.Encode(work.picture, buffer.data(), buffer.size(), &bytes);
    if (!encoded) bytes = 0;
    // The file goes to a temporary name beside it and is renamed into place, so the folder
    // never holds half a picture, whenever the export ends.
    const bool written = bytes > 0 && platform::WriteWholeFile(path, buffer.data(), bytes);

    guard.lock();
    --m_busy;
    if (written) {
      MarkWritten(work.index);
    } else {
      Fail(work.index);
    }
    m_free.push_back(slot);
    m_changed.notify_all();
  }
}

}  // namespace playback
