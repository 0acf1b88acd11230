// LocateFont over fontconfig's matching, with the answers cached per face name.
#include "platform/window/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

std::optional<FontFile> Match(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Only outline fonts can be sized to any cell height and turned.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configuration's metric aliases map "Arial" to Liberation Sans, whose advance widths
  // are Arial's, so text lays out as it did on the handheld.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  std::optional<FontFile> found;
  FcChar8* file = nullptr;
  FcBool scalable = FcFalse;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
      FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
    FontFile f;
    f.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      f.family = reinterpret_cast<const char*>(name);
    found = std::move(f);
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

std::optional<FontFile> LocateFont(std::string_view face) {
  static std::mutex mutex;
  static std::map<std::string, std::optional<FontFile>, std::less<>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(face); it != cache.end()) return it->second;
  std::optional<FontFile> found = Match(std::string(face));
  if (!found) found = Match("sans-serif");
  cache.emplace(std::string(face), found);
  return found;
}

}  // namespace platform

// fontconfig 2.14 loses a few hundred bytes once per process while it parses its
// configuration files. The leak checker of sanitizer builds reads this hook, so that loss is
// not reported against every program that draws text. The library is built without frame
// pointers, so its leaks cannot be told apart by caller: everything fontconfig allocated is
// exempt, which is why Match above frees its patterns on every path.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
