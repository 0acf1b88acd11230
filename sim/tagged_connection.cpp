// ServeTaggedConnection: the tagged recorder's request loop and login.
#include "sim/tagged_connection.h"

#include <algorithm>
#include <optional>
#include <random>

#include "live/blowfish.h"
#include "live/byte_order.h"
#include "sim/credentials.h"
#include "sim/peer_link.h"
#include "sim/side_streams.h"
#include "sim/tagged_replies.h"

namespace sim {

namespace {

// Two 32-byte enciphered fields, user and then password, come first; the login type is the word at
// offset 68. With the header, such a request is 88 bytes long.
constexpr size_t kLoginPayloadSize = 72;

bool IsPrimaryLoginType(uint32_t type) {
  return type == 0 || type == 50 || type == 60 || type == 70;
}

SessionKey RandomKey() {
  std::random_device device;
  SessionKey key;
  for (auto& byte : key) byte = static_cast<uint8_t>(device());
  return key;
}

class TaggedConnection {
 public:
  // The role starts as the one the sessions object expects next, so that a fault after the hello
  // can be chosen before the client has said anything. Code 3 or the login type corrects it later.
  TaggedConnection(RecorderContext& context, platform::TcpSocket socket)
      : m_context(context),
        m_link(std::move(socket), context.stopping),
        m_role(context.sessions.TakeExpected()) {}

  void Serve() {
    std::vector<uint8_t> hello = Hello(kServerMagic);
    if (!m_link.Send(hello.data(), hello.size())) return;
    if (auto fault = m_context.faults.AfterHello(m_role)) {
      if (CommitEndingFault(*fault, m_link, LoggingReader())) return;
    }
    while (ServeOneRequest()) {
    }
  }

 private:
  // Reads one whole request. False when the connection has ended or cannot be framed.
  bool ReadRequest(ClientMessage* message) {
    uint8_t header[kTaggedHeaderSize];
    if (!m_link.Read(header, sizeof header)) return false;
    uint32_t total = live::GetU32(header + 4);
    // A length no client request can have means the stream cannot be framed any more.
    if (total < kTaggedHeaderSize || total > kTaggedRequestLimit) return false;
    message->connection = m_role;
    message->code = live::GetU32(header + 8);
    message->argument = live::GetU32(header + 12);
    // The length field counts the header too, so a total of 16 leaves an empty payload. The range
    // check above keeps this subtraction from wrapping.
    message->payload.resize(total - kTaggedHeaderSize);
    return m_link.Read(message->payload.data(), message->payload.size());
  }

  // What a stalled recorder still takes in: whole requests, logged, never answered.
  StallReader LoggingReader() {
    // The reader captures this object and must not be used after the connection is gone.
    return [this] {
      ClientMessage message;
      if (!ReadRequest(&message)) return false;
      m_context.log.Add(message);
      return true;
    };
  }

  // One request and its reply. False when the connection is done.
  bool ServeOneRequest() {
    ClientMessage message;
    if (!ReadRequest(&message)) return false;
    // Login writes its own log entry, since the user and password are known only after
    // deciphering.
    if (message.code == 1) return Login(std::move(message));
    // The role changes before the logging and the fault lookup, so both already see a main
    // connection.
    if (message.code == 3) m_role = message.connection = Connection::kMain;
    m_context.log.Add(message);

    if (auto fault = m_context.faults.BeforeReply(m_role, message.code, m_replies)) {
      if (CommitEndingFault(*fault, m_link, LoggingReader())) return false;
      // A delay that runs its course falls through to the normal reply.
      if (!CommitDelay(*fault, m_link)) return false;
      if (fault->action == FaultAction::kShortTaggedReply) {
        std::vector<uint8_t> reply = TaggedReply(message.code, message.argument, fault->value);
        // TaggedReply fills at least the 16-byte header; the cut then makes the real length match
        // the announced one, but keeps 8 bytes so that the length field itself arrives. A value of
        // 12 sends 12 bytes; a value of 4 announces 4 and sends 8.
        reply.resize(std::max<size_t>(fault->value, 8));
        return Reply(reply);
      }
    }
    return Reply(Answer(message));
  }

