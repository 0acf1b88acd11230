// The Connect dialog over the user's settings store: fields from the history, the Guest rule,
// OK and "Clear History" writing the store, no password in the clear, and the "Live View"
// launch that runs it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/core/server_history.h"
#include "app/qt/connect_dialog.h"
#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/ppctavix_app.h"
#include "media/snapshot/snapshot_file.h"
#include "platform/settings/registry.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"
#include "tests/settings/temp_folder.h"

namespace {

using app::ConnectDialog;
using app::ConnectMode;
using app::HistoryEntry;

// Every window test of this program keeps its settings and password key in a folder of its
// own, removed at the end, so that no run reads or writes the user's real history.
class PrivateFolders final : public ::testing::Environment {
 public:
  // Runs once before the first test. Both variables are set only when the folder exists, so a
  // failed mkdtemp leaves the environment untouched and Ready() false.
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char folder[] = "/tmp/tavix-gui-XXXXXX";
    if (!::mkdtemp(folder)) return;
    m_folder = folder;
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
  }
  void TearDown() override {
    // An empty path makes QDir stand for the working directory, so without this check a failed
    // SetUp would end in the removal of that directory's contents.
    if (!m_folder.empty()) QDir(QString::fromStdString(m_folder)).removeRecursively();
  }
  bool Ready() const { return !m_folder.empty(); }

 private:
  std::string m_folder;
};

// Initialised before main runs, because gtest only honours environments registered before
// RUN_ALL_TESTS. The cast gives back the concrete type, which the fixture needs to call Ready().
PrivateFolders* const kPrivateFolders = static_cast<PrivateFolders*>(
    ::testing::AddGlobalTestEnvironment(new PrivateFolders));  // gtest owns it

// Each test starts from empty histories in both modes.
class ConnectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body. Checked first, it also keeps the
    // deletions below from reaching any store outside the private folder.
    ASSERT_TRUE(kPrivateFolders->Ready());
    gui_test::EnsureApplication();
    platform::Registry registry;
    ASSERT_TRUE(registry.IsOpen());
    registry.DeleteKey(app::kLiveHistoryKey);
    registry.DeleteKey(app::kPlaybackHistoryKey);
  }

  static std::vector<HistoryEntry> Stored(const char* key = app::kLiveHistoryKey) {
    platform::Registry registry;
    return app::LoadHistory(&registry, key);
  }
  // Stores `entries`, newest first.
  static void Store(const std::vector<HistoryEntry>& entries,
                    const char* key = app::kLiveHistoryKey) {
    platform::Registry registry;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      ASSERT_EQ(app::SaveHistory(&registry, key, *it), app::HistorySave::kSaved);
    }
  }
};

// The dialog's widgets carry their numeric control id, written in decimal, as object name. The
// type is part of the lookup, so an id asked for with the wrong widget class is not found.
template <typename Widget>
Widget& Find(QDialog& dialog, int id) {
  Widget* widget = dialog.findChild<Widget*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return *widget;
}

QStringList Items(QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items.append(box.itemText(i));
  return items;
}

// Types into the dialog's fields the way a user does: through the edit widgets.
void Type(ConnectDialog& dialog, const QString& host, const QString& port, const QString& user,
          const QString& password) {
  Find<QComboBox>(dialog, ConnectDialog::kHost).lineEdit()->setText(host);
  Find<QComboBox>(dialog, ConnectDialog::kPort).lineEdit()->setText(port);
  Find<QLineEdit>(dialog, ConnectDialog::kUser).setText(user);
  Find<QLineEdit>(dialog, ConnectDialog::kPassword).setText(password);
}

