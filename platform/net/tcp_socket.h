// Blocking IPv4 TCP sockets with the rules the session's threads rely on.
//
// A TcpSocket is a shared handle: copies refer to the same descriptor, and the descriptor is
// closed only when the last copy goes away. A reader thread keeps its own copy for as long as
// it reads, so when another thread calls Close() the descriptor is shut down (ending the
// blocked read) but its number cannot be reused under the reader. Sends never raise SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Resolves a host as a dotted IPv4 address first, then by name lookup (first IPv4 address).
// On success stores the address in network byte order and returns true.
bool ResolveIPv4(const std::string& host, uint32_t* address_network_order);

// Why a connect did not succeed, as far as the network tells it.
enum class ConnectError {
  kNone,         // connected
  kRefused,      // the host answered that nothing listens on the port
  kUnreachable,  // no route to the host or its network, or the host did not answer in time
  kCancelled,    // the caller's cancel ended the attempt
  kOther,        // any other failure (no socket, an invalid address, a local error)
};

class TcpSocket {
 public:
  TcpSocket() = default;  // invalid

  // Creates an unconnected TCP socket; invalid on failure.
  static TcpSocket Create();
  // Wraps a descriptor that this socket now owns (an accepted connection).
  static TcpSocket Adopt(int fd);

  bool Valid() const { return m_descriptor != nullptr; }
  explicit operator bool() const { return Valid(); }

  // Connects to an IPv4 address (network byte order) and port (host byte order). While the
  // connection is being set up, `cancelled` (when given) is asked every few tens of
  // milliseconds; when it says true the attempt is abandoned, so closing a session never
  // waits for an unreachable recorder's connect timeout. When `error` is given it receives
  // the reason of a failure (kNone on success).
  bool Connect(uint32_t address_network_order, uint16_t port,
               const std::function<bool()>& cancelled = {}, ConnectError* error = nullptr);

  // One read: bytes read, 0 when the peer has closed, -1 on an error or an invalid socket.
  long Receive(void* buffer, size_t size);
  // One write without SIGPIPE: bytes accepted, -1 on an error or an invalid socket.
  long Send(const void* buffer, size_t size);
  // Waits until data (or the peer's close) can be read, at most `timeout_ms`. True when ready.
  bool WaitReadable(int timeout_ms);

  bool SetLinger(bool on, int seconds);
  bool SetNoDelay(bool on);
  // Acknowledges what arrives next at once instead of after the delayed-acknowledgement
  // timer. The kernel falls back to delaying by itself, so this is asked for again before
  // each reply that matters.
  bool RequestQuickAck();
  bool SetReceiveBuffer(int bytes);

  // Ends every read and write in progress on any copy (shutdown both directions).
  void Shutdown();
  // Shuts down and drops this copy's reference; the descriptor is closed with the last copy.
  void Close();

  int Descriptor() const;

 private:
  struct Handle;
  std::shared_ptr<Handle> m_descriptor;
};

// A listening socket on 127.0.0.1 or any address, for the simulator and tests.
class TcpListener {
 public:
  TcpListener() = default;
  // Listens on `bind_address` (dotted) and `port`; port 0 picks a free one. Invalid on failure.
  static TcpListener Listen(const std::string& bind_address, uint16_t port);

  bool Valid() const { return m_socket.Valid(); }
  uint16_t Port() const { return m_port; }
  // Waits at most `timeout_ms` (-1: no limit) for a connection; invalid socket on timeout,
  // error or after Close().
  TcpSocket Accept(int timeout_ms);
  void Close() { m_socket.Close(); }

 private:
  TcpSocket m_socket;
  uint16_t m_port = 0;
};

// Reads until exactly `size` bytes have arrived. Returns size, or -1 on an error or when the
// peer closes. A size of 0 returns 0 without touching the socket.
long ReceiveExactly(TcpSocket& socket, void* buffer, size_t size);
// Writes until all `size` bytes are accepted. Returns size, or -1 on an error or a write that
// accepts nothing.
long SendExactly(TcpSocket& socket, const void* buffer, size_t size);

}  // namespace platform
