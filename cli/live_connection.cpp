// LiveConnection: a headless live view.
#include "cli/live_connection.h"

#include <algorithm>
#include <cstdio>

#include "cli/subcommands.h"
#include "live/connection.h"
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

int ReportTimedOut() {
  std::fprintf(stderr, "%s\n", TextOf(res::kTextTimedOut).c_str());
  return kExitTimedOut;
}

LiveConnection::LiveConnection(const CommonOptions& options, std::string snapshot_path,
                               std::string definitions_folder)
    // The live view's window has no area here: nobody sees it, so no picture is painted.
    : m_options(options), m_window(platform::Size{0, 0}) {
  liveview::PresenterSettings settings;
  settings.scrambleKey = options.scrambleKey;
  settings.tagMask = options.maskTag;
  settings.snapshotPath = std::move(snapshot_path);
  m_core = std::make_unique<liveview::LiveViewCore>(
      m_window,
      live::LoginSettings{Widen(options.host), Widen(options.port), Widen(options.user),
                          Widen(options.password)},
      std::move(settings), ptz::MakeControlChannelFactory(), std::move(definitions_folder));
  m_deadline = std::make_unique<DeadlineWatch>([this] { AbortExchanges(); });
}

LiveConnection::~LiveConnection() {
  // The watcher goes first: its action uses the session.
  m_deadline.reset();
  m_core.reset();
}

bool LiveConnection::Tagged() const { return m_core->Session().hello.Word(0) == live::kServerMagic; }

void LiveConnection::RestartDeadline() {
  live::LiveSession& s = m_core->Session();
  // The commands the step queues wait no longer than the step may take; one that waited it out
  // finds TimedOut() true when it returns.
  s.commandDeadline = m_deadline->Restart(m_options.timeoutSeconds * 1000);
  s.commandDeadlineSet = 1;
}

void LiveConnection::SuspendDeadline() {
  m_core->Session().commandDeadlineSet = 0;
  m_deadline->Suspend();
}

void LiveConnection::AbortExchanges() {
  // What the teardown does first, without ending the session's threads: every read blocked on
  // the recorder returns, and the exchange that was waiting for it fails at once.
  live::LiveSession& s = m_core->Session();
  live::CloseConnections(s);
  std::lock_guard<std::mutex> guard(s.controlLinkLock);
  if (s.controlLink) s.controlLink->Abort();
}

bool LiveConnection::RunUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  const uint32_t start = platform::TickCount();
  while (!done()) {
    if (m_core->Closed()) return false;
    const uint32_t spent = platform::TicksSince(start);
    if (spent >= timeout_ms) return false;
    m_window.RunFor(std::min<uint32_t>(m_sliceMs, timeout_ms - spent));
  }
  return true;
}

void LiveConnection::WakeAtPicture(uint32_t count, uint32_t slice_ms) {
  m_sliceMs = std::max<uint32_t>(slice_ms, 1);
  m_wakePicture = count;
  // The window outlives the core (declared before it), so the notice never reaches a window
  // that is gone; a Quit while no loop runs only ends the next slice early.
  liveview::Presenter& presenter = m_core->Presentation();
  presenter.SetDecodedNotice([this, &presenter] {
    if (presenter.PicturesDecoded() >= m_wakePicture.load()) m_window.Quit();
  });
}

uint32_t LiveConnection::FailureTextId() const {
  // Past the deadline the connections were shut down on purpose: what followed from that is
  // not the recorder's doing.
  if (TimedOut()) return res::kTextTimedOut;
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
  m_missing.clear();
  RestartDeadline();
  if (!m_core->Start()) return FailureCode();
  if (!RunUntil([this] { return m_core->Connected(); }, RemainingMs())) {
    return m_core->Closed() ? FailureCode() : kExitTimedOut;
  }
  return Tagged() ? kExitOk : CheckConnectedSequence();
}

int LiveConnection::CheckConnectedSequence() {
  const liveview::LiveViewLogic& logic = m_core->Logic();
  if (!logic.CameraListReceived()) {
    m_missing = "the recorder did not send its camera list";
  } else if (logic.FirstViewRefused() || logic.FirstViewAnswered()) {
    // A view not offered is the subcommand's to report: no command was sent for it.
    return kExitOk;
  } else {
    m_missing = "the recorder did not answer the selection of the first view";
  }
  if (TimedOut()) return kExitTimedOut;
  // The session's own message says why, when it has one: the lost connection's text, or "Ui
  // Send Command Error" for a command that found the slot kept by an unanswered one.
  return SessionSpoke() ? FailureCode() : kExitFailed;
}

bool LiveConnection::SessionSpoke() const {
  return m_core->Closed() || !m_core->Messages().empty();
}

int LiveConnection::ConnectAndReport() {
  const int code = Connect();
  if (code == kExitOk) return code;
  if (!m_missing.empty()) std::fprintf(stderr, "tavixctl: %s\n", m_missing.c_str());
  if (code == kExitTimedOut) return ReportTimedOut();
  if (m_missing.empty() || SessionSpoke()) std::fprintf(stderr, "%s\n", FailureText().c_str());
  return code;
}

}  // namespace cli
