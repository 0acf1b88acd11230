// LiveConnection: connect, log in and follow the session like the live view.
#include "cli/live_connection.h"

#include "cli/subcommands.h"

#include "live/session_messages.h"
#include "live/session_threads.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"
#include "resources/string_table.h"

namespace cli {

namespace {

std::u16string Widen(const std::string& text) {
  // Names and passwords go on the wire as 8-bit characters; each byte stands for itself.
  std::u16string wide;
  for (unsigned char c : text) wide.push_back(c);
  return wide;
}

// How often the live view's connecting timer looks at the connect state.
constexpr uint32_t kConnectPollMs = 66;

}  // namespace

std::string TextOf(uint32_t text_id) { return std::string(res::LoadString(text_id)); }

LiveConnection::LiveConnection(const CommonOptions& options) : m_options(options) {
  m_session.login = {Widen(options.host), Widen(options.port), Widen(options.user), Widen(options.password)};
  m_session.hooks = this;
  m_session.controlLinkFactory = ptz::MakeControlChannelFactory();
}

LiveConnection::~LiveConnection() {
  if (m_started) live::TearDown(m_session);
}

uint32_t LiveConnection::RemainingMs() const {
  const uint32_t limit = m_options.timeoutSeconds * 1000;
  const uint32_t spent = platform::TicksSince(m_start);
  return spent >= limit ? 0 : limit - spent;
}

int LiveConnection::Fail(int code, uint32_t text_id) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_lastText = text_id;
  return code;
}

std::string LiveConnection::FailureText() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return TextOf(m_lastText);
}

void LiveConnection::Post(uint32_t message) {
  if (message == live::kWmClose || message == live::kMsgMediaLost) m_lost = true;
}

void LiveConnection::ShowMessage(uint32_t text_id) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_lastText = text_id;
}

int LiveConnection::Connect() {
  m_start = platform::TickCount();
  if (!live::StartSession(m_session)) return Fail(kExitFailed, res::kTextMutexCreateFailed);
  m_started = live::StartConnectWorker(m_session);
  if (!m_started) return Fail(kExitConnectFailed, res::kTextConnectedFailed);

  while (RemainingMs() > 0) {
    switch (m_session.connectState.load()) {
      case live::kConnectedPlain:
        switch (m_logic.OnPlainConnected()) {
          case liveview::LiveViewLogic::Connected::kConnected:
            return kExitOk;
          case liveview::LiveViewLogic::Connected::kFailed: {
            const uint32_t text = m_logic.FailureText();
            if (text == res::kErrNameOrPassword || text == res::kErrSendPassword) {
              return Fail(kExitCredentials, text);
            }
            if (text == res::kTextServerRejectClient) return Fail(kExitClientRejected, text);
            return Fail(kExitConnectFailed, text);
          }
          case liveview::LiveViewLogic::Connected::kIgnored:
            break;
        }
        break;
      case live::kConnectedTagged: {
        m_logic.OnTaggedConnected();
        return kExitOk;
      }
      case live::kConnectFailed:
        return Fail(kExitConnectFailed, res::kTextConnectedFailed);
      case live::kConnectRefusedByHello:
        return Fail(kExitTooManyUsers, res::kTextTooManyUsers);
      case live::kClientRejected:
        return Fail(kExitClientRejected, res::kTextServerRejectClient);
      default:
        break;
    }
    platform::SleepMs(kConnectPollMs);
  }
  return Fail(kExitTimedOut, res::kTextTimedOut);
}

}  // namespace cli
