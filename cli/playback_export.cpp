// tavixctl playback export: open, read in batches, decode, write JPEG files, close.
#include "cli/playback_export.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/json_text.h"
#include "cli/live_connection.h"
#include "cli/playback_list.h"
#include "cli/subcommands.h"
#include "media/jpeg/jpeg_encoder.h"
#include "platform/files/file_io.h"
#include "platform/tick.h"
#include "playback/play_schedule.h"
#include "playback/player.h"
#include "playback/stream_picture_decoder.h"
#include "playback/system_time.h"
#include "resources/string_table.h"

namespace cli {

namespace {

// Exports a recording as numbered JPEG files. RunPlaybackExport finds and opens the file, seeks if
// asked, then requests batches while the client's receive thread passes pictures through Forward
// to ExportSink, which lets the player decode each and writes the result. The two threads meet in
// the play state's counters and the sink's atomics: the main loop reads them to decide on the next
// batch, notice a failure and time out. The connection must be torn down before the sink and
// Forward, since its thread calls into both.
const char kExportHelp[] =
    "Usage: tavixctl playback export --host H --port P --camera N --day YYYYMMDD --time HH:MM:SS\n"
    "                                -o DIR [--seek-to HH:MM:SS] [--recorder-kind "
    "dvr|video-server]\n"
    "                                [options]\n"
    "\n"
    "Finds and opens the recording that holds the time, reads its pictures in batches of at\n"
    "most 10 as the player does, decodes each and writes DIR/000000.jpg, DIR/000001.jpg, ...\n"
    "(quality 100, the picture as the player shows it: field recordings with their lines\n"
    "doubled). Closes the file at the end as Stop does. Prints the pictures written and the\n"
    "recording's start and end time; shows a progress bar when standard error is a terminal.\n"
    "\n";

// Checked ahead of the required options, so --help alone is enough.
bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") return true;
  }
  return false;
}

// The stream decoder, counting the payloads it rejects (the player then keeps the previous
// picture, which is written again).
class CountingDecoder final : public playback::PictureDecoder {
 public:
  // The counter belongs to the caller and must outlive the decoder, which keeps only the pointer.
  CountingDecoder(uint8_t key, uint32_t mask, std::atomic<uint32_t>* rejected)
      : m_decoder(key, mask), m_rejected(rejected) {}
  bool Begin(int width, int height) override { return m_decoder.Begin(width, height); }
  bool Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) override {
    const bool decoded = m_decoder.Decode(payload, length, pixels, capacity);
    // A picture larger than the set-up, but within what the player holds, is not rejected:
    // the player sets up for it and decodes it again.
    int width = 0, height = 0;
    // Such a payload comes back for a second decoding, so counting it now would list a picture as
    // rejected that may still succeed. A refused size of 0 or above the player's limit does not
    // qualify and is counted.
    const bool setUpAgain = m_decoder.RefusedSize(&width, &height) && width > 0 && height > 0 &&
                            static_cast<uint32_t>(width) <= playback::RpbPlayer::kMaxSide &&
                            static_cast<uint32_t>(height) <= playback::RpbPlayer::kMaxSide;
    if (!decoded && !setUpAgain) m_rejected->fetch_add(1);
    return decoded;
  }
  bool RefusedSize(int* width, int* height) const override {
    return m_decoder.RefusedSize(width, height);
  }

 private:
  playback::StreamPictureDecoder m_decoder;
  std::atomic<uint32_t>* const m_rejected;
};

// The player, with every picture it shows written as the next numbered JPEG file. Runs on
// the client's receive thread; the counters are read by the main thread.
class ExportSink final : public playback::RpbPictureSink {
 public:
  // The factory lambda captures this, so the sink must stay at its address as long as the player
  // may make decoders. The key and the mask are copied into the lambda, so common need not outlive
  // the constructor.
  ExportSink(playback::RpbPlayState& play, const CommonOptions& common, std::string folder)
      : m_folder(std::move(folder)),
        m_player(
            play, nullptr,
            [this, key = common.scrambleKey,
             mask = common.maskTag]() -> std::unique_ptr<playback::PictureDecoder> {
              return std::make_unique<CountingDecoder>(key, mask, &m_rejected);
            },
            nullptr) {
    m_encoder.Init(100);
  }

