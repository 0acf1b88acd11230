// Tests of two Connect dialogs, of two processes, on one settings store: the server a dialog
// left open confirms, recorded once its login has worked, keeps what the other saved
// meanwhile, whether the two share a program or not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/core/connect_form.h"
#include "tests/app_core/history_fixture.h"

namespace app {
namespace {

// What the live view does once the recorder has accepted the login of `settings`.
HistorySave LoginWorked(platform::Registry* store, const ConnectForm& form,
                        const ConnectSettings& settings) {
  return SaveHistory(store, form.HistoryKey(), HistoryEntryOf(settings));
}

class HistoryMergeTest : public HistoryFixture {
 protected:
  // Confirms `typed` in `form`, which was opened earlier on `store`, and logs in with it.
  static HistorySave Type(ConnectForm& form, platform::Registry* store, const HistoryEntry& typed) {
    form.SetHostText(typed.host);
    form.SetPortText(typed.port);
    form.SetUserText(typed.user);
    form.SetPasswordText(typed.password);
    ConnectSettings settings;
    form.Ok(&settings);
    EXPECT_EQ(settings.host, typed.host);
    return LoginWorked(store, form, settings);
  }
};

const HistoryEntry kX{u"x.example", u"5000", u"bob", u"pw-x"};
const HistoryEntry kY{u"y.example", u"6000", u"amy", u"pw-y"};

TEST_F(HistoryMergeTest, ADialogLeftOpenKeepsWhatAnotherProcessSavedMeanwhile) {
  struct Case {
    const char* what;
    std::vector<HistoryEntry> before;
    // What the other process's dialog does, on its own store.
    std::function<void(ConnectForm&, platform::Registry*)> other;
    HistoryEntry typed;                       // what the dialog left open confirms last
    std::vector<HistoryEntry> expected;
  };
  std::vector<HistoryEntry> twenty = Servers(0, 20);
  std::vector<HistoryEntry> x_pushed_out{kY, kX};
  for (int n = 0; n < 18; ++n) x_pushed_out.push_back(Server(n));
  const Case cases[] = {
      {"a new server each",
       Servers(0, 2),
       [](ConnectForm& b, platform::Registry* store) {
         EXPECT_EQ(Type(b, store, kX), HistorySave::kSaved);
       },
       kY,
       {kY, kX, Server(0), Server(1)}},
      {"the same new server",
       Servers(0, 2),
       [](ConnectForm& b, platform::Registry* store) {
         EXPECT_EQ(Type(b, store, kX), HistorySave::kSaved);
       },
       kX,
       {kX, Server(0), Server(1)}},
      {"the other moved the oldest to the front",
       Servers(0, 3),
       [](ConnectForm& b, platform::Registry* store) {
         b.ChooseEntry(2);
         ConnectSettings settings;
         b.Ok(&settings);
         EXPECT_EQ(LoginWorked(store, b, settings), HistorySave::kSaved);
       },
       kY,
       {kY, Server(2), Server(0), Server(1)}},
      {"the other cleared the history",
       Servers(0, 3),
       [](ConnectForm& b, platform::Registry*) { b.ClearHistory(); },
       kY,
       {kY}},
      // The oldest entry, still in the open dialog's list, was dropped by the other's save
      // and does not come back.
      {"the other's save dropped the oldest", twenty,
       [](ConnectForm& b, platform::Registry* store) {
         EXPECT_EQ(Type(b, store, kX), HistorySave::kSaved);
       },
       kY, x_pushed_out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreHistory(kLiveHistoryKey, c.before);
    // Two programs each have their own connection to the same file.
    platform::Registry other_store(m_registry.Path());
    ASSERT_TRUE(other_store.IsOpen());
    ConnectForm a(ConnectMode::kLiveView, &m_registry);
    ConnectForm b(ConnectMode::kLiveView, &other_store);
    a.Open();
    b.Open();
    ASSERT_EQ(a.History(), c.before);
    c.other(b, &other_store);
    EXPECT_EQ(Type(a, &m_registry, c.typed), HistorySave::kSaved);
    EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), c.expected);
  }
}

// Waits at most `limit` for the child and gives its exit code; kills it when it overstays.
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
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child process with its own store on `path`: opens a dialog and confirms `servers` one after
// the other, each in a dialog of its own, as a user at the other program would. Exits 0 when
// every one was saved.
[[noreturn]] void ConfirmInChild(const std::string& path,
                                 const std::vector<HistoryEntry>& servers) {
  platform::Registry store(path);
  bool all_saved = store.IsOpen();
  for (const HistoryEntry& server : servers) {
    ConnectForm form(ConnectMode::kLiveView, &store);
    form.Open();
    form.SetHostText(server.host);
    form.SetPortText(server.port);
    form.SetUserText(server.user);
    form.SetPasswordText(server.password);
    ConnectSettings settings;
    form.Ok(&settings);
    all_saved = LoginWorked(&store, form, settings) == HistorySave::kSaved && all_saved;
  }
  ::_exit(all_saved ? 0 : 1);
}

TEST_F(HistoryMergeTest, AServerSavedByAnotherProgramWhileTheDialogIsOpenStays) {
  // The first save makes the password key, so the child does not race the parent for it.
  StoreHistory(kLiveHistoryKey, Servers(0, 1));
  ConnectForm a(ConnectMode::kLiveView, &m_registry);
  a.Open();
  ASSERT_EQ(a.History(), Servers(0, 1));
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) ConfirmInChild(m_registry.Path(), {kX});
  ASSERT_EQ(WaitBounded(other, std::chrono::seconds(30)), 0);
  EXPECT_EQ(Type(a, &m_registry, kY), HistorySave::kSaved);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey),
            (std::vector<HistoryEntry>{kY, kX, Server(0)}));
}

TEST_F(HistoryMergeTest, TwoProgramsSavingAtOnceLoseNoServer) {
  StoreHistory(kLiveHistoryKey, Servers(0, 1));
  constexpr int kEach = 8;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) ConfirmInChild(m_registry.Path(), Servers(100 * (c + 1), kEach));
  }
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(WaitBounded(children[c], std::chrono::seconds(60)), 0) << "child " << c;
  }

  // Every server is there once, each program's in the reverse order of its confirming, and
  // the one from before is the oldest.
  const std::vector<HistoryEntry> history = LoadHistory(&m_registry, kLiveHistoryKey);
  ASSERT_EQ(history.size(), 1u + 2 * kEach);
  EXPECT_EQ(history.back(), Server(0));
  for (int c = 0; c < 2; ++c) {
    std::vector<HistoryEntry> expected = Servers(100 * (c + 1), kEach);
    std::vector<HistoryEntry> own;
    for (const HistoryEntry& entry : history) {
      if (std::find(expected.begin(), expected.end(), entry) != expected.end()) {
        own.push_back(entry);
      }
    }
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(own, expected) << "child " << c;
  }
}

}  // namespace
}  // namespace app