  std::vector<uint8_t> Answer(const ClientMessage& message) {
    const RecorderConfig& config = m_context.config;
    const uint32_t argument = message.argument;
    // A payload too short for a word counts as 0; for code 32 that selects no camera.
    const uint32_t word = message.payload.size() >= 4 ? live::GetU32(message.payload.data()) : 0;
    switch (message.code) {
      case 3:
        // Each code 3 replaces the key, and a later primary login deciphers with the latest one. A
        // configured key takes precedence over a random one.
        m_key = config.sessionKey ? *config.sessionKey : RandomKey();
        return SessionKeyReply(*m_key);
      case 7:
        return CameraMaskReply(config, argument);
      case 8:
        return NameBlockReply(config);
      case 226: {
        std::vector<uint8_t> reply = TaggedReply(226, argument, 84);
        live::PutU32(reply.data() + 16, 1);
        return reply;
      }
      case 176:
      case 18: {
        // The side connection follows on the same port, which the reply names.
        m_context.sessions.ExpectSide(message.code == 176 ? Connection::kEvent
                                                          : Connection::kMedia);
        std::vector<uint8_t> reply = TaggedReply(message.code, argument, 24);
        live::PutU32(reply.data() + 16, m_context.mainPort);
        return reply;
      }
      case 32:
        // The media connection loads this mask before each picture, so a change takes effect with
        // the next one. An unknown session changes nothing but gets the same acknowledgement.
        if (auto session = SessionFor(argument)) session->cameraMask.store(word);
        return TaggedReply(32, argument, 20);
      case 56:
        return PtzSettingsReply(config, argument, word);
      default:  // 19, 50, 68 and anything unknown: a bare acknowledgement
        return TaggedReply(message.code, argument, 20);
    }
  }

  // The connection's own session is tried first, then the shared list; callers must check the
  // result for null.
  std::shared_ptr<TaggedSession> SessionFor(uint32_t argument) {
    if (m_session && m_session->id == argument) return m_session;
    return m_context.sessions.Find(argument);
  }

  bool Login(ClientMessage message) {
    const RecorderConfig& config = m_context.config;
    uint32_t type = message.payload.size() >= kLoginPayloadSize
                        ? live::GetU32(message.payload.data() + 68)
                        : 0xFFFFFFFF;
    bool primary = IsPrimaryLoginType(type);
    std::shared_ptr<TaggedSession> session;
    std::optional<SessionKey> key;
    if (primary) {
      key = m_key;
      m_role = Connection::kMain;
    } else {
      if (type == 1) m_role = Connection::kMedia;
      if (type == 3) m_role = Connection::kEvent;
      session = m_context.sessions.Find(message.argument);
      if (session) key = session->key;
    }
    message.connection = m_role;

    bool credentials_match = false;
    if (key && message.payload.size() >= kLoginPayloadSize) {
      live::Blowfish cipher;
      cipher.SetKey(key->data(), key->size());
      CredentialField user{}, password{};
      cipher.Decipher(message.payload.data(), user.data(), user.size());
      cipher.Decipher(message.payload.data() + 32, password.data(), password.size());
      message.user = CredentialText(user.data());
      message.password = CredentialText(password.data());
      // The whole field must match, zeros behind the text included.
      credentials_match = user == MakeCredentialField(config.user) &&
                          password == MakeCredentialField(config.password);
    }
    m_context.log.Add(message);

    bool known_type = primary || type == 1 || type == 3;
    bool accepted = credentials_match && known_type &&
                    (primary ? !config.refuseLogin : session && !config.refuseSideLogin);
    m_context.counters.Add(accepted ? &RecorderCounters::loginsAccepted
                                    : &RecorderCounters::loginsRefused);

    std::optional<Fault> fault = m_context.faults.BeforeReply(m_role, message.code, m_replies);
    if (fault) {
      if (CommitEndingFault(*fault, m_link, LoggingReader())) return false;
      if (!CommitDelay(*fault, m_link)) return false;
    }
    uint32_t session_id = message.argument;
    if (accepted && primary) {
      m_session = m_context.sessions.Create(*key);
      session_id = m_session->id;
    }
    std::vector<uint8_t> reply =
        LoginReply(session_id, accepted ? config.loginResult : config.loginRefusal);
    if (fault && fault->action == FaultAction::kShortTaggedReply) {
      // The reply's length field says less than a login reply holds, and no more follows.
      live::PutU32(reply.data() + 4, fault->value);
      reply.resize(std::min<size_t>(reply.size(), std::max<size_t>(fault->value, 8)));
    }
    if (!Reply(reply)) return false;
    if (!accepted || primary) return true;
    if (m_role == Connection::kMedia) {
      m_context.counters.Add(&RecorderCounters::mediaConnections);
      ServeMediaPictures(m_context, m_link, *session);
    } else {
      m_context.counters.Add(&RecorderCounters::eventConnections);
      ServeEventMessages(m_context, m_link, *session);
    }
    return false;
  }

  bool Reply(const std::vector<uint8_t>& reply) {
    if (!m_link.Send(reply.data(), reply.size())) return false;
    // Counts replies that were sent, logins included but not the hello; the fault plan uses the
    // number to pick a reply.
    ++m_replies;
    return true;
  }

  RecorderContext& m_context;
  PeerLink m_link;
  Connection m_role;
  uint32_t m_replies = 0;
  std::optional<SessionKey> m_key;
  std::shared_ptr<TaggedSession> m_session;
};

}  // namespace

void ServeTaggedConnection(RecorderContext& context, platform::TcpSocket socket) {
  TaggedConnection(context, std::move(socket)).Serve();
}

}  // namespace sim
