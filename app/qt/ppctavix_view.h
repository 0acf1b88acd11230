// CPpctavixView: the main window's view, with its welcome text, the two launch commands and
// the list of the recorders remembered from earlier launches.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "app/core/recorder_list.h"
#include "playback/dialog/rpb_dialog.h"

namespace app {

class CPpctavixApp;
class RecorderListView;

class CPpctavixView final : public QWidget {
 public:
  explicit CPpctavixView(CPpctavixApp& app, QWidget* parent = nullptr);

  // "Live View": asks for the server, then runs the live view dialog modally.
  void OnLiveView();
  // "Tavix Remote Play Back": asks for the server, then runs the playback dialog modally.
  void OnRemotePlayBack();
  // A remembered recorder, chosen in the list: runs the launch of `mode` on `entry` at once,
  // without the Connect dialog.
  void OpenRemembered(ConnectMode mode, const HistoryEntry& entry);
  // The next playback dialog chooses and plays this recording once connected.
  void SetRecordingToPlay(const playback::RecordingChoice& choice) { m_recording = choice; }

  // A launch from the list goes through here first (the main frame brings the network up);
  // false stops it. By default every launch goes ahead.
  void SetLaunchCheck(std::function<bool()> check) { m_launchCheck = std::move(check); }

  // Reads both histories again into the list.
  void RefreshRecorders();
  RecorderListView& Recorders() { return *m_recorders; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The settings name a host and were confirmed; a confirmed empty host is told, twice.
  bool ConfirmedWithHost();
  void RunLiveView();
  void RunPlayback();
  // The area of the welcome text: the whole view, or the part above the list.
  QRect WelcomeArea() const;
  void Forget(const RememberedRecorder& recorder);

  CPpctavixApp& m_app;
  RecorderListView* m_recorders;  // the view's child
  std::function<bool()> m_launchCheck;
  std::optional<playback::RecordingChoice> m_recording;
};

}  // namespace app
