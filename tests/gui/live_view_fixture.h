// A live view dialog on an in-process simulated recorder with its synthetic camera.
#pragma once

#include <memory>
#include <string>

#include "app/qt/img_view_dlg.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"

namespace gui_test {

struct LiveViewFixture {
  std::unique_ptr<sim::Recorder> recorder;
  std::unique_ptr<app::ImgViewDlg> dialog;

  explicit LiveViewFixture(sim::RecorderConfig config)
      : recorder(sim::Recorder::Start(std::move(config), sim::MakeSyntheticCamera())) {
    EnsureApplication();
    if (!recorder) return;
    app::ConnectSettings settings;
    settings.confirmed = 1;
    settings.host = u"127.0.0.1";
    const std::string port = std::to_string(recorder->Port());
    settings.port = std::u16string(port.begin(), port.end());
    settings.user = u"admin";
    settings.password = u"1234";
    dialog = std::make_unique<app::ImgViewDlg>(settings);
    dialog->show();
  }
  ~LiveViewFixture() {
    dialog.reset();  // the session ends before the recorder does
    if (recorder) recorder->Stop();
  }
};

}  // namespace gui_test
