// What a client sent to the simulated recorder, one entry per whole message, for tests to check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// The connection a message came on. A tagged connection counts as the main connection until
// its login says otherwise (login type 1 = media, 3 = event).
enum class Connection { kMain, kMedia, kEvent, kControlFirst, kControlSecond };

const char* ConnectionName(Connection connection);

// Codes under which the control channel's handshake words are logged; they lie outside the
// byte range of the control message ids (7, 53, 54, 100), so they cannot be confused with them.
inline constexpr uint32_t kControlClientKindCode = 0x100;  // first connection: u32 client kind
inline constexpr uint32_t kControlChannelIdCode = 0x101;   // second connection: the channel id

struct ClientMessage {
  Connection connection = Connection::kMain;
  // Tagged and plain: the message code. Control channel: the message id (first byte), or one
  // of the handshake codes above.
  uint32_t code = 0;
  // Tagged: the argument word at offset 12 (the session id after login). Plain and control: 0.
  uint32_t argument = 0;
  // Tagged: the bytes after the 16-byte header. Plain: the payload after the 8-byte header.
  // Control channel: the whole message as sent, id byte included.
  std::vector<uint8_t> payload;
  // Login messages (tagged code 1, plain code 6, control message 7): the user name and
  // password as the recorder recovered them, so tests can check what the client meant to send.
  // The control login's password text is a one-way transform: it is logged as the recorder's
  // password when it is that password's transform, else as the text that came.
  std::string user;
  std::string password;
  // When the recorder had read the whole message (the platform's millisecond tick), so that a
  // test can check the pauses a client keeps between messages.
  uint32_t receivedAtMs = 0;
};

}  // namespace sim
