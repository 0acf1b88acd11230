// ExportFolder: the folder an export writes into, made when missing and taken away again
// when the export is cancelled.
#pragma once

#include <string>
#include <vector>

namespace playback {

class ExportFolder {
 public:
  enum class Prepared {
    kReady,
    kNotEmpty,    // it holds entries already and writing into it was not asked for
    kCannotMake,  // it is missing and cannot be made (or the name is taken by a file)
  };
  enum class Existing { kRefuse, kWriteInto };

  // Checks `path` and makes it with every missing folder above it. Remembers which folders it
  // made, so that Remove() takes away nothing that was there before.
  Prepared Prepare(const std::string& path, Existing existing);

  // Removes `files`, then each folder Prepare() made, innermost first, as long as it is empty
  // (files other programs put there meanwhile stay, and so do their folders).
  void Remove(const std::vector<std::string>& files) const;

 private:
  std::vector<std::string> m_made;  // innermost first
};

}  // namespace playback