  // The sizes and the set-up are the player's own; the sink passes them through so that the client
  // deals with it as with the player.
  uint32_t SetUpWidth() const override { return m_player.SetUpWidth(); }
  uint32_t SetUpHeight() const override { return m_player.SetUpHeight(); }
  void SetUp(uint32_t width, uint32_t height) override { m_player.SetUp(width, height); }

  void ShowPicture(uint8_t* payload, size_t length) override {
    // The player goes first, even after a failure: it decodes the payload into the bitmap that is
    // written below. After a failure only the writing stops.
    m_player.ShowPicture(payload, length);
    if (m_failed.load()) return;
    const platform::Bitmap& picture = m_player.Bitmap();
    char name[32];
    // Six digits are a minimum, not a limit: number 42 gives "/000042.jpg" and number 1000000
    // gives seven digits. Even the longest 32-bit number fits into name.
    std::snprintf(name, sizeof name, "/%06u.jpg", m_written.load());
    const std::string path = m_folder + name;
    // Stays 0 for an empty picture and for a failed encoding, so one test below catches both along
    // with a failed write.
    size_t bytes = 0;
    if (!picture.Empty()) {
      // Quality 100 stays below 3 bytes a pixel with the headers.
      m_buffer.resize(picture.SizeBytes() + 4096);
      if (!m_encoder.Encode(picture, m_buffer.data(), m_buffer.size(), &bytes)) bytes = 0;
    }
    if (bytes == 0 || !platform::WriteWholeFile(path, m_buffer.data(), bytes)) {
      std::lock_guard<std::mutex> guard(m_failureLock);
      // An empty bitmap is reported with the size the player was set up for; every other failure
      // is reported as a file that could not be written.
      m_failure = picture.Empty() ? "tavixctl playback export: a picture of " +
                                        std::to_string(m_player.SetUpWidth()) + "x" +
                                        std::to_string(m_player.SetUpHeight()) + " cannot be shown"
                                  : "tavixctl playback export: cannot write " + path;
      // Set once the text is in place, so a thread that sees the flag also finds the message.
      m_failed.store(true);
      return;
    }
    // Counted only after a successful write, so the file numbers have no gaps. Only ShowPicture
    // changes the counter, which is why reading it earlier for the name and raising it here agree.
    m_written.fetch_add(1);
  }

  uint32_t Written() const { return m_written.load(); }
  uint32_t Rejected() const { return m_rejected.load(); }
  bool Failed() const { return m_failed.load(); }
  // Returns a copy made under the lock, since the text is written on the receive thread and read
  // on the main thread.
  std::string Failure() const {
    std::lock_guard<std::mutex> guard(m_failureLock);
    return m_failure;
  }

 private:
  const std::string m_folder;
  // Declared before m_player on purpose: members are destroyed in reverse order, so the counter
  // outlives the player and the decoders that point at it.
  std::atomic<uint32_t> m_rejected{0};
  playback::RpbPlayer m_player;
  media::JpegEncoder m_encoder;
  // Kept between pictures so that its memory is reused instead of being allocated for each one.
  std::vector<uint8_t> m_buffer;
  std::atomic<uint32_t> m_written{0};
  std::atomic<bool> m_failed{false};
  mutable std::mutex m_failureLock;
  std::string m_failure;
};

// What the command line asks for. Times need the seek flag, or haveTime in the parser, beside them
// because 00:00:00 is a valid time and cannot stand for "not given".
struct ExportOptions {
  PlaybackOptions playback;
  std::string folder;
  bool force = false;  // --force: write into a folder that holds files already
  uint16_t hour = 0, minute = 0, second = 0;
  bool seek = false;
  uint16_t seekHour = 0, seekMinute = 0, seekSecond = 0;
};

