// The live view while it connects: its note and Cancel button, the login timeout it states,
// and the plain login's pause, which still shows that it connects.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/qt/connecting_panel.h"
#include "app/qt/img_view_dlg.h"
#include "platform/tick.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/live_view_fixture.h"

namespace {

using gui_test::LiveViewFixture;

// A plain recorder that stops answering at the key request, in the middle of the login.
sim::RecorderConfig StallingRecorder() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.faults.push_back(
      {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 13});
  return config;
}

TEST(LiveViewConnecting, AStalledLoginShowsConnectingAndCancelEndsIt) {
  gui_test::MessageBoxAnswerer answerer;
  LiveViewFixture view(StallingRecorder());
  ASSERT_TRUE(view.recorder);
  app::ConnectingPanel& panel = view.dialog->ConnectingNote();
  ASSERT_TRUE(gui_test::RunUntil([&] { return panel.isVisible(); }));
  EXPECT_EQ(panel.Note(),
            QStringLiteral("Connecting… (gives up after 15 seconds without an answer)"));
  EXPECT_EQ(panel.CancelButton().text(), QStringLiteral("Cancel"));
  // Stalled, it stays connecting: the panel is still there a moment later.
  gui_test::RunFor(500);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(view.dialog->Core().Connecting());

  const uint32_t start = platform::TickCount();
  panel.CancelButton().click();
  EXPECT_FALSE(view.dialog->isVisible());
  EXPECT_EQ(view.dialog->result(), QDialog::Rejected);
  EXPECT_EQ(view.dialog->Core().Session().closing.load(), 1u) << "torn down";
  EXPECT_LT(platform::TicksSince(start), 4000u) << "a stalled recorder does not hold the close";
  gui_test::RunFor(100);
  EXPECT_TRUE(answerer.Texts().isEmpty()) << "a cancel is no failure";
}

TEST(LiveViewConnecting, AStalledLoginGivesUpAfterTheTimeoutItStates) {
  gui_test::MessageBoxAnswerer answerer;
  const uint32_t start = platform::TickCount();
  LiveViewFixture view(StallingRecorder(),
                       [](app::ImgViewDlg& dialog) { dialog.SetLoginTimeout(2); });
  ASSERT_TRUE(view.recorder);
  ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->ConnectingNote().isVisible(); }));
  EXPECT_EQ(view.dialog->ConnectingNote().Note(),
            QStringLiteral("Connecting… (gives up after 2 seconds without an answer)"));
  ASSERT_TRUE(gui_test::RunUntil([&] { return !view.dialog->isVisible(); }, 10000));
  EXPECT_GE(platform::TicksSince(start), 2000u);
  EXPECT_EQ(answerer.Texts(),
            QStringList{QStringLiteral("The recorder did not answer within 2 seconds")});
  EXPECT_EQ(answerer.Titles(), QStringList{QStringLiteral("Tavix Live")});
  EXPECT_TRUE(answerer.TitlesFit());
  EXPECT_FALSE(view.dialog->ConnectingNote().isVisible());
}

// Between the plain login and the first exchange the network thread pauses a second; the
// window says that it connects instead of staying black, and the note goes once connected.
TEST(LiveViewConnecting, ThePlainLoginsPauseShowsConnecting) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  LiveViewFixture view(config);
  ASSERT_TRUE(view.recorder);
  live::LiveSession& session = view.dialog->Core().Session();
  ASSERT_TRUE(gui_test::RunUntil([&] { return session.settling.load() != 0; }));
  int looks = 0;
  int shown = 0;
  int drawn = 0;
  const uint32_t start = platform::TickCount();
  // On loopback the login may end before the animation's first frame (66 ms), so the looks
  // begin after two of them.
  gui_test::RunFor(150);
  while (session.settling.load() && platform::TicksSince(start) < 5000) {
    gui_test::RunFor(50);
    if (!session.settling.load()) break;
    ++looks;
    shown += view.dialog->ConnectingNote().isVisible();
    // The middle band, where the animation's text is drawn: black without it.
    const QImage area = view.dialog->PictureArea().grab().toImage();
    const QImage band = area.copy(0, area.height() / 2 - 25, area.width(), 30);
    drawn += gui_test::LitPixels(band) > 50;
  }
  ASSERT_GT(looks, 3);
  EXPECT_EQ(shown, looks);
  EXPECT_EQ(drawn, looks);
  ASSERT_TRUE(view.Connected());
  gui_test::RunFor(50);
  EXPECT_FALSE(view.dialog->ConnectingNote().isVisible());
}

}  // namespace
