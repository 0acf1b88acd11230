// The snapshot request of a live view or playback dialog and the notice drawn after it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "media/snapshot/snapshot_file.h"

namespace liveview {

// "Image Snapshot" (live view) and "Snapshot" (playback) only ask; the thread that decodes
// pictures saves the next one and leaves a notice, which the painter draws once over the
// picture. The request and the pending mark are single words polled across threads; the
// notice text is guarded by a lock.
class SnapshotState {
 public:
  enum class NoticeKind {
    kNone,
    kSaved,   // draw the file name
    kFailed,  // draw the "could not be saved" text of the string table
  };
  struct Notice {
    NoticeKind kind = NoticeKind::kNone;
    std::string file_name;  // for kSaved
  };

  // Asks for the next decoded picture. Asking again before it arrives still gives one file.
  // User-interface thread.
  void Request() { m_requested.store(1, std::memory_order_release); }
  // Withdraws the request without a notice (playback does so when a new file starts).
  void Cancel() { m_requested.store(0, std::memory_order_release); }
  // True while a request waits for a picture. Decoding thread.
  bool Requested() const { return m_requested.load(std::memory_order_acquire) != 0; }

  // Ends the request with the outcome of WriteSnapshot and leaves the notice pending: the file
  // name when the file was written, the failure otherwise. Decoding thread.
  void Complete(const media::SnapshotResult& result);

  bool NoticePending() const { return m_noticePending.load(std::memory_order_acquire) != 0; }
  // Hands the pending notice to the painter once and clears it; kNone when none is pending.
  Notice TakeNotice();

  // How many requests have ended so far, and how the last one ended: for a window that shows
  // the outcome for a while, whatever the painter did with its notice. Any thread.
  uint32_t Completed() const { return m_completed.load(std::memory_order_acquire); }
  Notice LastOutcome() const;

 private:
  std::atomic<uint32_t> m_requested{0};
  std::atomic<uint32_t> m_noticePending{0};
  std::atomic<uint32_t> m_completed{0};
  mutable std::mutex m_mutex;
  Notice m_notice;
  Notice m_last;
};

}  // namespace liveview
