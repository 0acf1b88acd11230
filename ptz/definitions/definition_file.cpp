// Line-by-line reading of dome definition and index files, with their section and key searches.
#include "ptz/definitions/definition_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "ptz/definitions/text_compare.h"

namespace ptz {

namespace {

constexpr std::string_view kKeepCasePrefix = "Ini Name ";

// The delimiters of a line: "=", carriage return and line feed.
bool IsDelimiter(char c) {
  return c == '=' || c == '\r' || c == '\n';
}

// The next token at or after `*at`: leading delimiters are skipped, the token ends at the next
// delimiter. Empty when the line has no further token.
std::string_view NextToken(std::string_view line, size_t* at) {
  size_t start = *at;
  while (start < line.size() && IsDelimiter(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsDelimiter(line[end])) ++end;
  *at = end < line.size() ? end + 1 : end;
  return line.substr(start, end - start);
}

void UpperCase(std::string* text) {
  for (char& c : *text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Cuts `line` into `*out`, reusing its buffers: the searches read every line of a file many
// times over.
void SplitInto(std::string_view line, DefinitionLine* out) {
  // The reader works on the line as a C string: anything after a zero byte is not seen.
  line = line.substr(0, std::min(line.find('\0'), line.size()));
  size_t at = 0;
  const std::string_view key = NextToken(line, &at);
  const std::string_view value = NextToken(line, &at);
  out->m_key.assign(key);
  out->m_value.assign(value);
  out->m_hasKey = !key.empty();
  out->m_hasValue = !key.empty() && !value.empty();
  if (!out->m_key.starts_with(kKeepCasePrefix)) {
    UpperCase(&out->m_key);
    UpperCase(&out->m_value);
  }
}

}  // namespace

DefinitionLine SplitDefinitionLine(std::string_view line) {
  DefinitionLine result;
  SplitInto(line, &result);
  return result;
}

std::optional<DefinitionFile> DefinitionFile::Open(const std::string& path, OpenRefusal* refusal) {
  auto refuse = [refusal](OpenRefusal why) {
    if (refusal != nullptr) *refusal = why;
    return std::nullopt;
  };
  // A plain fopen of a FIFO waits for a writer that may never come, and a folder or a device
  // "opens" and then reads as nothing or as endless bytes. Opening without blocking and looking
  // at what was opened keeps the loader to files.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(OpenRefusal::kCannotOpen);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(OpenRefusal::kNotARegularFile);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return refuse(OpenRefusal::kCannotOpen);
  }
  return DefinitionFile(file);
}

DefinitionFile::DefinitionFile(DefinitionFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)),
      m_sectionStart(other.m_sectionStart),
      m_sectionsFound(other.m_sectionsFound) {}

DefinitionFile& DefinitionFile::operator=(DefinitionFile&& other) noexcept {
  if (this != &other) {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = std::exchange(other.m_file, nullptr);
    m_sectionStart = other.m_sectionStart;
    m_sectionsFound = other.m_sectionsFound;
  }
  return *this;
}

DefinitionFile::~DefinitionFile() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool DefinitionFile::ReadLine(DefinitionLine* line) {
  if (m_file == nullptr) return false;
  char buffer[kLineBuffer];
  size_t length = 0;
  // A file is read by one thread only, so the stream's lock is not needed for every character.
  while (length + 1 < kLineBuffer) {
    int c = ::getc_unlocked(m_file);
    if (c == EOF) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0) return false;
  SplitInto(std::string_view(buffer, length), line);
  return true;
}

bool DefinitionFile::NextKeyLine(DefinitionLine* line) {
  if (!ReadLine(line)) return false;
  return line->IsKeyLine() && !line->m_key.starts_with('[');
}

bool DefinitionFile::FindSection(std::string_view header) {
  Rewind();
  DefinitionLine line;
  while (ReadLine(&line)) {
    if (line.m_hasKey && EqualIgnoringCase(line.m_key, header)) {
      m_sectionStart = Tell();
      ++m_sectionsFound;
      return true;
    }
  }
  return false;
}

void DefinitionFile::RestartSection() {
  Seek(m_sectionStart);
}

std::optional<std::string> DefinitionFile::FindKey(std::string_view key) {
  DefinitionLine line;
  while (NextKeyLine(&line)) {
    if (EqualIgnoringCase(line.m_key, key)) return std::move(line.m_value);
  }
  return std::nullopt;
}

std::optional<std::string> DefinitionFile::FindKeyInSection(std::string_view key) {
  RestartSection();
  return FindKey(key);
}

std::optional<std::string> DefinitionFile::FindEntryKey(std::string_view key) {
  RestartSection();
  DefinitionLine line;
  while (ReadLine(&line)) {
    if (line.m_hasKey && line.m_key.starts_with('[')) return std::nullopt;
    if (line.IsKeyLine() && EqualIgnoringCase(line.m_key, key)) return std::move(line.m_value);
  }
  return std::nullopt;
}

void DefinitionFile::Rewind() {
  Seek(0);
}

long DefinitionFile::Tell() const {
  return m_file == nullptr ? 0 : std::ftell(m_file);
}

void DefinitionFile::Seek(long position) {
  if (m_file != nullptr) std::fseek(m_file, position < 0 ? 0 : position, SEEK_SET);
}

}  // namespace ptz
