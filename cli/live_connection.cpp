// LiveConnection: a headless live view.
#include "cli/live_connection.h"

#include <cstdio>

#include "cli/subcommands.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"
#include "resources/string_table.h"

namespace cli {

namespace {

// Runs a live view core on a headless window, so that a command line program can log in and wait
// for results. The constructor turns the options into login and presenter settings. Connect starts
// the core, and RunUntil then runs the window in short slices until the core is connected, closes
// or runs out of time. After a failure, the core's close text or its last message supplies both
// the printed text and the exit code.
std::u16string Widen(const std::string& text) {
  // Names and passwords go on the wire as 8-bit characters; each byte stands for itself.
  std::u16string wide;
  // The unsigned type keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9, not
  // 0xFFE9.
  for (unsigned char c : text) wide.push_back(c);
  return wide;
}

}  // namespace

std::string TextOf(uint32_t text_id) { return std::string(res::LoadString(text_id)); }

LiveConnection::LiveConnection(const CommonOptions& options, std::string snapshot_path,
                               std::string definitions_folder)
    : m_options(options), m_window(platform::Size{480, 640}) {
  liveview::PresenterSettings settings;
  settings.scrambleKey = options.scrambleKey;
  settings.tagMask = options.maskTag;
  settings.snapshotPath = std::move(snapshot_path);
  m_core = std::make_unique<liveview::LiveViewCore>(
      m_window,
      live::LoginSettings{Widen(options.host), Widen(options.port), Widen(options.user),
                          Widen(options.password)},
      std::move(settings), ptz::MakeControlChannelFactory(), std::move(definitions_folder));
}

// The core was given m_window to work on, so it has to go while the window still exists.
LiveConnection::~LiveConnection() { m_core.reset(); }

bool LiveConnection::Tagged() const { return m_core->Session().hello.Word(0) == live::kServerMagic; }

uint32_t LiveConnection::RemainingMs() const {
  const uint32_t limit = m_options.timeoutSeconds * 1000;
  const uint32_t spent = platform::TicksSince(m_start);
  // Cut off at 0, since the unsigned difference would wrap to a huge wait: with a limit of 20000
  // ms, 20500 ms spent leaves 0.
  return spent >= limit ? 0 : limit - spent;
}

bool LiveConnection::RunUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  const uint32_t start = platform::TickCount();
  while (!done()) {
    if (m_core->Closed()) return false;
    const uint32_t spent = platform::TicksSince(start);
    if (spent >= timeout_ms) return false;
    // Short slices keep `done` and a close checked often, and the last one is cut to the time
    // left: 50 ms run as about 20, 20 and 10.
    m_window.RunFor(std::min<uint32_t>(20, timeout_ms - spent));
  }
  return true;
}

uint32_t LiveConnection::FailureTextId() const {
  if (const uint32_t text = m_core->CloseText()) return text;
  // A live view closed without a text of its own (a lost media connection, WM_CLOSE after a
  // reported failure) shows what the session told the user last.
  const auto messages = m_core->Messages();
  return messages.empty() ? res::kTextDisconnect : messages.back();
}

std::string LiveConnection::FailureText() const {
  return TextOf(FailureTextId());
}

int LiveConnection::Connect() {
  m_start = platform::TickCount();
  if (!m_core->Start()) return FailureCode();
  if (RunUntil([this] { return m_core->Connected(); }, RemainingMs())) return kExitOk;
  // RunUntil returns false for a close and for a timeout alike; Closed() tells them apart.
  if (m_core->Closed()) return FailureCode();
  return kExitTimedOut;
}

int LiveConnection::ConnectAndReport() {
  const int code = Connect();
  if (code != kExitOk) {
    std::fprintf(stderr, "%s\n",
                 code == kExitTimedOut ? TextOf(res::kTextTimedOut).c_str() : FailureText().c_str());
  }
  return code;
}

}  // namespace cli
