// RecordingExport on a thread of its own, as the playback dialog's worker runs it, against the
// simulated playback service with real MPEG-4 recordings: every picture of the recording
// written whole with the progress reaching the total, a cancel that ends the export promptly
// wherever it waits and takes its files away again, and a lost connection that leaves the
// complete files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tick.h"
#include "playback/export/recording_export.h"
#include "sim/playback/playback_service.h"
#include "sim/playback/synthetic_recorded_pictures.h"
#include "tests/playback_export/picture_check.h"
#include "tests/support/container_probe.h"

namespace {

using playback::ExportOutcome;
using playback::RecordingExport;
using playback::RecordingExportResult;
using playback::RecordingExportSettings;
using sim::playback::PlaybackConfig;
using sim::playback::PlaybackService;
using sim::playback::ReplyFault;

// A cancel ends an export within tens of milliseconds; the waits it cuts short would last a
// minute (the reply timeout below) or several seconds (the slowed batches).
constexpr auto kPromptly = std::chrono::seconds(2);
constexpr uint32_t kLongTimeoutMs = 60000;
// Each batch of pictures waits this long at the recorder, so that an export of 60 pictures
// lasts 6 batches of it and a cancel surely meets it part-way.
constexpr uint32_t kSlowBatchMs = 1500;

std::unique_ptr<PlaybackService> StartService(PlaybackConfig config) {
  return PlaybackService::Start(std::move(config), sim::playback::MakeSyntheticRecordedPictures());
}

std::string FreshFolder(const std::string& name) {
  const std::string folder =
      testing::TempDir() + "/recording_export_" + name + "_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  return folder;
}

// Every entry of a folder by name; empty when the folder does not exist.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> PictureNames(uint32_t count) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%06u.jpg", i);
    names.push_back(name);
  }
  return names;
}

size_t JpegFiles(const std::string& folder) {
  size_t count = 0;
  for (const std::string& name : Entries(folder)) {
    count += name.size() == 10 && name.ends_with(".jpg");
  }
  return count;
}

RecordingExportSettings SettingsFor(const PlaybackService& service, const std::string& folder,
                                    playback::ClockTime time) {
  RecordingExportSettings s;
  s.login.host = "127.0.0.1";
  s.login.port = std::to_string(service.Port());
  s.login.user = "admin";
  s.login.password = "1234";
  s.client.replyTimeoutMs = kLongTimeoutMs;
  s.inactivityTimeoutMs = kLongTimeoutMs;
  s.camera = 1;
  s.date = 20071215;
  s.time = time;
  s.folder = folder;
  return s;
}

// The recording of the service's configuration that the export finds.
const sim::playback::Recording& RecordingNamed(const PlaybackConfig& config,
                                               const std::string& name) {
  for (const sim::playback::Recording& r : config.recordings) {
    if (r.fileName == name) return r;
  }
  ADD_FAILURE() << "no recording " << name;
  return config.recordings.front();
}

struct ProgressCall {
  uint32_t done;
  uint32_t total;
  std::thread::id thread;
};

// One export on a thread of its own. The thread ends with the object: a cancel ends the
// export promptly, and the service's stop would end it too.
class ExportOnThread {
 public:
  using OnProgress = std::function<void(RecordingExport&, uint32_t done)>;

  explicit ExportOnThread(RecordingExportSettings settings, OnProgress onProgress = {})
      : m_onProgress(std::move(onProgress)),
        m_export(std::move(settings), [this](uint32_t done, uint32_t total) {
          {
            std::lock_guard<std::mutex> guard(m_lock);
            m_calls.push_back({done, total, std::this_thread::get_id()});
          }
          if (m_onProgress) m_onProgress(m_export, done);
        }) {
    m_ended = m_promise.get_future();
    m_thread = std::thread([this] { m_promise.set_value(m_export.Run()); });
  }
  ~ExportOnThread() {
    m_export.Cancel();
    m_thread.join();
  }

  RecordingExport& Export() { return m_export; }
  std::thread::id ThreadId() const { return m_thread.get_id(); }
  // True when the export ended within `limit`; its result is then in Result().
  bool EndsWithin(std::chrono::milliseconds limit) {
    return m_ended.wait_for(limit) == std::future_status::ready;
  }
  RecordingExportResult Result() { return m_ended.get(); }
  std::vector<ProgressCall> Calls() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
  }

 private:
  OnProgress m_onProgress;
  std::mutex m_lock;
  std::vector<ProgressCall> m_calls;
  RecordingExport m_export;
  std::promise<RecordingExportResult> m_promise;
  std::future<RecordingExportResult> m_ended;
  std::thread m_thread;
};

