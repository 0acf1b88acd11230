// Folders and whole files under the device root, made without following a symbolic link below
// the root.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The device path's folders ("\SnapShot", "\Cameras\Front door") are made under the device
// root, every missing level readable by the user alone (0700). True when every level exists as
// a folder afterwards. A level that is a symbolic link fails, also when it points at a folder:
// a link placed in the device root must not carry the pictures somewhere else. The device root
// itself is the user's setting and is followed wherever it leads.
bool CreateDeviceFolders(std::string_view device_folder);

// Writes `size` bytes as the whole content of the device file `device_path`
// ("\SnapShot\20070131235959042.jpg"), replacing a file of that name, in a folder that must
// exist. The bytes go to a new file (0600) beside it that is then renamed over the name, so a
// reader never sees half a file and a failed write leaves the old file (or none). False, with
// nothing written, when a folder on the way or the name itself is a symbolic link, or the
// name is a folder. True when every byte was written and the file carries the name.
bool WriteDeviceFile(std::string_view device_path, const void* data, size_t size);

}  // namespace platform
