// CPpctavixView: the main window's view, with its welcome text and the two launch commands.
#pragma once

#include <QWidget>

namespace app {

class CPpctavixApp;

class CPpctavixView final : public QWidget {
 public:
  explicit CPpctavixView(CPpctavixApp& app, QWidget* parent = nullptr);

  // "Live View": asks for the server, then runs the live view dialog modally.
  void OnLiveView();
  // "Tavix Remote Play Back".
  void OnRemotePlayBack();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPpctavixApp& m_app;
};

}  // namespace app
