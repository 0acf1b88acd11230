// RpbDlg: the controls of template 174 on the picture area, the toolbar, the layout, and the
// browser's state shown in the controls.
#include "app/qt/rpb_dlg.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

#include "app/qt/playback_icons.h"
#include "app/qt/recording_saver.h"
#include "app/qt/text.h"
#include "platform/qt/dialog_builder.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "resources/toolbars.h"

namespace app {

namespace {

// The dialog's size when nothing else asks for one: room for the browser beside a picture.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 640;
// A wait shorter than this is not worth a note: most replies come at once.
constexpr int kWaitingNoteDelayMs = 300;
constexpr int kMargin = 8;
constexpr int kTimeColumnWidth = 160;

QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

playback::RpbLogin LoginFrom(const ConnectSettings& settings) {
  // The recorder's protocol carries 8-bit text: the low byte of each character.
  auto narrow = [](const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(static_cast<char>(c & 0xFF));
    return out;
  };
  playback::RpbLogin login;
  login.host = narrow(settings.host);
  login.port = narrow(settings.port);
  login.user = narrow(settings.user);
  login.password = narrow(settings.password);
  login.recorderKind = settings.recorder_kind == 1 ? 1 : 0;
  return login;
}

// A click on the slider's groove moves the play there, as in every media player, rather than
// a page towards it.
class JumpingSliderStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

QTreeWidgetItem* AddDayNode(const playback::DayNode& node, QTreeWidgetItem* parent) {
  auto* item = new QTreeWidgetItem(parent);
  item->setText(0, FromLatin1(node.text));
  item->setIcon(0, PlaybackTreeIcon(node.image));
  for (const playback::DayNode& child : node.children) AddDayNode(child, item);
  return item;
}

}  // namespace

RpbDlg::RpbDlg(const ConnectSettings& settings, QWidget* parent)
    : QDialog(parent),
      m_picture(new platform::QtWindow(this, platform::PictureScaling::kOnDisplay)),
      m_toolbar(new QToolBar(this)),
      m_connecting(new QLabel(m_picture)),
      m_waitingNote(new QLabel(m_picture)),
      m_waitingDelay(new QTimer(this)),
      m_saveAction(nullptr),
      m_saver(new RecordingSaver(this)),
      m_login(LoginFrom(settings)) {
  platform::BuildDialog(*res::FindDialogTemplate(res::kPlaybackTemplate), *this, m_picture);
  setModal(true);
  setSizeGripEnabled(true);
  // The grip lies over the picture's corner; where the display draws the picture nothing
  // shows through a see-through grip but black.
  for (QSizeGrip* grip : findChildren<QSizeGrip*>()) grip->setAutoFillBackground(true);
  setWindowTitle(Text(res::kTextTavixRpb) + QStringLiteral(" - ") +
                 QString::fromStdU16String(settings.host) + QLatin1Char(':') +
                 QString::fromStdU16String(settings.port));
  m_dayTree = qobject_cast<QTreeWidget*>(platform::FindControl(*this, kDayTree));
  m_timeList = qobject_cast<QTreeWidget*>(platform::FindControl(*this, kTimeList));
  m_slider = qobject_cast<QSlider*>(platform::FindControl(*this, kSlider));
  m_cameraBox = dynamic_cast<platform::DropDownBox*>(platform::FindControl(*this, kCameraBox));
  m_timeStamp = qobject_cast<QLabel*>(platform::FindControl(*this, kTimeStamp));
  platform::AddReportColumn(*m_timeList, Text(res::kTextTime), kTimeColumnWidth);
  auto* sliderStyle = new JumpingSliderStyle(m_slider->style()->name());
  sliderStyle->setParent(this);
  m_slider->setStyle(sliderStyle);
  m_dayTree->setIconSize(QSize(16, 16));
  m_timeList->setIconSize(QSize(14, 14));
  m_timeStamp->clear();
  m_timeStamp->setAlignment(Qt::AlignCenter);
  m_timeStamp->setAutoFillBackground(true);
  m_connecting->setAlignment(Qt::AlignCenter);
  QFont big = m_connecting->font();
  big.setPointSize(big.pointSize() * 3 / 2);
  m_connecting->setFont(big);
  m_waitingNote->setText(Text(res::kTextWaitingForRecorder));
  m_waitingNote->setAutoFillBackground(true);
  m_waitingNote->setMargin(4);
  m_waitingNote->hide();
  m_waitingDelay->setSingleShot(true);
  m_waitingDelay->setInterval(kWaitingNoteDelayMs);
  QObject::connect(m_waitingDelay, &QTimer::timeout, this, [this] {
    m_waitingNote->show();
    m_waitingNote->raise();
  });

  m_toolbar->setIconSize(QSize(16, 16));
  m_commands = platform::BuildToolbar(*res::FindToolbar(res::kPlaybackToolbar), *m_toolbar,
                                      [this](uint32_t id) { RunCommand(id); });
  for (QAction* action : m_commands) action->setIcon(PlaybackCommandIcon(action->data().toUInt()));
  m_toolbar->addSeparator();
  m_saveAction = m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                      Text(res::kTextSaveRecording));
  m_saveAction->setToolTip(Text(res::kTextSaveRecording));
  m_saveAction->setObjectName(QStringLiteral("save-recording"));
  m_saveAction->setShortcut(QKeySequence::Save);
  m_saveAction->setEnabled(false);
  QObject::connect(m_saveAction, &QAction::triggered, this, [this] { AskAndSaveRecording(); });
  Command(kPlay)->setShortcut(QKeySequence(Qt::Key_Space));
  Command(kPause)->setShortcut(QKeySequence(Qt::Key_Space));

