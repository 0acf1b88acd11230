// Playing a recorded file: open, batched picture requests, seeks and stop.
#include "playback/play_schedule.h"
#include "playback/rpb_client.h"

namespace playback {

OpenResult RpbClient::OpenFile() {
  const std::string name = m_replies.FileName();
  if (name.empty()) return OpenResult::kFailed;
  if (!Request(BuildOpenFile(name), RpbReplyKind::kOpenFile)) return OpenResult::kFailed;
  const OpenFileReply reply = m_replies.OpenFile();
  // The member fields and counters change only past this point, so a failed or refused open leaves
  // the earlier file's values in place.
  if (reply.fileId == 0) return OpenResult::kRefused;
  m_fileId = reply.fileId;
  m_fileInfo = reply.info;
  m_keyPictures = reply.keyPictures;
  m_play.SetTimes(ToFileTime(m_fileInfo.Start()), ToFileTime(m_fileInfo.End()));
  m_play.pictures.store(AddressablePictures(m_fileInfo.PictureCount()));
  m_play.requested.store(0);
  m_play.shown.store(0);
  m_play.paused.store(0);
  return OpenResult::kOpened;
}

bool RpbClient::ReadFrames(uint32_t most) {
  if (m_hooks) m_hooks->SetBrowsingVisible(false);
  const FrameBatch batch = NextBatch(m_play.pictures.load(), m_play.requested.load(), most);
  if (!Send(BuildReadFrames(m_fileId, m_timeKey, batch.first, batch.count))) {
    if (m_hooks) m_hooks->SetBrowsingVisible(true);
    return false;
  }
  m_play.requested.store(batch.first + batch.count);
  return true;
}

bool RpbClient::Seek(const SystemTime& wanted) {
  if (m_fileId == 0) return false;
  // Paused before the request goes out. A failed send lifts the pause again, while a missing or
  // wrong reply keeps it.
  m_play.paused.store(1);
  const Outcome outcome = Exchange(BuildSeek(m_fileId, wanted), RpbReplyKind::kSeek);
  if (outcome == Outcome::kSendFailed) {
    m_play.paused.store(0);
    return false;
  }
  // Without a matching reply the position is unknown, so the play stays paused.
  if (outcome != Outcome::kReplied) return false;
  const uint32_t resume =
      SeekResumePicture(m_keyPictures, m_replies.SeekPicture(), m_play.pictures.load());
  // Both counters move to the same picture, so that the next batch and the count of shown pictures
  // start together; the pause is lifted only after that.
  m_play.requested.store(resume);
  m_play.shown.store(resume);
  m_play.paused.store(0);
  return true;
}

bool RpbClient::StopFile() {
  m_play.paused.store(0);
  bool closed = true;
  if (m_fileId != 0) {
    closed = Send(BuildCloseFile(m_fileId));
    // The id is spent either way; a second stop must not close it again.
    m_fileId = 0;
  }
  // CloseFile is sent without waiting for a reply, so this Hello is what shows that the recorder
  // still answers. It is sent even when the close failed, but the controls return only if both
  // succeeded.
  const bool hello = Request(BuildHello(), RpbReplyKind::kHello);
  if (!closed || !hello) return false;
  if (m_hooks) m_hooks->SetBrowsingVisible(true);
  return true;
}

}  // namespace playback
