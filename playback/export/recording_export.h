// RecordingExport: one recording's pictures decoded and written as numbered JPEG files,
// FOLDER/000000.jpg, 000001.jpg, ..., each as the player shows it (quality 100, field
// recordings with their lines doubled), or put as they are coded into one Matroska or MP4
// file. It runs on whichever thread calls Run(), over a connection of its own, and any other
// thread may cancel it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "playback/export/arrival_signal.h"
#include "playback/rpb_client.h"
#include "playback/rpb_texts.h"

namespace playback {

class RecordingSink;

// A time of day.
struct ClockTime {
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
};

// What an export writes.
enum class ExportFormat {
  kJpeg,      // numbered JPEG files in `folder`, each picture decoded as the player shows it
  kMatroska,  // `file`: the recorder's MPEG-4 pictures, not decoded, with their time stamps
  kMp4,       // `file`, the same in MP4
};

struct RecordingExportSettings {
  RpbLogin login;
  RpbClientOptions client;               // the longest wait for one reply
  int camera = 1;                        // 1-16
  uint32_t date = 0;                     // yyyymmdd
  ClockTime time;                        // a time the recording holds
  std::optional<ClockTime> seekTo;       // first move there, as the position slider does
  ExportFormat format = ExportFormat::kJpeg;
  std::string folder;                    // kJpeg: made when missing
  std::string file;                      // kMatroska, kMp4: in a folder that exists
  bool force = false;                    // write into a folder that holds files already, or
                                         // replace the file
  uint8_t scrambleKey = 0x00;            // the recorder's payload scramble key
  uint32_t maskTag = 0x00000000;         // and its mask-block tag mask, for the decoder
  uint32_t inactivityTimeoutMs = 20000;  // longest time without a new picture while reading
};

enum class ExportOutcome {
  kOk,
  kFolderNotEmpty,  // the folder holds files and `force` was not given; nothing was sent
  kCannotMakeFolder,
  kConnectFailed,  // connectState and connectText say which step failed
  kNoSuchCamera,   // the recorder's camera list does not name the camera
  kNotFound,       // no recording of the camera holds the time
  kCannotOpen,     // the recorder found the recording but did not open it
  kSeekUnanswered,
  kTimedOut,          // a reply, or the next picture, did not come in time
  kDisconnected,      // the connection ended
  kPictureNotShown,   // the recording's pictures are of a size the player cannot hold
  kWriteFailed,       // a picture file could not be written
  kNotClosed,         // every picture was written, but closing the file was not answered
  kNothingDecodable,  // every picture the recorder sent was rejected by the decoder
  kCancelled,         // Cancel(): the files of this export are gone again
  kFileExists,        // the file is there already and `force` was not given; nothing was sent
  // The pictures cannot go into the file as they are: the recording changes its picture size,
  // its recorder blacks out parts of them, or no key picture with the stream's headers came.
  // The pictures before that point are in the file.
  kNotContainable,
};

struct RecordingExportResult {
  ExportOutcome outcome = ExportOutcome::kCancelled;
  // What went wrong, in a sentence for the user ("no recording of camera 2 holds that time");
  // for kConnectFailed, kTimedOut and kDisconnected the program's own message ("Login
  // Failed", "Timed Out", "Disconnected"). Empty on kOk and kCancelled.
  std::string message;
  uint32_t connectState = kRpbConnecting;         // kConnectFailed: the RpbConnectState
  RpbText connectText = RpbText::kConnectFailed;  // kConnectFailed: its message
  // Files this export left in the folder, or pictures in the file (0 when cancelled).
  uint32_t pictures = 0;
  uint32_t first = 0;     // the recording's picture the export began at (after a seek)
  uint32_t rejected = 0;  // pictures the decoder rejected (written as the picture before)
  uint32_t dropped = 0;   // pictures a container file leaves out (see RecordingSink::Dropped)
  std::string fileName;   // the recording's file on the recorder, once found
  // The recording's start and end ("%04d/%02d/%02d %02d:%02d:%02d"), once it is open.
  std::string start;
  std::string end;
};

// Pictures done of the total to export; called on the exporting thread, at most every 100 ms
// while reading and once more when reading ends.
using ExportProgress = std::function<void(uint32_t done, uint32_t total)>;

class RecordingExport {
 public:
  explicit RecordingExport(RecordingExportSettings settings, ExportProgress progress = {});
  RecordingExport(const RecordingExport&) = delete;
  RecordingExport& operator=(const RecordingExport&) = delete;

  // Runs the export on the calling thread and returns when it has ended, with every thread
  // it started ended. Once per object; a second call returns kCancelled at once.
  //
  // A failure part-way leaves the complete files written so far (no file is ever half
  // written: each goes to a temporary name and is renamed into place) and closes the
  // recording on the recorder when the connection still stands. A Matroska or MP4 file is
  // written under its name with ".part" added and gets its name once its end is written, also
  // after a failure part-way: the pictures it holds stay playable.
  RecordingExportResult Run();

  // Any thread, also from the progress callback, before, during or after Run(): a Run() that
  // has not ended yet ends within a few tens of milliseconds, also while a request waits for
  // its reply (the connection is cut), and returns kCancelled after removing the files it
  // wrote, and the folders it made when they are empty. Waits at most for the pictures being
  // written at that moment.
  void Cancel();

 private:
  // From the connect on; leaves the outcome and what is known of the recording in `result`.
  // Each step returns false when the export ends there (the outcome is set unless cancelled).
  void Export(RpbClient& client, RecordingSink& sink, RpbPlayState& play,
              RecordingExportResult* result);
  bool ReachCamera(RpbClient& client, RecordingExportResult* result);
  bool OpenRecording(RpbClient& client, RecordingExportResult* result);
  // Asks for the pictures in batches until all have come, the connection ends or a picture
  // cannot be written; false on the inactivity timeout and on a cancel.
  bool ReadPictures(RpbClient& client, RecordingSink& sink, RpbPlayState& play,
                    RecordingExportResult* result);
  // Tells what the reading came to and closes the file.
  void Finish(RpbClient& client, RecordingSink& sink, const RpbPlayState& play,
              RecordingExportResult* result);
  // Checks where the pictures are to go and makes the sink for them; null with the outcome
  // in `result` when they cannot go there.
  std::unique_ptr<RecordingSink> PrepareSink(RpbPlayState& play, RecordingExportResult* result);
  // Sets `result` for a request that failed: timed out or lost, otherwise `outcome` with
  // `message`.
  void RequestFailed(const RpbClient& client, uint32_t sentTick, ExportOutcome outcome,
                     std::string message, RecordingExportResult* result) const;
  void ReportProgress(uint32_t done, uint32_t total) const;
  bool Cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

  const RecordingExportSettings m_settings;
  const ExportProgress m_progress;
  std::atomic<bool> m_cancelled{false};
  // Wakes the reading: a picture shown, the connection ended, a cancel.
  ArrivalSignal m_arrival;

  // Guards the connection as Cancel() sees it: the client while Run() uses it, and whether it
  // is past the connect sequence (before that, Run() watches the flag itself).
  std::mutex m_clientLock;
  RpbClient* m_client = nullptr;
  bool m_clientConnected = false;
  bool m_ran = false;
  bool m_ended = false;
};

}  // namespace playback
