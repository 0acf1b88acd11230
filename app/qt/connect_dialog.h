// ConnectDialog: the "Connect" window (template 138) that asks for the recorder before a live
// view or a remote playback.
#pragma once

#include <QDialog>

#include <functional>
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
// on disk now. OK with an empty host or user name says so in one message box and leaves the
// dialog open on that field; otherwise the confirmed values land in `settings` (which must
// outlive the dialog). The history is left to the launch, which records the server once its
// login has worked. On cancel only `settings.confirmed` changes. UI thread only.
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
  static constexpr int kBrowse = 1041;        // chooses the snapshot folder
  static constexpr int kUserList = 1020;      // hidden, parallel to the host list
  static constexpr int kPasswordList = 1021;  // hidden, parallel to the host list
  static constexpr int kClearHistory = 1033;
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  ConnectDialog(ConnectMode mode, ConnectSettings& settings, QWidget* parent = nullptr);
  ~ConnectDialog() override;

  const ConnectForm& Form() const { return m_form; }

  // Asks the user for a folder, starting in `start`; an empty answer means none was chosen.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
  // "Browse…" asks through `chooser` (by default the desktop's folder chooser).
  void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

  void accept() override;
  void reject() override;

 private:
  // Puts the form's lists and fields into the widgets without feeding them back.
  void ShowLists();
  void ShowFields();
  void ChooseEntry(int index);
  void ClearHistory();
  void BrowseSnapshotFolder();

  ConnectSettings& m_settings;
  std::unique_ptr<platform::Registry> m_registry;
  ConnectForm m_form;
  bool m_showing = false;  // set while the widgets are filled from the form
  FolderChooser m_chooseFolder;

  // The controls of template 138, owned by the dialog.
  QComboBox* m_host = nullptr;
  QComboBox* m_port = nullptr;
  QComboBox* m_users = nullptr;
  QComboBox* m_passwords = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QLabel* m_snapshotPathLabel = nullptr;
  QLineEdit* m_snapshotPath = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_recorderKindLabel = nullptr;
  QComboBox* m_recorderKind = nullptr;
  QPushButton* m_clearHistory = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace app
