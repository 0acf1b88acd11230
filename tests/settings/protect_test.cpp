// Tests of sealing and opening secrets under the user's key file.
#include "platform/settings/protect.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/settings/temp_folder.h"

namespace platform {
namespace {

using tavix_test::FileMode;
using tavix_test::ReadFileBytes;
using tavix_test::ScopedEnv;
using tavix_test::TempFolder;

// Taking a string_view keeps the full length of a std::string, so a sealed blob read back from
// disk survives its zero bytes.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Protect, RoundTripsSecretsOfEveryShape) {
  TempFolder temp;
  // The tavix folder does not exist yet, so the first Protect call has to make it along with the
  // key.
  const std::string key = temp / "tavix/protect.key";
  const std::vector<uint8_t> secrets[] = {
      {}, Bytes("p"), Bytes("hunter2\t"), {0, 0, 0, 255, 0}, std::vector<uint8_t>(4000, 0xA5)};
  for (const auto& secret : secrets) {
    std::vector<uint8_t> blob;
    std::vector<uint8_t> opened;
    ASSERT_TRUE(Protect(key, secret, &blob));
    // Holds for the empty secret too, so a sealed empty secret is never an empty blob.
    EXPECT_GT(blob.size(), secret.size());
    ASSERT_TRUE(Unprotect(key, blob, &opened));
    EXPECT_EQ(opened, secret);
  }
}

TEST(Protect, MakesAPrivateRandomKeyOnFirstUseUnderTheDataFolder) {
  TempFolder temp;
  // The calls without a key argument use ProtectKeyPath(), which follows this variable. Setting it
  // keeps the test away from the key of the user who runs it.
  ScopedEnv xdg("XDG_DATA_HOME", (temp / "data").c_str());
  EXPECT_EQ(ProtectKeyPath(), temp / "data/tavix/protect.key");
  std::vector<uint8_t> blob;
  ASSERT_TRUE(Protect(Bytes("secret"), &blob));
  const std::string key = ReadFileBytes(ProtectKeyPath());
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(FileMode(ProtectKeyPath()), 0600u);
  EXPECT_EQ(FileMode(temp / "data/tavix"), 0700u);
  // A key file widened by hand is narrowed at its next use.
  std::filesystem::permissions(ProtectKeyPath(), std::filesystem::perms(0644));
  // The key stays the same for later calls, and no temporary file is left beside it.
  std::vector<uint8_t> opened;
  ASSERT_TRUE(Protect(Bytes("more"), &blob));
  EXPECT_EQ(ReadFileBytes(ProtectKeyPath()), key);
  EXPECT_EQ(FileMode(ProtectKeyPath()), 0600u);
  ASSERT_TRUE(Unprotect(blob, &opened));
  EXPECT_EQ(opened, Bytes("more"));
  // The key file itself is the one entry expected, so any leftover would raise the count to 2.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(temp / "data/tavix")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  // The secret is not in the blob as it stands.
  const std::string sealed(blob.begin(), blob.end());
  EXPECT_EQ(sealed.find("more"), std::string::npos);
}

// Both calls use the same key file, made by the first and reused by the second, so the difference
// comes from the sealing and not from the key. Equal secrets therefore can't be recognised by
// comparing blobs.
TEST(Protect, SealingTwiceGivesDifferentBlobs) {
  TempFolder temp;
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  ASSERT_TRUE(Protect(temp / "k", Bytes("same"), &first));
  ASSERT_TRUE(Protect(temp / "k", Bytes("same"), &second));
  EXPECT_NE(first, second);
}

TEST(Unprotect, RefusesAlteredCutForeignAndStrayBlobs) {
  TempFolder temp;
  const std::string key = temp / "k";
  std::vector<uint8_t> blob;
  ASSERT_TRUE(Protect(key, Bytes("hunter2"), &blob));
  std::vector<uint8_t> opened;
  // Flipping one bit in each byte in turn shows that no part of the blob goes unchecked, whatever
  // its role in the layout.
  for (size_t i = 0; i < blob.size(); ++i) {
    std::vector<uint8_t> altered = blob;
    altered[i] ^= 0x01;
    // Filled beforehand, so finding it empty afterwards proves that a refusal clears the output.
    opened = {1};
    EXPECT_FALSE(Unprotect(key, altered, &opened)) << "byte " << i;
    EXPECT_TRUE(opened.empty());
  }
  // Runs from the empty blob up to one byte short of the whole.
  for (size_t size = 0; size < blob.size(); ++size) {
    EXPECT_FALSE(Unprotect(key, std::span(blob.data(), size), &opened)) << "cut to " << size;
  }
  std::vector<uint8_t> longer = blob;
  longer.push_back(0);
  EXPECT_FALSE(Unprotect(key, longer, &opened));
  // Another user's key (another key file) does not open it.
  std::vector<uint8_t> foreign;
  ASSERT_TRUE(Protect(temp / "other", Bytes("x"), &foreign));
  // Both key files exist by now, so these two refusals come from the wrong key and not from a
  // missing one.
  EXPECT_FALSE(Unprotect(key, foreign, &opened));
  EXPECT_FALSE(Unprotect(temp / "other", blob, &opened));
  // A plain text stored where a blob belongs.
  EXPECT_FALSE(Unprotect(key, Bytes("h\0u\0n\0t\0e\0r\0002\0\t\0"), &opened));
}

TEST(Unprotect, NeverMakesAKey) {
  TempFolder temp;
  std::vector<uint8_t> blob;
  // The blob is sound and opens with "k", which leaves the missing key file as the only reason for
  // the refusal below.
  ASSERT_TRUE(Protect(temp / "k", Bytes("x"), &blob));
  std::vector<uint8_t> opened;
  EXPECT_FALSE(Unprotect(temp / "missing", blob, &opened));
  EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
}

TEST(Protect, ADamagedOrUnreachableKeyRefusesAndIsNotReplaced) {
  TempFolder temp;
  std::ofstream(temp / "short") << "too short";
  std::filesystem::create_directory(temp / "folder");
  std::ofstream(temp / "file").close();
  // In order, a key file of 9 bytes instead of 32, a folder where the file should be, a path whose
  // parent is a regular file so that no folder can be made there, and no path at all.
  const std::string keys[] = {temp / "short", temp / "folder", temp / "file/protect.key", ""};
  for (const std::string& key : keys) {
    std::vector<uint8_t> blob{1};
    EXPECT_FALSE(Protect(key, Bytes("x"), &blob)) << key;
    EXPECT_TRUE(blob.empty());
  }
  // Writing a fresh key over a damaged one would lose whatever could still be recovered from it,
  // so the file must stay as it was.
  EXPECT_EQ(ReadFileBytes(temp / "short"), "too short");
}

TEST(Protect, ProcessesMakingTheKeyAtOnceShareOne) {
  TempFolder temp;
  const std::string key = temp / "tavix/protect.key";
  constexpr int kChildren = 6;
  pid_t children[kChildren];
  for (int c = 0; c < kChildren; ++c) {
    // The key does not exist before the children start, so several of them may try to make it at
    // the same moment.
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      std::vector<uint8_t> blob;
      bool ok = Protect(key, Bytes("child"), &blob);
      // A child's memory is not shared with the parent, so the blob travels through a file. The
      // stream is a temporary, closed at the end of this statement, which matters because _exit
      // runs no destructors. For the same reason the child's copy of `temp` leaves the shared
      // folder alone.
      std::ofstream(temp / ("blob" + std::to_string(c)), std::ios::binary)
          .write(reinterpret_cast<const char*>(blob.data()), blob.size());
      ::_exit(ok ? 0 : 1);
    }
  }
  // Waiting for every child first ensures that all the blob files are complete before they are
  // read.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < kChildren; ++c) {
    const std::string bytes = ReadFileBytes(temp / ("blob" + std::to_string(c)));
    std::vector<uint8_t> opened;
    // Only one key file remains, so a child that had sealed under a key later replaced by another
    // child's would fail here, even though its own Protect call succeeded.
    EXPECT_TRUE(Unprotect(key, Bytes(bytes), &opened)) << "child " << c;
    EXPECT_EQ(opened, Bytes("child"));
  }
}

}  // namespace
}  // namespace platform
