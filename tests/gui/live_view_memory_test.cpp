// The live view remembers: a first one opens landscape at a size that fits the picture; the
// next opens where the last was left, on the camera or view last watched on that recorder,
// while another recorder opens on its own default.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <string>
#include <vector>

#include "app/qt/img_view_dlg.h"
#include "live/wire_formats.h"
#include "liveview/session/live_view_memory.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"

namespace {

sim::RecorderConfig Plain() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  return config;
}

app::ConnectSettings SettingsFor(const sim::Recorder& recorder) {
  app::ConnectSettings settings;
  settings.confirmed = 1;
  settings.host = u"127.0.0.1";
  const std::string port = std::to_string(recorder.Port());
  settings.port = std::u16string(port.begin(), port.end());
  settings.user = u"admin";
  settings.password = u"1234";
  return settings;
}

// A live view on `recorder`, connected and showing pictures.
std::unique_ptr<app::ImgViewDlg> Open(const sim::Recorder& recorder) {
  auto dialog = std::make_unique<app::ImgViewDlg>(SettingsFor(recorder));
  dialog->show();
  const bool up = gui_test::RunUntil([&] {
    return dialog->Core().Connected() && dialog->Core().Presentation().PicturesShown() >= 3;
  });
  return up ? std::move(dialog) : nullptr;
}

std::vector<std::vector<uint8_t>> Views(const sim::Recorder& recorder, size_t from) {
  std::vector<std::vector<uint8_t>> views;
  const std::vector<sim::ClientMessage> all = recorder.Received();
  for (size_t i = from; i < all.size(); ++i)
    if (all[i].connection == sim::Connection::kMain && all[i].code == live::plain::kSelectView)
      views.push_back(all[i].payload);
  return views;
}

TEST(LiveViewMemory, AFirstLiveViewIsALandscapeWindowThatFitsThePicture) {
  gui_test::EnsureApplication();
  ASSERT_TRUE(gui_test::ForgetLiveViews());
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(Plain(), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);
  std::unique_ptr<app::ImgViewDlg> dialog = Open(*recorder);
  ASSERT_TRUE(dialog);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const int pictureArea = dialog->PictureArea().height() - dialog->BarWidgets().Height() -
                          dialog->Control(app::ImgViewDlg::kCameraBox)->height();
  EXPECT_GT(dialog->width(), pictureArea) << "wider than the picture area is high";
  EXPECT_LE(dialog->width(), available.width());
  EXPECT_LE(dialog->height(), available.height());
  // A 176 x 144 picture fills the area's height, not a strip of a portrait window.
  const liveview::Placement place = dialog->Core().Presentation().LastPlacement();
  EXPECT_GE(place.h, pictureArea - 1);
  EXPECT_GE(place.w, dialog->width() * 3 / 4);
  dialog->reject();
  dialog.reset();
  recorder->Stop();
}

TEST(LiveViewMemory, TheNextLiveViewOpensWhereAndOnWhatTheLastWasLeft) {
  gui_test::EnsureApplication();
  ASSERT_TRUE(gui_test::ForgetLiveViews());
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(Plain(), sim::MakeSyntheticCamera());
  std::unique_ptr<sim::Recorder> other = sim::Recorder::Start(Plain(), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder && other);

  const QRect place(60, 40, 720, 560);
  {
    std::unique_ptr<app::ImgViewDlg> first = Open(*recorder);
    ASSERT_TRUE(first);
    first->ChooseCamera(1);  // "Camera 2"
    first->setGeometry(place);
    ASSERT_TRUE(gui_test::RunUntil([&] { return first->geometry() == place; }));
    first->reject();
  }

  const size_t mark = recorder->Received().size();
  {
    std::unique_ptr<app::ImgViewDlg> second = Open(*recorder);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->geometry(), place);
    EXPECT_EQ(second->windowTitle().toStdString(),
              "Tavix — " + second->RecorderName() + " — Camera 2");
    // Asked for at once, in place of the largest split view: one view request, slot 1.
    EXPECT_EQ(Views(*recorder, mark), (std::vector<std::vector<uint8_t>>{{1, 0, 0, 0}}));
    second->ChooseCamera(4);  // "4 Channel"
    second->reject();
  }

  // Another recorder has its own last view: none yet, so the largest split view.
  {
    std::unique_ptr<app::ImgViewDlg> elsewhere = Open(*other);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->Core().Logic().Box().SelectedText(), "16 Channel");
    EXPECT_EQ(elsewhere->geometry().size(), place.size()) << "the window's place is the program's";
    elsewhere->reject();
  }
  {
    std::unique_ptr<app::ImgViewDlg> third = Open(*recorder);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Core().Logic().Box().SelectedText(), "4 Channel");
    third->reject();
  }
  recorder->Stop();
  other->Stop();
}

}  // namespace
