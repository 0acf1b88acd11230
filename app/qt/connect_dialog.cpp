// ConnectDialog: the widgets of the Connect window and their wiring to the form.
#include "app/qt/connect_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "app/core/port_filter.h"
#include "app/qt/message_box.h"
#include "app/qt/text.h"
#include "media/snapshot/snapshot_file.h"
#include "platform/qt/dialog_builder.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"

namespace app {

namespace {

// Shows a ConnectForm in the widgets of a dialog template and sends the user's edits back to it.
// An edit travels from a widget's signal to a setter of the form, while a change made by the form
// travels through ShowLists and ShowFields to the widgets. During that second path m_showing is
// set, so that the signals raised by filling a widget are not taken for typing. The dialog ends
// through accept, which asks the form for problems first, or through reject, and both let the form
// write the caller's settings.
QString FromU16(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

// The template's control of `id`, which has the type its kind makes.
template <typename Widget>
Widget* Control(QDialog& dialog, int id) {
  // The cast gives null when the control is of another class. The constructor uses the results
  // directly, so the template's kinds and the types asked for there have to agree.
  return qobject_cast<Widget*>(platform::FindControl(dialog, id));
}

// The desktop's chooser returns an empty string when it is cancelled, which BrowseSnapshotFolder
// takes as no choice.
QString ChooseFolder(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, Text(res::kTextSnapShotPath), start);
}

}  // namespace

// The registry member is declared before the form, so it exists when the form receives its pointer
// and is destroyed after the form.
ConnectDialog::ConnectDialog(ConnectMode mode, ConnectSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_registry(std::make_unique<platform::Registry>()),
      m_form(mode, m_registry.get()),
      m_chooseFolder(ChooseFolder) {
  // The controls come into being here, so this has to precede the lookups by id.
  platform::BuildDialog(*res::FindDialogTemplate(res::kConnectTemplate), *this);
  setModal(true);
  m_host = Control<QComboBox>(*this, kHost);
  m_port = Control<QComboBox>(*this, kPort);
  m_users = Control<QComboBox>(*this, kUserList);
  m_passwords = Control<QComboBox>(*this, kPasswordList);
  m_user = Control<QLineEdit>(*this, kUser);
  m_password = Control<QLineEdit>(*this, kPassword);
  m_snapshotPathLabel = Control<QLabel>(*this, kSnapshotPathLabel);
  m_snapshotPath = Control<QLineEdit>(*this, kSnapshotPath);
  m_browse = Control<QPushButton>(*this, kBrowse);
  m_recorderKindLabel = Control<QLabel>(*this, kRecorderKindLabel);
  m_recorderKind = Control<QComboBox>(*this, kRecorderKind);
  m_clearHistory = Control<QPushButton>(*this, kClearHistory);
  m_ok = Control<QPushButton>(*this, kOk);
  m_cancel = Control<QPushButton>(*this, kCancel);

  // Only an editable combo box has a line edit, so the template must make the port box editable.
  m_port->lineEdit()->setMaxLength(static_cast<int>(kMaxPortChars));
  m_ok->setDefault(true);

  m_form.Open();
  // One flag decides both groups: either the snapshot folder controls show or the recorder kind
  // ones, never both.
  const bool live = m_form.ShowsSnapshotPath();
  m_snapshotPathLabel->setVisible(live);
  m_snapshotPath->setVisible(live);
  m_browse->setVisible(live);
  // An empty field shows the folder the snapshots will go to.
  m_snapshotPath->setPlaceholderText(QString::fromStdString(media::SnapshotHostFolder({})));
  m_recorderKindLabel->setVisible(!live);
  m_recorderKind->setVisible(!live);
  for (const std::u16string& kind : m_form.RecorderKinds()) m_recorderKind->addItem(FromU16(kind));
  m_recorderKind->setCurrentIndex(m_form.RecorderKindSelection());
  // Lists first, then fields: selecting a history entry also writes its text into an editable box,
  // and the form's own texts have to be the ones left standing.
  ShowLists();
  ShowFields();

  // activated comes only from a choice by the user, not from setCurrentIndex, so ChooseEntry can
  // move the lists without calling itself again.
  QObject::connect(m_host, &QComboBox::activated, this, [this](int k) { ChooseEntry(k); });
  QObject::connect(m_port, &QComboBox::activated, this, [this](int k) { ChooseEntry(k); });
  QObject::connect(m_host, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!m_showing) m_form.SetHostText(text.toStdU16String());
  });
  QObject::connect(m_port, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (m_showing) return;
    // A character other than a digit is taken out again at once, leaving the caret where the
    // user was typing.
    if (m_form.SetPortText(text.toStdU16String())) {
      QLineEdit* edit = m_port->lineEdit();
      // The caret is read before setText, which moves it to the end.
      const int caret = edit->cursorPosition();
      const QString cleaned = FromU16(m_form.PortText());
      // setText raises editTextChanged again at once; the flag keeps the already cleaned text from
      // making a second round.
      m_showing = true;
      edit->setText(cleaned);
      // Typing "a" into "800" after the "80" gives "80a0" with the caret at 3; the cleaned text is
      // "800" and the caret goes to 2. The clamp covers a paste that loses several characters:
      // "abc" in an empty field leaves length 0 and caret 0.
      edit->setCursorPosition(std::clamp(caret - 1, 0, static_cast<int>(cleaned.size())));
      m_showing = false;
    }
  });
  QObject::connect(m_user, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_showing) m_form.SetUserText(text.toStdU16String());
  });
  QObject::connect(m_password, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_showing) m_form.SetPasswordText(text.toStdU16String());
  });
  QObject::connect(m_snapshotPath, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!m_showing) m_form.SetSnapshotPathText(text.toStdU16String());
  });
  QObject::connect(m_recorderKind, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!m_showing) m_form.SelectRecorderKind(index);
  });
  QObject::connect(m_clearHistory, &QPushButton::clicked, this, [this] { ClearHistory(); });
  QObject::connect(m_browse, &QPushButton::clicked, this, [this] { BrowseSnapshotFolder(); });
  QObject::connect(m_ok, &QPushButton::clicked, this, &ConnectDialog::accept);
  // Escape and the window's close button reach the same override through QDialog, so the form
  // hears of those cancels as well.
  QObject::connect(m_cancel, &QPushButton::clicked, this, &ConnectDialog::reject);
}

