// ServePlainConnection: the request loop of the plain main connection.
#include "sim/plain_connection.h"

#include <algorithm>

#include "live/byte_order.h"
#include "platform/tick.h"
#include "sim/credentials.h"
#include "sim/peer_link.h"
#include "sim/plain_replies.h"
#include "sim/stream_writer.h"
#include "sim/tagged_replies.h"

namespace sim {

namespace {

// The largest request payload a client's send area holds.
constexpr uint32_t kRequestLimit = 40952;
// StartStill cuts a longer still picture to this size before it announces the length.
constexpr size_t kStillLimit = 16 * 1024 * 1024;

// One client's session. Serve sends the hello and then takes one request at a time: ReadRequest
// frames and logs it, a configured fault may step in, and Answer picks the reply by code. The
// chosen view, the size and the position in the still picture stay in members, so a reply can
// depend on earlier requests. A false result from the request methods ends the loop in Serve, and
// the link closes with the object.
class PlainConnection {
 public:
  // The context must outlive this object, which keeps references to it, its configuration and its
  // stop flag.
  PlainConnection(RecorderContext& context, platform::TcpSocket socket)
      : m_context(context), m_config(context.config), m_link(std::move(socket), context.stopping) {}

  void Serve() {
    std::vector<uint8_t> hello =
        Hello(kPlainMarker, m_context.controlFirstPort, m_context.controlSecondPort);
    if (!m_link.Send(hello.data(), hello.size())) return;
    if (auto fault = m_context.faults.AfterHello(Connection::kMain)) {
      if (CommitEndingFault(*fault, m_link, LoggingReader())) return;
    }
    while (ServeOneRequest()) {
    }
  }

 private:
  // Reads what a stalled recorder still takes in: whole requests, logged, never answered.
  StallReader LoggingReader() {
    // Captures this, so the reader must not be used once the object is gone. Going through
    // ReadRequest means that credentials sent during a stall are still checked and counted.
    return [this] {
      ClientMessage message;
      return ReadRequest(&message);
    };
  }

  // Reads and logs one request. False when the connection has ended or cannot be framed.
  bool ReadRequest(ClientMessage* message) {
    uint8_t header[kPlainHeaderSize];
    if (!m_link.Read(header, sizeof header)) return false;
    message->connection = Connection::kMain;
    message->code = live::GetU32(header);
    uint32_t length = live::GetU32(header + 4);
    if (length > kRequestLimit) return false;  // no client sends that much: out of step
    message->payload.resize(length);
    if (!m_link.Read(message->payload.data(), length)) return false;
    // Runs before the log entry is added, so that the logged copy carries the deciphered user and
    // password, and a thread woken by the log finds the login counters already updated.
    if (message->code == 6) CheckCredentials(*message);
    m_context.log.Add(*message);
    return true;
  }

  bool ServeOneRequest() {
    ClientMessage message;
    if (!ReadRequest(&message)) return false;
    // The request is in the log by now, so a fault changes what the client gets but not the record
    // of what it sent. A fault that just delays falls through to the normal answer.
    if (auto fault = m_context.faults.BeforeReply(Connection::kMain, message.code, m_replies)) {
      if (CommitEndingFault(*fault, m_link, LoggingReader())) return false;
      if (!CommitDelay(*fault, m_link)) return false;
      if (fault->action == FaultAction::kOversizeLength) {
        // A reply announcing more than any client can hold; nothing sensible can follow it.
        uint8_t bad[kPlainHeaderSize];
        live::PutU32(bad, kPlainAccepted);
        live::PutU32(bad + 4, fault->value);
        if (m_link.Send(bad, sizeof bad)) StallConnection(m_link, LoggingReader());
        return false;
      }
    }
    return Answer(message);
  }

