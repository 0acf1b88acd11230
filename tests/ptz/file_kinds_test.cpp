// Index and definition files that are not regular files, or hold no definition at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "ptz/definitions/protocol_loader.h"
#include "tests/ptz/definition_fixture.h"

namespace ptz {
// Failures print by name in test messages.
void PrintTo(LoadFailure failure, std::ostream* out) {
  constexpr const char* kNames[] = {"kNone",
                                    "kIndexCannotOpen",
                                    "kIndexNotARegularFile",
                                    "kProtocolNotInIndex",
                                    "kDefinitionCannotOpen",
                                    "kDefinitionNotARegularFile",
                                    "kDefinitionHasNoSections"};
  const auto index = static_cast<size_t>(failure);
  *out << (index < std::size(kNames) ? kNames[index] : "?");
}
}  // namespace ptz

namespace {

using ptz::LoadFailure;

enum class Kind {
  kGood,
  kEmpty,
  kGarbage,  // bytes of another program's file: no section the loader reads
  kFolder,
  kFifo,
  kLinkToGood,
  kLinkToDevice,
};

struct KindCase {
  const char* m_name;
  Kind m_kind;
  LoadFailure m_asIndex;
  LoadFailure m_asDefinition;
};

constexpr KindCase kCases[] = {
    {"regular file", Kind::kGood, LoadFailure::kNone, LoadFailure::kNone},
    {"empty file", Kind::kEmpty, LoadFailure::kProtocolNotInIndex,
     LoadFailure::kDefinitionHasNoSections},
    {"garbage", Kind::kGarbage, LoadFailure::kProtocolNotInIndex,
     LoadFailure::kDefinitionHasNoSections},
    {"folder", Kind::kFolder, LoadFailure::kIndexNotARegularFile,
     LoadFailure::kDefinitionNotARegularFile},
    {"FIFO", Kind::kFifo, LoadFailure::kIndexNotARegularFile,
     LoadFailure::kDefinitionNotARegularFile},
    {"link to a regular file", Kind::kLinkToGood, LoadFailure::kNone, LoadFailure::kNone},
    {"link to a device", Kind::kLinkToDevice, LoadFailure::kIndexNotARegularFile,
     LoadFailure::kDefinitionNotARegularFile},
};

const std::string kGarbage = std::string("GIF89a\x01\x00\xff\x00 =\x80\n", 14) +
                             "\n[Not A Section]\nZOOM=1\nCmd No=1\nDOME NAME 2=OTHER\n";

std::string GoodDefinition() {
  return ptz_test::CommonSections() + "[Home]\nCmd No=1\nCMD 1=1\nCMD 1_1=AA\n";
}

// Puts a file of `kind` at `name` in `folder`; `good` is what a regular file holds.
void Make(const ptz_test::TempFolder& folder, const std::string& name, Kind kind,
          const std::string& good) {
  const std::string path = folder.Path() + "/" + name;
  switch (kind) {
    case Kind::kGood:
      folder.Write(name, good);
      break;
    case Kind::kEmpty:
      folder.Write(name, "");
      break;
    case Kind::kGarbage:
      folder.Write(name, kGarbage);
      break;
    case Kind::kFolder:
      std::filesystem::create_directory(path);
      folder.Write(name + "/inside.ini", good);
      break;
    case Kind::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Kind::kLinkToGood:
      folder.Write("target/" + name, good);
      std::filesystem::create_symlink("target/" + name, path);
      break;
    case Kind::kLinkToDevice:
      std::filesystem::create_symlink("/dev/null", path);
      break;
  }
}

// Loads protocol "TEST" on another thread and waits at most a few seconds for it. A loader that
// blocks on a FIFO is released by opening the FIFO for writing, so the thread always ends.
std::unique_ptr<ptz::PtzProtocol> LoadWithin(const ptz_test::TempFolder& folder,
                                             const std::string& fifo, bool* in_time) {
  auto loading = std::async(std::launch::async, [&folder] {
    return ptz::LoadPtzProtocol(folder.Path(), "TEST", 1, 0, 1);
  });
  *in_time = loading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!*in_time) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  return loading.get();
}

TEST(LoadPtzProtocol, OnlyRegularFilesWithSectionsLoadAsIndexOrDefinition) {
  for (const KindCase& c : kCases) {
    for (const bool index : {true, false}) {
      SCOPED_TRACE(std::string(c.m_name) + (index ? " as the index" : " as the definition"));
      ptz_test::TempFolder folder;
      const std::string name = index ? "Info.ini" : "Test.ini";
      if (index) {
        Make(folder, name, c.m_kind, std::string(ptz_test::kTestIndex));
        folder.Write("Test.ini", GoodDefinition());
      } else {
        folder.Write("Info.ini", ptz_test::kTestIndex);
        Make(folder, name, c.m_kind, GoodDefinition());
      }
      bool in_time = false;
      std::unique_ptr<ptz::PtzProtocol> loaded =
          LoadWithin(folder, folder.Path() + "/" + name, &in_time);
      EXPECT_TRUE(in_time) << "the load waited on the file";
      const LoadFailure expected = index ? c.m_asIndex : c.m_asDefinition;
      EXPECT_EQ(loaded->m_loadFailure, expected);
      EXPECT_EQ(loaded->m_loadFailed, expected == LoadFailure::kNone ? 0u : 1u);
      if (expected == LoadFailure::kNone) {
        EXPECT_EQ(loaded->m_addressCount, 16);
        EXPECT_EQ(loaded->m_home.m_count, 1);
      } else {
        // Nothing of the folder's other files was read into the refused record.
        EXPECT_EQ(loaded->m_addressCount, 0);
        EXPECT_EQ(loaded->m_home.m_count, 0);
      }
    }
  }
}

TEST(LoadPtzProtocol, AnyOneSectionMakesAFileADefinition) {
  // Missing sections are normal: a file with a single one of them still loads.
  for (const char* text : {"[Is SUPPLE]\n", "[CHECKSUM]\nSel=0\n", "[addr]\nNo=1\n"}) {
    std::unique_ptr<ptz::PtzProtocol> loaded = ptz_test::LoadDefinitionText(text);
    EXPECT_EQ(loaded->m_loadFailed, 0u) << text;
    EXPECT_EQ(loaded->m_loadFailure, LoadFailure::kNone) << text;
  }
  // A command section alone is read only under its support flag, so without "[Is SUPPLE]" the
  // file has none of the sections that were looked for.
  std::unique_ptr<ptz::PtzProtocol> loaded =
      ptz_test::LoadDefinitionText("[Home]\nCmd No=1\nCMD 1=1\nCMD 1_1=AA\n");
  EXPECT_EQ(loaded->m_loadFailure, LoadFailure::kDefinitionHasNoSections);
  EXPECT_EQ(loaded->m_home.m_count, 0);
}

}  // namespace
