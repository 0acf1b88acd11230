// Device paths mapped onto the device root, the root's sources, and whole-file writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/device_files.h"
#include "platform/files/device_path.h"
#include "platform/files/file_io.h"
#include "temp_root.h"

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The name is kept as a pointer, not copied, so it must outlive this object; string literals do.
  // A null value unsets the variable, while "" sets it to an empty string, and the tests below
  // need both states.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      // Copied into a string before the change, since a later setenv or unsetenv may invalidate
      // what getenv returned.
      m_old = old;
      m_had = true;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // m_had tells a variable that was unset from one that was set but empty; m_old is "" in both
    // cases.
    if (m_had) {
      setenv(m_name, m_old.c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

// Climbs the precedence from the bottom, one source at a time. HOME is replaced first and so
// restored last, and each inner scope puts TAVIX_DEVICE_ROOT back before the next value is tried.
TEST(DeviceRoot, SetterWinsThenEnvironmentThenHome) {
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv root("TAVIX_DEVICE_ROOT", nullptr);
    EXPECT_EQ(platform::DeviceRoot(), "/home/someone");
  }
  {
    // An empty variable counts as unset: the root falls through to HOME instead of becoming "".
    ScopedEnv root("TAVIX_DEVICE_ROOT", "");
    EXPECT_EQ(platform::DeviceRoot(), "/home/someone");
  }
  ScopedEnv root("TAVIX_DEVICE_ROOT", "/srv/device");
  EXPECT_EQ(platform::DeviceRoot(), "/srv/device");
  platform::SetDeviceRoot("/media/card");
  EXPECT_EQ(platform::DeviceRoot(), "/media/card");
  // An empty root drops the override, which uncovers the environment again. It also keeps the
  // setting, which outlasts this test, from reaching later ones.
  platform::SetDeviceRoot({});
  EXPECT_EQ(platform::DeviceRoot(), "/srv/device");
}

TEST(HostPath, BackslashesBecomeFoldersUnderTheRoot) {
  struct Case {
    const char* root;
    // A std::string, not a char pointer, so that the case with an embedded NUL keeps all its 10
    // bytes.
    std::string device;
    const char* host;
  };
  // Parts are resolved one by one: "\a\.\b\..\c" takes a, skips the dot, takes b, drops it again
  // at "..", then takes c, giving a/c. A ".." with nothing left to drop is ignored. An empty
  // device path means the root itself, whereas an empty result means the path was refused, as with
  // the NUL.
  const Case cases[] = {
      {"/dev-root", "\\SnapShot\\20070131235959042.jpg",
       "/dev-root/SnapShot/20070131235959042.jpg"},
      {"/dev-root", "\\My Pictures\\Cam 1", "/dev-root/My Pictures/Cam 1"},
      {"/dev-root/", "\\SnapShot", "/dev-root/SnapShot"},
      {"/", "\\SnapShot\\a.jpg", "/SnapShot/a.jpg"},
      {"/dev-root", "\\\\SnapShot\\\\\\a.jpg", "/dev-root/SnapShot/a.jpg"},  // doubled separators
      {"/dev-root", "SnapShot/a.jpg", "/dev-root/SnapShot/a.jpg"},           // slashes, relative
      {"/dev-root", "\\a\\.\\b\\..\\c", "/dev-root/a/c"},
      {"/dev-root", "\\..\\..\\etc\\passwd", "/dev-root/etc/passwd"},  // nothing above the root
      {"/dev-root", "\\", "/dev-root"},
      {"/dev-root", "", "/dev-root"},
      {"/dev-root", std::string("\\Snap\0Shot", 10), ""},
  };
  for (const Case& c : cases) {
    platform::SetDeviceRoot(c.root);
    EXPECT_EQ(platform::HostPath(c.device), c.host) << c.device;
  }
  platform::SetDeviceRoot({});
}

TEST(FileIo, CreateFoldersMakesEveryMissingLevel) {
  snapshottest::TempDeviceRoot root;
  ASSERT_FALSE(root.path().empty());
  EXPECT_TRUE(platform::CreateFolders(root.path() + "/a/b/c"));
  EXPECT_EQ(snapshottest::ListFolder(root.path() + "/a/b"), std::vector<std::string>{"c"});
  EXPECT_TRUE(platform::CreateFolders(root.path() + "/a/b/c"));  // exists already
  // A trailing slash adds no further level to make.
  EXPECT_TRUE(platform::CreateFolders(root.path() + "/a/"));
  // A file where a folder should be.
  ASSERT_TRUE(platform::WriteWholeFile(root.path() + "/file", "x", 1));
  // Existing is not enough: the last part has to be a folder, or the call fails.
  EXPECT_FALSE(platform::CreateFolders(root.path() + "/file"));
  EXPECT_FALSE(platform::CreateFolders(root.path() + "/file/below"));
  EXPECT_FALSE(platform::CreateFolders(""));
}

TEST(FileIo, WriteWholeFileReplacesAndLeavesNothingBehindOnFailure) {
  snapshottest::TempDeviceRoot root;
  const std::string path = root.path() + "/picture.jpg";
  ASSERT_TRUE(platform::WriteWholeFile(path, "first content", 13));
  // Shorter than the first content on purpose: overwriting in place without truncating would leave
  // "secondcontent".
  ASSERT_TRUE(platform::WriteWholeFile(path, "second", 6));
  EXPECT_EQ(snapshottest::ReadFile(path), "second");
  // Null data is fine when the size is 0 and gives an empty file; with size 3, further down, it is
  // refused.
  EXPECT_TRUE(platform::WriteWholeFile(root.path() + "/empty", nullptr, 0));
  EXPECT_EQ(snapshottest::ListFolder(root.path()),
            (std::vector<std::string>{"empty", "picture.jpg"}));

  // A folder of that name cannot be replaced; no partial file stays.
  ASSERT_EQ(mkdir((root.path() + "/taken").c_str(), 0777), 0);
  EXPECT_FALSE(platform::WriteWholeFile(root.path() + "/taken", "abc", 3));
  EXPECT_FALSE(platform::WriteWholeFile(root.path() + "/missing/x.jpg", "abc", 3));
  EXPECT_FALSE(platform::WriteWholeFile(root.path() + "/null", nullptr, 3));
  // The exact listing also shows that no temporary file is left beside the target, and that
  // neither "missing" nor "null" was created.
  EXPECT_EQ(snapshottest::ListFolder(root.path()),
            (std::vector<std::string>{"empty", "picture.jpg", "taken"}));
  EXPECT_TRUE(snapshottest::ListFolder(root.path() + "/taken").empty());
}

// Surveillance pictures are the user's alone, whatever the umask lets through.
TEST(FileIo, PicturesAndTheirFoldersAreTheUsersAlone) {
  snapshottest::TempDeviceRoot root;
  // With the umask cleared, the modes seen below are the ones the code asked for; a umask of 077
  // would turn even 0777 into 0700 and hide a mode that is too wide.
  const mode_t before = umask(0);
  const bool made = platform::CreateFolders(root.path() + "/shots/day");
  const bool written = platform::WriteWholeFile(root.path() + "/shots/day/a.jpg", "x", 1);
  // Restored before the first ASSERT, because a failing ASSERT returns from the test and would
  // leave the whole process with a umask of 0.
  umask(before);
  ASSERT_TRUE(made);
  ASSERT_TRUE(written);
  struct stat info {};
  for (const char* folder : {"/shots", "/shots/day"}) {
    ASSERT_EQ(stat((root.path() + folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  ASSERT_EQ(stat((root.path() + "/shots/day/a.jpg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DeviceFiles, FoldersAndFilesAreMadeUnderTheRootAndAreTheUsersAlone) {
  snapshottest::TempDeviceRoot root;
  const mode_t before = umask(0);
  const bool made = platform::CreateDeviceFolders("\\shots\\day");
  const bool written = platform::WriteDeviceFile("\\shots\\day\\a.jpg", "first", 5);
  // Resolves to the same file as the line above: shots, day, back out of day, day again, a.jpg. So
  // this is a replacement, and the listing below must show a single entry.
  const bool replaced = platform::WriteDeviceFile("shots/./day/../day/a.jpg", "second", 6);
  umask(before);
  ASSERT_TRUE(made);
  ASSERT_TRUE(written);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(snapshottest::ReadFile(root.path() + "/shots/day/a.jpg"), "second");
  EXPECT_EQ(snapshottest::ListFolder(root.path() + "/shots/day"),
            std::vector<std::string>{"a.jpg"});
  struct stat info {};
  for (const char* folder : {"/shots", "/shots/day"}) {
    ASSERT_EQ(stat((root.path() + folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  ASSERT_EQ(stat((root.path() + "/shots/day/a.jpg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(platform::CreateDeviceFolders("\\shots\\day"));  // exists already
}

TEST(DeviceFiles, WhatIsNoFolderOrNoFileIsRefusedAndNothingStays) {
  snapshottest::TempDeviceRoot root;
  // Target of both links below; anything that turns up in it was written through a link.
  snapshottest::ScratchFolder outside;
  ASSERT_TRUE(platform::CreateDeviceFolders("\\shots\\taken"));
  ASSERT_TRUE(platform::WriteDeviceFile("\\file", "x", 1));
  // The link leads to a real, writable folder, so following it would succeed; only refusing the
  // link itself makes the calls below fail.
  ASSERT_EQ(symlink(outside.path().c_str(), (root.path() + "/shots/away").c_str()), 0);
  ASSERT_EQ(
      symlink((outside.path() + "/new.jpg").c_str(), (root.path() + "/shots/dangling.jpg").c_str()),
      0);
  using namespace std::string_view_literals;
  struct Case {
    // A view carries its length, so "\a\0b"sv arrives as four bytes instead of ending at the NUL.
    std::string_view path;
    const void* data;
    size_t size;
  };
  const Case cases[] = {
      {"\\shots\\taken", "abc", 3},         // a folder of that name
      {"\\missing\\x.jpg", "abc", 3},       // no such folder; it is not made
      {"\\file\\x.jpg", "abc", 3},          // a file where a folder goes
      {"\\shots\\away\\x.jpg", "abc", 3},   // a link on the way
      {"\\shots\\dangling.jpg", "abc", 3},  // a link at the name, pointing nowhere yet
      {"\\shots\\null.jpg", nullptr, 3},
      {"\\", "abc", 3},  // the root itself names no file
      {"\\a\0b"sv, "abc", 3},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(platform::WriteDeviceFile(c.path, c.data, c.size)) << c.path;
  }
  EXPECT_FALSE(platform::CreateDeviceFolders("\\file"));
  EXPECT_FALSE(platform::CreateDeviceFolders("\\file\\below"));
  // The folder behind the link exists, yet the call fails: a link does not pass for a folder, not
  // even as the last part.
  EXPECT_FALSE(platform::CreateDeviceFolders("\\shots\\away"));
  EXPECT_FALSE(platform::CreateDeviceFolders("\\shots\\away\\deeper"));
  EXPECT_FALSE(platform::CreateDeviceFolders("\\a\0b"sv));
  // The links are still there under their own names, so they were neither replaced nor removed,
  // and null.jpg never appeared.
  EXPECT_EQ(snapshottest::ListFolder(root.path() + "/shots"),
            (std::vector<std::string>{"away", "dangling.jpg", "taken"}));
  EXPECT_TRUE(snapshottest::ListFolder(root.path() + "/shots/taken").empty());
  // Catches new.jpg, which a create that followed the dangling link would have made here, as well
  // as x.jpg and "deeper" by way of "away".
  EXPECT_TRUE(snapshottest::ListFolder(outside.path()).empty());
}

}  // namespace