  playback::RpbDialogOptions options;
  const QColor window = palette().color(QPalette::Window);
  options.windowColour =
      platform::Rgb{static_cast<uint8_t>(window.red()), static_cast<uint8_t>(window.green()),
                    static_cast<uint8_t>(window.blue())};
  playback::RpbDialogView& view = *this;
  m_logic = std::make_unique<playback::RpbDialog>(*m_picture, view, m_login, options);

  QObject::connect(m_cameraBox, &QComboBox::activated, this,
                   [this](int index) { m_logic->ChooseCamera(index); });
  QObject::connect(m_dayTree, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem* item, QTreeWidgetItem*) { DayItemChosen(item); });
  QObject::connect(m_timeList, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                     if (item) m_logic->ChooseTime(m_timeList->indexOfTopLevelItem(item));
                     UpdateSaveAction();
                   });
  // A double-click or Enter on a time plays it.
  QObject::connect(m_timeList, &QTreeWidget::itemActivated, this,
                   [this](QTreeWidgetItem* item, int) {
                     m_logic->ChooseTime(m_timeList->indexOfTopLevelItem(item));
                     m_logic->PlayPause();
                   });
  // A drag seeks once, where it is let go; a click or a key moves at once.
  QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
    if (!m_slider->isSliderDown()) m_logic->SliderMoved(static_cast<uint32_t>(value));
  });
  QObject::connect(m_slider, &QSlider::sliderReleased, this,
                   [this] { m_logic->SliderMoved(static_cast<uint32_t>(m_slider->value())); });
  m_picture->installEventFilter(this);
  resize(kDefaultWidth, kDefaultHeight);
}

RpbDlg::~RpbDlg() {
  // The client's threads draw into the picture area; they end here, while it still exists.
  m_logic.reset();
}

QWidget* RpbDlg::Control(int id) const {
  switch (id) {
    case kDayTree:
    case kTimeList:
    case kSlider:
    case kCameraBox:
    case kTimeStamp:
      return platform::FindControl(*this, id);
    default:
      return nullptr;
  }
}

QAction* RpbDlg::Command(uint32_t command_id) const {
  for (QAction* action : m_commands)
    if (action->data().toUInt() == command_id) return action;
  return nullptr;
}

bool RpbDlg::ShowsWaiting() const {
  return m_waitingDelay->isActive() || m_waitingNote->isVisible();
}

void RpbDlg::PlayRecording(const playback::RecordingChoice& choice) {
  m_logic->PlayRecording(choice);
}

void RpbDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  Layout();
  m_logic->Start();
}

void RpbDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