ConnectDialog::~ConnectDialog() = default;

// Rebuilds the four lists in step, so that one index means the same history entry in each of them.
// This can overwrite the texts of the host and port boxes, so ShowFields has to follow.
void ConnectDialog::ShowLists() {
  m_showing = true;
  for (QComboBox* list : {m_host, m_port, m_users, m_passwords}) list->clear();
  for (const HistoryEntry& entry : m_form.History()) {
    m_host->addItem(FromU16(entry.host));
    m_port->addItem(FromU16(entry.port));
    m_users->addItem(FromU16(entry.user));
    m_passwords->addItem(FromU16(entry.password));
  }
  for (QComboBox* list : {m_host, m_port, m_users, m_passwords})
    list->setCurrentIndex(m_form.HistorySelection());
  m_showing = false;
}

// The flag is a plain bool, not a counter, and is cleared on return. A caller that still needs it
// set must not call this in the middle of its own filling.
void ConnectDialog::ShowFields() {
  m_showing = true;
  m_host->setEditText(FromU16(m_form.HostText()));
  m_port->setEditText(FromU16(m_form.PortText()));
  m_user->setText(FromU16(m_form.UserText()));
  m_password->setText(FromU16(m_form.PasswordText()));
  m_snapshotPath->setText(FromU16(m_form.SnapshotPathText()));
  m_showing = false;
}

void ConnectDialog::ChooseEntry(int index) {
  // A negative index means no entry and would become a huge number in the cast to size_t.
  if (index < 0) return;
  m_form.ChooseEntry(static_cast<size_t>(index));
  m_showing = true;
  // Picking a host or a port selects the whole entry, so all four lists move together, to the
  // index the form reports.
  for (QComboBox* list : {m_host, m_port, m_users, m_passwords})
    list->setCurrentIndex(m_form.HistorySelection());
  m_showing = false;
  ShowFields();
}

void ConnectDialog::ClearHistory() {
  m_form.ClearHistory();
  // Emptying a combo box with an edit field empties its field as well, as the form says.
  m_showing = true;
  for (QComboBox* list : {m_host, m_port, m_users, m_passwords}) list->clear();
  m_showing = false;
  // Clearing the boxes took their texts away; this puts back what the form holds now.
  ShowFields();
}

void ConnectDialog::BrowseSnapshotFolder() {
  const QString typed = m_snapshotPath->text();
  // Browsing starts in the folder that the typed text resolves to, and with an empty field in the
  // one shown as its placeholder.
  const QString start = QString::fromStdString(media::SnapshotHostFolder(typed.toStdString()));
  // Calling an empty std::function would throw, so a chooser set to nothing counts as no choice. A
  // chosen folder is set without m_showing, because the textChanged signal is what carries it to
  // the form.
  const QString chosen = m_chooseFolder ? m_chooseFolder(this, start) : QString();
  // The chooser answers with an absolute path, which the snapshots honour as written.
  if (!chosen.isEmpty()) m_snapshotPath->setText(chosen);
}

void ConnectDialog::accept() {
  // Stays null when the form has no problem, and so also decides below whether the dialog may
  // close.
  QWidget* field = nullptr;
  uint32_t text = 0;
  switch (m_form.Problem()) {
    case FormProblem::kEmptyHost:
      field = m_host;
      text = res::kTextIpCannotBeEmpty;
      break;
    case FormProblem::kEmptyUser:
      field = m_user;
      text = res::kTextUserNameCannotBeEmpty;
      break;
    case FormProblem::kNone:
      break;
  }
  if (field) {
    // One message, and the user goes on typing where the value is missing.
    ShowMessage(this, windowTitle(), Text(text));
    field->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The settings are written before the base class ends the dialog, so they are complete when the
  // caller gets control back.
  m_form.Ok(&m_settings);
  QDialog::accept();
}

void ConnectDialog::reject() {
  // As with OK, the form updates the settings before the dialog ends.
  m_form.Cancel(&m_settings);
  QDialog::reject();
}

}  // namespace app
