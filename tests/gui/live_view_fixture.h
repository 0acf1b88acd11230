// A live view dialog on an in-process simulated recorder with its synthetic camera, and the
// user's ways of driving it: keys, taps, bar buttons and the recorder's record of requests.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/img_view_dlg.h"
#include "live/session_messages.h"
#include "live/wire_formats.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"

namespace gui_test {

struct LiveViewFixture {
  std::unique_ptr<sim::Recorder> recorder;
  std::unique_ptr<app::ImgViewDlg> dialog;

  // `before_show` sets the dialog up before it is shown, which starts the session.
  explicit LiveViewFixture(sim::RecorderConfig config,
                           const std::function<void(app::ImgViewDlg&)>& before_show = {})
      : recorder(sim::Recorder::Start(std::move(config), sim::MakeSyntheticCamera())) {
    EnsureApplication();
    if (!recorder) return;
    ForgetLiveViews();
    app::ConnectSettings settings;
    settings.confirmed = 1;
    settings.host = u"127.0.0.1";
    const std::string port = std::to_string(recorder->Port());
    settings.port = std::u16string(port.begin(), port.end());
    settings.user = u"admin";
    settings.password = u"1234";
    dialog = std::make_unique<app::ImgViewDlg>(settings);
    if (before_show) before_show(*dialog);
    dialog->show();
  }
  ~LiveViewFixture() {
    dialog.reset();  // the session ends before the recorder does
    if (recorder) recorder->Stop();
  }

  // Connected, with pictures on screen.
  bool Connected(uint32_t pictures = 3) {
    if (!recorder || !dialog) return false;
    if (!RunUntil([&] { return dialog->Core().Connected(); })) return false;
    const uint32_t target = dialog->Core().Presentation().PicturesShown() + pictures;
    return RunUntil([&] { return dialog->Core().Presentation().PicturesShown() >= target; });
  }
  QComboBox& Box() {
    return *static_cast<QComboBox*>(dialog->Control(app::ImgViewDlg::kCameraBox));
  }
  QStringList Entries() {
    QStringList entries;
    for (int i = 0; i < Box().count(); ++i) entries.append(Box().itemText(i));
    return entries;
  }
  // The requests of `code` on the main connection, with their payloads, in order.
  std::vector<std::vector<uint8_t>> Requests(uint32_t code) {
    std::vector<std::vector<uint8_t>> payloads;
    for (const sim::ClientMessage& m : recorder->Received())
      if (m.connection == sim::Connection::kMain && m.code == code) payloads.push_back(m.payload);
    return payloads;
  }
  // The recorder's grant of control as camera control reports it: the state word and the
  // values, then the message to the dialog, delivered before this returns.
  void ReportControl(uint8_t status, uint16_t camera_value = 0, uint16_t io_value = 0) {
    live::LiveSession& session = dialog->Core().Session();
    session.controlStatus = status;
    session.cameraControlValue = camera_value;
    session.ioControlValue = io_value;
    dialog->PictureArea().Post(live::kMsgControlStateChanged);
    QCoreApplication::sendPostedEvents(&dialog->PictureArea(), QEvent::MetaCall);
  }
  void Key(QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &event);
  }
  void Tap(QPoint client) {
    QWidget& area = dialog->PictureArea();
    const QPointF global = area.mapToGlobal(QPointF(client));
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(client), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &event);
  }
};

}  // namespace gui_test
