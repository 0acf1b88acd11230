// ConnectDialog: the widgets of the Connect window and their wiring to the form.
#include "app/qt/connect_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/port_filter.h"
#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

namespace {

QString FromU16(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

template <typename Widget>
Widget* Named(Widget* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

}  // namespace

ConnectDialog::ConnectDialog(ConnectMode mode, ConnectSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_registry(std::make_unique<platform::Registry>()),
      m_form(mode, m_registry.get()),
      m_host(Named(new QComboBox(this), kHost)),
      m_port(Named(new QComboBox(this), kPort)),
      m_user(Named(new QLineEdit(this), kUser)),
      m_password(Named(new QLineEdit(this), kPassword)),
      m_snapshotPathLabel(
          Named(new QLabel(Text(res::kTextSnapShotPath), this), kSnapshotPathLabel)),
      m_snapshotPath(Named(new QLineEdit(this), kSnapshotPath)),
      m_recorderKindLabel(Named(new QLabel(Text(res::kTextMdbType), this), kRecorderKindLabel)),
      m_recorderKind(Named(new QComboBox(this), kRecorderKind)),
      m_clearHistory(Named(new QPushButton(Text(res::kTextClearHistory), this), kClearHistory)),
      m_ok(Named(new QPushButton(Text(res::kTextOk), this), kOk)),
      m_cancel(Named(new QPushButton(Text(res::kTextCancel), this), kCancel)) {
  setObjectName(QStringLiteral("138"));
  setWindowTitle(Text(res::kTextConnect));
  setModal(true);

  m_host->setEditable(true);
  m_host->setInsertPolicy(QComboBox::NoInsert);
  m_port->setEditable(true);
  m_port->setInsertPolicy(QComboBox::NoInsert);
  m_port->lineEdit()->setMaxLength(static_cast<int>(kMaxPortChars));
  m_password->setEchoMode(QLineEdit::Password);
  // The history can hold long host names; the list shows them whole instead of widening the
  // dialog past the screen.
  m_host->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_host->setMinimumContentsLength(16);
  m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_port->setMinimumContentsLength(6);

  auto* fields = new QFormLayout;
  fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  fields->addRow(Text(res::kTextIpAddress), m_host);
  fields->addRow(Text(res::kTextPort), m_port);
  fields->addRow(Text(res::kTextUserName), m_user);
  fields->addRow(Text(res::kTextPassword), m_password);
  fields->addRow(m_snapshotPathLabel, m_snapshotPath);
  fields->addRow(m_recorderKindLabel, m_recorderKind);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_clearHistory);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  m_ok->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setMinimumWidth(360);

  m_form.Open();
  const bool live = m_form.ShowsSnapshotPath();
  m_snapshotPathLabel->setVisible(live);
  m_snapshotPath->setVisible(live);
  m_recorderKindLabel->setVisible(!live);
  m_recorderKind->setVisible(!live);
  for (const std::u16string& kind : m_form.RecorderKinds()) m_recorderKind->addItem(FromU16(kind));
  m_recorderKind->setCurrentIndex(m_form.RecorderKindSelection());
  ShowLists();
  ShowFields();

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
      const int caret = edit->cursorPosition();
      const QString cleaned = FromU16(m_form.PortText());
      m_showing = true;
      edit->setText(cleaned);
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
  QObject::connect(m_ok, &QPushButton::clicked, this, &ConnectDialog::accept);
  QObject::connect(m_cancel, &QPushButton::clicked, this, &ConnectDialog::reject);
}

ConnectDialog::~ConnectDialog() = default;

void ConnectDialog::ShowLists() {
  m_showing = true;
  m_host->clear();
  m_port->clear();
  for (const HistoryEntry& entry : m_form.History()) {
    m_host->addItem(FromU16(entry.host));
    m_port->addItem(FromU16(entry.port));
  }
  m_host->setCurrentIndex(m_form.HistorySelection());
  m_port->setCurrentIndex(m_form.HistorySelection());
  m_showing = false;
}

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
  if (index < 0) return;
  m_form.ChooseEntry(static_cast<size_t>(index));
  m_showing = true;
  m_host->setCurrentIndex(m_form.HistorySelection());
  m_port->setCurrentIndex(m_form.HistorySelection());
  m_showing = false;
  ShowFields();
}

void ConnectDialog::ClearHistory() {
  m_form.ClearHistory();
  // Emptying a combo box with an edit field empties its field as well, as the form says.
  m_showing = true;
  m_host->clear();
  m_port->clear();
  m_showing = false;
  ShowFields();
}

void ConnectDialog::accept() {
  m_form.Ok(&m_settings);
  QDialog::accept();
}

void ConnectDialog::reject() {
  m_form.Cancel(&m_settings);
  QDialog::reject();
}

}  // namespace app
