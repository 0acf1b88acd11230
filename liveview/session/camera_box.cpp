// Camera box filling and the view codes of the plain protocol.
#include "liveview/session/camera_box.h"

#include <cstring>

#include "live/byte_order.h"
#include "live/wire_formats.h"

namespace liveview {

namespace {

// Builds the camera box's list and translates between its entries and the recorder's camera slots.
// The table may have gaps, while the box lists present cameras without them, so an entry number
// and a slot number differ as soon as a slot is empty. The view code functions go from an entry to
// a slot, or to a split view's code when the entry lies beyond the cameras.
bool Present(const uint8_t* table, int slot) {
  return live::GetU32(table + live::plain::kCameraPresenceOffset + 4 * slot) == 1;
}

std::string NameAt(const uint8_t* table, int slot) {
  const char* name = reinterpret_cast<const char*>(table + slot * live::plain::kCameraNameSize);
  // A name that fills its whole field has no terminating zero, so the length is bounded.
  return std::string(name, strnlen(name, live::plain::kCameraNameSize));
}

}  // namespace

void FillPlainCameraBox(CameraBox& box, const uint8_t* table, uint32_t flags) {
  box.entries.clear();
  box.selection = -1;
  for (int slot = 0; slot < 32; ++slot) {
    if (!Present(table, slot)) continue;
    box.entries.push_back(NameAt(table, slot));
    if (box.selection < 0) box.selection = 0;
  }
  // Taken before the split views are added, so it counts cameras alone.
  box.cameraCount = static_cast<int>(box.entries.size());
  box.splitViewFlags = flags & 7;
  if (flags & 1) box.entries.push_back("4 Channel");
  if (flags & 2) box.entries.push_back("9 Channel");
  if (flags & 4) box.entries.push_back("16 Channel");
  // With 3 cameras and flags 5 the entries are three names, "4 Channel" and "16 Channel", and
  // entry 4 is selected.
  if ((flags & 7) && !box.entries.empty()) box.selection = static_cast<int>(box.entries.size()) - 1;
}

void FillTaggedCameraBox(CameraBox& box, const std::vector<std::string>& cameras, int selected) {
  box.entries = cameras;
  box.cameraCount = static_cast<int>(cameras.size());
  box.splitViewFlags = 0;
  box.selection = selected >= 0 && selected < box.cameraCount ? selected : -1;
}

int CameraSlotOfPresent(const uint8_t* table, int s) {
  if (s < 0) return 32;
  int seen = 0;
  for (int slot = 0; slot < 32; ++slot) {
    if (!Present(table, slot)) continue;
    // With cameras in slots 0, 2 and 5, s = 1 returns slot 2.
    if (seen++ == s) return slot;
  }
  return 32;
}

int EntryOfCameraSlot(const uint8_t* table, int slot) {
  if (slot < 0 || slot >= 32 || !Present(table, slot)) return -1;
  int entry = 0;
  // The reverse count: slot 5 has two present cameras below it, so it is entry 2.
  for (int below = 0; below < slot; ++below) entry += Present(table, below) ? 1 : 0;
  return entry;
}

uint32_t ConnectViewCode(const CameraBox& box, const uint8_t* table, uint32_t flags,
                         int* requested_view) {
  const live::SplitViews views{box.cameraCount < 0 ? 0 : box.cameraCount, flags};
  // Largest first, so the first view on offer wins.
  for (int cells : {16, 9, 4}) {
    const int entry = views.EntryOf(cells);
    if (entry < 0) continue;
    *requested_view = entry;
    return live::SplitViewCode(cells);
  }
  *requested_view = box.selection;
  return static_cast<uint32_t>(CameraSlotOfPresent(table, box.selection));
}

uint32_t SelectionViewCode(const CameraBox& box, const uint8_t* table, int s) {
  const int slot = CameraSlotOfPresent(table, s);
  // Slots run 0-15 on these recorders; 32 means the entry is not a camera.
  if (slot <= 16) return static_cast<uint32_t>(slot);
  const int cells = box.Views().CellsOf(s);
  return cells != 0 ? live::SplitViewCode(cells) : static_cast<uint32_t>(s);
}

}  // namespace liveview
