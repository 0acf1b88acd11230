// Line-by-line reading of dome definition and index files, with their section and key searches.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace ptz {

// The reading buffer of the definition files is 80 bytes: at most 79 characters are taken at a
// time, and the rest of a longer line comes back as a further line.
inline constexpr size_t kLineBuffer = 80;

// One line cut into its first two tokens at "=", carriage return and line feed.
struct DefinitionLine {
  std::string m_key;    // the first token, or a section header; empty when the line has none
  std::string m_value;  // the second token; empty when the line has none
  bool m_hasKey = false;
  bool m_hasValue = false;

  // A line with both a key and a value; anything else ends a key search inside a section.
  bool IsKeyLine() const { return m_hasKey && m_hasValue; }
};

// Cuts one line read from a file into key and value and applies the upper-casing rule: both are
// upper-cased unless the key begins with "Ini Name " in exactly this case, so that the file
// names in the index keep the case they are stored under.
DefinitionLine SplitDefinitionLine(std::string_view line);

// Why a definition or index file was not opened.
enum class OpenRefusal {
  kCannotOpen,       // missing, or not readable by the user
  kNotARegularFile,  // a folder, a FIFO, a device or a socket
};

// An open definition or index file. Owns its FILE; move-only. Not shared between threads.
class DefinitionFile {
 public:
  // Opens `path` for reading ("rb") when it is a regular file (a symbolic link to one is
  // followed); nullopt otherwise, with the reason in `*refusal` when it is given. A FIFO or a
  // device is refused without waiting for a writer or reading from it.
  static std::optional<DefinitionFile> Open(const std::string& path,
                                            OpenRefusal* refusal = nullptr);
  // Takes ownership of an open stream (a memory stream in tests and fuzz targets); null gives a
  // file with no lines.
  explicit DefinitionFile(FILE* file) : m_file(file) {}
  DefinitionFile(DefinitionFile&& other) noexcept;
  DefinitionFile& operator=(DefinitionFile&& other) noexcept;
  DefinitionFile(const DefinitionFile&) = delete;
  DefinitionFile& operator=(const DefinitionFile&) = delete;
  ~DefinitionFile();

  // Reads the next line (at most kLineBuffer - 1 characters, up to and including a line feed)
  // and cuts it. False at the end of the file.
  bool ReadLine(DefinitionLine* line);
  // Reads the next line when it is a key line whose key does not begin with "[". False at a
  // line that is not a key line, at such a key, and at the end of the file: this is how every
  // section ends for the reader, since the files have no other end marker.
  bool NextKeyLine(DefinitionLine* line);

  // Reads from the first line for a line whose first token matches `header`; the position just
  // after it becomes the section start. False when the file has no such line.
  bool FindSection(std::string_view header);
  // Goes back to the start of the current section.
  void RestartSection();
  // Searches key lines from the current position for `key` (see NextKeyLine for where it ends).
  std::optional<std::string> FindKey(std::string_view key);
  // Restarts at the section start, then searches for `key`.
  std::optional<std::string> FindKeyInSection(std::string_view key);
  // The search of the advance list: from the section start, passing over lines without a key or
  // value, ending at a line whose first token begins with "[" or at the end of the file.
  std::optional<std::string> FindEntryKey(std::string_view key);

  // The section start, saved and restored around a search of another section.
  long SectionStart() const { return m_sectionStart; }
  void SetSectionStart(long position) { m_sectionStart = position; }
  // Goes back to the first line.
  void Rewind();
  // How many section searches found their section so far.
  int SectionsFound() const { return m_sectionsFound; }

 private:
  long Tell() const;
  void Seek(long position);

  FILE* m_file = nullptr;
  long m_sectionStart = 0;
  int m_sectionsFound = 0;
};

}  // namespace ptz
