// Building the simulated recorder's playback replies from its configuration.
#include "sim/playback/playback_replies.h"

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"

namespace sim::playback {

using live::PutU16;
using live::PutU32;

namespace {

// Lays out replies as byte vectors and answers lookups by time from the configuration. NewReply
// makes a zero-filled message with its header set, and the builders write their fields at fixed
// offsets, so a field left out goes out as zero. Framed puts the prefix in front as the last step
// before sending. With overstate set, a count field claims more than the message holds, while the
// header length stays true.
std::vector<uint8_t> NewReply(uint8_t version, uint8_t message_class, uint8_t command,
                              size_t length) {
  std::vector<uint8_t> m(length, 0);
  m[0] = version;
  m[1] = message_class;
  m[2] = command;
  PutU32(&m[8], static_cast<uint32_t>(length));
  return m;
}

void PutTime(uint8_t* out, const RecordTime& t) {
  // The third word goes out as 0 and TimeAt skips it on the way in. Eight words make 16 bytes, so
  // a start time at 40 and an end time at 56 adjoin.
  const uint16_t fields[] = {t.year, t.month, 0, t.day, t.hour, t.minute, t.second, 0};
  for (int i = 0; i < 8; ++i) PutU16(out + 2 * i, fields[i]);
}

// Only lower-case digits count; an upper-case one gives -1, and the login is refused.
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> Framed(const std::vector<uint8_t>& message, bool broken_prefix) {
  std::vector<uint8_t> framed(wire::kPrefixSize + message.size());
  framed[0] = broken_prefix ? 1 : 0;
  PutU32(&framed[1], static_cast<uint32_t>(message.size()));
  std::copy(message.begin(), message.end(), framed.begin() + wire::kPrefixSize);
  return framed;
}

bool CredentialsMatch(const PlaybackMessage& login, const std::string& user,
                      const std::string& password) {
  const std::string expected = user + ":" + password;
  const size_t digits = login.U32(68);
  // The exact size check keeps the indexes in the loop below within the message; one extra byte at
  // the end refuses the login.
  if (login.U32(64) != 256 || digits != 2 * expected.size() || login.bytes.size() != 72 + digits) {
    return false;
  }
  const size_t n = expected.size();
  for (size_t i = 0; i < n; ++i) {
    const int hi = HexValue(login.bytes[72 + 2 * i]);
    const int lo = HexValue(login.bytes[72 + 2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    const unsigned sent = static_cast<unsigned>(hi * 16 + lo);
    // Undoes the shift by the distance to the end. For "a:b", n is 3 and 'a' (97) arrives as 100,
    // hex 64; (100 + 512 - 3) & 0xff gives 97 again. The added 512 keeps the difference from going
    // below zero.
    const unsigned plain = (sent + 256 * 2 - (n - i) % 256) & 0xff;
    if (plain != static_cast<unsigned char>(expected[i])) return false;
  }
  return true;
}

std::vector<uint8_t> HelloReply(uint8_t version) {
  return NewReply(version, wire::kSessionClass, wire::kHello, 68);
}

std::vector<uint8_t> LoginReply(uint8_t version, bool accepted) {
  auto m = NewReply(version, wire::kSessionClass, wire::kLogin, 104);
  m[64] = accepted ? 1 : 0;
  return m;
}

std::vector<uint8_t> CameraReply(uint8_t version, const CameraEntry* entry, uint8_t block_bytes,
                                 bool overstate) {
  const size_t dates = entry ? entry->dates.size() : 0;
  auto m =
      NewReply(version, wire::kDatabaseClass, wire::kCameraQuery, 128 + block_bytes + 4 * dates);
  m[64] = block_bytes;
  PutU16(&m[66], static_cast<uint16_t>(overstate ? 65535 : dates));
  if (entry) {
    // At most 35 bytes from 72 on leave byte 107 zero, so the name stays terminated before the
    // record id at 108.
    const size_t name = std::min<size_t>(entry->name.size(), 35);
    std::memcpy(&m[72], entry->name.data(), name);
    PutU32(&m[108], entry->recordId);
    for (size_t i = 0; i < block_bytes; ++i) m[128 + i] = static_cast<uint8_t>(0xa0 + i);
    for (size_t d = 0; d < dates; ++d) PutU32(&m[128 + block_bytes + 4 * d], entry->dates[d]);
  }
  return m;
}

std::vector<uint8_t> DayReply(uint8_t version, const std::vector<uint32_t>& times, bool overstate) {
  auto m = NewReply(version, wire::kDatabaseClass, wire::kDayQuery, 68 + 4 * times.size());
  PutU16(&m[66], static_cast<uint16_t>(overstate ? 65535 : times.size()));
  for (size_t t = 0; t < times.size(); ++t) PutU32(&m[68 + 4 * t], times[t]);
  return m;
}

std::vector<uint8_t> FindFileReply(uint8_t version, const std::string& name, bool overstate) {
  auto m = NewReply(version, wire::kDatabaseClass, wire::kFindFile, 68 + name.size());
  PutU16(&m[66], static_cast<uint16_t>(overstate ? 60000 : name.size()));
  // An empty name makes the message exactly 68 bytes long, so m[68] would be out of range; data()
  // + 68 is a valid end pointer.
  std::memcpy(m.data() + 68, name.data(), name.size());
  return m;
}

std::vector<uint8_t> OpenFileReply(uint8_t version, uint32_t file_id, const Recording* r,
                                   bool overstate) {
  const size_t keys = r ? r->keyPictures.size() : 0;
  auto m = NewReply(version, wire::kFileClass, wire::kOpenFile, 148 + 2 * keys);
  PutU16(&m[64], static_cast<uint16_t>(overstate ? 65535 : keys));
  PutU32(&m[68], file_id);
  if (r) {
    // The recording's description starts at 72; its last field, at 72 + 72, ends at 148, where the
    // key pictures begin.
    PutU32(&m[72 + 4], r->width);
    PutU32(&m[72 + 8], r->height);
    PutTime(&m[72 + 40], r->start);
    PutTime(&m[72 + 56], r->end);
    PutU32(&m[72 + 72], r->pictures);
    for (size_t k = 0; k < keys; ++k) PutU16(&m[148 + 2 * k], r->keyPictures[k]);
  }
  return m;
}

std::vector<uint8_t> SeekReply(uint8_t version, uint32_t picture) {
  auto m = NewReply(version, wire::kFileClass, wire::kSeek, 84);
  PutU32(&m[64], picture);
  return m;
}

std::vector<uint8_t> PictureMessage(uint8_t version, uint32_t file_id, uint32_t number,
                                    const std::vector<uint8_t>& payload) {
  auto m = NewReply(version, wire::kFileClass, wire::kReadFrames, 128 + payload.size());
  PutU32(&m[64], number);
  PutU32(&m[68], file_id);
  PutU32(&m[72], static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), m.begin() + 128);
  return m;
}

const Recording* FindRecording(const PlaybackConfig& config, uint32_t record_id,
                               const RecordTime& at) {
  const int64_t t = SecondsOf(at);
  for (const Recording& r : config.recordings) {
    // Both ends of the span count. Where two recordings share a second, the one listed first in
    // the configuration wins.
    if (r.recordId == record_id && SecondsOf(r.start) <= t && t <= SecondsOf(r.end)) return &r;
  }
  return nullptr;
}

uint32_t PictureAt(const Recording& r, const RecordTime& at) {
  if (r.pictures == 0) return 0;
  const int64_t span = SecondsOf(r.end) - SecondsOf(r.start);
  const int64_t into = SecondsOf(at) - SecondsOf(r.start);
  // Also keeps a recording without length from dividing by zero below.
  if (span <= 0 || into <= 0) return 0;
  // Multiplying first keeps the fraction: 100 pictures over 50 seconds give picture 40 at 20
  // seconds. The end time gives 100, which the next line cuts to 99.
  const int64_t picture = into * r.pictures / span;
  return static_cast<uint32_t>(std::min<int64_t>(picture, r.pictures - 1));
}

}  // namespace sim::playback
