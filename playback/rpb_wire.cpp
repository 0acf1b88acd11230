// Building the client's playback messages byte by byte.
#include "playback/rpb_wire.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"

namespace playback {

using live::GetU32;
using live::PutU16;
using live::PutU32;

namespace {

// The recorder echoes the sender's thread id; it only has to tell concurrent senders apart.
uint32_t CurrentThreadId() {
  return static_cast<uint32_t>(::syscall(SYS_gettid));
}

std::vector<uint8_t> NewMessage(uint8_t message_class, uint8_t command, bool waits_for_reply,
                                size_t length) {
  // The zero fill matters: builders write only the fields they use, and header bytes 12 to 63 go
  // out as 0. The length must be at least 64 for the header to fit.
  std::vector<uint8_t> m(length, 0);
  m[0] = kClientVersion;
  m[1] = message_class;
  m[2] = command;
  m[3] = waits_for_reply ? 1 : 0;
  PutU32(&m[4], CurrentThreadId());
  // The header's length counts itself and the payload but not the 5-byte prefix.
  PutU32(&m[8], static_cast<uint32_t>(length));
  return m;
}

}  // namespace

// Reads the first 12 bytes and checks none of them; the caller makes sure they have arrived.
RpbHeader RpbHeader::Parse(const uint8_t* bytes) {
  RpbHeader h;
  h.version = bytes[0];
  h.messageClass = bytes[1];
  h.command = bytes[2];
  h.replyFlag = bytes[3];
  h.threadId = GetU32(bytes + 4);
  h.length = GetU32(bytes + 8);
  return h;
}

void RpbTimeKey::Write(uint8_t* out) const {
  // Same layout as SystemTime::Write, with the day of week between month and day, and the camera
  // in the last two bytes where the milliseconds would be.
  const uint16_t fields[] = {year, month, dayOfWeek, day, hour, minute, second, camera};
  for (int i = 0; i < 8; ++i) PutU16(out + 2 * i, fields[i]);
}

uint32_t RpbFileInfo::Width() const {
  return GetU32(raw + 4);
}
uint32_t RpbFileInfo::Height() const {
  return GetU32(raw + 8);
}
SystemTime RpbFileInfo::Start() const {
  // The start takes raw bytes 40 to 55, the end 56 to 71 and the picture count 72 to 75, which are
  // the last of the 76.
  return SystemTime::Read(raw + 40);
}
SystemTime RpbFileInfo::End() const {
  return SystemTime::Read(raw + 56);
}
uint32_t RpbFileInfo::PictureCount() const {
  return GetU32(raw + 72);
}

std::vector<uint8_t> BuildHello() {
  return NewMessage(rpb::kSessionClass, rpb::kHello, true, 64);
}

std::vector<uint8_t> BuildLogin(const std::string& credential_text) {
  const size_t digits = credential_text.size();
  // Unlike a file name, the text is not cut here, so the caller keeps it short enough for the
  // message to stay within kMaxMessageLength.
  auto m = NewMessage(rpb::kSessionClass, rpb::kLogin, true, 72 + digits);
  PutU32(&m[64], 256);
  PutU32(&m[68], static_cast<uint32_t>(digits));
  std::memcpy(m.data() + 72, credential_text.data(), digits);
  return m;
}

std::vector<uint8_t> BuildCameraQuery(uint8_t camera, uint8_t recorder_kind) {
  auto m = NewMessage(rpb::kDatabaseClass, rpb::kCameraQuery, true, 112);
  m[64] = camera;
  m[66] = recorder_kind;
  return m;
}

std::vector<uint8_t> BuildDayQuery(uint32_t date, uint32_t record_id, uint8_t recorder_kind) {
  auto m = NewMessage(rpb::kDatabaseClass, rpb::kDayQuery, true, 76);
  PutU32(&m[64], date);
  PutU32(&m[68], record_id);
  m[72] = recorder_kind;
  return m;
}

std::vector<uint8_t> BuildFindFile(uint32_t record_id, const RpbTimeKey& key,
                                   uint8_t recorder_kind) {
  auto m = NewMessage(rpb::kDatabaseClass, rpb::kFindFile, true, 88);
  PutU32(&m[64], record_id);
  key.Write(&m[68]);
  m[84] = recorder_kind;
  return m;
}

std::vector<uint8_t> BuildOpenFile(const std::string& file_name) {
  // The cut length sizes the message and is also the count written at offset 68, so the two agree
  // for a 300-byte name, sent as its first 255 bytes.
  const size_t length = std::min(file_name.size(), rpb::kMaxFileName);
  auto m = NewMessage(rpb::kFileClass, rpb::kOpenFile, true, 72 + length);
  PutU32(&m[68], static_cast<uint32_t>(length));
  std::memcpy(m.data() + 72, file_name.data(), length);
  return m;
}

std::vector<uint8_t> BuildCloseFile(uint32_t file_id) {
  auto m = NewMessage(rpb::kFileClass, rpb::kCloseFile, false, 68);
  // The file id's place differs by command: 64 here, 72 in BuildReadFrames and 68 in BuildSeek.
  PutU32(&m[64], file_id);
  return m;
}

std::vector<uint8_t> BuildReadFrames(uint32_t file_id, const RpbTimeKey& key, uint32_t first,
                                     uint32_t count) {
  // Cut before the message is sized: a request for 25 becomes 10 pictures and 96 + 20 = 116 bytes.
  count = std::min<uint32_t>(count, rpb::kMaxBatch);
  auto m = NewMessage(rpb::kFileClass, rpb::kReadFrames, false, 96 + 2 * count);
  m[64] = 1;
  m[65] = 1;
  PutU16(&m[66], static_cast<uint16_t>(count));
  PutU32(&m[72], file_id);
  key.Write(&m[80]);
  // Picture numbers travel as u16, so first + i has to stay within 65535; 65536 would go out as 0.
  for (uint32_t i = 0; i < count; ++i) PutU16(&m[96 + 2 * i], static_cast<uint16_t>(first + i));
  return m;
}

std::vector<uint8_t> BuildSeek(uint32_t file_id, const SystemTime& wanted) {
  auto m = NewMessage(rpb::kFileClass, rpb::kSeek, true, 88);
  PutU32(&m[68], file_id);
  wanted.Write(&m[72]);
  return m;
}

void WritePrefix(uint8_t* out, uint32_t length) {
  out[0] = 0;
  // The length leaves out the prefix: a hello is announced as 64 while 69 bytes are sent.
  PutU32(out + 1, length);
}

}  // namespace playback
