// One client connection of the simulated playback service: read a request, record it, answer.
#include <algorithm>
#include <string>

#include "live/byte_order.h"
#include "sim/playback/playback_replies.h"
#include "sim/playback/service_state.h"

namespace sim::playback {

namespace {

// Reads six u16 fields starting at byte `at` but skips the one at offset 4, so the day comes from
// offset 6. For FindFile, with `at` 68, the year is at 68, the month at 70 and the day at 74.
RecordTime TimeAt(const PlaybackMessage& m, size_t at) {
  RecordTime t;
  t.year = m.U16(at);
  t.month = m.U16(at + 2);
  t.day = m.U16(at + 6);
  t.hour = m.U16(at + 8);
  t.minute = m.U16(at + 10);
  t.second = m.U16(at + 12);
  return t;
}

// Answers the requests of one connection, one Answer() call per request. Open files live in the
// shared ServiceState, so access to them takes its fileLock.
class Connection {
 public:
  Connection(ServiceState& state, platform::TcpSocket socket) : m_s(state), m_socket(socket) {}

  // False when the connection must end.
  bool Answer(const PlaybackMessage& m) {
    const ReplyFault* fault = m_s.FaultFor(m);
    if (fault) {
      // Order matters: stray pictures, then the delay, then the action. With kNone, both still
      // precede a normal reply.
      for (uint32_t i = 0; i < fault->picturesFirst; ++i) {
        PictureRequest stray;
        stray.index = i;
        if (!Send(PictureMessage(Version(), 0, i, m_s.pictures->Picture(stray)))) return false;
      }
      if (fault->delayMs && !m_s.Pause(fault->delayMs)) return false;
      // Returning true without a reply keeps the connection open for the next request.
      if (fault->action == ReplyFault::Action::kWithhold) return true;
      if (fault->action == ReplyFault::Action::kClose) return false;
    }
    const bool broken = fault && fault->action == ReplyFault::Action::kBadPrefix;
    if (m.Is(wire::kFileClass, wire::kReadFrames)) return SendPictures(m);
    const std::vector<uint8_t> reply = ReplyTo(m);
    // An empty reply means that nothing is sent and the connection goes on.
    return reply.empty() || Send(reply, broken);
  }

 private:
  uint8_t Version() const { return m_s.config.version; }

  bool Send(const std::vector<uint8_t>& message, bool broken_prefix = false) {
    const std::vector<uint8_t> framed = Framed(message, broken_prefix);
    return platform::SendExactly(m_socket, framed.data(), framed.size()) >= 0;
  }

  // The lock covers only the lookup. The pointer leads into the configuration's recordings, so it
  // outlives the map entry when another connection closes the file.
  const Recording* OpenRecording(uint32_t file_id) {
    std::lock_guard<std::mutex> guard(m_s.fileLock);
    auto it = m_s.openFiles.find(file_id);
    return it == m_s.openFiles.end() ? nullptr : it->second;
  }