void Confirm(const QString& host, const QString& port, const QString& user, const QString& password,
             app::ConnectSettings* settings) {
  // A new dialog for each call, so its fields and lists start from the history left by the
  // previous one. It works on the caller's settings, which therefore carry over from call to call.
  ConnectDialog dialog(ConnectMode::kLiveView, *settings);
  Type(dialog, host, port, user, password);
  // click() runs the connected slots before it returns, so the result can be checked at once,
  // without showing the dialog or running an event loop.
  Find<QPushButton>(dialog, ConnectDialog::kOk).click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ConnectDialogTest, ShowsTheSavedHistoryAndTheControlsOfEachMode) {
  // The Guest entry is stored with a password on purpose: an empty password field later on then
  // comes from the dialog's Guest rule and not from an empty store.
  const std::vector<HistoryEntry> history = {
      {u"dvr.example", u"5000", u"guard", u"s3cret"},
      {u"10.0.0.7", u"80", u"Guest", u"ignored"},
  };
  struct ModeCase {
    ConnectMode mode;
    const char* key;
    bool snapshotPath;
    QStringList recorderKinds;
  };
  // The live view comes first, and its pass ends by deleting its key. The playback pass relies on
  // that when it checks that the live history is still empty.
  const ModeCase cases[] = {
      {ConnectMode::kLiveView, app::kLiveHistoryKey, true, {}},
      {ConnectMode::kPlayback, app::kPlaybackHistoryKey, false, {"DVR", "Video Server"}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.key);
    Store(history, c.key);
    app::ConnectSettings settings;
    ConnectDialog dialog(c.mode, settings);
    // A child widget reports isVisible() only while its window is shown, so the visibility checks
    // below need the dialog on screen.
    dialog.show();
    ASSERT_TRUE(gui_test::RunUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect"));

    auto& host = Find<QComboBox>(dialog, ConnectDialog::kHost);
    auto& port = Find<QComboBox>(dialog, ConnectDialog::kPort);
    auto& user = Find<QLineEdit>(dialog, ConnectDialog::kUser);
    auto& password = Find<QLineEdit>(dialog, ConnectDialog::kPassword);
    EXPECT_EQ(Items(host), (QStringList{"dvr.example", "10.0.0.7"}));
    EXPECT_EQ(Items(port), (QStringList{"5000", "80"}));
    EXPECT_EQ(host.currentText(), QStringLiteral("dvr.example"));
    EXPECT_EQ(port.currentText(), QStringLiteral("5000"));
    EXPECT_EQ(user.text(), QStringLiteral("guard"));
    EXPECT_EQ(password.text(), QStringLiteral("s3cret"));
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);

    // Picking the Guest entry in the port list brings its host and no password.
    emit port.activated(1);
    // Emitting activated by hand does not move the port box itself, so the new host and the new
    // port text are both the work of the dialog's own handler.
    EXPECT_EQ(host.currentText(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(port.currentText(), QStringLiteral("80"));
    EXPECT_EQ(user.text(), QStringLiteral("Guest"));
    EXPECT_EQ(password.text(), QString());
    // The hidden lists run parallel to the host list and follow its choice.
    auto& users = Find<QComboBox>(dialog, ConnectDialog::kUserList);
    auto& passwords = Find<QComboBox>(dialog, ConnectDialog::kPasswordList);
    EXPECT_EQ(Items(users), (QStringList{"guard", "Guest"}));
    // The hidden list keeps the stored "ignored" while the visible field is empty: Guest's
    // password is dropped when it is displayed, not when the history is loaded.
    EXPECT_EQ(Items(passwords), (QStringList{"s3cret", "ignored"}));
    EXPECT_FALSE(users.isVisible());
    EXPECT_FALSE(passwords.isVisible());
    EXPECT_EQ(users.currentIndex(), 1);
    emit host.activated(0);
    EXPECT_EQ(password.text(), QStringLiteral("s3cret"));
    EXPECT_EQ(passwords.currentIndex(), 0);

    // The snapshot path belongs to the live view and the recorder kind to playback, so one flag
    // serves for both, negated for the kind list below.
    EXPECT_EQ(Find<QLineEdit>(dialog, ConnectDialog::kSnapshotPath).isVisible(), c.snapshotPath);
    EXPECT_EQ(Find<QLabel>(dialog, ConnectDialog::kSnapshotPathLabel).isVisible(), c.snapshotPath);
    EXPECT_EQ(Find<QLabel>(dialog, ConnectDialog::kSnapshotPathLabel).text(),
              QStringLiteral("SnapShot Path"));
    auto& kinds = Find<QComboBox>(dialog, ConnectDialog::kRecorderKind);
    EXPECT_EQ(kinds.isVisible(), !c.snapshotPath);
    EXPECT_EQ(Find<QLabel>(dialog, ConnectDialog::kRecorderKindLabel).text(),
              QStringLiteral("MDB Type"));
    EXPECT_EQ(Items(kinds), c.recorderKinds);
    EXPECT_EQ(Find<QPushButton>(dialog, ConnectDialog::kClearHistory).text(),
              QStringLiteral("Clear History"));
    EXPECT_EQ(Find<QPushButton>(dialog, ConnectDialog::kOk).text(), QStringLiteral("OK"));
    EXPECT_EQ(Find<QPushButton>(dialog, ConnectDialog::kCancel).text(), QStringLiteral("CANCEL"));

    if (c.mode == ConnectMode::kPlayback) {
      EXPECT_EQ(kinds.currentIndex(), 0);
      kinds.setCurrentIndex(1);
      Find<QPushButton>(dialog, ConnectDialog::kOk).click();
      // The setting takes the index in the list: 1 is "Video Server", the second item.
      EXPECT_EQ(settings.recorder_kind, 1);
      EXPECT_EQ(Stored(app::kLiveHistoryKey), std::vector<HistoryEntry>{}) << "one key per mode";
    } else {
      // The screenshot shows the newest entry chosen, as the dialog opens.
      emit host.activated(0);
      EXPECT_TRUE(gui_test::SaveScreenshot(dialog, QStringLiteral("connect-dialog")));
      dialog.reject();
      ASSERT_TRUE(gui_test::RunUntil([] { return true; }));
      // Cleared for the next mode: each mode must read its own key.
      platform::Registry registry;
      registry.DeleteKey(app::kLiveHistoryKey);
    }
  }
}

// OK only confirms: the server enters the history once its login has worked.
TEST_F(ConnectDialogTest, OkFillsTheSettingsAndRecordsNothing) {
  app::ConnectSettings settings;
  Confirm("192.168.1.20", "5000", "admin", "1234", &settings);
  EXPECT_EQ(settings.confirmed, 1u);
  EXPECT_EQ(settings.host, u"192.168.1.20");
  EXPECT_EQ(settings.port, u"5000");
  EXPECT_EQ(settings.user, u"admin");
  EXPECT_EQ(settings.password, u"1234");
  EXPECT_EQ(settings.snapshot_path, u"SnapShot");
  EXPECT_TRUE(Stored().empty());

  // An empty port keeps the previous one.
  Confirm("dvr.example", "", "guard", "pw", &settings);
  EXPECT_EQ(settings.host, u"dvr.example");
  EXPECT_EQ(settings.port, u"5000");
  EXPECT_TRUE(Stored().empty());
}

TEST_F(ConnectDialogTest, GuestTravelsWithoutAPassword) {
  app::ConnectSettings settings;
  Confirm("10.1.1.1", "80", "Guest", "typed", &settings);
  EXPECT_EQ(settings.user, u"Guest");
  EXPECT_EQ(settings.password, u"");

  // Reopened, a Guest entry shows no password whatever was stored.
  Store({{u"10.1.1.1", u"80", u"Guest", u"stored"}});
  ConnectDialog dialog(ConnectMode::kLiveView, settings);
  EXPECT_EQ(Find<QLineEdit>(dialog, ConnectDialog::kUser).text(), QStringLiteral("Guest"));
  EXPECT_EQ(Find<QLineEdit>(dialog, ConnectDialog::kPassword).text(), QString());
}

// A field OK needs is said once, and the dialog waits on it: nothing was lost of what was
// typed, and the user goes on where the value is missing.
TEST_F(ConnectDialogTest, OkWithoutAHostOrAUserNameSaysSoOnceAndStaysOnTheField) {
  struct Case {
    QString host;
    QString user;
    QString message;
    int field;
  };
  const Case cases[] = {
      {"", "admin", "IP Cannot be empty", ConnectDialog::kHost},
      {"dvr.example", "", "User Name Cannot be empty", ConnectDialog::kUser},
      {"", "", "IP Cannot be empty", ConnectDialog::kHost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    app::ConnectSettings settings;
    ConnectDialog dialog(ConnectMode::kLiveView, settings);
    dialog.show();
    ASSERT_TRUE(gui_test::RunUntil([&] { return dialog.isVisible(); }));
    Type(dialog, c.host, "80", c.user, "pw");
    gui_test::MessageBoxAnswerer answerer;
    Find<QPushButton>(dialog, ConnectDialog::kOk).click();
    EXPECT_EQ(answerer.Texts(), QStringList{c.message});
    EXPECT_EQ(answerer.Titles(), QStringList{QStringLiteral("Connect")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.confirmed, 0u);
    QWidget* field = dialog.findChild<QWidget*>(QString::number(c.field));
    ASSERT_NE(field, nullptr);
    QWidget* focus = dialog.focusWidget();
    EXPECT_TRUE(focus == field || field->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : "none");
    EXPECT_EQ(Find<QLineEdit>(dialog, ConnectDialog::kPassword).text(), QStringLiteral("pw"));
    dialog.reject();
  }
  EXPECT_TRUE(Stored().empty());
}

// The empty field shows where the snapshots will go; a folder chosen with "Browse…" is an
// absolute path, which the snapshots honour as written.
TEST_F(ConnectDialogTest, SnapshotPathShowsItsFolderAndBrowseChoosesOne) {
  app::ConnectSettings settings;
  ConnectDialog dialog(ConnectMode::kLiveView, settings);
  auto& path = Find<QLineEdit>(dialog, ConnectDialog::kSnapshotPath);
  const QString fallback = QString::fromStdString(media::SnapshotHostFolder(""));
  EXPECT_EQ(path.placeholderText(), fallback);
  EXPECT_TRUE(fallback.endsWith(QStringLiteral("/SnapShot"))) << fallback.toStdString();
  EXPECT_TRUE(QDir::isAbsolutePath(fallback));

  QStringList starts;
  QString answer = QStringLiteral("/srv/pictures/gate");
  dialog.SetFolderChooser([&](QWidget*, const QString& start) {
    starts.append(start);
    return answer;
  });
  auto& browse = Find<QPushButton>(dialog, ConnectDialog::kBrowse);
  EXPECT_EQ(browse.text(), QStringLiteral("Browse…"));
  browse.click();
  EXPECT_EQ(path.text(), answer);
  // A second look starts where the field points; a chooser closed without a folder leaves it.
  path.setText(QStringLiteral("~/cams"));
  answer.clear();
  browse.click();
  EXPECT_EQ(path.text(), QStringLiteral("~/cams"));
  EXPECT_EQ(starts, (QStringList{fallback, QDir::homePath() + QStringLiteral("/cams")}));

  path.setText(QStringLiteral("/srv/pictures/gate"));
  Type(dialog, "dvr.example", "80", "admin", "pw");
  Find<QPushButton>(dialog, ConnectDialog::kOk).click();
  EXPECT_EQ(settings.snapshot_path, u"/srv/pictures/gate");

  ConnectDialog playback(ConnectMode::kPlayback, settings);
  EXPECT_FALSE(Find<QPushButton>(playback, ConnectDialog::kBrowse).isVisibleTo(&playback));
}

TEST_F(ConnectDialogTest, PortFieldKeepsOnlyDigits) {
  app::ConnectSettings settings;
  ConnectDialog dialog(ConnectMode::kLiveView, settings);
  QLineEdit* port = Find<QComboBox>(dialog, ConnectDialog::kPort).lineEdit();
  port->setText(QStringLiteral("80a8"));
  // The letter is dropped and the digits around it close up: "80a8" becomes "808". A QValidator
  // would not do this, since it does not filter text set with setText().
  EXPECT_EQ(port->text(), QStringLiteral("808"));
  port->setText(QStringLiteral("1234567"));
  // At most five digits stay, counted from the left, so "1234567" is cut to "12345".
  EXPECT_EQ(port->text(), QStringLiteral("12345"));
  EXPECT_EQ(dialog.Form().PortText(), u"12345");
}

TEST_F(ConnectDialogTest, ClearHistoryEmptiesTheListsForGood) {
  Store({{u"a.example", u"1", u"u", u"p"}, {u"b.example", u"2", u"u", u"p"}});
  app::ConnectSettings settings;
  {
    ConnectDialog dialog(ConnectMode::kLiveView, settings);
    ASSERT_EQ(Find<QComboBox>(dialog, ConnectDialog::kHost).count(), 2);
    // The button acts at once: the four lists are empty before the dialog closes, and the cancel
    // that follows must not bring the entries back.
    Find<QPushButton>(dialog, ConnectDialog::kClearHistory).click();
    EXPECT_EQ(Find<QComboBox>(dialog, ConnectDialog::kHost).count(), 0);
    EXPECT_EQ(Find<QComboBox>(dialog, ConnectDialog::kPort).count(), 0);
    EXPECT_EQ(Find<QComboBox>(dialog, ConnectDialog::kUserList).count(), 0);
    EXPECT_EQ(Find<QComboBox>(dialog, ConnectDialog::kPasswordList).count(), 0);
    EXPECT_EQ(Find<QLineEdit>(dialog, ConnectDialog::kPassword).text(), QString());
    dialog.reject();
  }
  EXPECT_TRUE(Stored().empty());
  // Opened on the same settings after the first dialog is gone, so anything it listed would have
  // to come from the store.
  ConnectDialog reopened(ConnectMode::kLiveView, settings);
  EXPECT_EQ(Find<QComboBox>(reopened, ConnectDialog::kHost).count(), 0);
  EXPECT_EQ(Find<QComboBox>(reopened, ConnectDialog::kPort).count(), 0);
  EXPECT_EQ(Find<QLineEdit>(reopened, ConnectDialog::kUser).text(), QString());
}

TEST_F(ConnectDialogTest, PasswordIsNeverInTheStoreFileInTheClear) {
  const QString password = QStringLiteral("Unmistakable-Pw-77");
  // The servers as the live view records them once their logins worked; the second save
  // rewrites the first entry as entry 1.
  Store({{u"10.2.2.2", u"80", u"admin", password.toStdU16String()}});
  Store({{u"10.3.3.3", u"81", u"other", u"x"}});
  ASSERT_EQ(Stored().size(), 2u);
  ASSERT_EQ(Stored().back().password, password.toStdU16String()) << "it reads back";

  QFile file(QString::fromStdString(platform::Registry::DefaultPath()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // SQLite may leave the newest pages in its journal; the store's files are all checked.
  QByteArray all = bytes;
  for (const char* suffix : {"-wal", "-journal"}) {
    QFile side(file.fileName() + QLatin1String(suffix));
    if (side.open(QIODevice::ReadOnly)) all += side.readAll();
  }
  const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()),
                         password.size() * 2);  // the store's texts are UTF-16LE
  EXPECT_TRUE(all.contains(QByteArrayLiteral("10.2.2.2")) ||
              all.contains(QByteArray(reinterpret_cast<const char*>(u"10.2.2.2"), 16)))
      << "the check looks at the right file";
  EXPECT_FALSE(all.contains(utf16));
  EXPECT_FALSE(all.contains(password.toUtf8()));
}

// Plays the user in front of the Connect dialog of a launch: `answer` runs once the dialog is
// up; the launch itself runs modally inside trigger().
struct Launch {
  app::CPpctavixApp application;
  QString titleDuringConnect;

  Launch() { application.InitInstance(); }

  // trigger() does not return until the modal dialog closes, so the answer has to come from a
  // timer that fires inside the dialog's own event loop.
  void Run(const std::function<void(ConnectDialog&)>& answer) {
    QTimer watcher;
    bool answered = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<ConnectDialog*>(QApplication::activeModalWidget());
      // The cast yields null when no modal widget is up or when it is something else, such as a
      // message box. The flag limits each launch to one answer.
      if (!dialog || answered) return;
      answered = true;
      // Read before the answer runs, since the answer closes the dialog and the title is wanted
      // while it is still up.
      titleDuringConnect = application.MainFrame().windowTitle();
      answer(*dialog);
    });
    watcher.start(20);
    // The watcher is the context object, so leaving Run() destroys it and cancels this shot.
    // Without that, it could close a modal window of a later test.
    QTimer::singleShot(15000, &watcher, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();  // a bound on a hang
    });
    application.MainFrame().Command(app::CMainFrame::kLiveView)->trigger();
    watcher.stop();
  }
};

TEST_F(ConnectDialogTest, CancelledConnectStartsNothingAndShowsNothing) {
  Launch launch;
  // Has to exist before Run(), because message boxes would come up while Run() is blocked.
  gui_test::MessageBoxAnswerer answerer;
  launch.Run([](ConnectDialog& dialog) {
    // The fields are filled before cancelling, so the checks below show that typed values are
    // dropped and not merely that none were entered.
    Type(dialog, "10.4.4.4", "80", "admin", "pw");
    Find<QPushButton>(dialog, ConnectDialog::kCancel).click();
  });
  EXPECT_EQ(launch.titleDuringConnect, QStringLiteral("Tavix Live"));
  EXPECT_EQ(launch.application.Settings().confirmed, 0u);
  EXPECT_EQ(launch.application.CurrentLiveView(), nullptr);
  EXPECT_TRUE(answerer.Texts().isEmpty());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(ConnectDialogTest, OkWithAnEmptyHostInALaunchSaysSoOnceAndStartsNothing) {
  Launch launch;
  gui_test::MessageBoxAnswerer answerer;
  bool stayedOpen = false;
  launch.Run([&](ConnectDialog& dialog) {
    Type(dialog, "", "80", "admin", "pw");
    Find<QPushButton>(dialog, ConnectDialog::kOk).click();
    stayedOpen = dialog.isVisible();
    Find<QPushButton>(dialog, ConnectDialog::kCancel).click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("IP Cannot be empty")});
  EXPECT_EQ(launch.application.CurrentLiveView(), nullptr);
  EXPECT_TRUE(Stored().empty());
}

// The live view runs on the recorder the user confirmed, whether in the dialog or on the
// command line. Once its login has worked, the dialog's server enters the history; the command
// line's quick launch stores nothing (its password came from the environment) unless asked to
// remember it, and then as the dialog would.
TEST_F(ConnectDialogTest, ConfirmedServerRunsTheLiveViewAndEntersTheHistoryWhenAskedTo) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(std::move(config), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);
  const QString port = QString::number(recorder->Port());
  const HistoryEntry entry{u"127.0.0.1", port.toStdU16String(), u"admin", u"1234"};

  enum class Through { kDialog, kCommandLine, kCommandLineRemembered };
  for (Through through :
       {Through::kDialog, Through::kCommandLine, Through::kCommandLineRemembered}) {
    SCOPED_TRACE(through == Through::kDialog        ? "dialog"
                 : through == Through::kCommandLine ? "command line"
                                                    : "command line with --remember");
    {
      platform::Registry registry;
      registry.DeleteKey(app::kLiveHistoryKey);
    }
    Launch launch;
    if (through != Through::kDialog) {
      launch.application.SetRememberGivenSettings(through == Through::kCommandLineRemembered);
      app::ConnectSettings& given = launch.application.Settings();
      given = {};
      given.confirmed = 1;
      given.host = entry.host;
      given.port = entry.port;
      given.user = entry.user;
      given.password = entry.password;
    }
    bool sawConnectDialog = false;
    bool sawLiveView = false;
    int connectedLooks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* connect = dynamic_cast<ConnectDialog*>(modal)) {
        sawConnectDialog = true;
        Type(*connect, "127.0.0.1", port, "admin", "1234");
        Find<QPushButton>(*connect, ConnectDialog::kOk).click();
      } else if (auto* live = dynamic_cast<app::ImgViewDlg*>(modal)) {
        sawLiveView = true;
        // Connected on an earlier look: the login has worked and the server is recorded.
        if (live->Core().Connected() && ++connectedLooks > 1) live->reject();
      }
    });
    watcher.start(20);
    QTimer::singleShot(15000, &watcher, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    launch.application.MainFrame().Command(app::CMainFrame::kLiveView)->trigger();
    watcher.stop();

    EXPECT_EQ(sawConnectDialog, through == Through::kDialog);
    EXPECT_TRUE(sawLiveView);
    ASSERT_NE(launch.application.CurrentLiveView(), nullptr);
    EXPECT_EQ(launch.application.Settings().snapshot_path, u"SnapShot");
    if (through == Through::kCommandLine) {
      EXPECT_TRUE(Stored().empty());
    } else {
      EXPECT_EQ(Stored(), std::vector<HistoryEntry>{entry});
    }
    launch.application.DestroyDialogs();
  }
  recorder->Stop();
}

