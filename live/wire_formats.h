// Byte layouts and constants of the two live protocol generations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "live/byte_order.h"

namespace live {

// Word 0 of the 16-byte hello a recorder sends on every new connection.
inline constexpr uint32_t kServerMagic = 0x6D4C6556;   // "VeLm": tagged protocol
// The quoted letters are the bytes from the lowest up: 0x76 is 'v', 0x4D is 'M'. They are the
// server's letters with the case swapped, so the two directions cannot be mistaken for each other.
inline constexpr uint32_t kClientMagic = 0x4D6C4576;   // "vElM": tagged requests
inline constexpr uint32_t kPlainHello = 0x11223344;    // plain protocol
// The same bytes as kPlainHello in reverse, so reading the word in the wrong byte order would turn
// an acceptance into a refusal.
inline constexpr uint32_t kPlainRefused = 0x44332211;  // plain protocol, client refused
inline constexpr uint32_t kMediaMagic = 0x526F5365;

inline constexpr size_t kHelloSize = 16;
inline constexpr size_t kTaggedHeaderSize = 16;
inline constexpr size_t kPlainHeaderSize = 8;
inline constexpr size_t kMediaHeaderSize = 36;
inline constexpr size_t kMediaPreambleSize = 1200;
inline constexpr uint32_t kMaxMediaTotal = 716800;
// The total on the wire includes the header, which leaves 716800 - 36 = 716764 bytes for the
// picture.
inline constexpr size_t kMaxMediaPicture = kMaxMediaTotal - kMediaHeaderSize;

// The tagged request area and the largest request the client builds in it.
inline constexpr size_t kTaggedRequestArea = 5120;

// The bytes stay zero until a hello arrives; `received` tells that state from a hello that was
// really read.
struct ServerHello {
  uint8_t bytes[kHelloSize] = {};
  bool received = false;

  // `i` runs from 0 to 3, the four words of the hello; it is not checked.
  uint32_t Word(int i) const { return GetU32(bytes + 4 * i); }
  bool IsTagged() const { return received && Word(0) == kServerMagic; }
};

// The members stand in wire order, and both Parse and the request builders fill them by position.
// Reordering them would still compile but put values into the wrong fields.
struct TaggedHeader {
  uint32_t magic = 0;
  uint32_t totalLength = 0;
  uint32_t code = 0;
  uint32_t argument = 0;

  static TaggedHeader Parse(const uint8_t* p) {
    return {GetU32(p), GetU32(p + 4), GetU32(p + 8), GetU32(p + 12)};
  }
  void Write(uint8_t* p) const {
    PutU32(p, magic);
    PutU32(p + 4, totalLength);
    PutU32(p + 8, code);
    PutU32(p + 12, argument);
  }
};

struct PlainHeader {
  uint32_t code = 0;
  uint32_t payloadLength = 0;
};

// Picture formats of the media connection.
enum MediaFormat : uint8_t {
  kFormat176x144 = 21,
  kFormat176x112 = 22,
  kFormat352x240 = 23,
  kFormat352x288 = 24,
};

struct MediaHeader {
  uint32_t magic = 0;
  uint32_t totalLength = 0;
  uint8_t format = 0;
  uint8_t kind = 0;

