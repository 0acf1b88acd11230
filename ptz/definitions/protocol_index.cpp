// Finding the definition file of a dome protocol through the index file "Info.ini".
#include "ptz/definitions/protocol_index.h"

#include <vector>

#include "ptz/definitions/text_compare.h"

namespace ptz {

namespace {

// The returned words are views into `text`, so they last only as long as the key they were cut
// from. Runs of blanks give no empty words.
std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// The protocol number in a key such as "DOME NAME 7" or "DOME NAME SHORT 7".
std::optional<std::string> ProtocolNumber(std::string_view key) {
  std::vector<std::string_view> words = SplitAtBlanks(key);
  // Words are counted from 0: "DOME NAME 7" has its number at index 2, while in "DOME NAME SHORT
  // 7" the extra word moves it to index 3.
  size_t index = 2;
  if (words.size() > index && EqualIgnoringCase(words[index], "Short")) ++index;
  // An entry key too short to carry a number names no protocol.
  if (words.size() <= index) return std::nullopt;
  return std::string(words[index]);
}

}  // namespace

std::optional<std::string> FindProtocolStem(DefinitionFile& index, std::string_view protocol_name) {
  index.Rewind();
  DefinitionLine line;
  std::optional<std::string> number;
  while (index.ReadLine(&line)) {
    if (!line.IsKeyLine()) continue;
    // The search goes by value; the key needs only a capital D at its start. The first match ends
    // the search, even when its key is too short to hold a number.
    if (EqualIgnoringCase(line.m_value, protocol_name) && line.m_key.starts_with('D')) {
      number = ProtocolNumber(line.m_key);
      break;
    }
  }
  if (!number) return std::nullopt;
  // The number is joined as text, not parsed, so "7" looks for "Ini Name 7" and would not match
  // "Ini Name 07".
  const std::string name_key = "Ini Name " + *number;
  // The "Ini Name" line may stand above the entry just matched, so the second pass starts from the
  // top again.
  index.Rewind();
  while (index.ReadLine(&line)) {
    if (line.IsKeyLine() && EqualIgnoringCase(line.m_key, name_key)) return line.m_value;
  }
  return std::nullopt;
}

std::optional<std::string> FindProtocolFile(const std::string& prefix,
                                            std::string_view protocol_name, LoadFailure* failure) {
  OpenRefusal refusal = OpenRefusal::kCannotOpen;
  std::optional<DefinitionFile> index =
      DefinitionFile::Open(prefix + std::string(kIndexFileName), &refusal);
  if (!index) {
    *failure = refusal == OpenRefusal::kNotARegularFile ? LoadFailure::kIndexNotARegularFile
                                                        : LoadFailure::kIndexCannotOpen;
    return std::nullopt;
  }
  std::optional<std::string> stem = FindProtocolStem(*index, protocol_name);
  if (!stem) {
    *failure = LoadFailure::kProtocolNotInIndex;
    return std::nullopt;
  }
  return *stem + ".ini";
}

std::optional<std::string> FindProtocolFile(const std::string& prefix,
                                            std::string_view protocol_name) {
  LoadFailure ignored = LoadFailure::kNone;
  return FindProtocolFile(prefix, protocol_name, &ignored);
}

}  // namespace ptz
