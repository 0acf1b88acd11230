// The camera box's entries as numbered cameras.
#include "cli/recorder_cameras.h"

#include "live/tagged_control.h"

namespace cli {

namespace {

// Walks the camera box, leaves out split views, and derives each remaining entry's --camera number
// from its place in the protocol: plain slot 0 becomes 1, tagged bit 0x4 becomes 3.
int CameraNumber(bool tagged, uint32_t where) {
  if (!tagged) return static_cast<int>(where) + 1;
  for (int i = 0; i < 32; ++i) {
    if (where == (1u << i)) return i + 1;
  }
  // No single bit matched, as with a `where` of 0; real numbers start at 1.
  return 0;
}

}  // namespace

std::vector<RecorderCamera> CamerasOf(const live::LiveSession& s, const liveview::CameraBox& box,
                                      bool tagged) {
  std::vector<RecorderCamera> cameras;
  for (int i = 0; i < static_cast<int>(box.entries.size()); ++i) {
    if (box.IsSplitView(i)) continue;
    const uint32_t where =
        tagged ? live::TaggedCameraBitOfEntry(s.cameraMask, i)
               : static_cast<uint32_t>(liveview::CameraSlotOfPresent(s.cameraTable.data(), i));
    cameras.push_back({i + 1, box.entries[i], where, CameraNumber(tagged, where)});
  }
  return cameras;
}

}  // namespace cli