// Waits until the folder holds at least `count` picture files, at most 20 s.
bool WaitForFiles(const std::string& folder, size_t count) {
  const uint32_t start = platform::TickCount();
  while (platform::TicksSince(start) < 20000) {
    if (JpegFiles(folder) >= count) return true;
    platform::SleepMs(5);
  }
  return false;
}

void ExpectWholePictures(const std::string& folder, uint32_t count, int width, int height,
                         int rowRepeat) {
  for (uint32_t i = 0; i < count; ++i) {
    tavix_test::DecodedJpeg picture;
    ASSERT_TRUE(tavix_test::DecodeJpegFile(folder + "/" + PictureNames(count)[i], &picture)) << i;
    EXPECT_LT(tavix_test::NumberBoxDifference(picture, width, height, rowRepeat, 0, false), 20.0)
        << "picture " << i;
  }
}

struct WholeCase {
  playback::ClockTime time;
  const char* fileName;
  int rowRepeat;  // the player's doubling of field recordings
};

TEST(RecordingExport, FromAThreadWritesEveryPictureOfTheRecordingWithProgressToTheTotal) {
  const WholeCase cases[] = {
      {{15, 15, 0}, "CH01\\20071215\\151500.rec", 1},
      {{17, 0, 10}, "CH01\\20071215\\170000.rec", 1},
      {{10, 0, 0}, "CH01\\20071215\\100000.rec", 2},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    const PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    const sim::playback::Recording& recording = RecordingNamed(config, c.fileName);
    auto service = StartService(config);
    ASSERT_TRUE(service);
    const std::string folder = FreshFolder("whole");
    ExportOnThread run(SettingsFor(*service, folder, c.time));
    ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(60)));
    const RecordingExportResult result = run.Result();
    ASSERT_EQ(result.outcome, ExportOutcome::kOk) << result.message;
    EXPECT_EQ(result.pictures, recording.pictures);
    EXPECT_EQ(result.first, 0u);
    EXPECT_EQ(result.rejected, 0u);
    EXPECT_EQ(result.fileName, c.fileName);
    EXPECT_EQ(result.start.substr(0, 10), "2007/12/15");

    // Exactly the numbered pictures: no temporary file stays beside them.
    EXPECT_EQ(Entries(folder), PictureNames(recording.pictures));
    ExpectWholePictures(folder, recording.pictures, static_cast<int>(recording.width),
                        static_cast<int>(recording.height), c.rowRepeat);

    const std::vector<ProgressCall> calls = run.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().done, recording.pictures);
    EXPECT_EQ(calls.back().total, recording.pictures);
    uint32_t before = 0;
    for (const ProgressCall& call : calls) {
      EXPECT_GE(call.done, before);
      EXPECT_LE(call.done, call.total);
      EXPECT_EQ(call.thread, run.ThreadId()) << "progress comes from the exporting thread";
      before = call.done;
    }
    EXPECT_EQ(service->OpenFileCount(), 0u) << "the file is closed at the end";
  }
}

struct CancelCase {
  const char* name;
  bool folderExists;  // with an earlier file in it, written into with `force`
  bool fromProgress;  // the progress callback cancels, on the exporting thread
};

