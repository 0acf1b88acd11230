// CPpctavixView: the main window's view, with its welcome text and the two launch commands.
#pragma once

#include <QWidget>

#include <optional>

#include "playback/dialog/rpb_dialog.h"

namespace app {

class CPpctavixApp;

class CPpctavixView final : public QWidget {
 public:
  explicit CPpctavixView(CPpctavixApp& app, QWidget* parent = nullptr);

  // "Live View": asks for the server, then runs the live view dialog modally.
  void OnLiveView();
  // "Tavix Remote Play Back": asks for the server, then runs the playback dialog modally.
  void OnRemotePlayBack();
  // The next playback dialog chooses and plays this recording once connected.
  void SetRecordingToPlay(const playback::RecordingChoice& choice) { m_recording = choice; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPpctavixApp& m_app;
  std::optional<playback::RecordingChoice> m_recording;
};

}  // namespace app