  bool Answer(const ClientMessage& message) {
    const std::vector<uint8_t>& in = message.payload;
    // A payload too short for the field reads as 0 instead of past its end, so an empty code 14
    // request selects view 0.
    const uint32_t word = in.size() >= 4 ? live::GetU32(in.data()) : 0;
    const uint32_t short_word = in.size() >= 2 ? live::GetU16(in.data()) : 0;
    switch (message.code) {
      case 0: {
        // ChooseView offers split views from the same reply code, 8200, so the two tests have to
        // change together.
        uint32_t flags = m_config.helloReplyCode >= 8200 ? m_config.multiviewFlags : 0;
        return Reply(m_config.helloReplyCode, U32Payload({flags}));
      }
      case 13:
        return Reply(kPlainAccepted,
                     U32Payload({m_context.rsa.Modulus(), m_context.rsa.PublicExponent()}));
      case 6:
        // CheckCredentials already ran while the request was read; this reports the verdict it
        // left.
        return Reply(m_credentialsAccepted ? kPlainAccepted : m_config.plainRefusalCode, {});
      case 15:
        return Reply(kPlainAccepted, U32Payload({ModuleCount()}));
      case 16:
      case 17: {
        const IoModuleConfig* m = ModuleAt(m_config, short_word);
        // An unknown module gives a count of 0, not a refusal. The cap of 16 below matches the
        // slots in IoNamesPayload.
        uint32_t count = m == nullptr ? 0 : (message.code == 16 ? m->inputs : m->outputs);
        return Reply(kPlainAccepted, U32Payload({std::min<uint32_t>(count, 16)}));
      }
      case 18:
      case 19:
        return Reply(kPlainAccepted,
                     IoNamesPayload(ModuleAt(m_config, short_word), message.code == 18));
      case 37: {
        bool accepted = !m_config.refuseClientCheck;
        return Reply(accepted ? kPlainAccepted : m_config.plainRefusalCode, {});
      }
      case 5:
        return Reply(kPlainAccepted, CameraListPayload(m_config));
      case 14:
        return SelectView(word);
      case 26:
        // Codes 26 and 27 each change one half of the picture format and pass on the current value
        // of the other, so a new size keeps the rotation and a rotation keeps the size.
        return Resize(short_word, m_rotated);
      case 27:
        return Resize(m_sizeCode, word != 0);
      case 32:
        return Reply(kPlainAccepted,
                     CameraStatusPayload(m_config, platform::TicksSince(m_started)));
      case 20:
        return Reply(kPlainAccepted, InputStatusPayload(NextInputReport()));
      case 36:
      case 255:
        // The stream (or, after 255, receive-only sending) runs until the client speaks;
        // its next request is then read by the loop as usual.
        switch (RunStream(m_context, m_link, m_stream, m_tone)) {
          case StreamEnd::kClientSpoke:
            return true;
          case StreamEnd::kStalled:
            StallConnection(m_link, LoggingReader());
            return false;
          case StreamEnd::kEnded:
            return false;
        }
        return false;
      case 10:
        return StartStill();
      case 11:
        return NextStillPiece();
      case 12:
        // After this a code 11 request gets an empty piece until code 10 makes a new still.
        m_still.clear();
        m_stillSent = 0;
        m_stillPieces = 0;
        return Reply(kPlainAccepted, {});
      default:  // 22, 28-31 and anything unknown
        return Reply(kPlainAccepted, {});
    }
  }

  // Deciphers both credential fields, one u32 for each byte, and leaves the verdict in
  // m_credentialsAccepted. It starts from false, so a failed second attempt also withdraws an
  // earlier acceptance.
  void CheckCredentials(ClientMessage& message) {
    m_credentialsAccepted = false;
    // The loop below reads 8 * kCredentialFieldSize bytes, so this check covers it for field sizes
    // up to 32.
    if (message.payload.size() != 256) {
      m_context.counters.Add(&RecorderCounters::loginsRefused);
      return;
    }
    uint8_t fields[2 * kCredentialFieldSize] = {};
    bool decodable = true;
    for (size_t i = 0; i < sizeof fields; ++i) {
      auto byte = m_context.rsa.DecipherByte(live::GetU32(message.payload.data() + 4 * i));
      // An undecipherable word becomes a 0 byte and the loop goes on: the log still gets the rest
      // of the text, while the flag rules out acceptance.
      if (!byte) decodable = false;
      fields[i] = byte.value_or(0);
    }
    message.user = CredentialText(fields);
    message.password = CredentialText(fields + kCredentialFieldSize);
    CredentialField user, password;
    std::copy_n(fields, kCredentialFieldSize, user.begin());
    std::copy_n(fields + kCredentialFieldSize, kCredentialFieldSize, password.begin());
    m_credentialsAccepted = decodable && !m_config.refusePassword &&
                            user == MakeCredentialField(m_config.user) &&
                            password == MakeCredentialField(m_config.password);
    m_context.counters.Add(m_credentialsAccepted ? &RecorderCounters::loginsAccepted
                                                 : &RecorderCounters::loginsRefused);
  }

  // Capped at 8, the highest module number ModuleAt accepts.
  uint32_t ModuleCount() const {
    return static_cast<uint32_t>(std::min<size_t>(m_config.ioModules.size(), 8));
  }

  // A view that is not offered leaves the stream as it was. The reply code is still
  // kPlainAccepted; the client learns of it from the 0xFFFFFFFF in the first word of the payload.
  bool SelectView(uint32_t view) {
    PlainView chosen = ChooseView(m_config, view);
    if (chosen.valid) {
      m_stream.camera = chosen.streamCamera;
      m_stream.activeBits = chosen.activeBits;
    }
    return Reply(kPlainAccepted, ViewPayload(chosen));
  }

