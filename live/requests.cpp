// The command exchange and the picture exchanges of the plain protocol.
#include "live/requests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "live/adpcm.h"
#include "live/camera_table.h"
#include "live/split_views.h"
#include "platform/tick.h"
#include "resources/string_ids.h"

namespace live {

namespace {

// How long the stream waits for data before it looks again for a queued command or an opened
// view. A recorder that falls silent after code 36 must not hold a queued command for ever.
constexpr int kStreamWaitSliceMs = 20;

bool StreamShouldStop(const LiveSession& s) {
  return s.commandPending.load() || s.cameraStatusView.load() || s.ioView.load();
}

// Reads replies until one has code 255, skipping stream leftovers (codes 41 and 40).
bool ReadPositiveReply(MessageBuffer* b) {
  for (;;) {
    if (!ReadPlain(b)) return false;
    uint32_t code = b->ReceivedCode();
    if (code == plain::kPositive) return true;
    if (code != plain::kVideoFrame && code != plain::kAudioBlock) return false;
  }
}

void SetPictureSize(LiveSession& s, int width, int height) {
  s.pictureWidth.store(width);
  s.pictureHeight.store(height);
}

void SwapPictureSize(LiveSession& s) {
  SetPictureSize(s, s.pictureHeight.load(), s.pictureWidth.load());
}

bool RecreatePicture(LiveSession& s) {
  return s.Hooks().RecreatePicture(s.pictureWidth.load(), s.pictureHeight.load());
}

// Acts on the 255 reply of the command just sent. False when the picture could not be set up.
bool ApplyReply(LiveSession& s, const CommandSlot& command, MessageBuffer* b) {
  const size_t length = b->ReceivedLength();
  switch (command.code) {
    case plain::kCameraList:
      StoreCameraTable(s, b->Payload(), length);
      return true;
    case plain::kSelectView:
      s.currentCamera.store(static_cast<int32_t>(b->PayloadWord(0)));
      s.cameraHasPtz.store(b->PayloadWord(1));
      s.audioPacing.store(b->PayloadWord(4));
      s.capabilityBits.store(b->PayloadWord(5));
      s.presetCount.store(b->PayloadWord(6));
      b->ring.Reset();
      return RecreatePicture(s);
    case plain::kPictureSize: {
      switch (GetU16(command.payload)) {
        case 0:
          SetPictureSize(s, 320, 240);
          break;
        case 1:
          SetPictureSize(s, 176, 144);
          break;
        case 2:
          SetPictureSize(s, 160, 120);
          break;
        default:
          break;  // a size the recorder does not know changes nothing
      }
      if (s.rotated.load()) SwapPictureSize(s);
      return RecreatePicture(s);
    }
    case plain::kRotate:
      SwapPictureSize(s);
      return RecreatePicture(s);
    case plain::kCameraStatus:
      // A short reply leaves the cameras it does not name normal.
      for (size_t k = 0; k < s.cameraStatus.size(); ++k)
        s.cameraStatus[k] = k < length ? b->Payload()[k] : uint8_t{0};
      return true;
    default:
      return true;
  }
}

// Masks the frame's active-channel bits to the split view on screen: the channels its cells
// show.
uint32_t MaskToView(const LiveSession& s, uint32_t bits) {
  const SplitViews views{s.cameraCount.load(), s.multiViewFlags};
  switch (views.CellsOf(s.selectedEntry.load())) {
    case 4:
      return bits & 0x000F;
    case 9:
      return bits & 0x01FF;
    case 16:
      return bits & 0xFFFF;
    default:
      return bits;
  }
}

// Reads the rest of a video frame into the next ring slot. 0 or the error number.
uint32_t ReadFrame(LiveSession& s, MessageBuffer* b) {
  StreamRing& ring = b->ring;
  // A full ring waits for the presentation. When a command is queued meanwhile, the user
  // interface is waiting for this thread and cannot present: the frame is read and dropped so
  // the stream can end and the command go out.
  bool drop = false;
  while (ring.Full()) {
    if (s.closing.load()) return res::kErrGetVideoResponse;
    if (s.commandPending.load()) {
      drop = true;
      break;
    }
    platform::SleepMs(2);
  }
  // The first message: frame size, time record, highlight flag, active-channel bits. A
  // shorter message leaves the missing fields zero.
  uint8_t first[28] = {};
  std::memcpy(first, b->Payload(), std::min<size_t>(b->ReceivedLength(), sizeof first));
  const uint32_t frameSize = GetU32(first);
  const uint32_t slot = ring.WriteCount();
  if (!drop) {
    ring.Info(slot).frameSize = frameSize;
    ring.Info(slot).time = TimeRecord::Parse(first + 4);
  }
  s.highlightFlag.store(GetU32(first + 20));
  const uint32_t bits = MaskToView(s, GetU32(first + 24));
  s.activeChannelBits.store(bits);
  if (s.selectedSubPicture.load() == -1 && bits != 0) {
    int lowest = 0;
    for (int i = 0; i < 16; ++i) {
      if ((bits >> i) & 1) {
        lowest = i;
        break;
      }
    }
    s.selectedSubPicture.store(lowest);
  }

  uint8_t* target = ring.Slot(slot);
  uint64_t received = 0;
  while (received < frameSize) {
    if (!ReadPlain(b) || b->ReceivedCode() != plain::kVideoFrame)
      return res::kErrGetRequestDataCommand;
    const uint32_t piece = b->ReceivedLength();
    if (!drop && received < StreamRing::kSlotSize) {
      const size_t room = StreamRing::kSlotSize - static_cast<size_t>(received);
      std::memcpy(target + received, b->Payload(), std::min<size_t>(piece, room));
    }
    received += piece;
  }
  if (!drop && frameSize < StreamRing::kSlotSize) ring.Publish();
  return 0;
}

// Reads the rest of an audio block and decodes it. 0 or the error number.
uint32_t ReadAudioBlock(LiveSession& s, MessageBuffer* b) {
  const uint32_t blockSize = b->PayloadWord(0);
  s.audioBlock.resize(kAudioBlockCapacity);
  size_t stored = 0;
  uint64_t received = 0;
  while (received < blockSize) {
    if (!ReadPlain(b) || b->ReceivedCode() != plain::kAudioBlock)
      return res::kErrGetRequestDataCommand;
    const uint32_t piece = b->ReceivedLength();
    const size_t take = std::min<size_t>(piece, kAudioBlockCapacity - stored);
    std::memcpy(s.audioBlock.data() + stored, b->Payload(), take);
    stored += take;
    received += piece;
  }
  if (blockSize > 2) {
    AdpcmState state;
    s.samples.fill(0);
    DecodeAdpcmBlock(state, s.audioBlock.data(), std::min<size_t>(stored, blockSize),
                     s.samples.data(), s.samples.size());
    s.audioState.store(2);
  }
  return 0;
}

}  // namespace

TimeRecord TimeRecord::Parse(const uint8_t* p) {
  return {GetU16(p),     GetU16(p + 2),  GetU16(p + 4),  GetU16(p + 6),
          GetU16(p + 8), GetU16(p + 10), GetU16(p + 12), GetU16(p + 14)};
}

bool SendQueuedCommand(LiveSession& s) {
  if (!s.sessionLock || !s.sessionLock->Lock(15)) return true;
  if (!s.commandPending.load()) {
    s.sessionLock->Unlock();
    return true;
  }
  s.sending = s.pending;
  s.sessionLock->Unlock();

  MessageBuffer* b = s.buffer.get();
  const bool ok = SendPlain(b, s.sending.code, s.sending.length, s.sending.payload) &&
                  ReadPositiveReply(b) && ApplyReply(s, s.sending, b);
  // A command that failed stays pending: the session ends with this error, and whoever waits
  // for the hand-over learns that the session stopped, not that the command was taken.
  if (ok) s.commandPending.store(0);
  return ok;
}

uint32_t RunStream(LiveSession& s) {
  MessageBuffer* b = s.buffer.get();
  if (b == nullptr || s.currentCamera.load() < 0 || StreamShouldStop(s)) return 0;
  b->ring.Reset();
  s.streaming.store(0);
  b->SetReceivedCode(0);
  if (!SendPlain(b, plain::kStartStream, 0, nullptr)) return 0;
  s.streaming.store(1);
  s.Hooks().StartPresentationTimer();

  uint32_t error = 0;
  while (!StreamShouldStop(s)) {
    if (!b->socket.WaitReadable(kStreamWaitSliceMs)) continue;
    if (!ReadPlain(b)) {
      error = res::kErrGetVideoResponse;
      break;
    }
    const uint32_t code = b->ReceivedCode();
    if (code == plain::kVideoFrame) {
      error = ReadFrame(s, b);
    } else if (code == plain::kAudioBlock) {
      error = ReadAudioBlock(s, b);
    }
    if (error) break;
  }

  s.streaming.store(0);
  s.Hooks().StopPresentationTimer();
  s.audioState.store(0);
  if (!SendQueuedCommand(s)) return res::kErrUiSendCommand;
  b->SetReceivedCode(0);
  return error;
}

uint32_t FetchStillPicture(LiveSession& s) {
  MessageBuffer* b = s.buffer.get();
  if (b == nullptr || s.currentCamera.load() < 0) return 0;
  if (!SendPlain(b, plain::kStillRequest, 0, nullptr)) return res::kErrSendImageRequest;
  if (!ReadPlain(b)) return res::kErrGetImageResponse;
  if (b->ReceivedCode() != plain::kPositive) return res::kErrSendImageDataCommand;
  const uint32_t total = b->PayloadWord(0);

  s.stillPicture.clear();
  bool keep = total <= kStillPictureCapacity;
  uint64_t received = 0;
  while (received < total) {
    if (!SendPlain(b, plain::kStillPiece, 0, nullptr)) return res::kErrSendImageDataCommand;
    if (!ReadPlain(b) || b->ReceivedCode() != plain::kPositive) return res::kErrGetImageData;
    const uint32_t piece = b->ReceivedLength();
    // A recorder that answers with empty pieces would keep us asking for ever.
    if (piece == 0) return res::kErrGetImageData;
    if (keep) {
      const size_t take = std::min<uint64_t>(piece, total - received);
      s.stillPicture.insert(s.stillPicture.end(), b->Payload(), b->Payload() + take);
    }
    received += piece;
    if (s.commandPending.load()) {
      s.stillPicture.clear();
      break;
    }
  }
  if (!keep) s.stillPicture.clear();

  if (!SendPlain(b, plain::kStillEnd, 0, nullptr)) return res::kErrSendImageEnd;
  if (!ReadPlain(b)) return res::kErrGetImageEndResponse;

  if (!s.stillPicture.empty()) {
    const bool snapshot = s.snapshotRequested.exchange(0) != 0;
    if (snapshot) s.snapshotTaken.store(1);
    s.Hooks().StillPicture(s.stillPicture.data(), s.stillPicture.size(), snapshot);
  }
  return 0;
}

uint32_t RunReceiveOnly(LiveSession& s) {
  MessageBuffer* b = s.buffer.get();
  if (!SendPlain(b, plain::kReceiveOnly, 0, nullptr)) return 100;
  while (ReadPlain(b)) {
  }
  return 101;
}

bool PollInputStatus(LiveSession& s, uint32_t pause_ms) {
  MessageBuffer* b = s.buffer.get();
  if (!SendPlain(b, plain::kIoInputStatus, 0, nullptr)) return false;
  do {
    if (!ReadPlain(b)) return false;
  } while (b->ReceivedCode() == plain::kVideoFrame || b->ReceivedCode() == plain::kAudioBlock);
  s.inputPollsAnswered.fetch_add(1);

  // Input bits at 4..19 and the time record at 22..37; a short reply reads as zeros.
  uint8_t status[38] = {};
  std::memcpy(status, b->Payload(), std::min<size_t>(b->ReceivedLength(), sizeof status));
  const TimeRecord time = TimeRecord::Parse(status + 22);
  if (time.year == 0) {
    platform::SleepMs(pause_ms);
    return true;
  }
  char date[32], clock[32];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", time.year, time.month, time.day);
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  for (int m = 1; m <= 8; ++m) {
    const uint16_t bits = GetU16(status + 4 + 2 * (m - 1));
    for (int input = 0; input < 16; ++input) {
      if (!((bits >> input) & 1)) continue;
      char module[16];
      std::snprintf(module, sizeof module, "(Module %02d)", m);
      s.Hooks().IoInputTriggered(date, clock, module + s.modules[m - 1].InputName(input));
    }
  }
  platform::SleepMs(pause_ms);
  return true;
}

}  // namespace live
