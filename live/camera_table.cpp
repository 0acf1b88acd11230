// The camera list, handed over under its lock.
#include "live/camera_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace live {

void StoreCameraTable(LiveSession& s, const uint8_t* reply, size_t length) {
  std::lock_guard<std::mutex> guard(s.cameraTableLock);
  // Clearing first keeps the tail of an earlier, longer list from surviving behind a shorter
  // reply.
  s.receivedCameraTable.fill(0);
  std::memcpy(s.receivedCameraTable.data(), reply, std::min(length, s.receivedCameraTable.size()));
}

void TakeCameraTable(LiveSession& s) {
  // Waits out a store in progress, so the copy never catches the table between clearing and
  // filling.
  std::lock_guard<std::mutex> guard(s.cameraTableLock);
  s.cameraTable = s.receivedCameraTable;
}

}  // namespace live
