// Folder creation and whole-file writes on this machine's file system, at paths the user gave.
//
// These follow symbolic links anywhere in the path: a path the user typed (an output file, an
// export folder) is honoured as written, and a link the user made there is the user's choice.
// Device paths, which the program itself maps under the device root, go through
// device_files.h instead, which refuses links below the root.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes all `size` bytes to the open descriptor `fd`, going on after partial writes and
// interruptions. False on an error.
bool WriteAll(int fd, const unsigned char* data, size_t size);

// Creates the folder `host_path` and every missing folder above it, each readable by the user
// alone (0700). True when it exists as a folder afterwards (also when it existed before).
bool CreateFolders(const std::string& host_path);

// Writes `size` bytes as the whole content of `host_path`, replacing a file of that name. The
// bytes go to a new file beside it that is then renamed over the name, so a reader never sees
// half a file and a failed write leaves the old file (or none) rather than a truncated one.
// The file is the user's alone (0600). True when every byte was written and the file carries
// the name.
bool WriteWholeFile(const std::string& host_path, const void* data, size_t size);

}  // namespace platform
