// The ring of complete video frames between the network thread and the presentation timer.
//
// One writer (the network thread) and one reader (the user-interface thread) share it without
// a lock: the writer fills the slot at writeCount % 32 and only then increases writeCount
// (release); the reader reads slots below writeCount (acquire) and then increases readCount.
// Each count is written by one side only. Emptying the ring is the writer's too: it marks the
// frames written so far as dropped, and the reader steps over them when it next looks; a
// slot is written again only once the reader has left it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace live {

// The 16-byte time record of a frame: year, month, day of week, day, hour, minute, second,
// millisecond.
struct TimeRecord {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;

  static TimeRecord Parse(const uint8_t* p);
};

class StreamRing {
 public:
  static constexpr uint32_t kSlots = 32;
  static constexpr uint32_t kSlotSize = 16384;

  // The MPEG-4 decoder reads its bitstream in aligned words, a few bytes before its start and
  // after its end; the guard bytes keep those reads inside the ring's memory.
  static constexpr uint32_t kGuard = 16;

  StreamRing() : m_memory(new uint8_t[(kSlots + 1) * kSlotSize + 2 * kGuard]()), m_data(m_memory.get() + kGuard) {}

  struct SlotInfo {
    uint32_t frameSize = 0;
    TimeRecord time;
  };

  uint8_t* Slot(uint32_t count) { return m_data + (count % kSlots) * kSlotSize; }
  SlotInfo& Info(uint32_t count) { return m_info[count % kSlots]; }

  // Either side: frames published so far, and frames the reader has finished with.
  uint32_t WriteCount() const { return m_writeCount.load(std::memory_order_acquire); }
  uint32_t ReadCount() const { return m_readCount.load(std::memory_order_acquire); }

  // Writer. Full while the slot of the next frame may still be read.
  bool Full() const { return WriteCount() - ReadCount() >= kSlots; }
  void Publish() { m_writeCount.fetch_add(1, std::memory_order_release); }
  // Drops every frame published so far; the reader will not show them.
  void Reset() { m_dropBelow.store(WriteCount(), std::memory_order_release); }

  // Reader. The count of the next frame to read, past the frames Reset dropped.
  uint32_t NextToRead() {
    uint32_t next = ReadCount();
    const uint32_t dropBelow = m_dropBelow.load(std::memory_order_acquire);
    if (static_cast<int32_t>(dropBelow - next) > 0) {
      next = dropBelow;
      m_readCount.store(next, std::memory_order_release);
    }
    return next;
  }
  // Frames ready to be read.
  uint32_t Available() { return WriteCount() - NextToRead(); }
  void Consume() { m_readCount.fetch_add(1, std::memory_order_release); }

 private:
  std::unique_ptr<uint8_t[]> m_memory;
  uint8_t* m_data;
  SlotInfo m_info[kSlots];
  std::atomic<uint32_t> m_writeCount{0};
  std::atomic<uint32_t> m_readCount{0};
  std::atomic<uint32_t> m_dropBelow{0};
};

}  // namespace live
