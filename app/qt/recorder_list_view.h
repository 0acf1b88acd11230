// RecorderListView: the main window's list of the recorders the histories remember.
#pragma once

#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/core/recorder_list.h"

class QMenu;

namespace app {

// One row per history entry: host, port, user name and what the entry is for ("Live View" or
// "Tavix Remote Play Back"). A double-click or Enter opens the row's own kind with its stored
// settings; the context menu offers the live view, the playback of the same host, and removing
// the row from its history. UI thread only.
class RecorderListView final : public QTreeWidget {
 public:
  // Runs a launch of `mode` on `entry`, without asking for the server.
  using Open = std::function<void(ConnectMode mode, const HistoryEntry& entry)>;
  // Removes `recorder` from its history.
  using Forget = std::function<void(const RememberedRecorder& recorder)>;

  RecorderListView(QWidget* parent, Open open, Forget forget);

  void SetRecorders(std::vector<RememberedRecorder> recorders);
  const std::vector<RememberedRecorder>& Recorders() const { return m_recorders; }

  // What a double-click or Enter on `row` does; nothing for a row that is not there.
  void OpenRow(int row);
  // The context menu of `row`, its actions wired; null for a row that is not there.
  std::unique_ptr<QMenu> MenuFor(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Open m_open;
  Forget m_forget;
  std::vector<RememberedRecorder> m_recorders;
};

}  // namespace app