bool ParseExportOptions(std::span<char* const> arguments, ExportOptions* o, std::string* error) {
  std::vector<std::string> rest;
  // Takes the shared playback options first and leaves the others in rest, where only this
  // command's own options should remain.
  if (!ParsePlaybackOptions(arguments, &o->playback, &rest, error)) return false;
  bool haveTime = false, haveCamera = false;
  for (char* const a : arguments) {
    // Looked for in the original arguments, because rest holds only what ParsePlaybackOptions left
    // over.
    if (std::string(a) == "--camera") haveCamera = true;
  }
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& name = rest[i];
    if (name == "--force") {
      o->force = true;
      continue;
    }
    // Names are checked before values, so a misspelt last option is called unknown rather than
    // told that it needs a value.
    if (name != "-o" && name != "--time" && name != "--seek-to") {
      *error = "unknown option " + name;
      return false;
    }
    if (i + 1 >= rest.size()) {
      *error = name + " needs a value";
      return false;
    }
    // Steps over the value, so the loop goes on with the next option name. The word after an
    // option is taken as its value whatever it looks like.
    const std::string value = rest[++i];
    if (name == "-o") {
      o->folder = value;
    } else if (name == "--time") {
      if (!ParseClockTime(value, &o->hour, &o->minute, &o->second)) {
        *error = "--time must be a time HH:MM:SS";
        return false;
      }
      haveTime = true;
    } else {
      if (!ParseClockTime(value, &o->seekHour, &o->seekMinute, &o->seekSecond)) {
        *error = "--seek-to must be a time HH:MM:SS";
        return false;
      }
      o->seek = true;
    }
  }
  // A day of 0 and an empty folder count as not given, so -o with an empty string ends here too.
  if (!haveCamera || o->playback.day == 0 || !haveTime || o->folder.empty()) {
    *error = "--camera, --day, --time and -o are required";
    return false;
  }
  return true;
}

std::string TimeText(const playback::SystemTime& time) {
  return playback::FormatTimeStamp(time);
}

void DrawProgress(uint32_t done, uint32_t total) {
  constexpr uint32_t kWidth = 40;
  // The share of 40 places, rounded down: 25 of 100 gives 25 * 40 / 100 = 10 marks and 30 dots.
  // The 64-bit product cannot overflow, and a total of 0 gives a full bar instead of a division by
  // zero. done must not exceed total, or the number of dots would wrap.
  const uint32_t filled = total ? static_cast<uint32_t>(uint64_t{done} * kWidth / total) : kWidth;
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '.');
  // The carriage return with no newline draws each bar over the last one; the caller ends the
  // line.
  std::fprintf(stderr, "\r[%s] %u/%u", bar.c_str(), done, total);
  std::fflush(stderr);
}

}  // namespace

const char* PlaybackExportOptionsHelp() {
  return "  --time HH:MM:SS     a time of the recording to export (required)\n"
         "  -o DIR              the folder for the JPEG files, made when missing (required);\n"
         "                      a folder that holds files already is refused (exit code 2)\n"
         "  --force             write into such a folder all the same (files of an earlier\n"
         "                      export that this one does not replace stay as they were)\n"
         "  --seek-to HH:MM:SS  first move to that time of the day, as the position slider\n"
         "                      does, and export from the picture the recorder resumes at\n";
}