TEST(RecordingExport, CancelPartWayEndsPromptlyAndTakesTheExportsFilesAway) {
  const CancelCase cases[] = {
      {"another thread cancels; the export made the folder", false, false},
      {"another thread cancels; the folder held a file before", true, false},
      {"the progress callback cancels", false, true},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    ReplyFault slow;
    slow.messageClass = 0;  // ReadFrames
    slow.command = 3;
    slow.delayMs = kSlowBatchMs;
    config.faults.push_back(slow);
    auto service = StartService(config);
    ASSERT_TRUE(service);
    const std::string outer = FreshFolder("cancel");
    const std::string folder = outer + "/inner";
    std::filesystem::create_directories(outer);
    if (c.folderExists) {
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/000099.jpg") << "earlier";
    }
    RecordingExportSettings settings = SettingsFor(*service, folder, {17, 0, 10});  // 60 pictures
    settings.force = c.folderExists;

    std::atomic<uint32_t> cancelTick{0};
    std::atomic<bool> cancelled{false};
    ExportOnThread::OnProgress onProgress;
    if (c.fromProgress) {
      onProgress = [&](RecordingExport& e, uint32_t done) {
        if (done < 3 || cancelled.exchange(true)) return;
        cancelTick.store(platform::TickCount());
        e.Cancel();
      };
    }
    ExportOnThread run(settings, onProgress);
    if (!c.fromProgress) {
      ASSERT_TRUE(WaitForFiles(folder, 3)) << "the first pictures are written";
      cancelTick.store(platform::TickCount());
      run.Export().Cancel();
      cancelled.store(true);
    }
    ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(20) + kPromptly));
    const uint32_t endTick = platform::TickCount();
    ASSERT_TRUE(cancelled.load());
    EXPECT_LT(endTick - cancelTick.load(),
              static_cast<uint32_t>(std::chrono::milliseconds(kPromptly).count()));
    const RecordingExportResult result = run.Result();
    EXPECT_EQ(result.outcome, ExportOutcome::kCancelled) << result.message;
    EXPECT_EQ(result.pictures, 0u);
    if (c.folderExists) {
      EXPECT_EQ(Entries(folder), std::vector<std::string>{"000099.jpg"});
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder it made is gone";
      EXPECT_TRUE(std::filesystem::exists(outer)) << "the folder that was there stays";
    }
  }
}

struct WithheldCase {
  const char* name;
  uint8_t messageClass;
  uint8_t command;
  bool seek = false;
};

// A recorder that never answers keeps a request waiting for the whole reply timeout; a cancel
// cuts that wait short, during the connect sequence as after it.
TEST(RecordingExport, CancelEndsAWaitForAReplyThatNeverComes) {
  const WithheldCase cases[] = {
      {"Hello", 4, 0},
      {"FindFile", 5, 8},
      {"OpenFile", 0, 0},
      {"Seek", 0, 5, true},
  };
  for (const WithheldCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    ReplyFault withhold;
    withhold.messageClass = c.messageClass;
    withhold.command = c.command;
    withhold.action = ReplyFault::Action::kWithhold;
    config.faults.push_back(withhold);
    auto service = StartService(config);
    ASSERT_TRUE(service);
    const std::string folder = FreshFolder("withheld");
    RecordingExportSettings settings = SettingsFor(*service, folder, {17, 0, 10});
    if (c.seek) settings.seekTo = playback::ClockTime{17, 0, 40};

    ExportOnThread run(settings);
    ASSERT_TRUE(service->WaitFor(
        [&](const std::vector<sim::playback::PlaybackMessage>& log) {
          for (const auto& m : log) {
            if (m.Is(c.messageClass, c.command)) return true;
          }
          return false;
        },
        20000));
    EXPECT_FALSE(run.EndsWithin(std::chrono::milliseconds(50))) << "the request waits";
    const auto cancelAt = std::chrono::steady_clock::now();
    run.Export().Cancel();
    ASSERT_TRUE(run.EndsWithin(kPromptly));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, kPromptly);
    const RecordingExportResult result = run.Result();
    EXPECT_EQ(result.outcome, ExportOutcome::kCancelled) << result.message;
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
}

TEST(RecordingExport, CancelBeforeRunSendsNothingAndMakesNoFolder) {
  auto service = StartService(sim::playback::DefaultPlaybackConfig());
  ASSERT_TRUE(service);
  const std::string folder = FreshFolder("early");
  RecordingExport exporting(SettingsFor(*service, folder, {17, 0, 10}));
  exporting.Cancel();
  EXPECT_EQ(exporting.Run().outcome, ExportOutcome::kCancelled);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(service->OpenConnections(), 0u);
  EXPECT_TRUE(service->Received().empty());
}

