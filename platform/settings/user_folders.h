// The per-user folders the settings store and the password key live in, and their creation.
#pragma once

#include <string>

namespace platform {

// The user's configuration folder for this program: $XDG_CONFIG_HOME/tavix when that variable
// holds an absolute path, else $HOME/.config/tavix (the home folder from the password database
// when HOME is unset). Empty when no home folder can be found. Any thread.
std::string ConfigFolder();

// The user's data folder for this program: $XDG_DATA_HOME/tavix, else $HOME/.local/share/tavix,
// chosen as ConfigFolder chooses. Any thread.
std::string DataFolder();

// Creates `folder` and any missing parents. Folders this call creates get mode 0700; the last
// one loses every permission of group and others even when it existed, because it holds the
// user's secrets (its owner's permissions are left as they are). Returns true when the folder
// exists afterwards.
bool CreatePrivateFolder(const std::string& folder);

// The folder part of `path` (everything before its last '/'); "/" for a file in the root and
// empty for a name without a folder.
std::string ParentFolder(const std::string& path);

}  // namespace platform
