// The Connect dialog's rules: opening, choosing a history entry, the port field, OK, cancel
// and clearing the history.
#include "app/core/connect_form.h"

#include "app/core/port_filter.h"

namespace app {

std::string_view HistoryKeyOf(ConnectMode mode) {
  return mode == ConnectMode::kLiveView ? kLiveHistoryKey : kPlaybackHistoryKey;
}

HistoryEntry HistoryEntryOf(const ConnectSettings& settings) {
  return {settings.host, settings.port, settings.user,
          settings.user == kGuestUser ? std::u16string() : settings.password};
}

ConnectForm::ConnectForm(ConnectMode mode, platform::Registry* registry)
    : m_mode(mode), m_registry(registry) {}

std::string_view ConnectForm::HistoryKey() const {
  return HistoryKeyOf(m_mode);
}

void ConnectForm::Open() {
  m_history.clear();
  m_selection = -1;
  m_host.clear();
  m_port.clear();
  m_user.clear();
  m_password.clear();
  m_recorderKinds.clear();
  m_recorderKind = -1;
  if (m_mode == ConnectMode::kPlayback) {
    m_recorderKinds = {std::u16string(kRecorderKindDvr), std::u16string(kRecorderKindVideoServer)};
    m_recorderKind = 0;
  }
  m_history = LoadHistory(m_registry, HistoryKey());
  ChooseEntry(0);
}

void ConnectForm::ChooseEntry(size_t index) {
  if (index >= m_history.size()) return;
  const HistoryEntry& entry = m_history[index];
  m_selection = static_cast<int>(index);
  m_host = entry.host;
  // A port from the store passes the same rule as a typed one, so the field never holds more
  // than five digits whatever the file says.
  bool changed = false;
  m_port = FilterPortText(entry.port, &changed);
  m_user = entry.user;
  m_password = entry.user == kGuestUser ? std::u16string() : entry.password;
}

bool ConnectForm::SetPortText(std::u16string_view text) {
  bool changed = false;
  m_port = FilterPortText(text, &changed);
  return changed;
}

void ConnectForm::SelectRecorderKind(int index) {
  m_recorderKind = index >= 0 && static_cast<size_t>(index) < m_recorderKinds.size() ? index : -1;
}

FormProblem ConnectForm::Problem() const {
  if (m_host.empty()) return FormProblem::kEmptyHost;
  if (m_user.empty()) return FormProblem::kEmptyUser;
  return FormProblem::kNone;
}

void ConnectForm::Ok(ConnectSettings* settings) const {
  settings->host = m_host;
  if (!m_port.empty()) settings->port = m_port;
  settings->user = m_user.empty() ? std::u16string(kGuestUser) : m_user;
  settings->password =
      m_password.empty() || settings->user == kGuestUser ? std::u16string() : m_password;
  settings->snapshot_path =
      m_snapshotPath.empty() ? std::u16string(kDefaultSnapshotPath) : m_snapshotPath;
  settings->recorder_kind = m_recorderKind;
  settings->confirmed = 1;
}

void ConnectForm::Cancel(ConnectSettings* settings) const {
  settings->confirmed = 0;
}

void ConnectForm::ClearHistory() {
  app::ClearHistory(m_registry, HistoryKey());
  // Emptying a combo box with an edit field empties the field too.
  m_history.clear();
  m_selection = -1;
  m_host.clear();
  m_port.clear();
  m_password.clear();
}

}  // namespace app