// The toolbar along the top; under it the picture area. On the picture area: the browser in a
// column on the left (camera box, day tree, time list), and the time stamp and the slider
// across the bottom. While a file plays the browser is hidden and the picture has the area.
void RpbDlg::Layout() {
  const int toolbarHeight = m_toolbar->sizeHint().height();
  m_toolbar->setGeometry(0, 0, width(), toolbarHeight);
  m_picture->setGeometry(0, toolbarHeight, width(), height() - toolbarHeight);
  const int w = m_picture->width();
  const int h = m_picture->height();
  const int sliderHeight = m_slider->sizeHint().height();
  const int stampHeight = m_timeStamp->fontMetrics().height() + 4;
  m_slider->setGeometry(0, h - sliderHeight, w, sliderHeight);
  m_timeStamp->setGeometry(0, h - sliderHeight - stampHeight, w, stampHeight);
  const int covered = sliderHeight + stampHeight;
  m_logic->SetCoveredBottom(covered);

  const int column = std::clamp(w / 3, 200, 360);
  const int boxHeight = m_cameraBox->sizeHint().height();
  m_cameraBox->setGeometry(kMargin, kMargin, column, boxHeight);
  const int top = kMargin + boxHeight + kMargin;
  const int available = std::max(0, h - covered - kMargin - top);
  const int treeHeight = available * 2 / 5;
  m_dayTree->setGeometry(kMargin, top, column, treeHeight);
  m_timeList->setGeometry(kMargin, top + treeHeight + kMargin, column,
                          std::max(0, available - treeHeight - kMargin));
  m_connecting->setGeometry(0, 0, w, h - covered);
  const QSize note = m_waitingNote->sizeHint();
  m_waitingNote->setGeometry(w - note.width() - kMargin, kMargin, note.width(), note.height());
  // The area turned black with its new size.
  m_logic->RepaintBackground();
}

void RpbDlg::ToggleFullScreen() {
  setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void RpbDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F11) {
    ToggleFullScreen();
    return;
  }
  if (event->key() == Qt::Key_Escape && isFullScreen()) {
    ToggleFullScreen();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape ends the dialog
}

bool RpbDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
    ToggleFullScreen();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void RpbDlg::RunCommand(uint32_t command_id) {
  switch (command_id) {
    case kPlay:
    case kPause:
      m_logic->PlayPause();
      break;
    case kStop:
      m_logic->Stop();
      break;
    case kExit:
      done(QDialog::Accepted);
      break;
    case kSnapshot:
      m_logic->Snapshot();
      break;
    default:
      break;
  }
}

void RpbDlg::DayItemChosen(QTreeWidgetItem* item) {
  // The node's place: its index under its parent, up to the root "Rpb Date".
  std::vector<int> indices;
  for (QTreeWidgetItem* node = item; node && node->parent(); node = node->parent())
    indices.insert(indices.begin(), node->parent()->indexOfChild(node));
  playback::DayPath path;
  if (indices.size() >= 1) path.year = indices[0];
  if (indices.size() >= 2) path.month = indices[1];
  if (indices.size() >= 3) path.day = indices[2];
  m_logic->ChooseDay(path);
}

// RpbDialogView.

void RpbDlg::ShowConnecting(const std::string& text) {
  m_connecting->setText(FromLatin1(text));
  m_connecting->setVisible(!text.empty());
}

void RpbDlg::SetCameraList(const std::vector<std::u16string>& names, int selected) {
  const QSignalBlocker blocker(m_cameraBox);
  m_cameraBox->clear();
  for (const std::u16string& name : names) m_cameraBox->addItem(QString::fromStdU16String(name));
  m_cameraBox->setCurrentIndex(selected);
  m_cameraBox->setEnabled(!names.empty());
}

void RpbDlg::SetDayTree(const playback::DayNode& root) {
  const QSignalBlocker blocker(m_dayTree);
  m_dayTree->clear();
  QTreeWidgetItem* top = AddDayNode(root, nullptr);
  m_dayTree->addTopLevelItem(top);
  m_dayTree->expandAll();
}

void RpbDlg::SetTimeList(const std::vector<playback::TimeListItem>& items) {
  const QSignalBlocker blocker(m_timeList);
  m_timeList->clear();
  for (const playback::TimeListItem& entry : items) {
    auto* item = new QTreeWidgetItem(m_timeList);
    item->setText(0, FromLatin1(entry.text));
    // The column keeps its width; a longer entry ("(Day Light Save)") shows whole on hover.
    item->setToolTip(0, FromLatin1(entry.text));
    item->setIcon(0, PlaybackListIcon(entry.image));
  }
  UpdateSaveAction();
}

void RpbDlg::SetTimeItemImage(int index, int image) {
  if (QTreeWidgetItem* item = m_timeList->topLevelItem(index))
    item->setIcon(0, PlaybackListIcon(image));
}

void RpbDlg::SelectDay(const playback::DayPath& path) {
  QTreeWidgetItem* node = m_dayTree->topLevelItem(0);
  for (int index : {path.year, path.month, path.day}) {
    if (!node || index < 0) break;
    node = node->child(index);
  }
  const QSignalBlocker blocker(m_dayTree);
  if (node) m_dayTree->setCurrentItem(node);
}