// A store that refuses the history costs the user nothing typed: once connected a message
// says so, and the live view runs on the server as confirmed.
TEST_F(ConnectDialogTest, AHistoryThatCannotBeSavedIsToldAndTheConnectGoesOn) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(std::move(config), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);
  const QString port = QString::number(recorder->Port());
  // The user's store is a damaged file: it can be neither read nor written.
  tavix_test::TempFolder damaged;
  const std::string garbage(4096, 'x');
  ASSERT_TRUE(std::filesystem::create_directory(damaged / "tavix"));
  std::ofstream(damaged / "tavix/registry.sqlite") << garbage;
  tavix_test::ScopedEnv configFolder("XDG_CONFIG_HOME", damaged.Path().c_str());

  Launch launch;
  gui_test::MessageBoxAnswerer answerer;
  bool sawLiveView = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* connect = dynamic_cast<ConnectDialog*>(modal)) {
      Type(*connect, "127.0.0.1", port, "admin", "1234");
      Find<QPushButton>(*connect, ConnectDialog::kOk).click();
    } else if (auto* live = dynamic_cast<app::ImgViewDlg*>(modal)) {
      sawLiveView = true;
      if (!answerer.Texts().isEmpty()) live->reject();
    }
  });
  watcher.start(20);
  QTimer::singleShot(15000, &watcher, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  launch.application.MainFrame().Command(app::CMainFrame::kLiveView)->trigger();
  watcher.stop();

  EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("The server history could not be saved")});
  EXPECT_TRUE(answerer.TitlesFit());
  EXPECT_TRUE(sawLiveView);
  EXPECT_NE(launch.application.CurrentLiveView(), nullptr);
  const app::ConnectSettings& settings = launch.application.Settings();
  EXPECT_EQ(settings.confirmed, 1u);
  EXPECT_EQ(settings.host, u"127.0.0.1");
  EXPECT_EQ(settings.port, port.toStdU16String());
  EXPECT_EQ(settings.user, u"admin");
  EXPECT_EQ(settings.password, u"1234");
  EXPECT_EQ(tavix_test::ReadFileBytes(damaged / "tavix/registry.sqlite"), garbage)
      << "a damaged store is left as it is";
  launch.application.DestroyDialogs();
  recorder->Stop();
}

