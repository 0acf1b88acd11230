// Browsing a recorder's recordings: camera dates, the times of a day, the file of a time.
#include "playback/rpb_client.h"

namespace playback {

bool RpbClient::SelectCamera(size_t position, std::vector<uint32_t>* dates) {
  uint8_t number = static_cast<uint8_t>(position + 1);
  {
    std::lock_guard<std::mutex> guard(m_cameraLock);
    // The list holds only the cameras with names; an entry asks for its own camera.
    if (position < m_cameras.size()) number = m_cameras[position].number;
  }
  if (number < 1 || number > rpb::kCameraCount) return false;
  m_cameraNumber.store(number);
  m_replies.ClearFileName();
  if (!Request(BuildCameraQuery(number, m_login.recorderKind), RpbReplyKind::kCameraQuery)) {
    return false;
  }
  if (dates) *dates = m_replies.Camera().dates;
  return true;
}

bool RpbClient::QueryDay(uint32_t date, std::vector<int32_t>* times) {
  const uint32_t record_id = m_replies.Camera().recordId;
  if (!Request(BuildDayQuery(date, record_id, m_login.recorderKind), RpbReplyKind::kDayQuery)) {
    return false;
  }
  if (times) *times = m_replies.DayTimes();
  return true;
}

bool RpbClient::FindFile(const RpbTimeKey& key) {
  // Cleared first, so that a failed search leaves no file to play.
  m_replies.ClearFileName();
  const uint32_t record_id = m_replies.Camera().recordId;
  if (!Request(BuildFindFile(record_id, key, m_login.recorderKind), RpbReplyKind::kFindFile)) {
    return false;
  }
  m_timeKey = key;
  return true;
}

}  // namespace playback