void RpbDlg::SelectTime(int index) {
  const QSignalBlocker blocker(m_timeList);
  if (QTreeWidgetItem* item = m_timeList->topLevelItem(index)) m_timeList->setCurrentItem(item);
  UpdateSaveAction();
}

void RpbDlg::SetBrowsingVisible(bool visible) {
  m_browsingVisible = visible;
  for (QWidget* control : std::initializer_list<QWidget*>{m_cameraBox, m_dayTree, m_timeList})
    control->setVisible(visible);
}

void RpbDlg::SetPlayShown(bool play) {
  Command(kPlay)->setVisible(play);
  Command(kPause)->setVisible(!play);
}

void RpbDlg::SetSliderShown(bool shown) {
  m_slider->setVisible(shown);
}

void RpbDlg::SetSliderRange(uint32_t range) {
  const QSignalBlocker blocker(m_slider);
  m_slider->setRange(0, static_cast<int>(std::min<uint32_t>(range, INT32_MAX)));
}

void RpbDlg::SetSliderPosition(uint32_t position) {
  // The user's drag wins over the player's progress until it is let go.
  if (m_slider->isSliderDown()) return;
  const QSignalBlocker blocker(m_slider);
  m_slider->setValue(static_cast<int>(std::min<uint32_t>(position, INT32_MAX)));
}

void RpbDlg::SetTimeStamp(const std::string& text) {
  m_timeStamp->setText(FromLatin1(text));
}

void RpbDlg::SetWaiting(bool waiting) {
  if (waiting) {
    if (!m_waitingDelay->isActive() && !m_waitingNote->isVisible()) m_waitingDelay->start();
    return;
  }
  m_waitingDelay->stop();
  m_waitingNote->hide();
}

void RpbDlg::ShowMessage(playback::RpbText text) {
  m_messages.push_back(text);
  if (m_reportScheduled) return;
  m_reportScheduled = true;
  QTimer::singleShot(0, this, [this] { ShowReportsAndMaybeClose(); });
}

void RpbDlg::Closed() {
  m_logicClosed = true;
  if (m_reportScheduled || m_ending) return;
  m_reportScheduled = true;
  QTimer::singleShot(0, this, [this] { ShowReportsAndMaybeClose(); });
}

// Message boxes open on a fresh turn of the event loop, never inside the browser's own
// handler; the dialog closes after the last of them.
void RpbDlg::ShowReportsAndMaybeClose() {
  m_reportScheduled = false;
  if (m_reporting) return;
  m_reporting = true;
  while (!m_messages.empty()) {
    const playback::RpbText text = m_messages.front();
    m_messages.erase(m_messages.begin());
    const std::string_view message = playback::TextOf(text);
    QMessageBox box(QMessageBox::NoIcon, Text(res::kTextTavixRpb),
                    QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())),
                    QMessageBox::Ok, this);
    box.exec();
  }
  m_reporting = false;
  if (m_logicClosed && !m_ending) {
    m_ending = true;
    QDialog::done(QDialog::Rejected);
  }
}

void RpbDlg::UpdateSaveAction() {
  m_saveAction->setEnabled(!m_logic->Closed() && m_logic->ChosenRecording().has_value());
}

void RpbDlg::AskAndSaveRecording() {
  if (!m_logic->ChosenRecording() || m_saver->Running()) return;
  const QString folder =
      QFileDialog::getExistingDirectory(this, Text(res::kTextSaveRecording), DefaultSaveFolder());
  if (!folder.isEmpty()) SaveRecordingTo(folder);
}

bool RpbDlg::SaveRecordingTo(const QString& parent_folder) {
  const std::optional<playback::RecordingChoice> choice = m_logic->ChosenRecording();
  if (!choice || m_saver->Running()) return false;
  playback::RecordingExportSettings settings;
  settings.login = m_login;
  settings.camera = choice->camera;
  settings.date = choice->date;
  settings.time = playback::ClockTime{choice->hour, choice->minute, choice->second};
  settings.folder = RecordingFolder(parent_folder, *choice).toStdString();
  return m_saver->Start(std::move(settings));
}

void RpbDlg::done(int result) {
  if (m_ending) return;
  // Escape, the window's close button and Exit all end here. A save that runs ends with the
  // dialog, leaving no files behind.
  m_saver->Cancel();
  if (!m_logic->Closed()) m_logic->Exit();
  if (m_reporting || !m_messages.empty()) return;  // closes after the last message box
  m_ending = true;
  QDialog::done(result);
}

}  // namespace app
