// Camera control of one live session: the camera's settings and dome definition, and the
// pan/tilt/zoom, focus, home, auto and preset commands in either protocol generation.
//
// Every command, and every setup of the definition, holds the session's "ClientMutexPtz"
// lock for its whole run, so a definition is never replaced under a command that uses it;
// the exchanges themselves take the main connection's request lock one at a time, so they
// never interleave with the live view's other requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "live/live_session.h"
#include "ptz/definitions/ptz_protocol.h"
#include "ptz/dispatch/ptz_commands.h"
#include "ptz/dispatch/ptz_settings.h"
#include "ptz/dispatch/ptz_support.h"

namespace ptz {

class CameraControl {
 public:
  // What the last command came to: nothing sent (plain: no control, no pan/tilt/zoom or no
  // channel; or no command ran yet); tagged: the camera's settings could not be fetched and no
  // definition was loaded before, no usable definition (no pan/tilt/zoom, or the load failed),
  // an assembly the definition refused; either: sent but not answered, or sent and answered.
  enum class Outcome { kNone, kNoSettings, kNoDefinition, kRefused, kUnanswered, kSent };

  // `definitions_folder` holds "Info.ini" and the definition files it names.
  explicit CameraControl(live::LiveSession& session, std::string definitions_folder);

  // Set before the session starts; called whenever the camera's support changes.
  void SetSupportListener(PtzSupportListener listener) { m_listener = std::move(listener); }

  // Tagged protocol: fetches the settings of camera box entry `entry` and loads the definition
  // they name unless the loaded one already serves them (same protocol name and address; a new
  // speed keeps it). False when the settings could not be fetched; nothing changes then. Any
  // thread; waits for "ClientMutexPtz" at most kPtzLockWaitMs.
  bool PtzSetup(int entry);

  // Runs the command of button `command_id`. False when the id is not camera control's; true
  // otherwise, also when the command was dropped (no lock within the wait, no control, no
  // definition). Any thread; a tagged move holds the caller for the stop time.
  bool Run(uint32_t command_id);

  // Ends the sleeps of a running command early and keeps later ones short: the session is
  // going away. Any thread.
  void RequestStop() { m_stopping = true; }

  // The file the loaded definition came from; empty when none is loaded. Any thread; waits for
  // the lock as a command does.
  std::string DefinitionPath();
  // The settings of the camera the definition was last set up for.
  PtzSettings CurrentSettings();
  // The outcome of the last command. Any thread.
  Outcome LastOutcome() const { return m_lastOutcome.load(); }

 private:
  bool SetupLocked(int entry);
  void RunTagged(const PtzCommand& command);
  void Publish(const PtzSupport& support);
  void Sleep(uint32_t ms);

  live::LiveSession& m_session;
  std::string m_folder;
  // Guarded by the session's "ClientMutexPtz".
  PtzSettings m_current;
  PtzSettings m_previous;
  bool m_settingsFetched = false;  // a camera's settings arrived at least once
  std::unique_ptr<PtzProtocol> m_definition;
  PtzSupportListener m_listener;
  std::atomic<bool> m_stopping{false};
  std::atomic<Outcome> m_lastOutcome{Outcome::kNone};
};

}  // namespace ptz
