// The main window's list of the remembered recorders: both histories listed, a row opened with
// its stored settings (Enter, a double-click, its context menu) without the Connect dialog,
// and a row removed from its history.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/core/server_history.h"
#include "app/qt/connect_dialog.h"
#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/ppctavix_view.h"
#include "app/qt/recorder_list_view.h"
#include "app/qt/rpb_dlg.h"
#include "platform/settings/registry.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/playback/playback_service.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"

namespace {

using app::HistoryEntry;

std::vector<HistoryEntry> Stored(const char* key) {
  platform::Registry registry;
  return app::LoadHistory(&registry, key);
}

void ClearBoth() {
  platform::Registry registry;
  registry.DeleteKey(app::kLiveHistoryKey);
  registry.DeleteKey(app::kPlaybackHistoryKey);
}

// Makes `entries` the history under `key`, newest first.
void Store(const char* key, const std::vector<HistoryEntry>& entries) {
  platform::Registry registry;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    ASSERT_EQ(app::SaveHistory(&registry, key, *it), app::HistorySave::kSaved);
  }
}

QStringList Row(app::RecorderListView& list, int row) {
  QStringList texts;
  QTreeWidgetItem* item = list.topLevelItem(row);
  for (int column = 0; item && column < list.columnCount(); ++column)
    texts.append(item->text(column));
  return texts;
}

QStringList ActionTexts(QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) texts.append(action->text());
  return texts;
}

QAction* Action(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

// What the user met while `launch` ran: the dialogs in front, each closed once it is
// connected (a look later, so that what follows a connect has run).
struct Seen {
  bool connectDialog = false;
  bool liveView = false;
  bool playback = false;
};

Seen RunLaunch(const std::function<void()>& launch) {
  Seen seen;
  int connectedLooks = 0;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* connect = dynamic_cast<app::ConnectDialog*>(modal)) {
      seen.connectDialog = true;
      connect->reject();
    } else if (auto* live = dynamic_cast<app::ImgViewDlg*>(modal)) {
      seen.liveView = true;
      if (live->Core().Connected() && ++connectedLooks > 1) live->reject();
    } else if (auto* playback = dynamic_cast<app::RpbDlg*>(modal)) {
      seen.playback = true;
      if (playback->Logic().Connected()) playback->reject();
    }
  });
  watcher.start(20);
  QTimer::singleShot(15000, &watcher, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();  // a bound on a hang
  });
  launch();
  watcher.stop();
  return seen;
}

TEST(RecorderList, ListsBothHistoriesOpensARowWithItsSettingsAndForgetsOne) {
  gui_test::EnsureApplication();
  ClearBoth();
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(std::move(config), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);
  auto service = sim::playback::PlaybackService::Start(sim::playback::DefaultPlaybackConfig());
  ASSERT_TRUE(service);
  const QString port = QString::number(recorder->Port());
  const QString playbackPort = QString::number(service->Port());
  const HistoryEntry live{u"127.0.0.1", port.toStdU16String(), u"admin", u"1234"};
  const HistoryEntry other{u"dvr.example", u"80", u"guard", u"pw"};
  const HistoryEntry playback{u"127.0.0.1", playbackPort.toStdU16String(), u"admin", u"1234"};
  Store(app::kLiveHistoryKey, {other, live});
  Store(app::kPlaybackHistoryKey, {playback});

  app::CPpctavixApp application;
  application.InitInstance();
  app::CMainFrame& frame = application.MainFrame();
  ASSERT_TRUE(gui_test::RunUntil([&] { return frame.isVisible(); }));
  app::RecorderListView& list = frame.View().Recorders();
  EXPECT_TRUE(list.isVisible());
  ASSERT_EQ(list.topLevelItemCount(), 3);
  EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("IP Address"));
  EXPECT_EQ(Row(list, 0), (QStringList{"dvr.example", "80", "guard", "Live View"}));
  EXPECT_EQ(Row(list, 1), (QStringList{"127.0.0.1", port, "admin", "Live View"}));
  EXPECT_EQ(Row(list, 2),
            (QStringList{"127.0.0.1", playbackPort, "admin", "Tavix Remote Play Back"}));
  EXPECT_TRUE(gui_test::SaveScreenshot(frame, QStringLiteral("main-window-recorders")));

  // Enter on a live row: its live view, with the stored settings and no Connect dialog; it
  // worked, so it moves to the front of its history.
  list.setCurrentItem(list.topLevelItem(1));
  Seen seen = RunLaunch([&] {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &enter);
  });
  EXPECT_FALSE(seen.connectDialog);
  EXPECT_TRUE(seen.liveView);
  EXPECT_EQ(application.Settings().host, live.host);
  EXPECT_EQ(application.Settings().port, live.port);
  EXPECT_EQ(application.Settings().password, live.password);
  EXPECT_EQ(Stored(app::kLiveHistoryKey), (std::vector<HistoryEntry>{live, other}));
  EXPECT_EQ(Row(list, 0), (QStringList{"127.0.0.1", port, "admin", "Live View"}));

  // A double-click on the playback row opens the playback with its own port.
  seen = RunLaunch([&] { emit list.itemDoubleClicked(list.topLevelItem(2), 0); });
  EXPECT_FALSE(seen.connectDialog);
  EXPECT_TRUE(seen.playback);
  EXPECT_EQ(application.Settings().port, playback.port);

  // The live row's menu opens the playback remembered for its host.
  std::unique_ptr<QMenu> menu = list.MenuFor(0);
  ASSERT_TRUE(menu);
  EXPECT_EQ(ActionTexts(*menu),
            (QStringList{"Live View", "Tavix Remote Play Back", "Remove from History"}));
  QAction* play = Action(*menu, QStringLiteral("Tavix Remote Play Back"));
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->isEnabled());
  seen = RunLaunch([&] { play->trigger(); });
  EXPECT_TRUE(seen.playback);
  EXPECT_EQ(application.Settings().port, playback.port);
  EXPECT_EQ(Stored(app::kPlaybackHistoryKey), std::vector<HistoryEntry>{playback});

  // A host without a remembered playback has none to open; its row can be forgotten.
  menu = list.MenuFor(1);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(Action(*menu, QStringLiteral("Tavix Remote Play Back"))->isEnabled());
  Action(*menu, QStringLiteral("Remove from History"))->trigger();
  EXPECT_EQ(Stored(app::kLiveHistoryKey), std::vector<HistoryEntry>{live});
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(Row(list, 1).back(), QStringLiteral("Tavix Remote Play Back"));
  EXPECT_EQ(list.MenuFor(2), nullptr);

  application.DestroyDialogs();
  ClearBoth();
  recorder->Stop();
}

}  // namespace
