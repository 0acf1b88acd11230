// ConnectTagged, LoginTaggedSession and LoginTagged.
#include "live/tagged_login.h"

#include <cstring>

#include "live/blowfish.h"
#include "live/connect_failure.h"
#include "live/connection.h"
#include "live/credentials.h"
#include "live/framing.h"
#include "live/tagged_requests.h"

namespace live {

namespace {

// Sends a built request and reads `expected` bytes of its reply, checking the echoed code
// where the recorder is known to echo it.
bool Exchange(platform::TcpSocket& socket, const TaggedRequest& request, uint8_t* reply,
              uint32_t expected, bool check_code) {
  // A short send counts as failure, and no reply is waited for then.
  if (SendAll(socket, request.bytes, request.length) != static_cast<long>(request.length)) {
    return false;
  }
  if (!ReadTaggedReply(socket, reply, expected, nullptr)) return false;
  // Request and reply both carry their code at offset 8. With `check_code` false, a reply that
  // arrived in full is accepted whatever code it holds.
  return !check_code || GetU32(reply + 8) == GetU32(request.bytes + 8);
}

// Reads a name that may fill its slot without a terminating zero: the length ends at the first
// zero, at `max_chars` or at the end of the name block, whichever comes first. `offset` must not
// exceed the block size, because `room` is unsigned.
std::string NameAt(const uint8_t* block, size_t offset, size_t max_chars) {
  const char* text = reinterpret_cast<const char*>(block + offset);
  size_t room = tagged::kNameBlockSize - offset;
  return std::string(text, strnlen(text, std::min(room, max_chars)));
}

// The camera bit the login selects: the requested camera when the recorder has it, else the
// lowest camera present (0 when there is none).
uint32_t FirstCameraBit(const LiveSession& session) {
  // Camera numbers count from 1, mask bits from 0. With mask 0b0101, a request for 3 tests bit 2
  // and returns 4; a request for 2 finds its bit clear and falls through to the lowest camera.
  const int requested = session.requestedFirstCamera;
  if (requested >= 1 && requested <= 32 && ((session.cameraMask >> (requested - 1)) & 1)) {
    return 1u << (requested - 1);
  }
  // A value ANDed with its two's complement keeps only the lowest set bit: 0b1100 gives 0b0100,
  // and 0 stays 0.
  return session.cameraMask & (~session.cameraMask + 1);
}

// Needs `cameraMask` and `nameBlock` from the login replies. With an empty mask the list is empty
// and `selectedEntry` stays -1, so ConnectWorker skips SetupPtz.
void FillCameraList(LiveSession& session) {
  session.cameraList.clear();
  session.selectedEntry = -1;
  session.firstCameraBit = FirstCameraBit(session);
  for (int i = 0; i < 32; ++i) {
    if (!((session.cameraMask >> i) & 1)) continue;
    // The camera the media connection streams first is the selected entry, whatever the
    // camera's number: entries count the cameras present.
    if ((1u << i) == session.firstCameraBit) {
      // The list size before the push is the index this camera is about to get. With mask 0b1010
      // and camera 4 requested, bit 1 becomes entry 0 and bit 3 entry 1, so entry 1 is selected.
      session.selectedEntry = static_cast<int>(session.cameraList.size());
    }
    // A camera name fills at most its 44-byte slot.
    session.cameraList.push_back(NameAt(session.nameBlock.data(), tagged::CameraNameOffset(i), 44));
  }
  session.cameraCount = static_cast<int>(session.cameraList.size());
}

void FillIoDescription(LiveSession& session) {
  // Zeroing first matters beyond dropping old values: the name copies below write no terminator,
  // so the rest of a shorter name relies on these zeros.
  session.modules = {};
  if (!session.hasInputs && !session.hasOutputs) {
    session.moduleCount = 0;
    return;
  }
  session.moduleCount = 1;
  IoModule& module = session.modules[0];
  // One count in the name block serves inputs and outputs alike; the two flags decide which of
  // them gets it.
  uint32_t count = GetU16(session.nameBlock.data() + tagged::kNameBlockInputCount);
  // The name block has room for 16 input and 16 output names.
  if (count > 16) count = 16;
  module.inputCount = session.hasInputs ? count : 0;
  module.outputCount = session.hasOutputs ? count : 0;
  for (uint32_t j = 0; j < module.inputCount; ++j) {
    std::string name = NameAt(session.nameBlock.data(), tagged::InputNameOffset(j), 16);
    std::memcpy(module.inputNames[j], name.data(), name.size());
  }
  for (uint32_t j = 0; j < module.outputCount; ++j) {
    std::string name = NameAt(session.nameBlock.data(), tagged::OutputNameOffset(j), 16);
    std::memcpy(module.outputNames[j], name.data(), name.size());
  }
}

}  // namespace

// Logs in one connection, main or side. `sessionKey` must already be filled from the key reply,
// and a non-primary login also needs the `sessionId` that a primary one stored.
bool LoginTagged(LiveSession& session, platform::TcpSocket& connection, uint32_t login_type) {
  uint8_t user[32], password[32];
  {
    Blowfish cipher;
    cipher.SetKey(session.sessionKey, sizeof session.sessionKey);
    ToEightBitField(session.login.user, session.settings.userField, sizeof session.settings.userField);
    ToEightBitField(session.login.password, session.settings.passwordField,
                    sizeof session.settings.passwordField);
    cipher.Encipher(session.settings.userField, user, 32);
    cipher.Encipher(session.settings.passwordField, password, 32);
  }
  const bool primary = tagged::IsPrimaryLoginType(login_type);
  TaggedRequest request;
  // A primary login sends 0 because the recorder assigns the session id in its reply; the other
  // logins send that id to join the same session.
  BuildLoginRequest(request, primary ? 0 : session.sessionId, user, password, login_type);
  std::memset(password, 0, sizeof password);
  uint8_t reply[20];
  bool sent = Exchange(connection, request, reply, sizeof reply, true);
  // Cleared before `sent` is tested, so the login request is wiped on the failure path too.
  std::memset(request.bytes, 0, request.length);
  if (!sent) return false;
  uint32_t result = GetU32(reply + 16);
  if (result != tagged::kLoginAccepted && result != tagged::kLoginAcceptedToo) {
    // The main connection's login is where the recorder checks the user name and password; a
    // side connection refused after it was accepted says nothing about them.
    if (login_type == tagged::kLoginMain) {
      session.connectFailure = static_cast<uint32_t>(ConnectFailure::kCredentialsRefused);
    }
    return false;
  }
  if (primary) session.sessionId = GetU32(reply + 12);
  return true;
}

// On false, ConnectWorker goes on to classify `session.hello` and may continue with the plain
// login.
bool ConnectTagged(LiveSession& session, const std::function<void(bool media)>& start_readers) {
  if (!OpenMainConnection(session)) return false;
  return LoginTaggedSession(session, start_readers);
}

// Runs the login strictly in sequence, since later requests use what earlier replies delivered:
// key, session id, camera mask, names. The first failing step ends it with false.
bool LoginTaggedSession(LiveSession& session,
                        const std::function<void(bool media)>& start_readers) {
  platform::TcpSocket main = ConnectionCopy(session, session.mainConnection);
  TaggedRequest request;
  // Sized for the name block behind its 16 leading bytes. Every exchange reuses the buffer, so
  // values must be copied out before the next one.
  uint8_t reply[tagged::kNameBlockSize + 16];

  BuildKeyRequest(request);
  if (!Exchange(main, request, reply, 36, true)) return false;
  std::memcpy(session.sessionKey, reply + 16, 16);

  if (!LoginTagged(session, main, tagged::kLoginMain)) return false;

  BuildCameraMaskRequest(request, session.sessionId);
  if (!Exchange(main, request, reply, 64, false)) return false;
  session.cameraMask = GetU32(reply + 16);
  session.hasInputs = GetU32(reply + 20);
  session.hasOutputs = GetU32(reply + 24);

  BuildNameBlockRequest(request);
  if (!Exchange(main, request, reply, 16 + tagged::kNameBlockSize, true)) return false;
  std::memcpy(session.nameBlock.data(), reply + 16, tagged::kNameBlockSize);

  BuildPlainTaggedRequest(request, tagged::kInfo226, session.sessionId);
  if (!Exchange(main, request, reply, 84, false)) return false;
  // Kept whole, including the leading bytes that are skipped when the name block is copied.
  std::memcpy(session.info226.data(), reply, 84);

  // Must follow the mask and name replies and precede the camera selection below, which sends the
  // `firstCameraBit` set here.
  FillCameraList(session);

  // Each side connection takes the same steps: announce it on the main connection, open it, log in
  // on it, then start its reader.
  BuildPlainTaggedRequest(request, tagged::kOpenEvent, session.sessionId);
  if (!Exchange(main, request, reply, 24, true)) return false;
  if (!OpenSideConnection(session, SideConnection::kEvent)) return false;
  platform::TcpSocket event = ConnectionCopy(session, session.eventConnection);
  if (!LoginTagged(session, event, tagged::kLoginEvent)) return false;
  // Started only after the login reply has been read; an earlier reader would compete for those
  // bytes on the same connection.
  if (start_readers) start_readers(false);

  BuildPlainTaggedRequest(request, tagged::kOpenMedia, session.sessionId);
  if (!Exchange(main, request, reply, 24, true)) return false;
  if (!OpenSideConnection(session, SideConnection::kMedia)) return false;
  platform::TcpSocket media = ConnectionCopy(session, session.mediaConnection);
  if (!LoginTagged(session, media, tagged::kLoginMedia)) return false;
  // The media reader is already running when the camera is selected and the media started, so
  // pictures are read from the first one on.
  if (start_readers) start_readers(true);

  BuildSelectCamerasRequest(request, session.sessionId, session.firstCameraBit);
  if (!Exchange(main, request, reply, 20, false)) return false;
  BuildPlainTaggedRequest(request, tagged::kStartMedia, session.sessionId);
  if (!Exchange(main, request, reply, 20, true)) return false;

  FillIoDescription(session);
  return true;
}

}  // namespace live
