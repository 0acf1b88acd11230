// The client's stored copy of the latest reply of each kind, and the filing of every message
// that arrives on the playback connection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "playback/rpb_wire.h"

namespace playback {

enum class RpbReplyKind { kHello, kLogin, kCameraQuery, kDayQuery, kFindFile, kOpenFile, kSeek };
constexpr size_t kReplyKindCount = 7;

// How much of each reply the client keeps. Counts in a reply that would reach past the
// message or past these are cut to what both hold.
constexpr size_t kCameraReplySize = 131136;
constexpr size_t kDayReplySize = 32776;
constexpr size_t kOpenFileReplySize = 148 + 2 * 65535;  // every key number a u16 count can name
constexpr size_t kCameraNameField = 36;                 // offsets 72 to 107

struct CameraReply {
  std::string name;  // up to the first NUL of the name field
  uint32_t recordId = 0;
  std::vector<uint32_t> dates;  // decimal yyyymmdd
};

struct OpenFileReply {
  uint32_t fileId = 0;  // 0: the recorder did not open the file
  RpbFileInfo info;
  std::vector<uint16_t> keyPictures;  // ascending picture numbers where key pictures start
};

// What one incoming message turned out to be.
struct FiledMessage {
  enum class Kind { kDropped, kReply, kPicture };
  Kind kind = Kind::kDropped;
  bool clearsReplyPending = false;
  RpbReplyKind reply = RpbReplyKind::kHello;  // kReply with a stored copy  // kPicture: where the
                                              // payload lies inside the message just filed.
  size_t payloadOffset = 0;
  size_t payloadLength = 0;
  // An OpenFile reply with a file id: the file's picture size.
  bool opened = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Written by the receive thread, read by the threads that wait for replies; every access
// takes the store's lock, so a reader never sees half a reply.
class RpbReplyStore {
 public:
  // Files one whole message (header and payload, `length` bytes, at least the header).
  FiledMessage File(const uint8_t* message, size_t length);

  // How many replies of `kind` have been stored so far. A waiting request compares this with
  // the count before it sent, so an older reply of the same kind is never taken for its own.
  uint32_t Arrivals(RpbReplyKind kind) const;
  // The class and command bytes of the stored reply of `kind`.
  bool StoredHeaderIs(RpbReplyKind kind, uint8_t message_class, uint8_t command) const;

  uint8_t HelloVersion() const;
  bool LoginAccepted() const;
  CameraReply Camera() const;
  std::vector<int32_t> DayTimes() const;
  std::string FileName() const;
  void ClearFileName();
  OpenFileReply OpenFile() const;
  uint32_t SeekPicture() const;

 private:
  // Each keeps its part of a message and names the reply kind it stored, if any.
  std::optional<RpbReplyKind> FileFileMessage(const uint8_t* m, size_t length, FiledMessage* out);
  std::optional<RpbReplyKind> FileSessionReply(const uint8_t* m, size_t length);
  std::optional<RpbReplyKind> FileDatabaseReply(const uint8_t* m, size_t length);

  mutable std::mutex m_lock;
  std::array<std::array<uint8_t, 3>, kReplyKindCount> m_headers{};
  std::array<uint32_t, kReplyKindCount> m_arrivals{};
  uint8_t m_helloVersion = 0;
  uint8_t m_loginAccepted = 0;
  CameraReply m_camera;
  std::vector<int32_t> m_dayTimes;
  std::string m_fileName;
  OpenFileReply m_openFile;
  uint32_t m_seekPicture = 0;
};

}  // namespace playback
