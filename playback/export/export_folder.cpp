// ExportFolder: the refusal of a folder that holds files, its making, and its removal.
#include "playback/export/export_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/files/file_io.h"

namespace playback {

ExportFolder::Prepared ExportFolder::Prepare(const std::string& path, Existing existing) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Numbered files of an earlier, longer export would stay behind the new ones and read as
  // part of this recording.
  if (existing == Existing::kRefuse && fs::is_directory(path, ignored) &&
      !fs::is_empty(path, ignored)) {
    return Prepared::kNotEmpty;
  }
  std::vector<std::string> missing;
  fs::path folder = fs::path(path).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "out/" names "out"
  for (; !folder.empty(); folder = folder.parent_path()) {
    std::error_code error;
    if (fs::symlink_status(folder, error).type() != fs::file_type::not_found) break;
    missing.push_back(folder.string());
  }
  if (!platform::CreateFolders(path)) return Prepared::kCannotMake;
  m_made = std::move(missing);
  return Prepared::kReady;
}

void ExportFolder::Remove(const std::vector<std::string>& files) const {
  std::error_code ignored;
  for (const std::string& file : files) std::filesystem::remove(file, ignored);
  for (const std::string& folder : m_made) {
    // remove() takes a folder only when it is empty.
    if (!std::filesystem::remove(folder, ignored)) break;
  }
}

}  // namespace playback
