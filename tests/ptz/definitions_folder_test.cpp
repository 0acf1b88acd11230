// The order in which the definitions folder is looked for, on temporary folder layouts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ptz/definitions/definitions_folder.h"

namespace {

// Checks which folder DefinitionsFolderFor picks for a given program folder, using real
// directories under a fresh root in /tmp. A table of layouts covers the choice between the folder
// beside the program and the installed one, and a second test puts a plain file where the
// preferred folder would be. Both compare path strings, so the expected path is built from the
// same root.
struct Layout {
  const char* m_name;
  bool m_beside;           // bin/PTZSetup_New exists
  bool m_installed;        // share/tavix/PTZSetup_New exists
  const char* m_expected;  // relative to the temporary root
};

// The last row differs from the others in that the expected folder does not exist: the lookup
// still returns a path to name.
constexpr Layout kLayouts[] = {
    {"build tree", true, false, "bin/PTZSetup_New"},
    {"installed tree", false, true, "share/tavix/PTZSetup_New"},
    {"both: beside the program wins", true, true, "bin/PTZSetup_New"},
    {"neither: named beside the program", false, false, "bin/PTZSetup_New"},
};

TEST(DefinitionsFolderTest, LooksBesideTheProgramThenInShareTavix) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.m_name);
    // mkdtemp overwrites the template, so each pass needs a new array.
    char pattern[] = "/tmp/tavix-definitions-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root(pattern);
    const std::filesystem::path bin = root / "bin";
    std::filesystem::create_directories(bin);
    if (layout.m_beside) std::filesystem::create_directories(bin / "PTZSetup_New");
    if (layout.m_installed) std::filesystem::create_directories(root / "share/tavix/PTZSetup_New");

    EXPECT_EQ(ptz::DefinitionsFolderFor(bin.string()), (root / layout.m_expected).string());
    std::filesystem::remove_all(root);
  }
}

TEST(DefinitionsFolderTest, AFileOfThatNameIsNotAFolder) {
  char pattern[] = "/tmp/tavix-definitions-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path root(pattern);
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "share/tavix/PTZSetup_New");
  // An empty regular file takes the preferred name. A lookup that only asked whether the path
  // exists would stop here instead of going on to share/tavix.
  FILE* file = std::fopen((root / "bin/PTZSetup_New").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);

  EXPECT_EQ(ptz::DefinitionsFolderFor((root / "bin").string()),
            (root / "share/tavix/PTZSetup_New").string());
  std::filesystem::remove_all(root);
}

}  // namespace
