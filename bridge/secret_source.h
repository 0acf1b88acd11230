// Passwords for the bridge: from the environment or from a file only its owner can read,
// never from the command line, where every user of the machine can see them.
#pragma once

#include <string>

namespace bridge {

// Reads the first line of `path` (without its line end) into `secret`. The file must be a
// regular file of the user running the program that neither group nor others may read or
// write (mode 0600 or stricter), and at most 4096 bytes long. False with the reason in
// `error` otherwise.
bool ReadSecretFile(const std::string& path, std::string* secret, std::string* error);

// The password from `file` when it is not empty, else from the environment variable
// `variable` (empty when it is not set). False with the reason in `error` when the file
// cannot be used.
bool LoadSecret(const std::string& file, const char* variable, std::string* secret,
                std::string* error);

}  // namespace bridge
