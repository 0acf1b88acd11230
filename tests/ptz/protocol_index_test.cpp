// Finding a protocol's definition file through "Info.ini", and loads that fail before reading.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ptz/definitions/protocol_index.h"
#include "ptz/definitions/protocol_loader.h"
#include "tests/ptz/definition_fixture.h"

namespace {

constexpr const char* kIndex =
    "[DOME LIST]\n"
    "DOME NAME 3=PELCO-D\n"
    "DOME NAME SHORT 3=PLD\n"
    "Ini Name 3=PelcoD\n"
    "\n"
    "note without a value\n"
    "DOME NAME 7=PELCOP\n"
    "DOME NAME SHORT 7=PD\n"
    "Ini Name 7=PelcoP\n"
    "XDOME 9=ORPHAN\n"
    "DOME NAME 8=NOFILE\n"
    "DOME NAME=NONUMBER\n"
    "DOME NAME SHORT=SHORTNONUMBER\n";

struct IndexCase {
  const char* m_protocol;
  std::optional<std::string> m_file;
};

TEST(FindProtocolFile, MapsProtocolNamesThroughTheirNumber) {
  ptz_test::TempFolder folder;
  folder.Write("Info.ini", kIndex);
  const IndexCase cases[] = {
      {"PELCO-D", "PelcoD.ini"},
      {"pelco-d", "PelcoD.ini"},
      {"PLD", "PelcoD.ini"},
      {"PD", "PelcoP.ini"},        // DOME NAME SHORT 7: the fourth word is the number
      {"PelcoP", "PelcoP.ini"},    // DOME NAME 7=PELCOP, compared ignoring case
      {"ORPHAN", std::nullopt},    // the key must begin with D
      {"NOFILE", std::nullopt},    // no "Ini Name 8" line
      {"NONUMBER", std::nullopt},  // a key too short to carry a number
      {"SHORTNONUMBER", std::nullopt},
      {"PELCO", std::nullopt},  // names compare whole
      {"", std::nullopt},
  };
  for (const IndexCase& c : cases) {
    EXPECT_EQ(ptz::FindProtocolFile(folder.Path() + "/", c.m_protocol), c.m_file) << c.m_protocol;
  }
}

TEST(FindProtocolFile, TheIniNameValueKeepsItsCase) {
  ptz_test::TempFolder folder;
  folder.Write("Info.ini", "DOME NAME 7=PELCOP\nIni Name 7=PelcoP\n");
  folder.Write("PelcoP.ini", "[Is SUPPLE]\nPAN=1\n");
  std::unique_ptr<ptz::PtzProtocol> loaded = ptz::LoadPtzProtocol(folder.Path(), "PelcoP", 1, 0, 1);
  EXPECT_EQ(loaded->m_loadFailed, 0u);
  EXPECT_EQ(loaded->m_path, folder.Path() + "/PelcoP.ini");
  EXPECT_EQ(loaded->Flag(ptz::Support::kPan), 1);

  // Written in capitals the key loses the exception, so its value is upper-cased as well and
  // names a file that does not exist on a case-sensitive file system.
  folder.Write("Info.ini", "DOME NAME 7=PELCOP\nINI NAME 7=PelcoP\n");
  loaded = ptz::LoadPtzProtocol(folder.Path(), "PelcoP", 1, 0, 1);
  EXPECT_EQ(loaded->m_loadFailed, 1u);
  EXPECT_EQ(loaded->m_path, folder.Path() + "/PELCOP.ini");
}

struct FailureCase {
  const char* m_name;
  const char* m_index;  // null: no index file
  const char* m_protocol;
  bool m_writeDefinition;
  ptz::LoadFailure m_failure;
};

TEST(LoadPtzProtocol, AFailedLookupOrOpenSetsTheLoadFailedFlag) {
  using ptz::LoadFailure;
  const FailureCase cases[] = {
      {"missing index", nullptr, "TEST", true, LoadFailure::kIndexCannotOpen},
      {"protocol not in the index", "DOME NAME 1=OTHER\nIni Name 1=Test\n", "TEST", true,
       LoadFailure::kProtocolNotInIndex},
      {"Ini Name key missing", "DOME NAME 1=TEST\nIni Name 2=Test\n", "TEST", true,
       LoadFailure::kProtocolNotInIndex},
      {"definition file missing", "DOME NAME 1=TEST\nIni Name 1=Test\n", "TEST", false,
       LoadFailure::kDefinitionCannotOpen},
  };
  for (const FailureCase& c : cases) {
    ptz_test::TempFolder folder;
    if (c.m_index != nullptr) folder.Write("Info.ini", c.m_index);
    if (c.m_writeDefinition) folder.Write("Test.ini", ptz_test::CommonSections());
    std::unique_ptr<ptz::PtzProtocol> loaded =
        ptz::LoadPtzProtocol(folder.Path(), c.m_protocol, 1, 0, 1);
    EXPECT_EQ(loaded->m_loadFailed, 1u) << c.m_name;
    EXPECT_EQ(loaded->m_loadFailure, c.m_failure) << c.m_name;
    // Nothing was read, and the record is still usable as a refusal.
    EXPECT_EQ(loaded->m_addressCount, 0) << c.m_name;
    EXPECT_EQ(loaded->Flag(ptz::Support::kPan), 0) << c.m_name;
    EXPECT_EQ(loaded->m_commandInterval, 50u) << c.m_name;
  }
}

TEST(LoadPtzProtocol, PathsLongerThan79CharactersLoad) {
  ptz_test::TempFolder folder;
  const std::string deep = std::string(120, 'd') + "/" + std::string(100, 'e');
  folder.Write(deep + "/Info.ini", "DOME NAME 1=TEST\nIni Name 1=" + std::string(60, 'n') + "\n");
  folder.Write(deep + "/" + std::string(60, 'n') + ".ini", ptz_test::CommonSections());
  std::unique_ptr<ptz::PtzProtocol> loaded =
      ptz::LoadPtzProtocol(folder.Path() + "/" + deep, "TEST", 1, 0, 1);
  EXPECT_EQ(loaded->m_loadFailed, 0u);
  EXPECT_GT(loaded->m_path.size(), 300u);
  EXPECT_EQ(loaded->m_addressCount, 16);
}

}  // namespace
