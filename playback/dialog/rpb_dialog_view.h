// What the playback dialog's widgets show, as the window-free dialog drives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playback/day_tree.h"
#include "playback/rpb_texts.h"
#include "playback/time_list.h"

namespace playback {

// Every method is called on the dialog's thread. The Qt dialog implements it with its
// controls; tests record the calls.
class RpbDialogView {
 public:
  virtual ~RpbDialogView() = default;

  // "Connecting" with its dots while the connect sequence runs; empty once it has ended.
  virtual void ShowConnecting(const std::string& text) = 0;
  // The camera names, the entry `selected` chosen (-1 for none).
  virtual void SetCameraList(const std::vector<std::u16string>& names, int selected) = 0;
  virtual void SetDayTree(const DayNode& root) = 0;
  virtual void SetTimeList(const std::vector<TimeListItem>& items) = 0;
  virtual void SetTimeItemImage(int index, int image) = 0;
  // Shows a day node and a time entry as chosen, when the dialog chose them itself.
  virtual void SelectDay(const DayPath& path) = 0;
  virtual void SelectTime(int index) = 0;
  // The day tree, the time list and the camera list; hidden while a file plays.
  virtual void SetBrowsingVisible(bool visible) = 0;
  // Play and Pause share one place: true shows Play and hides Pause.
  virtual void SetPlayShown(bool play) = 0;
  // The position slider over 0..range; hidden except while a file is playing.
  virtual void SetSliderShown(bool shown) = 0;
  virtual void SetSliderRange(uint32_t range) = 0;
  virtual void SetSliderPosition(uint32_t position) = 0;
  virtual void SetTimeStamp(const std::string& text) = 0;
  // A request is waiting for the recorder's reply: the user sees that it waits, and may still
  // leave with Exit.
  virtual void SetWaiting(bool waiting) = 0;
  // A message box with OK. The dialog goes on at once; the view shows the box when it can.
  virtual void ShowMessage(RpbText text) = 0;
  // The dialog has closed (its client is shut down); the view ends the window.
  virtual void Closed() = 0;
};

}  // namespace playback
