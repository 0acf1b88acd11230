// The live view's presentation without a screen, for fuzz targets: a session with its locks, a
// headless window that delivers its paints, the presenter, and a device root of its own for
// the snapshots it writes.
#pragma once

#include <ftw.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "live/live_session.h"
#include "live/session_messages.h"
#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "platform/files/device_path.h"
#include "platform/window/headless_window.h"

namespace fuzzing {

// Makes a scratch folder the device root for the rest of the run and removes it at exit.
inline void UseScratchDeviceRoot() {
  static char folder[] = "/tmp/tavix-presentation-fuzz-XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  platform::SetDeviceRoot(folder);
  std::atexit([] {
    ::nftw(
        folder,
        [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 8,
        FTW_DEPTH | FTW_PHYS);
  });
}

// Hands the session's pictures to the presenter as the live view does, and checks after each
// that the picture and its place on the screen are consistent. Lives on one thread: the
// window is owned by the thread that creates the harness, and the pictures come on it too.
class PresentationHarness : public live::SessionHooks {
 public:
  // `selector` varies what the live view's controls say (camera or split view, full screen,
  // rotation, the highlight) and the window's size.
  explicit PresentationHarness(uint8_t selector)
      : m_window(platform::Size{selector & 1 ? 640 : 240, selector & 2 ? 480 : 320}) {
    live::StartSession(m_session);
    m_session.hooks = this;
    liveview::PresenterSettings settings;
    settings.clock = [] { return media::UtcTime{2007, 1, 31, 23, 59, 59, 42}; };
    m_presenter = std::make_unique<liveview::Presenter>(m_session, m_window, settings);
    m_window.SetMessageHandler([this](uint32_t message, uintptr_t, intptr_t) {
      if (message == live::kMsgPaintPicture || message == live::kWmPaint) {
        m_presenter->PaintPicture();
      }
    });
    liveview::ViewFacts facts;
    const int split[] = {0, 4, 9, 16};
    facts.cameraCount = 16;
    facts.splitCells = split[(selector >> 2) & 3];
    facts.selection = facts.splitCells == 0 ? 3 : 16 + ((selector >> 2) & 3);
    facts.cameraName = "Camera 04 front door";
    facts.fullScreen = (selector & 16) != 0;
    facts.boxHeight = 24;
    facts.barHeight = facts.fullScreen ? 0 : 28;
    m_presenter->SetViewFacts(facts);
    m_session.rotated = (selector & 32) != 0;
    m_session.highlightFlag = (selector & 64) != 0;
    m_session.selectedSubPicture = (selector >> 3) % 17 - 1;
  }

  liveview::Presenter& Presenter() { return *m_presenter; }
  live::LiveSession& Session() { return m_session; }

  void MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) override {
    m_presenter->PresentMediaPicture(header, picture, length);
    Settle();
  }
  void StillPicture(const uint8_t* jpeg, size_t length, bool save_snapshot) override {
    m_presenter->PresentStill(jpeg, length, save_snapshot);
    Settle();
  }

  // Delivers the paints the presenter asked for, then checks the picture and its placement.
  void Settle() {
    m_window.ProcessPending();
    const platform::Bitmap picture = m_presenter->PictureCopy();
    if (!picture.Empty()) {
      if (picture.width <= 0 || picture.height <= 0 ||
          picture.width > liveview::Presenter::kMaxPictureSide ||
          picture.height > liveview::Presenter::kMaxPictureSide ||
          picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        std::abort();
      }
    }
    const liveview::Placement at = m_presenter->LastPlacement();
    const platform::Size client = m_window.ClientSize();
    if (at.x < 0 || at.y < 0 || at.w < 0 || at.h < 0 || at.x + at.w > client.width ||
        at.y + at.h > client.height) {
      std::abort();
    }
  }

 private:
  platform::HeadlessWindow m_window;
  live::LiveSession m_session;
  std::unique_ptr<liveview::Presenter> m_presenter;
};

}  // namespace fuzzing
