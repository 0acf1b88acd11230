// WriteSnapshot and the snapshot file names.
#include "media/snapshot/snapshot_file.h"

#include <cstdio>

#include "platform/files/device_path.h"
#include "platform/files/file_io.h"

namespace media {

// Names a snapshot in device terms and stores its bytes under that name. Device names are kept for
// the result, and HostPath turns them into paths of this machine only for the file calls.
std::string SnapshotFolder(std::string_view snapshot_path) {
  std::string folder = "\\";
  folder += snapshot_path.empty() ? kDefaultSnapshotPath : snapshot_path;
  return folder;
}

std::string SnapshotFileName(std::string_view folder, const UtcTime& time) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d%.2d%.2d%.2d%.3d.jpg", time.year, time.month,
                time.day, time.hour, time.minute, time.second, time.millisecond);
  std::string name(folder);
  name += '\\';
  name += stamp;
  return name;
}

SnapshotResult WriteSnapshot(std::string_view snapshot_path, const uint8_t* bytes, size_t length,
                             const UtcClock& clock) {
  SnapshotResult result;
  const UtcTime now = clock ? clock() : SystemUtcNow();
  const std::string folder = SnapshotFolder(snapshot_path);
  result.file_name = SnapshotFileName(folder, now);
  // The name is already in the result, so a failure from here on can still report which file was
  // meant.
  if (!bytes || length == 0) return result;
  // A path of several levels is made whole: the user typed it and expects the files there.
  if (!platform::CreateFolders(platform::HostPath(folder))) return result;
  // The folders must exist by now, since WriteWholeFile creates its temporary file beside the
  // target and makes no folders.
  result.saved = platform::WriteWholeFile(platform::HostPath(result.file_name), bytes, length);
  return result;
}

}  // namespace media
