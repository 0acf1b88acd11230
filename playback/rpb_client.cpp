// RpbClient's sending, reply waits, receive thread and teardown.
#include "playback/rpb_client.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "playback/rpb_receive_loop.h"

namespace playback {

namespace {

// The longest a reply wait sleeps before it looks at the connection and the clock again,
// whether or not a wake came.
constexpr uint32_t kPollMs = 10;

uint8_t ClassOf(RpbReplyKind kind) {
  switch (kind) {
    case RpbReplyKind::kHello:
    case RpbReplyKind::kLogin:
      return rpb::kSessionClass;
    case RpbReplyKind::kCameraQuery:
    case RpbReplyKind::kDayQuery:
    case RpbReplyKind::kFindFile:
      return rpb::kDatabaseClass;
    case RpbReplyKind::kOpenFile:
    case RpbReplyKind::kSeek:
      return rpb::kFileClass;
  }
  return 0xff;
}

}  // namespace

RpbClient::RpbClient(RpbLogin login, RpbPlayState& play, RpbClientHooks* hooks,
                     RpbPictureSink* sink, RpbClientOptions options)
    : m_login(std::move(login)),
      m_hooks(hooks),
      m_sink(sink),
      m_options(options),
      m_receiveBuffer(new uint8_t[kBufferSize]()),
      m_play(play) {
  // SendMessage refuses anything beyond kBufferSize, so its resize never has to reallocate.
  m_sendBuffer.reserve(kBufferSize);
}

RpbClient::~RpbClient() {
  Disconnect();
}

bool RpbClient::StartConnect() {
  if (m_connectThread.Started()) return false;
  return m_connectThread.Start([this] {
    Connect();
    return 0u;
  });
}

bool RpbClient::SendMessage(const std::vector<uint8_t>& message) {
  std::lock_guard<std::mutex> guard(m_sendLock);
  if (message.size() < kHeaderSize || message.size() + kPrefixSize > kBufferSize) return false;
  m_sendBuffer.resize(kPrefixSize + message.size());
  WritePrefix(m_sendBuffer.data(), static_cast<uint32_t>(message.size()));
  std::memcpy(m_sendBuffer.data() + kPrefixSize, message.data(), message.size());
  // Set before the bytes leave: a quick reply could otherwise clear the flag first, and setting it
  // afterwards would leave Exchange waiting until its deadline.
  m_replyPending.store(1, std::memory_order_release);
  platform::TcpSocket socket;
  {
    // The send works on a copy, so a blocked send does not hold m_socketLock and CloseSocket or
    // Disconnect can still get in.
    std::lock_guard<std::mutex> socket_guard(m_socketLock);
    socket = m_socket;
  }
  if (m_stop.load(std::memory_order_acquire) ||
      platform::SendExactly(socket, m_sendBuffer.data(), m_sendBuffer.size()) < 0) {
    m_stop.store(1, std::memory_order_release);
    return false;
  }
  return true;
}

bool RpbClient::Send(const std::vector<uint8_t>& message) {
  return SendMessage(message);
}

RpbClient::Outcome RpbClient::Exchange(const std::vector<uint8_t>& message, RpbReplyKind kind) {
  const uint32_t before = m_replies.Arrivals(kind);
  if (!SendMessage(message)) return Outcome::kSendFailed;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.replyTimeoutMs);
  while (m_replyPending.load(std::memory_order_acquire) != 0) {
    if (m_stop.load(std::memory_order_acquire)) return Outcome::kNoReply;
    if (std::chrono::steady_clock::now() >= deadline) {
      // A recorder that stops answering is treated as gone: nothing later on this connection
      // could be matched to its request any more.
      m_stop.store(1, std::memory_order_release);
      CloseSocket();
      ReportDisconnected();
      return Outcome::kNoReply;
    }
    std::unique_lock<std::mutex> guard(m_replyWaitLock);
    m_replyWait.wait_for(guard, std::chrono::milliseconds(kPollMs), [this] {
      return m_replyPending.load(std::memory_order_acquire) == 0 ||
             m_stop.load(std::memory_order_acquire) != 0;
    });
  }
  // The wait ends on any acknowledging message; only a reply of the request's own kind that
  // came after the request counts, never the copy an earlier request left behind.
  if (m_replies.Arrivals(kind) == before) return Outcome::kWrongReply;
  if (!m_replies.StoredHeaderIs(kind, message[1], message[2])) return Outcome::kWrongReply;
  return Outcome::kReplied;
}

// The size check comes first because it guards the read of message[1]. A message whose class does
// not fit the awaited kind is never sent.
bool RpbClient::Request(const std::vector<uint8_t>& message, RpbReplyKind kind) {
  return message.size() >= kHeaderSize && message[1] == ClassOf(kind) &&
         Exchange(message, kind) == Outcome::kReplied;
}

void RpbClient::ReceiveLoop() {
  platform::TcpSocket socket;
  {
    std::lock_guard<std::mutex> guard(m_socketLock);
    socket = m_socket;
  }
  SocketByteSource source(socket);
  ReceiveMessages(source, m_receiveBuffer.get(), m_stop, [this](uint8_t* m, size_t length) {
    if (FileIncoming(m_replies, m_sink, m, length)) {
      m_replyPending.store(0, std::memory_order_release);
      WakeReplyWait();
    }
  });
  m_stop.store(1, std::memory_order_release);
  WakeReplyWait();
  if (!m_closing.load(std::memory_order_acquire)) {
    ReportDisconnected();
    if (m_hooks) m_hooks->CloseRequested();
  }
}

void RpbClient::ReportDisconnected() {
  if (m_closing.load(std::memory_order_acquire)) return;
  // Both a timed-out Exchange and the ending receive loop come here; the exchange lets just the
  // first of them show the message.
  if (m_disconnectShown.exchange(1) != 0) return;
  if (m_hooks) m_hooks->ShowMessage(RpbText::kDisconnected);
}

void RpbClient::WakeReplyWait() {
  // Taking the lock orders the flag's change before the waiter's next look at it, so the
  // wake cannot fall between its look and its sleep.
  { std::lock_guard<std::mutex> guard(m_replyWaitLock); }
  m_replyWait.notify_all();
}

void RpbClient::CloseSocket() {
  std::lock_guard<std::mutex> guard(m_socketLock);
  m_socket.Close();
}

void RpbClient::Disconnect() {
  {
    std::lock_guard<std::mutex> guard(m_socketLock);
    m_stop.store(1, std::memory_order_release);
    m_socket.Close();
  }
  WakeReplyWait();
  // The connect thread notices the stop flag within one poll of its reply wait; the receive
  // thread's read ends with the shutdown.
  m_connectThread.Join();
  m_receiveThread.Join();
}

std::vector<RpbCamera> RpbClient::Cameras() const {
  std::lock_guard<std::mutex> guard(m_cameraLock);
  return m_cameras;
}

}  // namespace playback
