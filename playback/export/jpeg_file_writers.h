// JpegFileWriters: encoder threads that turn the pictures an export has decoded into numbered
// JPEG files, so that decoding the next picture and encoding this one run side by side.
//
// The pictures wait in a few slots whose bitmaps are reused from picture to picture (nothing
// is allocated per picture once the slots have the pictures' size). Each file is written
// whole under its own number, so the order on disk is the pictures' order whichever thread
// finishes first.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/jpeg/jpeg_encoder.h"
#include "media/planar_picture.h"
#include "platform/bitmap.h"

namespace playback {

class JpegFileWriters {
 public:
  // The file of picture `index`.
  using PathOf = std::function<std::string(uint32_t index)>;
  // Called once, on an encoder thread, for the first file that could not be written.
  using OnFailure = std::function<void(uint32_t index)>;

  // The longest Submit() waits for a free slot, and AwaitIdle() for the files still to be
  // written, before the writing counts as failed: a file that takes this long is stuck.
  static constexpr uint32_t kStuckMs = 30000;

  // Starts `threads` encoders (at least 1) at `quality`, with a slot more than threads.
  JpegFileWriters(int quality, int threads, PathOf pathOf, OnFailure onFailure);
  ~JpegFileWriters();  // Stop(true)
  JpegFileWriters(const JpegFileWriters&) = delete;
  JpegFileWriters& operator=(const JpegFileWriters&) = delete;

  // One thread only. Copies `picture` as the file of `index`, waiting while every slot is
  // taken. False once a file failed, after Stop(), or when no slot came free in time.
  bool Submit(const platform::Bitmap& picture, uint32_t index);
  // The same for the decoder's planes, encoded as they are (JpegEncoder::EncodePlanar).
  bool Submit(const media::PlanarFrame& picture, uint32_t index);

  // Any thread: waits until every picture submitted is written or the writing failed. When
  // that does not happen in time the writing counts as failed at the first picture missing.
  void AwaitIdle();

  // Ends the encoders: first writes the pictures still waiting, or with `drop` leaves them
  // out; either way waits for the files being written at that moment, so none is left half
  // written. Idempotent; Submit() refuses from then on.
  void Stop(bool drop);

  // Any thread: files written so far with no gap from picture 0, and every picture whose
  // file was written (after a failure, files beyond the first gap may be among them).
  uint32_t WrittenFromStart() const;
  std::vector<uint32_t> WrittenIndexes() const;

 private:
  struct Slot {
    platform::Bitmap picture;
    media::PlanarFrame planar;
    bool isPlanar = false;
    uint32_t index = 0;
  };

  // Waits for a free slot and fills it with `copy(slot)`.
  template <typename Copy>
  bool SubmitWith(uint32_t index, Copy copy);

  void Encode(int thread);
  // With the lock held.
  void MarkWritten(uint32_t index);
  void Fail(uint32_t index);

  const PathOf m_pathOf;
  const OnFailure m_onFailure;
  const int m_quality;

  mutable std::mutex m_lock;
  std::condition_variable m_work;     // a picture waits, or stopping
  std::condition_variable m_changed;  // a slot came free, a file was done, a failure
  std::vector<Slot> m_slots;
  std::vector<size_t> m_free;     // slots to fill
  std::vector<size_t> m_waiting;  // filled slots, a ring of m_slots.size() entries
  size_t m_head = 0;
  size_t m_count = 0;
  size_t m_busy = 0;  // pictures being encoded or written
  bool m_stopping = false;
  bool m_failed = false;
  std::vector<bool> m_written;  // by picture
  uint32_t m_fromStart = 0;
  std::vector<std::thread> m_threads;
};

}  // namespace playback
