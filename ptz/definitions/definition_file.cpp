// Line-by-line reading of dome definition and index files, with their section and key searches.
#include "ptz/definitions/definition_file.h"

#include <algorithm>
#include <utility>

#include "ptz/definitions/text_compare.h"

namespace ptz {

namespace {

constexpr std::string_view kDelimiters = "=\n\r";
constexpr std::string_view kKeepCasePrefix = "Ini Name ";

// The next token at or after `*at`: leading delimiters are skipped, the token ends at the next
// delimiter. Empty when the line has no further token.
std::string_view NextToken(std::string_view line, size_t* at) {
  size_t start = line.find_first_not_of(kDelimiters, *at);
  if (start == std::string_view::npos) {
    *at = line.size();
    return {};
  }
  size_t end = line.find_first_of(kDelimiters, start);
  if (end == std::string_view::npos) end = line.size();
  *at = end == line.size() ? end : end + 1;
  return line.substr(start, end - start);
}

void UpperCase(std::string* text) {
  for (char& c : *text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

DefinitionLine SplitDefinitionLine(std::string_view line) {
  // The reader works on the line as a C string: anything after a zero byte is not seen.
  line = line.substr(0, std::min(line.find('\0'), line.size()));
  DefinitionLine result;
  size_t at = 0;
  std::string_view key = NextToken(line, &at);
  if (key.empty()) return result;
  result.m_key.assign(key);
  result.m_hasKey = true;
  std::string_view value = NextToken(line, &at);
  if (!value.empty()) {
    result.m_value.assign(value);
    result.m_hasValue = true;
  }
  if (!result.m_key.starts_with(kKeepCasePrefix)) {
    UpperCase(&result.m_key);
    UpperCase(&result.m_value);
  }
  return result;
}

std::optional<DefinitionFile> DefinitionFile::Open(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  return DefinitionFile(file);
}

DefinitionFile::DefinitionFile(DefinitionFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)), m_sectionStart(other.m_sectionStart) {}

DefinitionFile& DefinitionFile::operator=(DefinitionFile&& other) noexcept {
  if (this != &other) {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = std::exchange(other.m_file, nullptr);
    m_sectionStart = other.m_sectionStart;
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
  while (length + 1 < kLineBuffer) {
    int c = std::getc(m_file);
    if (c == EOF) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0) return false;
  *line = SplitDefinitionLine(std::string_view(buffer, length));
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