  // Reads up to offset 34, so `p` must hold at least 35 bytes; a full header of 36 is enough.
  // Nothing is validated here, so Acceptable has to be asked before the length is used.
  static MediaHeader Parse(const uint8_t* p) {
    MediaHeader h;
    h.magic = GetU32(p);
    h.totalLength = GetU32(p + 4);
    h.format = p[32];
    h.kind = p[34];
    return h;
  }
  // A header the media reader may follow: the right magic and a length it can hold.
  bool Acceptable() const {
    // The lower bound keeps the unsigned subtraction of the header size from wrapping: a total of
    // 35 would otherwise yield a picture of about four billion bytes. A total of exactly 36 passes
    // and means an empty picture.
    return magic == kMediaMagic && totalLength >= kMediaHeaderSize && totalLength <= kMaxMediaTotal;
  }
};

// Message codes of the tagged protocol.
namespace tagged {
// These numbers are separate from the plain protocol's, and the same value can mean something else
// there: 32 selects cameras here and asks for the camera status in `plain`. The namespaces keep
// them apart.
inline constexpr uint32_t kKey = 3;
inline constexpr uint32_t kLogin = 1;
inline constexpr uint32_t kCameraMask = 7;
inline constexpr uint32_t kNameBlock = 8;
inline constexpr uint32_t kInfo226 = 226;
inline constexpr uint32_t kOpenEvent = 176;
inline constexpr uint32_t kOpenMedia = 18;
inline constexpr uint32_t kSelectCameras = 32;
inline constexpr uint32_t kStartMedia = 19;
inline constexpr uint32_t kPtzCommand = 50;
inline constexpr uint32_t kPtzSettings = 56;
inline constexpr uint32_t kOutputPulse = 68;

// LoginTagged compares the whole result word with these two values; any other result fails the
// login.
inline constexpr uint32_t kLoginAccepted = 0xF0000000;
inline constexpr uint32_t kLoginAcceptedToo = 0xF0000004;

// Login types: 0 main, 1 media, 3 event connection.
enum LoginType : uint32_t { kLoginMain = 0, kLoginMedia = 1, kLoginEvent = 3 };
bool IsPrimaryLoginType(uint32_t type);

inline constexpr size_t kNameBlockSize = 2648;
inline constexpr size_t kNameBlockInputCount = 14;
// Offsets count from the start of the block, not of the reply. `i` is the camera's mask bit, not
// its box entry: bit 2 gives 40 + 88 = 128.
inline size_t CameraNameOffset(int i) { return 40 + 44 * static_cast<size_t>(i); }
// Names are 32 bytes apart, though FillIoDescription takes at most 16 characters of each.
inline size_t InputNameOffset(int j) { return 1372 + 32 * static_cast<size_t>(j); }
inline size_t OutputNameOffset(int j) { return 1900 + 32 * static_cast<size_t>(j); }
}  // namespace tagged

// Message codes of the plain protocol.
namespace plain {
inline constexpr uint32_t kHello = 0;
inline constexpr uint32_t kMultiViewReplyCode = 8200;
inline constexpr uint32_t kKeyRequest = 13;
inline constexpr uint32_t kCredentials = 6;
inline constexpr uint32_t kModuleCount = 15;
inline constexpr uint32_t kModuleInputs = 16;
inline constexpr uint32_t kModuleOutputs = 17;
inline constexpr uint32_t kModuleInputNames = 18;
inline constexpr uint32_t kModuleOutputNames = 19;
inline constexpr uint32_t kClientCheck = 37;
inline constexpr uint32_t kCameraList = 5;
inline constexpr uint32_t kSelectView = 14;
inline constexpr uint32_t kQuality = 22;
inline constexpr uint32_t kPictureSize = 26;
inline constexpr uint32_t kRotate = 27;
inline constexpr uint32_t kStartAllMonitoring = 28;
inline constexpr uint32_t kStartCameraMonitoring = 29;
inline constexpr uint32_t kStopAllMonitoring = 30;
inline constexpr uint32_t kStopCameraMonitoring = 31;
inline constexpr uint32_t kCameraStatus = 32;
inline constexpr uint32_t kIoInputStatus = 20;
inline constexpr uint32_t kStartStream = 36;
inline constexpr uint32_t kStillRequest = 10;
inline constexpr uint32_t kStillPiece = 11;
inline constexpr uint32_t kStillEnd = 12;
inline constexpr uint32_t kReceiveOnly = 255;
// Equal to kReceiveOnly, so the two cannot both be case labels of one switch; which is meant
// depends on where the code is used.
inline constexpr uint32_t kPositive = 255;
inline constexpr uint32_t kVideoFrame = 41;
inline constexpr uint32_t kAudioBlock = 40;

inline constexpr size_t kCameraTableSize = 2180;
inline constexpr size_t kCameraNameSize = 64;
// The 32 names come first and take 32 * 64 = 2048 bytes, which leaves 132 of the table's 2180
// bytes from this offset on.
inline constexpr size_t kCameraPresenceOffset = 32 * kCameraNameSize;
inline constexpr size_t kCameraStatusSize = 16;
inline constexpr size_t kMaxModules = 8;
inline constexpr size_t kModuleNamesSize = 272;  // 16 names of 17 bytes
}  // namespace plain

}  // namespace live
