// CameraControl: setup of the definition and the camera commands.
#include "ptz/dispatch/camera_control.h"

#include <algorithm>

#include "platform/named_mutex.h"
#include "platform/tick.h"
#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/protocol_loader.h"
#include "ptz/dispatch/control_requests.h"
#include "ptz/dispatch/send_assembled.h"

namespace ptz {

namespace {

// Sleeps are cut into pieces this long so that a teardown does not wait out a stop time.
constexpr uint32_t kSleepSliceMs = 10;

PtzSupport SupportOf(const PtzProtocol& definition) {
  PtzSupport s;
  // Set even when the load failed: the caller asks only for an entry that has PTZ, and the zeroed
  // record then leaves the single features off.
  s.hasPtz = true;
  s.pan = SupportsPan(definition);
  s.tilt = SupportsTilt(definition);
  s.zoom = SupportsZoom(definition);
  s.focus = SupportsFocus(definition);
  s.home = SupportsHome(definition);
  s.autoMove = SupportsAuto(definition);
  s.autoFocus = SupportsAutoFocus(definition);
  s.preset = SupportsPreset(definition);
  s.presetCount = PresetCount(definition);
  return s;
}

}  // namespace

CameraControl::CameraControl(live::LiveSession& session, std::string definitions_folder)
    : m_session(session), m_folder(std::move(definitions_folder)) {}

bool CameraControl::PtzSetup(int entry) {
  if (!m_session.ptzLock) return false;
  platform::NamedMutexLock lock(*m_session.ptzLock, kPtzLockWaitMs);
  if (!lock.Owned()) return false;
  return SetupLocked(entry);
}

// The caller must already hold the session's PTZ lock, as PtzSetup and Run do, because the
// definition and the settings are replaced here.
bool CameraControl::SetupLocked(int entry) {
  if (entry < 0) return false;
  // Fetched into a local first, so that a failed fetch leaves the current settings and the loaded
  // definition as they were.
  PtzSettings fetched;
  if (!FetchPtzSettings(m_session, entry, &fetched)) return false;
  m_current = fetched;
  m_settingsFetched = true;
  m_session.cameraHasPtz = m_current.HasPtz() ? 1 : 0;
  // An unchanged definition is kept without reading the files again, and so is a record whose load
  // failed. Without PTZ there is no record, so each successful setup comes through here and
  // publishes again.
  if (!(m_definition && m_current.SameDefinitionAs(m_previous))) {
    m_definition.reset();
    PtzSupport support;
    if (m_current.HasPtz()) {
      // The address index counts from 0 and the loader's address number from 1: index 0 becomes
      // number 1, the first "[ADDR]" value. The final 1 asks for the command sections too, which
      // RunTagged needs.
      m_definition = LoadPtzProtocol(m_folder, m_current.ProtocolName(),
                                     static_cast<int32_t>(m_current.AddressIndex()) + 1,
                                     static_cast<int32_t>(m_current.SpeedIndex()), 1);
      support = SupportOf(*m_definition);
    }
    m_session.presetCount = static_cast<uint32_t>(support.presetCount);
    Publish(support);
  }
  m_previous = m_current;
  return true;
}

// Called from SetupLocked, so the listener runs on the calling thread while the PTZ lock is still
// held.
void CameraControl::Publish(const PtzSupport& support) {
  if (m_listener) m_listener(support);
}

// The result says only whether the id names a command; how the sending went is left in
// m_lastOutcome.
bool CameraControl::Run(uint32_t command_id) {
  const PtzCommand* command = FindPtzCommand(command_id);
  if (!command) return false;
  if (!m_session.ptzLock) return true;
  platform::NamedMutexLock lock(*m_session.ptzLock, kPtzLockWaitMs);
  if (!lock.Owned()) return true;
  if (IsPlainSession(m_session)) {
    switch (SendPtzControl(m_session, command->code)) {
      case ControlSend::kNotSent:
        m_lastOutcome = Outcome::kNone;
        break;
      case ControlSend::kUnanswered:
        m_lastOutcome = Outcome::kUnanswered;
        break;
      case ControlSend::kAnswered:
        m_lastOutcome = Outcome::kSent;
        break;
    }
  } else {
    RunTagged(*command);
  }
  return true;
}

void CameraControl::RunTagged(const PtzCommand& command) {
  // The settings may have changed on the recorder since the last command; when they cannot be
  // fetched, the definition already loaded serves.
  SetupLocked(m_session.selectedEntry.load());
  // Settings fetched at least once but no record means the entry has no PTZ; otherwise there was
  // never anything to load from.
  if (!m_definition) {
    m_lastOutcome = m_settingsFetched ? Outcome::kNoDefinition : Outcome::kNoSettings;
    return;
  }
  if (m_definition->m_loadFailed) {
    m_lastOutcome = Outcome::kNoDefinition;
    return;
  }
  PtzProtocol& d = *m_definition;
  const uint32_t target = m_current.TargetValue();
  const Sleeper sleep = [this](uint32_t ms) { Sleep(ms); };
  std::optional<AssembledCommand> first;
  uint8_t tag = command.code;
  switch (command.kind) {
    case PtzCommandKind::kMove:
      first = AssembleCommand(d, d.Start(command.start), tag);
      break;
    case PtzCommandKind::kOneShot:
      switch (command.oneShot) {
        case OneShot::kHome:
          first = AssembleCommand(d, d.m_home, tag);
          break;
        case OneShot::kAutoMove:
          first = AssembleAdvance(d, 0);
          break;
        case OneShot::kAutoFocus:
          first = AssembleCommand(d, d.m_autoFocus, tag);
          break;
      }
      break;
    case PtzCommandKind::kPreset:
      // Presets count from 1 in the command table and from 0 in the assembly, so preset 1 is
      // passed as 0.
      first = AssemblePresetGo(d, command.preset - 1);
      break;
  }
  if (!first) {
    m_lastOutcome = Outcome::kRefused;
    return;
  }
  // A command the recorder answered not once did not reach the camera, as far as we can tell.
  int answered = SendAssembled(m_session, target, d.m_assembled.data(), first->m_length, 0,
                               first->m_interval, tag, sleep);
  m_lastOutcome = answered > 0 ? Outcome::kSent : Outcome::kUnanswered;
  if (command.kind != PtzCommandKind::kMove) return;
  // Start and stop share the buffer d.m_assembled, so the stop may be assembled only after the
  // start has been sent.
  const std::optional<AssembledCommand> stop =
      AssembleCommand(d, d.Stop(command.stop), command.stopTag);
  if (!stop) return;
  answered = SendAssembled(m_session, target, d.m_assembled.data(), stop->m_length,
                           stop->m_stopTime, stop->m_interval, command.stopTag, sleep);
  // A move counts as sent only when both its start and its stop were answered; an answered stop
  // does not make up for an unanswered start.
  if (answered == 0) m_lastOutcome = Outcome::kUnanswered;
}

void CameraControl::Sleep(uint32_t ms) {
  const uint32_t start = platform::TickCount();
  while (!m_stopping.load() && !m_session.closing.load()) {
    // The rest is worked out from the clock on every turn, so slices that run long do not add up.
    // A wait of 25 ms takes slices of at most 10, 10 and 5 ms.
    const uint32_t passed = platform::TicksSince(start);
    if (passed >= ms) return;
    platform::SleepMs(std::min(kSleepSliceMs, ms - passed));
  }
}

std::string CameraControl::DefinitionPath() {
  if (!m_session.ptzLock) return {};
  platform::NamedMutexLock lock(*m_session.ptzLock, kPtzLockWaitMs);
  if (!lock.Owned() || !m_definition) return {};
  // Present after a failed load as well; when the index lookup failed, it is just the folder
  // followed by "/".
  return m_definition->m_path;
}

PtzSettings CameraControl::CurrentSettings() {
  if (!m_session.ptzLock) return {};
  platform::NamedMutexLock lock(*m_session.ptzLock, kPtzLockWaitMs);
  return m_current;
}

}  // namespace ptz
