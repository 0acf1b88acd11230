// Filing incoming playback messages by class and command, with every count cut to the bytes
// that actually arrived and to the size of the copy kept.
#include "playback/rpb_replies.h"

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"

namespace playback {

namespace {

// Fields past the end of a short message read as 0, as the zeroed receive buffer would give.
uint32_t U32At(const uint8_t* m, size_t length, size_t offset) {
  // A field only partly inside the message counts as absent: a u32 at offset 64 of a 66-byte
  // message reads as 0, not as the two bytes that did arrive.
  return offset + 4 <= length ? live::GetU32(m + offset) : 0;
}
uint16_t U16At(const uint8_t* m, size_t length, size_t offset) {
  return offset + 2 <= length ? live::GetU16(m + offset) : 0;
}
uint8_t U8At(const uint8_t* m, size_t length, size_t offset) {
  return offset < length ? m[offset] : 0;
}

// How many `item`-byte entries starting at `offset` both the message and the kept copy hold.
size_t EntriesHeld(size_t claimed, size_t offset, size_t item, size_t length, size_t kept_size) {
  const size_t held = std::min(length, kept_size);
  // Must come before the subtraction, which is unsigned and would wrap to a huge count.
  if (held <= offset) return 0;
  // The division drops a trailing partial entry: 50 claimed entries of 4 bytes at offset 68 in a
  // 200-byte message give min(50, 132 / 4) = 33.
  return std::min(claimed, (held - offset) / item);
}

}  // namespace

// Holds the lock for the whole filing, so the three helpers below rely on it and must not lock
// again; std::mutex is not recursive. A picture is not copied: the result only gives its place
// inside the caller's buffer.
FiledMessage RpbReplyStore::File(const uint8_t* m, size_t length) {
  FiledMessage out;
  // The helpers read the first three bytes without a length check and depend on this test. A
  // shorter message comes back as kDropped.
  if (length < kHeaderSize) return out;
  std::lock_guard<std::mutex> guard(m_lock);
  std::optional<RpbReplyKind> kept;
  switch (m[1]) {
    case rpb::kFileClass:
      kept = FileFileMessage(m, length, &out);
      break;
    case rpb::kSessionClass:
      kept = FileSessionReply(m, length);
      break;
    case rpb::kDatabaseClass:
      kept = FileDatabaseReply(m, length);
      break;
    default:
      break;  // other classes are dropped
  }
  if (kept) {
    const size_t i = static_cast<size_t>(*kept);
    std::memcpy(m_headers[i].data(), m, 3);
    // Counted under the same lock as the stored values, so a thread that sees the new count also
    // reads the new reply. Refusals count too, which means a caller has to check the stored value
    // after its wait ends.
    ++m_arrivals[i];
    out.kind = FiledMessage::Kind::kReply;
    out.reply = *kept;
    out.clearsReplyPending = true;
  }
  return out;
}

std::optional<RpbReplyKind> RpbReplyStore::FileFileMessage(const uint8_t* m, size_t length,
                                                           FiledMessage* out) {
  switch (m[2]) {
    case rpb::kReadFrames: {
      // A picture answers no request: it must never end a wait.
      out->kind = FiledMessage::Kind::kPicture;
      const size_t claimed = U32At(m, length, 72);
      out->payloadOffset = std::min<size_t>(length, 128);
      // The claimed size is cut to what follows offset 128: a 1000-byte message claiming 900 gives
      // 872, and one of 128 bytes or less gives 0.
      out->payloadLength = length > 128 ? std::min(claimed, length - 128) : 0;
      return std::nullopt;
    }
    case rpb::kOpenFile:
      // Overwritten even by a refusal, so fileId can be 0 beside the older file's size and key
      // pictures. Readers of OpenFile() have to test fileId first.
      m_openFile.fileId = U32At(m, length, 68);
      // A refusal leaves the description of the file opened before.
      if (m_openFile.fileId != 0) {
        // Cleared first so that a short reply does not keep the tail of the previous file's
        // description.
        std::memset(m_openFile.info.raw, 0, RpbFileInfo::kSize);
        if (length > 72) {
          std::memcpy(m_openFile.info.raw, m + 72, std::min(length - 72, RpbFileInfo::kSize));
        }
        // The description fills offsets 72 to 147, so key numbers start at 148. A count of 3 in a
        // 152-byte message keeps 2.
        const size_t keys = EntriesHeld(U16At(m, length, 64), 148, 2, length, kOpenFileReplySize);
        m_openFile.keyPictures.resize(keys);
        for (size_t k = 0; k < keys; ++k) m_openFile.keyPictures[k] = live::GetU16(m + 148 + 2 * k);
        out->opened = true;
        out->width = m_openFile.info.Width();
        out->height = m_openFile.info.Height();
      }
      return RpbReplyKind::kOpenFile;
    case rpb::kSeek:
      m_seekPicture = U32At(m, length, 64);
      return RpbReplyKind::kSeek;
    default:
      // Other file-class messages acknowledge a request without carrying anything.
      out->clearsReplyPending = true;
      return std::nullopt;
  }
}

std::optional<RpbReplyKind> RpbReplyStore::FileSessionReply(const uint8_t* m, size_t length) {
  if (m[2] == rpb::kHello) {
    m_helloVersion = m[0];
    return RpbReplyKind::kHello;
  }
  if (m[2] == rpb::kLogin) {
    // A login reply that ends before offset 64 reads as 0 and so counts as refused.
    m_loginAccepted = U8At(m, length, 64);
    return RpbReplyKind::kLogin;
  }
  return std::nullopt;
}

std::optional<RpbReplyKind> RpbReplyStore::FileDatabaseReply(const uint8_t* m, size_t length) {
  if (m[2] == rpb::kDayQuery) {
    const size_t times = EntriesHeld(U16At(m, length, 66), 68, 4, length, kDayReplySize);
    m_dayTimes.resize(times);
    for (size_t t = 0; t < times; ++t) {
      m_dayTimes[t] = static_cast<int32_t>(live::GetU32(m + 68 + 4 * t));
    }
    return RpbReplyKind::kDayQuery;
  }
  if (m[2] == rpb::kFindFile) {
    // The size limit of 68 + 255 caps the name at 255 bytes. A count of 0 stores an empty name but
    // is still filed as a reply.
    const size_t name = EntriesHeld(U16At(m, length, 66), 68, 1, length, 68 + rpb::kMaxFileName);
    m_fileName.clear();
    if (name > 0) m_fileName.assign(reinterpret_cast<const char*>(m) + 68, name);
    return RpbReplyKind::kFindFile;
  }
  if (m[2] == rpb::kCameraQuery) {
    // The dates follow a block whose size the reply itself gives: a value of 16 moves the first
    // date from offset 128 to 144.
    const size_t block = U8At(m, length, 64);
    const size_t dates =
        EntriesHeld(U16At(m, length, 66), 128 + block, 4, length, kCameraReplySize);
    m_camera.dates.resize(dates);
    for (size_t d = 0; d < dates; ++d) m_camera.dates[d] = live::GetU32(m + 128 + block + 4 * d);
    m_camera.name.clear();
    // The name may fill all 36 bytes without a NUL, so the field's end and the message's end also
    // stop the loop.
    for (size_t c = 72; c < 72 + kCameraNameField && c < length && m[c] != 0; ++c) {
      m_camera.name.push_back(static_cast<char>(m[c]));
    }
    m_camera.recordId = U32At(m, length, 108);
    return RpbReplyKind::kCameraQuery;
  }
  return std::nullopt;
}

uint32_t RpbReplyStore::Arrivals(RpbReplyKind kind) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_arrivals[static_cast<size_t>(kind)];
}

bool RpbReplyStore::StoredHeaderIs(RpbReplyKind kind, uint8_t message_class,
                                   uint8_t command) const {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto& h = m_headers[static_cast<size_t>(kind)];
  // Headers start as zeros, which equal the class and command of an OpenFile reply. Arrivals() is
  // what tells a stored reply from none.
  return h[1] == message_class && h[2] == command;
}

uint8_t RpbReplyStore::HelloVersion() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_helloVersion;
}

bool RpbReplyStore::LoginAccepted() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_loginAccepted != 0;
}

CameraReply RpbReplyStore::Camera() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_camera;
}

std::vector<int32_t> RpbReplyStore::DayTimes() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dayTimes;
}

std::string RpbReplyStore::FileName() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_fileName;
}

void RpbReplyStore::ClearFileName() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fileName.clear();
}

OpenFileReply RpbReplyStore::OpenFile() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_openFile;
}

uint32_t RpbReplyStore::SeekPicture() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_seekPicture;
}

}  // namespace playback