  bool Resize(uint32_t size_code, bool rotated) {
    // An unknown code keeps the last size, though the rotation still applies. This holds
    // m_sizeCode in 0..2, as the index into kSizes requires. Code 0 gives 320 x 240, or 240 x 320
    // when rotated.
    if (size_code <= 2) m_sizeCode = size_code;
    m_rotated = rotated;
    static constexpr int kSizes[3][2] = {{320, 240}, {176, 144}, {160, 120}};
    m_stream.width = kSizes[m_sizeCode][m_rotated ? 1 : 0];
    m_stream.height = kSizes[m_sizeCode][m_rotated ? 0 : 1];
    return Reply(kPlainAccepted, {});
  }

  // Without an interval each configured report is handed out once, and later polls get a default
  // one. With an interval the list repeats, one report per interval, and polls in between get a
  // default report.
  InputReport NextInputReport() {
    const std::vector<InputReport>& reports = m_config.inputReports;
    if (m_config.inputReportIntervalMs == 0) {
      if (m_inputReports < reports.size()) return reports[m_inputReports++];
      return InputReport{};
    }
    if (reports.empty()) return InputReport{};
    // The first poll does not wait, as m_lastInputReport holds no real time until a report has
    // gone out.
    if (m_inputReports != 0 &&
        platform::TicksSince(m_lastInputReport) < m_config.inputReportIntervalMs) {
      return InputReport{};
    }
    m_lastInputReport = platform::TickCount();
    return reports[m_inputReports++ % reports.size()];
  }

  bool StartStill() {
    // Made once and kept, so a view or size chosen later does not alter a still already under way.
    m_still = m_context.pictures->StillPicture(m_stream.camera, m_stream.width, m_stream.height);
    m_still.resize(std::min(m_still.size(), kStillLimit));
    m_stillSent = 0;
    m_stillPieces = 0;
    m_context.counters.Add(&RecorderCounters::stillPicturesSent);
    return Reply(kPlainAccepted, U32Payload({static_cast<uint32_t>(m_still.size())}));
  }

  // Sends the next piece of the still, taking sizes in turn from the list if there is one. With
  // 2500 bytes and pieces of 1000, the replies carry 1000, 1000, 500 and then 0 bytes.
  bool NextStillPiece() {
    const std::vector<uint32_t>& sizes = m_config.stillPieceSizes;
    const uint32_t wanted =
        sizes.empty() ? m_config.stillPieceSize : sizes[m_stillPieces++ % sizes.size()];
    // The lower bound of 1 lets a configured size of 0 still make progress; the upper one keeps
    // the reply within what a client can take in.
    uint32_t piece = std::clamp<uint32_t>(wanted, 1, kPlainPayloadLimit);
    size_t n = std::min<size_t>(piece, m_still.size() - m_stillSent);
    std::vector<uint8_t> bytes(m_still.begin() + static_cast<std::ptrdiff_t>(m_stillSent),
                               m_still.begin() + static_cast<std::ptrdiff_t>(m_stillSent + n));
    m_stillSent += n;
    return Reply(kPlainAccepted, bytes);
  }

  bool Reply(uint32_t code, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> message = PlainMessage(code, payload);
    if (!m_link.Send(message.data(), message.size())) return false;
    // Counted after a complete send, because BeforeReply is given this number to choose its fault.
    // Stream frames do not pass through here and are not counted.
    ++m_replies;
    return true;
  }

  RecorderContext& m_context;
  const RecorderConfig& m_config;
  PeerLink m_link;
  uint32_t m_replies = 0;
  bool m_credentialsAccepted = false;
  StreamSettings m_stream;
  TestTone m_tone;
  uint32_t m_sizeCode = 1;  // 176x144 until the client asks otherwise
  bool m_rotated = false;
  size_t m_inputReports = 0;
  uint32_t m_lastInputReport = 0;
  // Code 32 measures from here, so changing camera states start afresh with each connection.
  const uint32_t m_started = platform::TickCount();
  std::vector<uint8_t> m_still;
  size_t m_stillSent = 0;
  size_t m_stillPieces = 0;  // pieces of the current still picture sent so far
};

}  // namespace

// The temporary lives until Serve returns; its link then closes the socket.
void ServePlainConnection(RecorderContext& context, platform::TcpSocket socket) {
  PlainConnection(context, std::move(socket)).Serve();
}

void ServeRefusingConnection(RecorderContext& context, platform::TcpSocket socket) {
  PeerLink link(std::move(socket), context.stopping);
  std::vector<uint8_t> hello = Hello(kRefusalMarker);
  if (!link.Send(hello.data(), hello.size())) return;
  if (auto fault = context.faults.AfterHello(Connection::kMain)) {
    if (CommitEndingFault(*fault, link)) return;
  }
  // Requests are not framed or logged here: Stall drops what the client sends.
  link.Stall();
}

}  // namespace sim
