// Tests of two processes writing one settings store at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/settings/registry.h"
#include "tests/settings/temp_folder.h"

namespace platform {
namespace {

// Forks two children that write numbered batches into the same store file while the parent queries
// that file over its own read-only SQLite connection. The key is created before the forks because
// values can only be written under an existing key. Each child reports through its exit code,
// which the parent collects between reads, so reading and writing overlap. Once both are done, the
// parent checks the file's integrity and reads the last round back through a new Registry.
constexpr const char* kKey = "Software\\Velmora\\TavixV2";
constexpr int kRounds = 150;
constexpr int kBatch = 20;

// Each writer stores its round number under kBatch names ("W0_0" .. "W0_19") in one batch, so
// a reader that ever sees two different numbers among them has seen half a transaction.
[[noreturn]] void Writer(const std::string& path, int writer) {
  // Opened after the fork, so each child has its own SQLite connection; one carried across a fork
  // must not be used.
  Registry registry(path);
  bool ok = registry.IsOpen();
  for (int round = 0; ok && round < kRounds; ++round) {
    std::vector<NamedValue> batch;
    for (int i = 0; i < kBatch; ++i) {
      batch.push_back(
          {"W" + std::to_string(writer) + "_" + std::to_string(i), RegistryValue::Number(round)});
    }
    // A refused batch ends the loop through `ok` and becomes exit code 1. _exit then skips the
    // exit handlers and stream flushing that the child inherited from the test process.
    ok = registry.WriteValues(kKey, batch);
  }
  ::_exit(ok ? 0 : 1);
}

// Waits at most `limit` for the child; kills it when it overstays.
int WaitBounded(pid_t child, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    ::usleep(2000);
  }
  // Death by a signal gives -1, so a crash cannot pass for the success code 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegistryProcesses, TwoWritersNeitherFailNorCorruptNorShowHalfABatch) {
  tavix_test::TempFolder temp;
  const std::string path = temp / "tavix/registry.sqlite";
  {
    Registry setup(path);
    ASSERT_TRUE(setup.CreateKey(kKey));
  }
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    // Writer does not return, so only the parent reaches the second fork and the checks below.
    if (writers[w] == 0) Writer(path, w);
  }

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* halves = nullptr;
  // The first two characters, "W0" or "W1", group the names by writer. If W0_0 held 7 and W0_1
  // held 6, that group would have two distinct numbers and the query would return 1; whole batches
  // give 0.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM (SELECT count(DISTINCT data) AS numbers "
                               "FROM registry_values WHERE name LIKE 'W%' "
                               "GROUP BY substr(name, 1, 2)) WHERE numbers > 1",
                               -1, &halves, nullptr),
            SQLITE_OK);
  // Reads for as long as the writers write (bounded), then collects their exit codes.
  int torn = 0;
  int reads = 0;
  // -2 means not collected yet, which differs from the exit codes 0 and 1 and from the -1 of an
  // abnormal end.
  int exit_codes[2] = {-2, -2};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((exit_codes[0] == -2 || exit_codes[1] == -2) && std::chrono::steady_clock::now() < end) {
    if (sqlite3_step(halves) == SQLITE_ROW) {
      ++reads;
      torn += sqlite3_column_int(halves, 0);
    }
    // Resetting ends the read transaction, so the next step sees newer data and no read lock stays
    // behind to hold up the writers.
    sqlite3_reset(halves);
    for (int w = 0; w < 2; ++w) {
      int status = 0;
      if (exit_codes[w] == -2 && ::waitpid(writers[w], &status, WNOHANG) == writers[w]) {
        exit_codes[w] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
  }
  sqlite3_finalize(halves);
  for (int w = 0; w < 2; ++w) {
    if (exit_codes[w] == -2) exit_codes[w] = WaitBounded(writers[w], std::chrono::seconds(10));
    EXPECT_EQ(exit_codes[w], 0) << "writer " << w;
  }
  // Without a successful read, `torn` would be 0 without proving anything.
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0) << reads;

  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  Registry registry(path);
  for (const char* name : {"W0_0", "W0_19", "W1_0", "W1_19"}) {
    RegistryValue value;
    uint32_t round = 0;
    ASSERT_TRUE(registry.ReadValue(kKey, name, &value)) << name;
    ASSERT_TRUE(value.AsNumber(&round));
    EXPECT_EQ(round, static_cast<uint32_t>(kRounds - 1)) << name;
  }
}

}  // namespace
}  // namespace platform
