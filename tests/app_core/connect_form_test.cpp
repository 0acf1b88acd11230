// Tests of the Connect dialog's rules without a window: opening in both modes, choosing
// entries, the port field, the fields OK needs, OK, the entry a login that worked records,
// cancel and "Clear History".
#include "app/core/connect_form.h"

#include <gtest/gtest.h>

#include "app/core/port_filter.h"
#include "tests/app_core/history_fixture.h"

namespace app {
namespace {

// Runs the port filter alone, then ConnectForm against a registry that belongs to one test. A
// typical test seeds a history, opens the form, sets its texts and calls Ok; the outcome is read
// from the filled ConnectSettings and from LoadHistory on the same registry. Open has to come
// before the typing, since it replaces the fields with the newest entry or empties them. Confirm
// packs that sequence for tests that need a server recorded through the dialog.
TEST(PortFilter, KeepsDigitsOfTheFirstFiveCharacters) {
  struct Case {
    std::u16string typed;
    std::u16string kept;
    bool changed;
  };
  const Case cases[] = {
      {u"80a8", u"808", true},     {u"8000", u"8000", false},    {u"", u"", false},
      {u"abc", u"", true},         {u" 80 ", u"80", true},       {u"65535", u"65535", false},
      {u"123456", u"12345", true}, {u"\uFF18\uFF10", u"", true}, {u"-1", u"1", true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so a filter that leaves it unwritten fails the
    // case.
    bool changed = !c.changed;
    EXPECT_EQ(FilterPortText(c.typed, &changed), c.kept);
    EXPECT_EQ(changed, c.changed);
  }
}

class ConnectFormTest : public HistoryFixture {
 protected:
  // Confirms `typed` in a new form; with `login_worked` the launch then records the server
  // as the live view does once the recorder has accepted the login.
  ConnectSettings Confirm(ConnectMode mode, const HistoryEntry& typed, bool login_worked = true) {
    ConnectForm form(mode, &m_registry);
    form.Open();
    form.SetHostText(typed.host);
    form.SetPortText(typed.port);
    form.SetUserText(typed.user);
    form.SetPasswordText(typed.password);
    ConnectSettings settings;
    form.Ok(&settings);
    if (login_worked) SaveHistory(&m_registry, HistoryKeyOf(mode), HistoryEntryOf(settings));
    return settings;
  }
};

TEST_F(ConnectFormTest, EachModeShowsItsControlsAndUsesItsKey) {
  ConnectForm live(ConnectMode::kLiveView, &m_registry);
  live.Open();
  EXPECT_TRUE(live.ShowsSnapshotPath());
  EXPECT_FALSE(live.ShowsRecorderKind());
  EXPECT_TRUE(live.RecorderKinds().empty());
  // With no kinds to list there is nothing to select, which reads as -1.
  EXPECT_EQ(live.RecorderKindSelection(), -1);
  EXPECT_EQ(live.HistoryKey(), "Software\\Velmora\\TavixV2");

  ConnectForm playback(ConnectMode::kPlayback, &m_registry);
  playback.Open();
  EXPECT_FALSE(playback.ShowsSnapshotPath());
  EXPECT_TRUE(playback.ShowsRecorderKind());
  EXPECT_EQ(playback.RecorderKinds(), (std::vector<std::u16string>{u"DVR", u"Video Server"}));
  EXPECT_EQ(playback.RecorderKindSelection(), 0);
  EXPECT_EQ(playback.HistoryKey(), "Software\\Velmora\\TavixV2Rpb");

  // Recorded after both forms were opened, so they must be opened again to see it. Only the
  // playback form does, as each mode reads its own key.
  Confirm(ConnectMode::kPlayback, Server(5));
  live.Open();
  playback.Open();
  EXPECT_TRUE(live.History().empty());
  EXPECT_EQ(playback.History(), Servers(5, 1));
}

TEST_F(ConnectFormTest, OpeningChoosesTheNewestEntry) {
  StoreHistory(kLiveHistoryKey, Servers(0, 3));
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  EXPECT_EQ(form.History(), Servers(0, 3));
  EXPECT_EQ(form.HistorySelection(), 0);
  EXPECT_EQ(form.HostText(), u"10.0.0.0");
  EXPECT_EQ(form.PortText(), u"800");
  EXPECT_EQ(form.UserText(), u"user0");
  EXPECT_EQ(form.PasswordText(), u"secret0");

  form.ChooseEntry(2);
  EXPECT_EQ(form.HistorySelection(), 2);
  EXPECT_EQ(form.HostText(), u"10.0.0.2");
  EXPECT_EQ(form.PortText(), u"802");
  EXPECT_EQ(form.UserText(), u"user2");
  EXPECT_EQ(form.PasswordText(), u"secret2");
  form.ChooseEntry(3);
  EXPECT_EQ(form.HistorySelection(), 2) << "no such item";
}

TEST_F(ConnectFormTest, OpeningWithoutHistoryLeavesTheFieldsEmpty) {
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  // Set before Open to show that opening wipes old text even when no entry takes its place.
  form.SetUserText(u"typed before");
  form.Open();
  EXPECT_TRUE(form.History().empty());
  EXPECT_EQ(form.HistorySelection(), -1);
  EXPECT_EQ(form.HostText(), u"");
  EXPECT_EQ(form.UserText(), u"");
  EXPECT_EQ(form.PasswordText(), u"");
}

TEST_F(ConnectFormTest, AGuestFromTheHistoryComesWithoutItsPassword) {
  const HistoryEntry guest{u"dvr", u"80", u"Guest", u"stored"};
  const HistoryEntry lower{u"dvr2", u"80", u"guest", u"kept"};
  StoreHistory(kLiveHistoryKey, {guest, lower});
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  EXPECT_EQ(form.UserText(), u"Guest");
  EXPECT_EQ(form.PasswordText(), u"");
  form.ChooseEntry(1);
  EXPECT_EQ(form.PasswordText(), u"kept") << "the name compares with case";
  form.ChooseEntry(0);
  EXPECT_EQ(form.PasswordText(), u"");
}

TEST_F(ConnectFormTest, APortFromTheStoreObeysTheFieldsRule) {
  // Written straight to the store, past the form's own setter. The first five characters are
  // "80x80", and without the x they give "8080".
  WritePlainEntry(kLiveHistoryKey, 0, {u"dvr", u"80x8000000", u"u", u"p"});
  WriteCount(kLiveHistoryKey, u"1");
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  EXPECT_EQ(form.PortText(), u"8080") << "digits of the first five characters";
}

TEST_F(ConnectFormTest, TypingAPortCleansIt) {
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  // The result tells whether the filter altered the text: true for "80a8", false for "8080".
  EXPECT_TRUE(form.SetPortText(u"80a8"));
  EXPECT_EQ(form.PortText(), u"808");
  EXPECT_FALSE(form.SetPortText(u"8080"));
  EXPECT_EQ(form.PortText(), u"8080");
}

TEST_F(ConnectFormTest, OkFillsTheSettings) {
  struct Case {
    const char* what;
    HistoryEntry typed;
    std::u16string snapshot;
    ConnectSettings expected;
  };
  // Stands for settings kept from an earlier dialog. Each case starts from a copy, so the 7000
  // shows up where an empty typed port leaves the old value alone.
  ConnectSettings previous;
  previous.port = u"7000";
  // The expected values run confirmed, host, user, password, port, snapshot path, recorder kind.
  // An empty snapshot path becomes "SnapShot", and the kind is -1 throughout because live view
  // offers none.
  const Case cases[] = {
      {"all given",
       {u"dvr", u"8000", u"admin", u"pw"},
       u"Pics",
       {1, u"dvr", u"admin", u"pw", u"8000", u"Pics", -1}},
      {"empty user is Guest",
       {u"dvr", u"8000", u"", u"pw"},
       u"",
       {1, u"dvr", u"Guest", u"", u"8000", u"SnapShot", -1}},
      {"Guest has no password",
       {u"dvr", u"8000", u"Guest", u"pw"},
       u"",
       {1, u"dvr", u"Guest", u"", u"8000", u"SnapShot", -1}},
      {"empty port keeps the previous one",
       {u"dvr", u"", u"admin", u""},
       u"",
       {1, u"dvr", u"admin", u"", u"7000", u"SnapShot", -1}},
      {"empty host stays empty",
       {u"", u"1", u"admin", u"pw"},
       u"",
       {1, u"", u"admin", u"pw", u"1", u"SnapShot", -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectForm form(ConnectMode::kLiveView, &m_registry);
    form.Open();
    form.SetHostText(c.typed.host);
    form.SetPortText(c.typed.port);
    form.SetUserText(c.typed.user);
    form.SetPasswordText(c.typed.password);
    form.SetSnapshotPathText(c.snapshot);
    ConnectSettings settings = previous;
    form.Ok(&settings);
    EXPECT_EQ(settings.confirmed, c.expected.confirmed);
    EXPECT_EQ(settings.host, c.expected.host);
    EXPECT_EQ(settings.user, c.expected.user);
    EXPECT_EQ(settings.password, c.expected.password);
    EXPECT_EQ(settings.port, c.expected.port);
    EXPECT_EQ(settings.snapshot_path, c.expected.snapshot_path);
    EXPECT_EQ(settings.recorder_kind, c.expected.recorder_kind);
  }
}

TEST(ConnectFormProblem, OkNeedsAHostAndAUserName) {
  struct Case {
    const char16_t* host;
    const char16_t* user;
    FormProblem problem;
  };
  const Case cases[] = {
      {u"dvr", u"admin", FormProblem::kNone},
      {u"", u"admin", FormProblem::kEmptyHost},
      {u"dvr", u"", FormProblem::kEmptyUser},
      {u"", u"", FormProblem::kEmptyHost},   // the host is asked for first
      {u" ", u"Guest", FormProblem::kNone},  // a blank is something typed; the recorder decides
  };
  for (const Case& c : cases) {
    ConnectForm form(ConnectMode::kLiveView, nullptr);
    form.Open();
    form.SetHostText(c.host);
    form.SetUserText(c.user);
    EXPECT_EQ(form.Problem(), c.problem);
  }
}

TEST_F(ConnectFormTest, OkAloneRecordsNothing) {
  Confirm(ConnectMode::kLiveView, {u"dvr", u"8000", u"admin", u"wrong"}, false);
  Confirm(ConnectMode::kPlayback, {u"dvr", u"8001", u"admin", u"wrong"}, false);
  EXPECT_TRUE(LoadHistory(&m_registry, kLiveHistoryKey).empty());
  EXPECT_TRUE(LoadHistory(&m_registry, kPlaybackHistoryKey).empty());
}

// The history keeps what worked: the port used, "Guest" without a password.
TEST_F(ConnectFormTest, ALoginThatWorkedRecordsWhatConnectedOnceAtTheFront) {
  struct Case {
    const char* what;
    ConnectSettings settings;
    HistoryEntry recorded;
  };
  const Case cases[] = {
      {"as typed",
       {1, u"dvr", u"admin", u"pw", u"8000", u"SnapShot", -1},
       {u"dvr", u"8000", u"admin", u"pw"}},
      {"Guest without a password",
       {1, u"dvr", u"Guest", u"pw", u"80", u"SnapShot", -1},
       {u"dvr", u"80", u"Guest", u""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HistoryEntryOf(c.settings), c.recorded) << c.what;
  }
  ConnectSettings previous;
  previous.port = u"7000";
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  form.SetHostText(u"dvr");
  form.SetUserText(u"admin");
  form.Ok(&previous);
  EXPECT_EQ(HistoryEntryOf(previous), (HistoryEntry{u"dvr", u"7000", u"admin", u""}))
      << "an empty port field keeps the port that was used";

  Confirm(ConnectMode::kLiveView, {u"dvr", u"8000", u"admin", u"pw"});
  Confirm(ConnectMode::kLiveView, Server(1));
  Confirm(ConnectMode::kLiveView, {u"dvr", u"8000", u"admin", u"pw"});
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey),
            (std::vector<HistoryEntry>{{u"dvr", u"8000", u"admin", u"pw"}, Server(1)}));
  // A later attempt with a wrong password leaves the working one as it is.
  Confirm(ConnectMode::kLiveView, {u"dvr", u"8000", u"admin", u"wrong"}, false);
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey).front().password, u"pw");
}

TEST_F(ConnectFormTest, ALoginWithAnOlderEntryMovesItToTheFront) {
  StoreHistory(kPlaybackHistoryKey, Servers(0, 4));
  ConnectForm form(ConnectMode::kPlayback, &m_registry);
  form.Open();
  form.ChooseEntry(3);
  form.SelectRecorderKind(1);
  ConnectSettings settings;
  form.Ok(&settings);
  EXPECT_EQ(settings.host, Server(3).host);
  EXPECT_EQ(settings.recorder_kind, 1);
  EXPECT_EQ(LoadHistory(&m_registry, kPlaybackHistoryKey), Servers(0, 4)) << "OK alone";
  SaveHistory(&m_registry, form.HistoryKey(), HistoryEntryOf(settings));
  EXPECT_EQ(LoadHistory(&m_registry, kPlaybackHistoryKey),
            (std::vector<HistoryEntry>{Server(3), Server(0), Server(1), Server(2)}));
}

TEST_F(ConnectFormTest, RecorderKindSelection) {
  struct Case {
    ConnectMode mode;
    int select;
    int32_t kind;
  };
  // Playback has kinds 0 and 1 and opens on 0. Choosing 2 gives -1, so a bad index clears the
  // selection instead of keeping it, unlike ChooseEntry. In live view even 0 is out of range.
  const Case cases[] = {{ConnectMode::kPlayback, 1, 1},
                        {ConnectMode::kPlayback, 0, 0},
                        {ConnectMode::kPlayback, -1, -1},
                        {ConnectMode::kPlayback, 2, -1},
                        {ConnectMode::kLiveView, 0, -1}};
  for (const Case& c : cases) {
    ConnectForm form(c.mode, &m_registry);
    form.Open();
    form.SetHostText(u"dvr");
    form.SelectRecorderKind(c.select);
    ConnectSettings settings;
    form.Ok(&settings);
    EXPECT_EQ(settings.recorder_kind, c.kind) << c.select;
  }
}

TEST_F(ConnectFormTest, OkFillsTheSettingsWhenTheStoreIsUnusable) {
  // A plain file stands where the registry path needs a folder, so the store below it cannot be
  // opened.
  std::ofstream(m_temp / "file").close();
  platform::Registry unusable(m_temp / "file/tavix/registry.sqlite");
  ASSERT_FALSE(unusable.IsOpen());
  // One round with a registry that failed to open and one with none at all; the cast gives both
  // list elements the same type.
  for (platform::Registry* registry : {&unusable, static_cast<platform::Registry*>(nullptr)}) {
    ConnectForm form(ConnectMode::kPlayback, registry);
    form.Open();
    EXPECT_TRUE(form.History().empty());
    form.SetHostText(u"dvr");
    form.SetPortText(u"9000");
    form.SetUserText(u"admin");
    form.SetPasswordText(u"pw");
    form.ClearHistory();
    // ClearHistory has just emptied the password along with host and port, so it is typed again.
    // The host is left empty, and the user was not touched.
    form.SetPasswordText(u"pw");
    ConnectSettings settings;
    form.Ok(&settings);
    EXPECT_EQ(settings.confirmed, 1u);
    EXPECT_EQ(settings.host, u"");  // cleared with the host list
    EXPECT_EQ(settings.user, u"admin");
    EXPECT_EQ(settings.password, u"pw");
    EXPECT_EQ(settings.recorder_kind, 0);
  }
}

TEST_F(ConnectFormTest, CancelOnlyClearsTheConfirmation) {
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  form.SetHostText(u"dvr");
  ConnectSettings settings;
  // Preset as an earlier OK would leave it, so a Cancel that skipped the flag or wiped the host
  // would show.
  settings.confirmed = 1;
  settings.host = u"before";
  form.Cancel(&settings);
  EXPECT_EQ(settings.confirmed, 0u);
  EXPECT_EQ(settings.host, u"before");
  // The typed host must not reach the store without an OK.
  EXPECT_TRUE(LoadHistory(&m_registry, kLiveHistoryKey).empty());
}

TEST_F(ConnectFormTest, ClearHistoryEmptiesTheListsNowAndAfterReopening) {
  StoreHistory(kLiveHistoryKey, Servers(0, 3));
  ConnectForm form(ConnectMode::kLiveView, &m_registry);
  form.Open();
  ASSERT_EQ(form.History().size(), 3u);
  form.ClearHistory();
  EXPECT_TRUE(form.History().empty());
  EXPECT_EQ(form.HistorySelection(), -1);
  EXPECT_EQ(form.HostText(), u"");
  EXPECT_EQ(form.PortText(), u"");
  EXPECT_EQ(form.PasswordText(), u"");
  EXPECT_EQ(form.UserText(), u"user0") << "the user field is not part of the lists";
  form.Open();
  EXPECT_TRUE(form.History().empty());
  // The next login that works starts a new history of one entry.
  Confirm(ConnectMode::kLiveView, Server(4));
  EXPECT_EQ(LoadHistory(&m_registry, kLiveHistoryKey), Servers(4, 1));
}

}  // namespace
}  // namespace app
