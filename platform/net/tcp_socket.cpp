// TcpSocket and TcpListener over POSIX sockets.
#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

// Keeps each descriptor in a shared Handle, whose destructor closes it once the last TcpSocket
// copy lets go. A socket starts from Create and Connect, or from a listener's Accept, and calls on
// an empty one fail or do nothing without reaching the system. Receive, Send and WaitReadable
// repeat a call that a signal interrupted, so callers never see that as an error. ReceiveExactly
// and SendExactly build on them, looping until partial transfers add up to the whole.
struct TcpSocket::Handle {
  explicit Handle(int f) : fd(f) {}
  ~Handle() { ::close(fd); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  int fd;
};

bool ResolveIPv4(const std::string& host, uint32_t* address_network_order) {
  in_addr dotted{};
  if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1) {
    *address_network_order = dotted.s_addr;
    return true;
  }
  // An empty name fails here, without a lookup.
  if (host.empty()) return false;
  addrinfo hints{};
  // Limiting the lookup to IPv4 is what makes the cast of the first result to sockaddr_in valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return false;
  *address_network_order = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(result);
  return true;
}

TcpSocket TcpSocket::Create() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? TcpSocket() : Adopt(fd);
}

// A negative descriptor gives an invalid socket, so Accept can pass on a failed accept4 unchecked.
TcpSocket TcpSocket::Adopt(int fd) {
  TcpSocket socket;
  if (fd >= 0) socket.m_descriptor = std::make_shared<Handle>(fd);
  return socket;
}

int TcpSocket::Descriptor() const {
  return m_descriptor ? m_descriptor->fd : -1;
}

namespace {

ConnectError ErrorOfConnect(int error) {
  switch (error) {
    case 0:
      return ConnectError::kNone;
    case ECONNREFUSED:
      return ConnectError::kRefused;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENETDOWN:
    case ETIMEDOUT:
      return ConnectError::kUnreachable;
    default:
      return ConnectError::kOther;
  }
}

}  // namespace

bool TcpSocket::Connect(uint32_t address_network_order, uint16_t port,
                        const std::function<bool()>& cancelled, ConnectError* error) {
  ConnectError outcome = ConnectError::kOther;
  const auto finish = [&](ConnectError why) {
    if (error) *error = why;
    return why == ConnectError::kNone;
  };
  if (!m_descriptor) return finish(outcome);
  const int fd = m_descriptor->fd;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = address_network_order;

  // Connect without blocking, then wait in slices so that a cancel is noticed; the socket is
  // blocking again afterwards, as every other call expects.
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return finish(outcome);
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  if (rc == 0) {
    outcome = ConnectError::kNone;
  } else if (errno != EINPROGRESS) {
    // Loopback and local routes may answer before connect() returns.
    outcome = ErrorOfConnect(errno);
  } else {
    for (;;) {
      if (cancelled && cancelled()) {
        outcome = ConnectError::kCancelled;
        break;
      }
      pollfd p{fd, POLLOUT, 0};
      rc = ::poll(&p, 1, 50);
      if (rc < 0 && errno != EINTR) break;
      if (rc <= 0) continue;
      int pending = 0;
      socklen_t len = sizeof pending;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &len) == 0) {
        outcome = ErrorOfConnect(pending);
      }
      break;
    }
  }
  ::fcntl(fd, F_SETFL, flags);
  return finish(outcome);
}

long TcpSocket::Receive(void* buffer, size_t size) {
  if (!m_descriptor) return -1;
  ssize_t n;
  do {
    n = ::recv(m_descriptor->fd, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<long>(n);
}

long TcpSocket::Send(const void* buffer, size_t size) {
  if (!m_descriptor) return -1;
  ssize_t n;
  do {
    n = ::send(m_descriptor->fd, buffer, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<long>(n);
}

// Also true when the peer has closed or the socket has an error; the next Receive tells these
// apart from data.
bool TcpSocket::WaitReadable(int timeout_ms) {
  if (!m_descriptor) return false;
  pollfd p{m_descriptor->fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, timeout_ms);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

bool TcpSocket::SetLinger(bool on, int seconds) {
  if (!m_descriptor) return false;
  linger l{on ? 1 : 0, seconds};
  return ::setsockopt(m_descriptor->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool TcpSocket::SetNoDelay(bool on) {
  if (!m_descriptor) return false;
  int v = on ? 1 : 0;
  return ::setsockopt(m_descriptor->fd, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

bool TcpSocket::RequestQuickAck() {
  if (!m_descriptor) return false;
  int v = 1;
  return ::setsockopt(m_descriptor->fd, IPPROTO_TCP, TCP_QUICKACK, &v, sizeof v) == 0;
}

bool TcpSocket::SetReceiveBuffer(int bytes) {
  if (!m_descriptor) return false;
  return ::setsockopt(m_descriptor->fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

void TcpSocket::Shutdown() {
  if (m_descriptor) ::shutdown(m_descriptor->fd, SHUT_RDWR);
}

void TcpSocket::Close() {
  // Must come before the reset: afterwards this copy has no descriptor to shut down, and a read
  // blocked in another copy would go on waiting.
  Shutdown();
  m_descriptor.reset();
}

TcpListener TcpListener::Listen(const std::string& bind_address, uint16_t port) {
  TcpListener listener;
  TcpSocket socket = TcpSocket::Create();
  // Each early return hands back a listener without a socket, and the local socket closes its
  // descriptor on the way out.
  if (!socket) return listener;
  int yes = 1;
  ::setsockopt(socket.Descriptor(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  if (::inet_pton(AF_INET, bind_address.c_str(), &at.sin_addr) != 1) return listener;
  if (::bind(socket.Descriptor(), reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
    return listener;
  if (::listen(socket.Descriptor(), 16) != 0) return listener;
  // For port 0 the kernel chooses the port during binding, so it is read back here for Port() to
  // report the real one.
  socklen_t len = sizeof at;
  ::getsockname(socket.Descriptor(), reinterpret_cast<sockaddr*>(&at), &len);
  listener.m_port = ntohs(at.sin_port);
  listener.m_socket = socket;
  return listener;
}

TcpSocket TcpListener::Accept(int timeout_ms) {
  TcpSocket listening = m_socket;  // keeps the descriptor alive while we wait
  if (!listening) return TcpSocket();
  if (!listening.WaitReadable(timeout_ms)) return TcpSocket();
  int fd;
  do {
    fd = ::accept4(listening.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return TcpSocket::Adopt(fd);
}

long ReceiveExactly(TcpSocket& socket, void* buffer, size_t size) {
  if (size == 0) return 0;
  auto* at = static_cast<unsigned char*>(buffer);
  size_t got = 0;
  while (got < size) {
    // Asks only for what is missing: if 10 bytes arrive as 4 and then 6, the second call writes at
    // offset 4 and asks for 6.
    long n = socket.Receive(at + got, size - got);
    // A close partway counts as failure too; bytes already stored stay in the buffer, but their
    // number is not reported.
    if (n <= 0) return -1;
    got += static_cast<size_t>(n);
  }
  return static_cast<long>(size);
}

long SendExactly(TcpSocket& socket, const void* buffer, size_t size) {
  const auto* at = static_cast<const unsigned char*>(buffer);
  size_t sent = 0;
  // A size of 0 skips the loop and returns 0, even for an invalid socket.
  while (sent < size) {
    long n = socket.Send(at + sent, size - sent);
    if (n <= 0) return -1;
    sent += static_cast<size_t>(n);
  }
  return static_cast<long>(size);
}

}  // namespace platform