  std::vector<uint8_t> ReplyTo(const PlaybackMessage& m) {
    const PlaybackConfig& c = m_s.config;
    const bool over = c.overstateCounts;
    if (m.Is(wire::kSessionClass, wire::kHello)) return HelloReply(Version());
    if (m.Is(wire::kSessionClass, wire::kLogin)) {
      return LoginReply(Version(), CredentialsMatch(m, c.user, c.password));
    }
    if (m.Is(wire::kDatabaseClass, wire::kCameraQuery)) {
      // Camera numbers start at 1: with 16 cameras, 16 selects entry 15, while 0 and 17 give a
      // null entry.
      const size_t camera = m.Byte(64);
      const CameraEntry* entry =
          camera >= 1 && camera <= c.cameras.size() ? &c.cameras[camera - 1] : nullptr;
      return CameraReply(Version(), entry, c.cameraBlockBytes, over);
    }
    if (m.Is(wire::kDatabaseClass, wire::kDayQuery)) {
      for (const DayEntry& d : c.days) {
        if (d.date == m.U32(64) && d.recordId == m.U32(68))
          return DayReply(Version(), d.times, over);
      }
      return DayReply(Version(), {}, over);
    }
    if (m.Is(wire::kDatabaseClass, wire::kFindFile)) {
      const Recording* r = FindRecording(c, m.U32(64), TimeAt(m, 68));
      return FindFileReply(Version(), r ? r->fileName : std::string(), over);
    }
    if (m.Is(wire::kFileClass, wire::kOpenFile)) {
      std::string name;
      // The name starts at byte 72 and its claimed length is at 68. The size check keeps the
      // subtraction from wrapping, and the minimum keeps the copy inside the message: 80 bytes
      // claiming a 100-byte name yield 8.
      if (m.bytes.size() > 72) {
        name.assign(reinterpret_cast<const char*>(&m.bytes[72]),
                    std::min<size_t>(m.U32(68), m.bytes.size() - 72));
      }
      for (const Recording& r : c.recordings) {
        if (r.fileName != name) continue;
        // Ends the search, so the reply carries file id 0 as for an unknown name.
        if (r.refuseOpen) break;
        // Taking the id and storing the entry under one lock keeps two connections from getting
        // the same id.
        std::lock_guard<std::mutex> guard(m_s.fileLock);
        const uint32_t id = m_s.nextFileId++;
        m_s.openFiles[id] = &r;
        return OpenFileReply(Version(), id, &r, over);
      }
      return OpenFileReply(Version(), 0, nullptr, over);
    }
    if (m.Is(wire::kFileClass, wire::kCloseFile)) {
      std::lock_guard<std::mutex> guard(m_s.fileLock);
      m_s.openFiles.erase(m.U32(64));
      return {};
    }
    if (m.Is(wire::kFileClass, wire::kSeek)) {
      const Recording* r = OpenRecording(m.U32(68));
      return SeekReply(Version(), r ? PictureAt(*r, TimeAt(m, 72)) : 0);
    }
    return {};  // anything else goes unanswered
  }

  bool SendPictures(const PlaybackMessage& m) {
    const uint32_t file_id = m.U32(72);
    const Recording* r = OpenRecording(file_id);
    // An unknown file id sends no pictures but leaves the connection open.
    if (!r) return true;
    for (uint16_t number : m.FrameNumbers()) {
      if (number >= r->pictures) continue;
      PictureRequest request;
      request.camera = r->camera;
      request.recordId = r->recordId;
      request.index = number;
      request.width = static_cast<int>(r->width);
      request.height = static_cast<int>(r->height);
      request.keyPicture = std::binary_search(r->keyPictures.begin(), r->keyPictures.end(), number);
      // Finds the half-open span around the picture, which needs keyPictures ascending. With keys
      // 0, 12, 24 and 30 pictures, number 15 gives 12 to 24, and 25 gives 24 to 30. Before the
      // first key the span starts at 0.
      const auto next = std::upper_bound(r->keyPictures.begin(), r->keyPictures.end(), number);
      request.spanFirst = next == r->keyPictures.begin() ? 0 : *(next - 1);
      request.spanEnd = next == r->keyPictures.end() ? r->pictures : *next;
      request.fileName = r->fileName;
      if (!Send(PictureMessage(Version(), file_id, number, m_s.pictures->Picture(request)))) {
        return false;
      }
    }
    return true;
  }

  ServiceState& m_s;
  platform::TcpSocket m_socket;
};

}  // namespace

void ServeConnection(ServiceState& state, platform::TcpSocket socket, int connection) {
  // Pictures go out as separate small messages; held back until the client acknowledges the
  // previous one, the last picture of every batch would wait for the client's delayed
  // acknowledgement.
  socket.SetNoDelay(true);
  Connection answering(state, socket);
  std::vector<uint8_t> bytes;
  while (!state.stop.load()) {
    uint8_t prefix[wire::kPrefixSize];
    if (platform::ReceiveExactly(socket, prefix, sizeof prefix) < 0) return;
    const uint32_t length = live::GetU32(prefix + 1);
    // Checked before the resize, so the length field cannot demand an arbitrarily large buffer. A
    // bad prefix ends the connection, as the next message's start is then unknown.
    if (prefix[0] != 0 || length < wire::kHeaderSize || length > wire::kMaxLength) return;
    bytes.resize(length);
    if (platform::ReceiveExactly(socket, bytes.data(), length) < 0) return;
    PlaybackMessage message;
    message.connection = connection;
    message.bytes = bytes;
    // Recorded before answering, so requests that a fault leaves unanswered are kept too.
    state.Record(message);
    if (!answering.Answer(message)) return;
  }
}

}  // namespace sim::playback
