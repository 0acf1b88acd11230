// The camera box's contents: the recorder's cameras, then the split views it offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "live/split_views.h"

namespace liveview {

struct CameraBox {
  std::vector<std::string> entries;
  int selection = -1;
  int cameraCount = -1;         // N; -1 until the box is filled
  uint32_t splitViewFlags = 0;  // the multi-view flags the split-view entries were made from

  bool HasSelection() const {
    return selection >= 0 && selection < static_cast<int>(entries.size());
  }
  std::string SelectedText() const { return HasSelection() ? entries[selection] : std::string(); }
  // Which view each entry from N on stands for.
  live::SplitViews Views() const { return {cameraCount, splitViewFlags}; }
  bool IsSplitView(int entry) const { return Views().IsSplitView(entry); }
};

// Fills the box from the plain camera table (32 names of 64 bytes, then 32 presence flags) and
// the multi-view flags: present cameras in slot order, then "4 Channel", "9 Channel",
// "16 Channel" for flag bits 0, 1, 2. Selects entry 0 for the first camera, and the last
// entry when any split view is offered.
void FillPlainCameraBox(CameraBox& box, const uint8_t* camera_table, uint32_t multi_view_flags);

// Fills the box from the tagged login's camera list (no split views).
void FillTaggedCameraBox(CameraBox& box, const std::vector<std::string>& cameras, int selected);

// The camera table slot of the s-th present camera (counting from 0); 32 when there is none.
int CameraSlotOfPresent(const uint8_t* camera_table, int s);

// The box entry of camera table slot `slot`: its place among the present cameras; -1 when the
// slot holds no camera.
int EntryOfCameraSlot(const uint8_t* camera_table, int slot);

// The view code 14 asks for on a plain connect: 18, 17 or 16 for the largest split view the
// recorder offers, else the camera slot of the selected entry. `requested_view` receives the
// camera box entry that stands for it (the entry of that split view).
uint32_t ConnectViewCode(const CameraBox& box, const uint8_t* camera_table,
                         uint32_t multi_view_flags, int* requested_view);

// The view code 14 asks for when entry `s` is chosen: the camera's slot, or 16/17/18 for the
// entry of the 2x2, 3x3 or 4x4 view.
uint32_t SelectionViewCode(const CameraBox& box, const uint8_t* camera_table, int s);

}  // namespace liveview
