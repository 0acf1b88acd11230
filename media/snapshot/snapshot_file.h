// Snapshot files: a folder under the device root or one the user named, named by the UTC time
// to the millisecond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/snapshot/utc_time.h"

namespace media {

// The folder the Connect dialog proposes, and the one playback always uses.
inline constexpr std::string_view kDefaultSnapshotPath = "SnapShot";

// The device folder of a snapshot path: "\" and the path, always from the device root;
// "SnapShot" when the path is empty.
std::string SnapshotFolder(std::string_view snapshot_path);

// Where the snapshots of `snapshot_path` go on this machine. A path typed the desktop's way is
// honoured as written: an absolute one ("/srv/pictures") as it stands, "~" and "~/..." in the
// user's home folder. Any other path is the handheld's kind ("SnapShot", "\My Pictures\Cam 1")
// and lies under the device root; an empty one is "SnapShot" there.
std::string SnapshotHostFolder(std::string_view snapshot_path);

// True for a path that SnapshotHostFolder honours as written rather than taking it under the
// device root.
bool IsHostSnapshotPath(std::string_view snapshot_path);

// The device file name for a picture taken at `time`: the folder, "\", then year, month, day,
// hour, minute, second and milliseconds, e.g. "\SnapShot\20070131235959042.jpg".
std::string SnapshotFileName(std::string_view folder, const UtcTime& time);

struct SnapshotResult {
  bool saved = false;  // the whole file was written
  // The file it was written (or meant to be written) to: the device file name for a path of
  // the handheld's kind, the path on this machine for one honoured as written.
  std::string file_name;
};

// Writes one snapshot: reads the time from `clock`, creates the folder of `snapshot_path` (as
// SnapshotHostFolder finds it) and any missing folder above it, and writes the JPEG bytes as a
// new file of that name, replacing one of the same name. Without bytes (the picture could not
// be encoded) nothing is written and the result says so; so too, for a folder under the device
// root, when a symbolic link stands below the root as one of the folders or at the file's
// name. Runs on the thread that decoded the picture.
SnapshotResult WriteSnapshot(std::string_view snapshot_path, const uint8_t* bytes, size_t length,
                             const UtcClock& clock);

}  // namespace media
