// ServeControlFirst and ServeControlSecond.
#include "sim/control_channel.h"

#include "live/byte_order.h"
#include "sim/control_password.h"
#include "sim/peer_link.h"

namespace sim {

namespace {

constexpr uint8_t kLogin = 7;
constexpr uint8_t kRequest = 53;
constexpr uint8_t kCommand = 54;
constexpr uint8_t kModuleRequest = 100;
// How long the first connection waits for the second one to bring the channel id back.
constexpr int kSecondConnectionWaitMs = 5000;

ClientMessage ControlMessage(Connection connection, uint32_t code, std::vector<uint8_t> bytes) {
  ClientMessage message;
  message.connection = connection;
  message.code = code;
  message.payload = std::move(bytes);
  return message;
}

class ControlFirst {
 public:
  ControlFirst(RecorderContext& context, platform::TcpSocket socket)
      : m_context(context), m_config(context.config), m_link(std::move(socket), context.stopping) {}

  void Serve() {
    if (!Handshake()) return;
    while (ServeOneMessage()) {
    }
  }

 private:
  bool Handshake() {
    uint8_t word[4];
    live::PutU32(word, m_config.controlServerVersion);
    if (!m_link.Send(word, 4)) return false;
    if (auto fault = m_context.faults.AfterHello(Connection::kControlFirst)) {
      // The client's kind word is no message the reader could frame: a stall drops it unread.
      if (CommitEndingFault(*fault, m_link)) return false;
    }
    if (!m_link.Read(word, 4)) return false;
    m_context.log.Add(ControlMessage(Connection::kControlFirst, kControlClientKindCode,
                                     std::vector<uint8_t>(word, word + 4)));
    int32_t id = m_context.control.NextId();
    live::PutU32(word, static_cast<uint32_t>(id));
    if (!m_link.Send(word, 4)) return false;
    if (id < 0) {
      m_link.Stall();  // refused: the client gives up and closes
      return false;
    }
    if (!m_context.control.WaitArrived(id, kSecondConnectionWaitMs, m_context.stopping)) {
      m_link.Stall();
      return false;
    }
    const uint8_t ready[4] = {'R', 'D', 'Y', 0};
    const uint8_t busy[4] = {'B', 'S', 'Y', 0};
    return m_link.Send(m_config.controlReadyText ? ready : busy, 4);
  }

  // Reads one whole message and logs it. False when the connection has ended, or at an
  // unknown id, whose length nobody knows: the channel cannot be read any further.
  bool ReadMessage(ClientMessage* message) {
    uint8_t id = 0;
    if (!m_link.Read(&id, 1)) return false;
    *message = ControlMessage(Connection::kControlFirst, id, {id});
    size_t rest = 0;
    switch (id) {
      case kLogin: {
        uint8_t length = 0;
        if (!m_link.Read(&length, 1)) return false;
        message->payload.push_back(length);
        rest = length;
        break;
      }
      case kRequest:
        rest = 3;
        break;
      case kCommand:
        rest = 4;
        break;
      case kModuleRequest:
        rest = 2;
        break;
      default:
        m_context.log.Add(*message);
        return false;
    }
    size_t head = message->payload.size();
    message->payload.resize(head + rest);
    if (!m_link.Read(message->payload.data() + head, rest)) return false;
    if (id == kLogin) ReadLoginTexts(message);
    m_context.log.Add(*message);
    return true;
  }

  // What a stalled recorder still takes in: whole messages, logged, never answered.
  StallReader LoggingReader() {
    return [this] {
      ClientMessage message;
      return ReadMessage(&message);
    };
  }

  bool ServeOneMessage() {
    ClientMessage message;
    if (!ReadMessage(&message)) return false;
    std::vector<uint8_t> reply;
    if (message.code == kLogin) {
      reply = Login(message);
    } else {
      const ControlReply& answer = message.code == kModuleRequest ? m_config.moduleControlReply
                                                                  : m_config.cameraControlReply;
      reply.push_back(answer.result);
      if (answer.result == 1) {
        reply.push_back(GrantedStatus(message, answer.status));
        reply.push_back(static_cast<uint8_t>(answer.value));
        reply.push_back(static_cast<uint8_t>(answer.value >> 8));
      }
    }
    if (auto fault =
            m_context.faults.BeforeReply(Connection::kControlFirst, message.code, m_replies)) {
      if (CommitEndingFault(*fault, m_link, LoggingReader())) return false;
      if (!CommitDelay(*fault, m_link)) return false;
    }
    if (!m_link.Send(reply.data(), reply.size())) return false;
    ++m_replies;
    return true;
  }

  // Message 7 carries text 1 (the transformed password) and text 2 (the user name), each
  // zero-terminated within the L bytes behind the length byte. The password cannot be read
  // back from its transform; when text 1 is the transform of the recorder's password, that
  // password is what the client meant, otherwise text 1 is logged as it came.
  void ReadLoginTexts(ClientMessage* message) {
    std::vector<std::string> texts;
    std::string text;
    for (size_t i = 2; i < message->payload.size(); ++i) {
      if (message->payload[i] == 0) {
        texts.push_back(text);
        text.clear();
      } else {
        text.push_back(static_cast<char>(message->payload[i]));
      }
    }
    m_loginWellFormed = texts.size() == 2 && text.empty();
    m_passwordMatches = !texts.empty() && texts[0] == TransformControlPassword(m_config.password);
    if (!texts.empty()) message->password = m_passwordMatches ? m_config.password : texts[0];
    if (texts.size() >= 2) message->user = texts[1];
  }

  // The status byte of a control answer under the configured grant.
  uint8_t GrantedStatus(const ClientMessage& message, uint8_t status) {
    const bool poll = message.payload.size() >= 2 && message.payload[1] == 0 &&
                      (message.code == kRequest || message.code == kModuleRequest);
    switch (m_config.controlGrant) {
      case ControlGrant::kGranted:
        return status;
      case ControlGrant::kWithheld:
        return 0;
      case ControlGrant::kWithdrawn:
        break;
    }
    if (m_polls >= m_config.controlPollsBeforeWithdrawal) return 0;
    if (poll) ++m_polls;
    return status;
  }

  std::vector<uint8_t> Login(const ClientMessage& message) {
    bool accepted = m_loginWellFormed && m_passwordMatches && !m_config.refuseLogin &&
                    message.user == m_config.user;
    m_context.counters.Add(accepted ? &RecorderCounters::loginsAccepted
                                    : &RecorderCounters::loginsRefused);
    if (!accepted) return {0};
    return {1, 0, 0};
  }

  RecorderContext& m_context;
  const RecorderConfig& m_config;
  PeerLink m_link;
  uint32_t m_replies = 0;
  uint32_t m_polls = 0;
  bool m_loginWellFormed = false;
  bool m_passwordMatches = false;
};

}  // namespace

void ServeControlFirst(RecorderContext& context, platform::TcpSocket socket) {
  ControlFirst(context, std::move(socket)).Serve();
}

void ServeControlSecond(RecorderContext& context, platform::TcpSocket socket) {
  PeerLink link(std::move(socket), context.stopping);
  uint8_t word[4];
  if (!link.Read(word, 4)) return;
  context.log.Add(ControlMessage(Connection::kControlSecond, kControlChannelIdCode,
                                 std::vector<uint8_t>(word, word + 4)));
  context.control.Arrived(static_cast<int32_t>(live::GetU32(word)));
  link.Stall();
}

}  // namespace sim