int RunPlaybackExport(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s%s", kExportHelp, PlaybackOptionsHelp(), PlaybackExportOptionsHelp(),
                CommonOptionsHelp());
    return kExitOk;
  }
  ExportOptions options;
  std::string error;
  if (!ParseExportOptions(arguments, &options, &error)) {
    std::fprintf(stderr, "tavixctl playback export: %s\n", error.c_str());
    return kExitUsage;
  }
  // Numbered files of an earlier, longer export would stay behind the new ones and read as
  // part of this recording.
  std::error_code ignored;
  // The error code overload keeps a missing folder from throwing: is_directory is then simply
  // false. A folder whose contents cannot be read counts as not empty and is refused.
  if (!options.force && std::filesystem::is_directory(options.folder, ignored) &&
      !std::filesystem::is_empty(options.folder, ignored)) {
    std::fprintf(stderr, "tavixctl playback export: the folder %s is not empty (--force writes into it)\n",
                 options.folder.c_str());
    return kExitUsage;
  }
  if (!platform::CreateFolders(options.folder)) {
    std::fprintf(stderr, "tavixctl playback export: cannot make the folder %s\n",
                 options.folder.c_str());
    return kExitFailed;
  }
  // The sink outlives the connection: the receive thread hands it pictures until the
  // connection's teardown joins that thread.
  std::unique_ptr<ExportSink> sink;
  std::unique_ptr<PlaybackConnection> connection;
  // The connection owns the play counters the player shares; it is made first with a
  // forwarding sink whose target is set right after, before any picture can arrive.
  struct Forward final : playback::RpbPictureSink {
    // Null until the sink exists. Until then the size reads as 0 by 0 and pictures are dropped.
    ExportSink* target = nullptr;
    uint32_t SetUpWidth() const override { return target ? target->SetUpWidth() : 0; }
    uint32_t SetUpHeight() const override { return target ? target->SetUpHeight() : 0; }
    void SetUp(uint32_t w, uint32_t h) override {
      if (target) target->SetUp(w, h);
    }
    void ShowPicture(uint8_t* p, size_t n) override {
      if (target) target->ShowPicture(p, n);
    }
  } forward;
  // The order matters: the connection supplies the play state, the sink is built on that state,
  // the target is set, and only then does Open start the traffic.
  connection = std::make_unique<PlaybackConnection>(options.playback, &forward);
  playback::RpbPlayState* const play = &connection->Play();
  sink = std::make_unique<ExportSink>(*play, options.playback.common, options.folder);
  forward.target = sink.get();
  struct Teardown {
    std::unique_ptr<PlaybackConnection>& connection;
    // Being declared last, this runs first on every return and ends the connection while forward
    // and sink still exist. Plain reverse destruction would remove forward before the connection,
    // whose receive thread may still call it.
    ~Teardown() { connection.reset(); }
  } teardown{connection};

  if (const int code = connection->Open()) return code;
  playback::RpbClient& client = connection->Client();
  const std::string notFound = "tavixctl playback export: no recording of camera " +
                               std::to_string(options.playback.camera) + " holds that time";

  const uint32_t date = options.playback.day;
  playback::RpbTimeKey key;
  // The day is one decimal number whose digits are cut apart: 12345678 would give year 1234, month
  // 56 and day 78.
  key.year = static_cast<uint16_t>(date / 10000);
  key.month = static_cast<uint16_t>(date / 100 % 100);
  key.day = static_cast<uint16_t>(date % 100);
  key.hour = options.hour;
  key.minute = options.minute;
  key.second = options.second;
  key.camera = static_cast<uint16_t>(options.playback.camera);
  // Taken anew before each request, because RequestFailed is given the tick at which the failed
  // request began.
  uint32_t asked = platform::TickCount();
  if (!client.FindFile(key)) return connection->RequestFailed(asked, kExitRecording, notFound);
  // The request was answered, but without a file name: nothing recorded by that camera holds the
  // time.
  if (client.FileName().empty()) {
    std::fprintf(stderr, "%s\n", notFound.c_str());
    return kExitRecording;
  }
  asked = platform::TickCount();
  const playback::OpenResult opened = client.OpenFile();
  if (opened != playback::OpenResult::kOpened) {
    // kFailed is handled like any failed request; the other result that is not kOpened means that
    // the recorder could not open the file it had named.
    if (opened == playback::OpenResult::kFailed) {
      return connection->RequestFailed(asked, kExitRecording, notFound);
    }
    std::fprintf(stderr, "tavixctl playback export: the recorder cannot open %s\n",
                 client.FileName().c_str());
    return kExitRecording;
  }
  if (options.seek) {
    playback::SystemTime wanted;
    // Only the clock time differs from the request above; a seek stays within the day given by
    // --day.
    wanted.year = key.year;
    wanted.month = key.month;
    wanted.day = key.day;
    wanted.hour = options.seekHour;
    wanted.minute = options.seekMinute;
    wanted.second = options.seekSecond;
    asked = platform::TickCount();
    if (!client.Seek(wanted)) {
      return connection->RequestFailed(asked, kExitFailed,
                                       "tavixctl playback export: the seek was not answered");
    }
  }

  const uint32_t n = play->pictures.load();
  // Read after the seek, so it is the position the export starts from. Progress is counted from
  // here: with 500 pictures and a start at 200 the bar runs to 300.
  const uint32_t first = play->requested.load();
  // Redirected error output gets no bar, so log files stay free of carriage returns.
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  uint32_t lastShown = play->shown.load();
  uint32_t lastProgress = platform::TickCount();
  uint32_t lastChange = lastProgress;
  // Requests go out as the play timer sends them (a new batch when fewer than 4 asked-for
  // pictures are still unshown), but without the 33 ms pause between ticks: nothing is shown
  // on a screen, so the pictures come as fast as the recorder and the decoder allow.
  for (;;) {
    // Asked at the top of each round, so no further batch is requested once a picture could not be
    // written.
    if (sink->Failed()) {
      if (progress) std::fprintf(stderr, "\n");
      std::fprintf(stderr, "%s\n", sink->Failure().c_str());
      client.StopFile();  // the recorder keeps no file open for a client that gave up
      return kExitFailed;
    }
    // Both counters are read once per round, so that the decision, the timeout and the progress
    // bar work with the same values while the receive thread moves on.
    const uint32_t r = play->requested.load();
    const uint32_t s = play->shown.load();
    const playback::PlayTick tick = playback::DecidePlayTick(n, r, s, false, client.Stopped());
    if (tick == playback::PlayTick::kFinished) break;
    if (tick == playback::PlayTick::kRequest && r < n) {
      // A failed read only leaves the loop; the checks after it find out why and choose the
      // message.
      if (!client.ReadFrames()) break;
    } else {
      // Nothing to ask for at the moment, so the thread rests briefly instead of spinning on the
      // counters.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The timeout runs from the last picture shown, not from the start, so an export may take any
    // length of time as long as pictures keep coming.
    if (s != lastShown) {
      lastShown = s;
      lastChange = platform::TickCount();
    } else if (platform::TicksSince(lastChange) >= connection->TimeoutMs()) {
      if (progress) std::fprintf(stderr, "\n");
      std::fprintf(stderr, "%s\n", std::string(res::LoadString(res::kTextTimedOut)).c_str());
      return kExitTimedOut;
    }
    // At most ten redraws a second, however fast the pictures arrive.
    if (progress && platform::TicksSince(lastProgress) >= 100) {
      lastProgress = platform::TickCount();
      DrawProgress(s - first, n - first);
    }
  }
  if (progress) {
    // The last bar drawn in the loop can be up to 100 ms old, so the final state is drawn once
    // more.
    DrawProgress(play->shown.load() - first, n - first);
    std::fprintf(stderr, "\n");
  }
  // A picture that fails while the loop is ending, such as the last one, escapes the check at the
  // top of the loop and is caught here.
  if (sink->Failed()) {
    std::fprintf(stderr, "%s\n", sink->Failure().c_str());
    return kExitFailed;
  }
  // The loop also ends on a lost connection or a failed read. Fewer pictures shown than the file
  // holds is then a failure, not a short export reported as complete.
  if (client.Stopped() || play->shown.load() < n) {
    std::fprintf(stderr, "%s\n",
                 std::string(playback::TextOf(playback::RpbText::kDisconnected)).c_str());
    return kExitFailed;
  }
  asked = platform::TickCount();
  if (!client.StopFile()) {
    return connection->RequestFailed(asked, kExitFailed,
                                     "tavixctl playback export: the file was not closed");
  }

  const playback::RpbFileInfo& info = client.FileInfo();
  // A rejected picture still gets a file, so the two counts can be equal. With 100 written and 99
  // rejected one picture was decoded and the export stands; with 100 rejected it fails.
  const uint32_t written = sink->Written();
  // Files of pictures the decoder refused all hold black: that is no export of the recording.
  if (written > 0 && sink->Rejected() >= written) {
    std::fprintf(stderr, "tavixctl playback export: no picture of %s could be decoded\n",
                 client.FileName().c_str());
    return kExitFailed;
  }
  // The folder and the times go through JsonString, which also supplies their quotes; the counts
  // are printed as plain numbers.
  if (options.playback.common.json) {
    std::printf(
        "{\"pictures\":%u,\"first\":%u,\"rejected\":%u,\"start\":%s,\"end\":%s,\"folder\":%s}\n",
        written, first, sink->Rejected(), JsonString(TimeText(info.Start())).c_str(),
        JsonString(TimeText(info.End())).c_str(), JsonString(options.folder).c_str());
  } else {
    std::printf("pictures %u (from picture %u, %u not decoded)\nstart %s\nend %s\n", written, first,
                sink->Rejected(), TimeText(info.Start()).c_str(), TimeText(info.End()).c_str());
  }
  return kExitOk;
}

}  // namespace cli
