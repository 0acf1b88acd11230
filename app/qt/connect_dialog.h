// ConnectDialog: the "Connect" window (template 138) that asks for the recorder before a live
// view or a remote playback.
#pragma once

#include <QDialog>

#include <memory>

#include "app/core/connect_form.h"
#include "app/core/connect_settings.h"
#include "platform/settings/registry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

// The widgets show a ConnectForm and forward every edit to it; the form holds the rules. The
// dialog opens the user's settings store for its own life, so the history it shows is the one
// on disk now. On OK the confirmed values land in `settings` (which must outlive the dialog)
// and the history is updated, keeping what other processes saved meanwhile; when the store
// refuses the update a message box says so before the dialog closes with OK all the same. On
// cancel only `settings.confirmed` changes. UI thread only.
class ConnectDialog final : public QDialog {
 public:
  // Control ids of the template; the widgets carry them as object names.
  static constexpr int kHost = 1000;
  static constexpr int kPort = 1005;
  static constexpr int kUser = 1007;
  static constexpr int kPassword = 1008;
  static constexpr int kSnapshotPath = 1009;
  static constexpr int kRecorderKind = 1034;
  static constexpr int kRecorderKindLabel = 1035;
  static constexpr int kSnapshotPathLabel = 1036;
  static constexpr int kUserList = 1020;      // hidden, parallel to the host list
  static constexpr int kPasswordList = 1021;  // hidden, parallel to the host list
  static constexpr int kClearHistory = 1033;
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  ConnectDialog(ConnectMode mode, ConnectSettings& settings, QWidget* parent = nullptr);
  ~ConnectDialog() override;

  const ConnectForm& Form() const { return m_form; }

  void accept() override;
  void reject() override;

 private:
  // Puts the form's lists and fields into the widgets without feeding them back.
  void ShowLists();
  void ShowFields();
  void ChooseEntry(int index);
  void ClearHistory();

  ConnectSettings& m_settings;
  std::unique_ptr<platform::Registry> m_registry;
  ConnectForm m_form;
  bool m_showing = false;  // set while the widgets are filled from the form

  // The controls of template 138, owned by the dialog.
  QComboBox* m_host = nullptr;
  QComboBox* m_port = nullptr;
  QComboBox* m_users = nullptr;
  QComboBox* m_passwords = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QLabel* m_snapshotPathLabel = nullptr;
  QLineEdit* m_snapshotPath = nullptr;
  QLabel* m_recorderKindLabel = nullptr;
  QComboBox* m_recorderKind = nullptr;
  QPushButton* m_clearHistory = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace app
