// The plain protocol's control channel: two connections to the recorder over which the
// client logs in and asks for, and uses, control of dome cameras and I/O modules.
//
// No lock of its own: after the login every exchange runs under the session's
// "ClientMutexPtz" lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "live/control_link.h"
#include "platform/net/tcp_socket.h"

namespace ptz {

// Server versions from this one on take the five-byte command message.
inline constexpr uint32_t kCommandMessageVersion = 6100;
// The longest login message the recorder accepts: L + 2 bytes with L at most 68.
inline constexpr size_t kMaxLoginLength = 68;

class ControlChannel : public live::ControlLink {
 public:
  // Resolves `host` (dotted address, else the first address of the name service); when both
  // fail the address stays all ones. Ports are the hello's words 2 and 3, low 16 bits.
  ControlChannel(const std::string& host, uint16_t first_port, uint16_t second_port);
  // A channel over two sockets that are connected already (a socket pair when the recorder's
  // side is this process); Connect runs the handshake on them without connecting.
  ControlChannel(platform::TcpSocket first, platform::TcpSocket second);
  ~ControlChannel() override;  // closes the second socket, then the first

  // 1 ready, 0 connected but without the "RDY" text, -1 failed. Only one attempt per object.
  int Connect() override;
  // Message 7. kRefused when the recorder answers with a refusal, or when the message would
  // be too long for it (nothing is sent: the recorder could never accept these texts);
  // kFailed when no answer comes.
  live::ControlLogin Login(const std::string& text1, const std::string& text2) override;
  void Abort() override;

  // Message 53: a = 0 poll, 0xFF give up, else a camera command code.
  bool Request(uint8_t a, uint8_t b, uint8_t camera, uint8_t* status, uint16_t* value);
  // Message 54 (with `extra`) from server version 6100 on, else message 53.
  bool Command(uint8_t code, uint8_t b, uint8_t camera, uint8_t extra, uint8_t* status,
               uint16_t* value);
  // Message 100 for I/O module `module_byte` (module number - 1).
  bool ModuleRequest(uint8_t module_byte, uint8_t action, uint8_t* status, uint16_t* value);

  uint32_t ServerVersion() const { return m_serverVersion; }
  int32_t ChannelId() const { return m_channelId; }
  uint32_t Address() const { return m_address; }

 private:
  bool Receive(void* buffer, size_t n);
  void SendMessage(const uint8_t* bytes, size_t n);
  // Sends a control message and reads the result byte and, when it is 1, status and value.
  bool Exchange(const uint8_t* message, size_t n, uint8_t* status, uint16_t* value);

  // Connect sets the sockets up while Abort may run on another thread.
  std::mutex m_socketsLock;
  std::atomic<bool> m_aborted{false};
  platform::TcpSocket m_first;
  platform::TcpSocket m_second;
  uint32_t m_address = 0xFFFFFFFFu;  // network order
  uint16_t m_firstPort = 0;          // host order here; converted when connecting
  uint16_t m_secondPort = 0;
  bool m_secondOpen = false;
  int32_t m_channelId = 0;
  uint32_t m_serverVersion = 0;
  bool m_connectAttempted = false;
  bool m_connected = false;  // the sockets were handed over connected
};

// A factory for the live session.
live::ControlLinkFactory MakeControlChannelFactory();

}  // namespace ptz
