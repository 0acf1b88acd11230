// SnapshotState: ending a request and handing out its notice.
#include "liveview/snapshot/snapshot_state.h"

namespace liveview {

// Ends a snapshot request and hands over its outcome under one lock. The outcome is stored twice:
// TakeNotice gives the first copy out once and empties it, while LastOutcome can read the second
// repeatedly.
void SnapshotState::Complete(const media::SnapshotResult& result) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_notice.kind = result.saved ? NoticeKind::kSaved : NoticeKind::kFailed;
  m_notice.file_name = result.saved ? result.file_name : std::string();
  m_last = m_notice;
  m_requested.store(0, std::memory_order_release);
  m_noticePending.store(1, std::memory_order_release);
  m_completed.fetch_add(1, std::memory_order_acq_rel);
}

SnapshotState::Notice SnapshotState::LastOutcome() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_last;
}

SnapshotState::Notice SnapshotState::TakeNotice() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The exchange clears the mark, so a second call gets kNone until Complete runs again.
  if (m_noticePending.exchange(0, std::memory_order_acq_rel) == 0) return {};
  Notice notice = std::move(m_notice);
  m_notice = {};
  return notice;
}

}  // namespace liveview
