// ConnectForm: the Connect dialog's state and rules without a window, for live view and for
// remote playback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/connect_settings.h"
#include "app/core/server_history.h"
#include "platform/settings/registry.h"

namespace app {

enum class ConnectMode { kLiveView, kPlayback };

// The history key of a dialog mode.
std::string_view HistoryKeyOf(ConnectMode mode);
// The history entry of a server that was connected to with `settings`: what worked, so the
// port is the one used (also when the field was left empty) and "Guest" has no password.
HistoryEntry HistoryEntryOf(const ConnectSettings& settings);

// A field OK cannot go ahead without.
enum class FormProblem {
  kNone,
  kEmptyHost,  // "IP Cannot be empty"
  kEmptyUser,  // "User Name Cannot be empty"
};

// The user name that travels without a password.
inline constexpr std::u16string_view kGuestUser = u"Guest";
// The snapshot folder when the field is left empty.
inline constexpr std::u16string_view kDefaultSnapshotPath = u"SnapShot";
// The "MDB Type" choices of remote playback, in list order.
inline constexpr std::u16string_view kRecorderKindDvr = u"DVR";
inline constexpr std::u16string_view kRecorderKindVideoServer = u"Video Server";

// The widgets show this state and forward the user's input to it; everything runs on the
// user-interface thread. The history entries are the four parallel lists of the dialog (host
// and port lists shown, user and password lists hidden). The registry may be null or closed:
// the form then shows no history. OK only confirms: a server enters the history once the
// recorder has accepted its login (SaveHistory with HistoryEntryOf the settings), so a
// mistyped password is never offered again.
class ConnectForm {
 public:
  ConnectForm(ConnectMode mode, platform::Registry* registry);

  // Opening the dialog: empties the lists and fields, sets up the mode's controls, loads the
  // mode's history and chooses its newest entry.
  void Open();

  // The user picks item `index` of the host or port list: the four fields take that entry.
  // An index outside the list changes nothing.
  void ChooseEntry(size_t index);

  // Field edits. SetPortText cleans the text and returns true when the field must show the
  // cleaned text instead of what was typed.
  void SetHostText(std::u16string_view text) { m_host = text; }
  bool SetPortText(std::u16string_view text);
  void SetUserText(std::u16string_view text) { m_user = text; }
  void SetPasswordText(std::u16string_view text) { m_password = text; }
  void SetSnapshotPathText(std::u16string_view text) { m_snapshotPath = text; }
  // Selects an "MDB Type" item; -1 or an index outside the list selects none.
  void SelectRecorderKind(int index);

  // What keeps OK from going ahead, checked in this order; the dialog then says so and stays
  // open on that field.
  FormProblem Problem() const;
  // OK: fills `settings` from the fields and confirms them. The history is not touched.
  void Ok(ConnectSettings* settings) const;
  // Cancel: only marks the settings as not confirmed.
  void Cancel(ConnectSettings* settings) const;
  // "Clear History": removes the stored history and empties the lists and the password.
  void ClearHistory();

  ConnectMode Mode() const { return m_mode; }
  std::string_view HistoryKey() const;
  bool ShowsSnapshotPath() const { return m_mode == ConnectMode::kLiveView; }
  bool ShowsRecorderKind() const { return m_mode == ConnectMode::kPlayback; }

  const std::vector<HistoryEntry>& History() const { return m_history; }
  // The chosen history item, -1 when none.
  int HistorySelection() const { return m_selection; }
  const std::vector<std::u16string>& RecorderKinds() const { return m_recorderKinds; }
  int RecorderKindSelection() const { return m_recorderKind; }

  const std::u16string& HostText() const { return m_host; }
  const std::u16string& PortText() const { return m_port; }
  const std::u16string& UserText() const { return m_user; }
  const std::u16string& PasswordText() const { return m_password; }
  const std::u16string& SnapshotPathText() const { return m_snapshotPath; }

 private:
  ConnectMode m_mode;
  platform::Registry* m_registry;
  std::vector<HistoryEntry> m_history;
  int m_selection = -1;
  std::vector<std::u16string> m_recorderKinds;
  int m_recorderKind = -1;
  std::u16string m_host;
  std::u16string m_port;
  std::u16string m_user;
  std::u16string m_password;
  std::u16string m_snapshotPath;
};

}  // namespace app