// The history keeps what worked: a login the recorder refuses leaves it as it was (no wrong
// password is offered next time, no second entry for the server), and one that works puts the
// server on top, once.
TEST_F(ConnectDialogTest, TheHistoryKeepsOnlyWhatWorked) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(std::move(config), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);
  const QString port = QString::number(recorder->Port());
  const HistoryEntry working{u"127.0.0.1", port.toStdU16String(), u"admin", u"1234"};
  const HistoryEntry other{u"dvr.example", u"80", u"guard", u"pw"};
  Store({other, working});

  struct Attempt {
    const char* what;
    QString password;
    QStringList messages;
    std::vector<HistoryEntry> stored;
  };
  const Attempt attempts[] = {
      {"refused password", "4321", {"Name Or Password Error, Re-Connect Again"}, {other, working}},
      {"working password", "1234", {}, {working, other}},
      {"the same again", "1234", {}, {working, other}},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    Launch launch;
    gui_test::MessageBoxAnswerer answerer;
    int connectedLooks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* connect = dynamic_cast<ConnectDialog*>(modal)) {
        Type(*connect, "127.0.0.1", port, "admin", a.password);
        Find<QPushButton>(*connect, ConnectDialog::kOk).click();
      } else if (auto* live = dynamic_cast<app::ImgViewDlg*>(modal)) {
        if (live->Core().Connected() && ++connectedLooks > 1) live->reject();
      }
    });
    watcher.start(20);
    QTimer::singleShot(15000, &watcher, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    launch.application.MainFrame().Command(app::CMainFrame::kLiveView)->trigger();
    watcher.stop();
    EXPECT_EQ(answerer.Texts(), a.messages);
    EXPECT_TRUE(answerer.TitlesFit());
    EXPECT_EQ(Stored(), a.stored);
    launch.application.DestroyDialogs();
  }
  recorder->Stop();
}

}  // namespace
