// WriteSnapshot and the snapshot file names.
#include "media/snapshot/snapshot_file.h"

#include <cstdio>

#include "platform/files/device_files.h"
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

namespace {

std::string Stamp(const UtcTime& time) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d%.2d%.2d%.2d%.3d.jpg", time.year, time.month,
                time.day, time.hour, time.minute, time.second, time.millisecond);
  return stamp;
}

bool IsTilde(std::string_view path) {
  return path == "~" || path.substr(0, 2) == "~/";
}

}  // namespace

bool IsHostSnapshotPath(std::string_view snapshot_path) {
  return snapshot_path.substr(0, 1) == "/" || IsTilde(snapshot_path);
}

std::string SnapshotHostFolder(std::string_view snapshot_path) {
  std::string folder;
  if (IsTilde(snapshot_path)) {
    folder = platform::HomeFolder();
    if (snapshot_path.size() > 1) {
      if (folder.empty() || folder.back() != '/') folder += '/';
      folder += snapshot_path.substr(2);
    }
  } else if (IsHostSnapshotPath(snapshot_path)) {
    folder = snapshot_path;
  } else {
    return platform::HostPath(SnapshotFolder(snapshot_path));
  }
  // "/srv/pictures/" and "/srv/pictures" are one folder; the root stays "/".
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string SnapshotFileName(std::string_view folder, const UtcTime& time) {
  std::string name(folder);
  name += '\\';
  name += Stamp(time);
  return name;
}

SnapshotResult WriteSnapshot(std::string_view snapshot_path, const uint8_t* bytes, size_t length,
                             const UtcClock& clock) {
  SnapshotResult result;
  const UtcTime now = clock ? clock() : SystemUtcNow();
  const std::string host_folder = SnapshotHostFolder(snapshot_path);
  std::string host_file = host_folder;
  if (host_file.empty() || host_file.back() != '/') host_file += '/';
  host_file += Stamp(now);
  // The notice shows the name the way the user gave the folder.
  result.file_name = IsHostSnapshotPath(snapshot_path)
                         ? host_file
                         : SnapshotFileName(SnapshotFolder(snapshot_path), now);
  if (!bytes || length == 0) return result;
  // A path of several levels is made whole: the user typed it and expects the files there.
  if (IsHostSnapshotPath(snapshot_path)) {
    // A folder the user named on this machine is followed wherever its links lead: they are
    // the user's own to make.
    if (!platform::CreateFolders(host_folder)) return result;
    result.saved = platform::WriteWholeFile(host_file, bytes, length);
    return result;
  }
  // Below the device root every level is made and opened by name, so that a symbolic link put
  // there (as the folder, on the way to it, or where the picture goes) fails the save instead
  // of carrying a camera's pictures out of the device root.
  if (!platform::CreateDeviceFolders(SnapshotFolder(snapshot_path))) return result;
  result.saved = platform::WriteDeviceFile(result.file_name, bytes, length);
  return result;
}

}  // namespace media
