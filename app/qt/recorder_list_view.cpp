// RecorderListView: the rows, their launches and their context menu.
#include "app/qt/recorder_list_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "app/qt/text.h"
#include "resources/string_ids.h"

namespace app {

namespace {

QString FromU16(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

uint32_t KindText(ConnectMode mode) {
  return mode == ConnectMode::kLiveView ? res::kTextLiveView : res::kTextRemotePlayBack;
}

}  // namespace

RecorderListView::RecorderListView(QWidget* parent, Open open, Forget forget)
    : QTreeWidget(parent), m_open(std::move(open)), m_forget(std::move(forget)) {
  setColumnCount(4);
  setHeaderLabels({Text(res::kTextIpAddress), Text(res::kTextPort), Text(res::kTextUserName),
                   Text(res::kTextRecorderListKind)});
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(true);
  QObject::connect(this, &QTreeWidget::itemDoubleClicked, this,
                   [this](QTreeWidgetItem* item, int) { OpenRow(indexOfTopLevelItem(item)); });
}

void RecorderListView::SetRecorders(std::vector<RememberedRecorder> recorders) {
  m_recorders = std::move(recorders);
  clear();
  for (const RememberedRecorder& recorder : m_recorders) {
    auto* item = new QTreeWidgetItem(
        QStringList{FromU16(recorder.entry.host), FromU16(recorder.entry.port),
                    FromU16(recorder.entry.user), Text(KindText(recorder.mode))});
    addTopLevelItem(item);
  }
  for (int column = 0; column < columnCount() - 1; ++column) resizeColumnToContents(column);
  if (!m_recorders.empty()) setCurrentItem(topLevelItem(0));
}

void RecorderListView::OpenRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_recorders.size()) || !m_open) return;
  // A copy: the launch reloads the list, which replaces the rows.
  const RememberedRecorder recorder = m_recorders[row];
  m_open(recorder.mode, recorder.entry);
}

std::unique_ptr<QMenu> RecorderListView::MenuFor(int row) {
  if (row < 0 || row >= static_cast<int>(m_recorders.size())) return nullptr;
  const RememberedRecorder recorder = m_recorders[row];
  auto menu = std::make_unique<QMenu>(this);
  if (recorder.mode == ConnectMode::kLiveView) {
    menu->addAction(Text(res::kTextLiveView), this, [this, recorder] {
      if (m_open) m_open(ConnectMode::kLiveView, recorder.entry);
    });
  }
  // The playback of this recorder: the row itself, or the playback service remembered for
  // the same host; without one there is nothing to open it with.
  const std::optional<HistoryEntry> playback =
      recorder.mode == ConnectMode::kPlayback ? std::optional<HistoryEntry>(recorder.entry)
                                              : PlaybackOfHost(m_recorders, recorder.entry.host);
  QAction* play = menu->addAction(Text(res::kTextRemotePlayBack), this, [this, playback] {
    if (m_open && playback) m_open(ConnectMode::kPlayback, *playback);
  });
  play->setEnabled(playback.has_value());
  menu->addSeparator();
  menu->addAction(Text(res::kTextRemoveFromHistory), this, [this, recorder] {
    if (m_forget) m_forget(recorder);
  });
  return menu;
}

void RecorderListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OpenRow(indexOfTopLevelItem(currentItem()));
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void RecorderListView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
  if (!item) return;
  setCurrentItem(item);
  if (std::unique_ptr<QMenu> menu = MenuFor(indexOfTopLevelItem(item))) {
    menu->exec(event->globalPos());
  }
}

}  // namespace app
