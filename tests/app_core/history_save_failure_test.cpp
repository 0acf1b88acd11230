// Tests of recording a server on a store that refuses the history: a damaged file, a
// read-only file or folder, and a store another process keeps locked. OK fills the settings,
// the save once the login has worked reports the failure, and the stored history is left as
// it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/core/connect_form.h"
#include "tests/app_core/history_fixture.h"
#include "tests/settings/enforced_file_modes.h"

namespace app {
namespace {

using std::chrono::milliseconds;

class HistorySaveFailureTest : public HistoryFixture {};

// How long the dialog's store waits for a lock another process holds before it gives up.
constexpr milliseconds kShortLockWait{200};

const HistoryEntry kTyped{u"y.example", u"6000", u"amy", u"pw-y"};

TEST_F(HistorySaveFailureTest, ASaveOnAStoreThatRefusesTheHistoryReportsItAndKeepsTheSettings) {
  // Records the confirmed server; a case may wrap it, to hold a lock around it.
  using Ok = std::function<HistorySave()>;
  struct Case {
    const char* what;
    std::function<void(const std::string& folder, const std::string& file)> spoil;
    std::function<void(const std::string& folder, const std::string& file)> mend;
    std::function<HistorySave(const std::string& file, const Ok& ok)> around;
    std::vector<HistoryEntry> shown;  // what the dialog shows when it opens
  };
  const auto no_change = [](const std::string&, const std::string&) {};
  const auto plainly = [](const std::string&, const Ok& ok) { return ok(); };
  const std::string garbage(4096, 'x');
  const Case cases[] = {
      {"a file that is no store",
       [&](const std::string&, const std::string& file) { std::ofstream(file) << garbage; },
       no_change,
       plainly,
       {}},
      {"a read-only file",
       [](const std::string&, const std::string& file) { ::chmod(file.c_str(), 0400); },
       [](const std::string&, const std::string& file) { ::chmod(file.c_str(), 0600); }, plainly,
       Servers(0, 1)},
      // The file could be written, but not the journal beside it that makes a write atomic.
      {"a read-only folder",
       [](const std::string& folder, const std::string&) { ::chmod(folder.c_str(), 0500); },
       [](const std::string& folder, const std::string&) { ::chmod(folder.c_str(), 0700); },
       plainly, Servers(0, 1)},
      {"a store another process keeps locked", no_change, no_change,
       [](const std::string& file, const Ok& ok) {
         platform::Registry holder(file);
         HistorySave saved = HistorySave::kSaved;
         EXPECT_TRUE(holder.Transact([&] {
           saved = ok();
           return true;
         }));
         return saved;
       },
       Servers(0, 1)},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = m_temp / ("case" + std::to_string(number++));
    const std::string file = folder + "/registry.sqlite";
    {
      platform::Registry store(file);
      ASSERT_EQ(SaveHistory(&store, kLiveHistoryKey, Server(0)), HistorySave::kSaved);
    }
    tavix_test::EnforcedFileModes modes;
    ASSERT_TRUE(modes.Active());
    c.spoil(folder, file);
    const std::string spoiled_bytes = tavix_test::ReadFileBytes(file);

    platform::Registry store(file, kShortLockWait);
    ConnectForm form(ConnectMode::kLiveView, &store);
    form.Open();
    EXPECT_EQ(form.History(), c.shown);
    form.SetHostText(kTyped.host);
    form.SetPortText(kTyped.port);
    form.SetUserText(kTyped.user);
    form.SetPasswordText(kTyped.password);
    form.SetSnapshotPathText(u"Pics");
    ConnectSettings settings;
    form.Ok(&settings);
    EXPECT_EQ(
        c.around(file,
                 [&] { return SaveHistory(&store, form.HistoryKey(), HistoryEntryOf(settings)); }),
        HistorySave::kFailed);

    // Nothing the user typed is lost: the connection goes ahead with it.
    EXPECT_EQ(settings.confirmed, 1u);
    EXPECT_EQ(settings.host, kTyped.host);
    EXPECT_EQ(settings.port, kTyped.port);
    EXPECT_EQ(settings.user, kTyped.user);
    EXPECT_EQ(settings.password, kTyped.password);
    EXPECT_EQ(settings.snapshot_path, u"Pics");
    // The store is as it was: a damaged file is not overwritten, a history not half written.
    EXPECT_EQ(tavix_test::ReadFileBytes(file), spoiled_bytes);
    c.mend(folder, file);
    platform::Registry mended(file);
    EXPECT_EQ(LoadHistory(&mended, kLiveHistoryKey), c.shown);
  }
}

TEST_F(HistorySaveFailureTest, ASaveAfterTheOtherProcessLetGoSaves) {
  // A save that gave up on a lock leaves the store usable: the next login that works is
  // recorded.
  platform::Registry holder(m_registry.Path());
  platform::Registry store(m_registry.Path(), kShortLockWait);
  ConnectForm form(ConnectMode::kLiveView, &store);
  form.Open();
  form.SetHostText(kTyped.host);
  ConnectSettings settings;
  form.Ok(&settings);
  const auto save = [&] {
    return SaveHistory(&store, form.HistoryKey(), HistoryEntryOf(settings));
  };
  HistorySave while_locked = HistorySave::kSaved;
  ASSERT_TRUE(holder.Transact([&] {
    while_locked = save();
    return true;
  }));
  EXPECT_EQ(while_locked, HistorySave::kFailed);
  EXPECT_EQ(save(), HistorySave::kSaved);
  // What connected: an empty user name is "Guest", without a password.
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey),
            (std::vector<HistoryEntry>{{kTyped.host, u"", u"Guest", u""}}));
}

}  // namespace
}  // namespace app