// A failure part-way is no cancel: the pictures written so far stay, each a whole file.
TEST(RecordingExport, AConnectionLostPartWayLeavesTheCompletePictures) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  ReplyFault slow;
  slow.messageClass = 0;
  slow.command = 3;
  slow.delayMs = kSlowBatchMs;
  config.faults.push_back(slow);
  auto service = StartService(config);
  ASSERT_TRUE(service);
  const std::string folder = FreshFolder("lost");
  ExportOnThread run(SettingsFor(*service, folder, {17, 0, 10}));
  ASSERT_TRUE(WaitForFiles(folder, 3));
  service->Stop();
  ASSERT_TRUE(run.EndsWithin(kPromptly));
  const RecordingExportResult result = run.Result();
  EXPECT_EQ(result.outcome, ExportOutcome::kDisconnected) << result.message;
  EXPECT_GE(result.pictures, 3u);
  EXPECT_LT(result.pictures, 60u);
  EXPECT_EQ(Entries(folder), PictureNames(result.pictures));
  ExpectWholePictures(folder, result.pictures, 352, 288, 1);
}

struct ContainerEndCase {
  const char* name;
  playback::ExportFormat format;
  bool cancel;  // a cancel, or else the recorder goes away
};

// A Matroska or MP4 file ends whole: a cancel takes it away with its temporary name, and a
// connection lost part-way leaves it complete, under its name, with the pictures up to then.
TEST(RecordingExport, AContainerFileIsGoneAfterACancelAndWholeAfterALostConnection) {
  const ContainerEndCase cases[] = {
      {"mkv, cancelled", playback::ExportFormat::kMatroska, true},
      {"mp4, cancelled", playback::ExportFormat::kMp4, true},
      {"mkv, connection lost", playback::ExportFormat::kMatroska, false},
      {"mp4, connection lost", playback::ExportFormat::kMp4, false},
  };
  for (const ContainerEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    ReplyFault slow;
    slow.messageClass = 0;
    slow.command = 3;
    slow.delayMs = kSlowBatchMs;
    config.faults.push_back(slow);
    auto service = StartService(config);
    ASSERT_TRUE(service);
    const std::string file = FreshFolder("container") + ".video";
    std::filesystem::remove(file);
    RecordingExportSettings settings = SettingsFor(*service, "", {17, 0, 10});  // 60 pictures
    settings.format = c.format;
    settings.file = file;
    std::atomic<bool> reached{false};
    ExportOnThread run(settings, [&](RecordingExport&, uint32_t done) {
      if (done >= 3) reached.store(true);
    });
    const uint32_t start = platform::TickCount();
    while (!reached.load() && platform::TicksSince(start) < 20000) platform::SleepMs(5);
    ASSERT_TRUE(reached.load()) << "the first pictures are in";
    EXPECT_TRUE(std::filesystem::exists(file + ".part"));
    if (c.cancel) {
      run.Export().Cancel();
    } else {
      service->Stop();
    }
    ASSERT_TRUE(run.EndsWithin(kPromptly));
    const RecordingExportResult result = run.Result();
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
    if (c.cancel) {
      EXPECT_EQ(result.outcome, ExportOutcome::kCancelled) << result.message;
      EXPECT_EQ(result.pictures, 0u);
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    EXPECT_EQ(result.outcome, ExportOutcome::kDisconnected) << result.message;
    EXPECT_GE(result.pictures, 3u);
    EXPECT_LT(result.pictures, 60u);
    const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(file);
    EXPECT_EQ(decode.errors, "");
    EXPECT_EQ(decode.frames, static_cast<int>(result.pictures));
    std::filesystem::remove(file);
  }
}

// The time without a new picture is bounded apart from the reply timeout: a recorder that
// takes ReadFrames and sends nothing ends the export after the inactivity timeout.
TEST(RecordingExport, NoPicturesForTheInactivityTimeoutEndsTheExport) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  ReplyFault silent;
  silent.messageClass = 0;
  silent.command = 3;
  silent.action = ReplyFault::Action::kWithhold;
  config.faults.push_back(silent);
  auto service = StartService(config);
  ASSERT_TRUE(service);
  RecordingExportSettings settings = SettingsFor(*service, FreshFolder("silent"), {17, 0, 10});
  settings.inactivityTimeoutMs = 300;
  ExportOnThread run(settings);
  ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(20)));
  const RecordingExportResult result = run.Result();
  EXPECT_EQ(result.outcome, ExportOutcome::kTimedOut);
  EXPECT_EQ(result.message, "Timed Out");
  EXPECT_EQ(result.pictures, 0u);
}

}  // namespace
