// Device paths: the handheld's "\Folder\File" names mapped onto a folder of this machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Sets the folder that stands for the root of the device's file system. An empty folder goes
// back to the default. Any thread.
void SetDeviceRoot(std::string folder);

// The folder that stands for the device root: the one set by SetDeviceRoot, else the
// environment variable TAVIX_DEVICE_ROOT when it is set and not empty, else $HOME, else the
// user's home folder from the password database, else "/". Any thread.
std::string DeviceRoot();

// The user's home folder: $HOME when it is set and not empty, else the one of the password
// database, else "/". Any thread.
std::string HomeFolder();

// The folder names of a device path below the device root, in order: backslashes (and
// slashes, which the device accepted too) separate them; empty parts and "." are dropped and
// ".." climbs one level but never above the device root, as on the device. nullopt for a path
// that holds a NUL character.
std::optional<std::vector<std::string>> DevicePathParts(std::string_view device_path);

// The path on this machine of a device path such as "\SnapShot\20070131235959042.jpg": the
// device root followed by the parts of DevicePathParts. Returns an empty string for a path that
// holds a NUL character.
std::string HostPath(std::string_view device_path);

}  // namespace platform
