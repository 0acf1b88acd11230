// RpbClient: the connection to a recorder's playback service, its connect sequence, its
// request/reply matching and the receive thread that files every incoming message.
//
// Threads: the connect thread (StartConnect) runs the connect sequence once; the receive
// thread (started by it) reads every message; the owner's thread sends requests and waits
// for their replies. Only one request waits at a time. Disconnect() shuts the socket down,
// which ends every blocked read, and joins both threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/tcp_socket.h"
#include "platform/worker_thread.h"
#include "playback/picture_sink.h"
#include "playback/play_state.h"
#include "playback/rpb_client_hooks.h"
#include "playback/rpb_replies.h"
#include "playback/rpb_texts.h"
#include "playback/rpb_wire.h"

namespace playback {

// The Connect dialog's values as 8-bit text (the low byte of each character).
struct RpbLogin {
  std::string host;  // dotted address or name
  std::string port;  // decimal text
  std::string user;
  std::string password;
  uint8_t recorderKind = 0;  // "MDB Type": 0 "DVR", 1 "Video Server"
};

struct RpbClientOptions {
  // The longest wait for one reply. The recorder's client has always waited ten minutes;
  // a caller that must not block that long (a command line with --timeout) chooses less.
  uint32_t replyTimeoutMs = 600000;
};

// One entry of the camera list: the name the recorder gave and the camera it belongs to.
struct RpbCamera {
  std::u16string name;
  uint8_t number = 0;  // 1-16
};

enum class OpenResult { kFailed, kRefused, kOpened };

class RpbClient {
 public:
  // `play` holds the play counters the client shares with the player (the dialog owns both).
  // `hooks` and `sink` may be null. All three must outlive the client.
  RpbClient(RpbLogin login, RpbPlayState& play, RpbClientHooks* hooks, RpbPictureSink* sink,
            RpbClientOptions options = {});
  ~RpbClient();  // Disconnect()
  RpbClient(const RpbClient&) = delete;
  RpbClient& operator=(const RpbClient&) = delete;

  // Starts the connect thread running Connect(). False when it was started before or cannot
  // start (the connect state then stays 0).
  bool StartConnect();
  // The connect sequence: socket, address, connect, receive thread, Hello, Login, the camera
  // list and the selected camera's dates. Leaves RpbConnectState in ConnectState().
  void Connect();
  // The same sequence from the receive thread on, over a socket that is connected already (a
  // socket pair when the recorder's side is this process). Runs on the caller's thread.
  void ConnectOver(platform::TcpSocket connected);
  uint32_t ConnectState() const { return m_connectState.load(std::memory_order_acquire); }

  // Sends a message that waits for a reply of `kind` and waits for it (at most the reply
  // timeout, ending early when the connection stops). True when a reply of that kind, with
  // the request's class and command, arrived after the message was sent.
  bool Request(const std::vector<uint8_t>& message, RpbReplyKind kind);
  // Sends without waiting (CloseFile, ReadFrames).
  bool Send(const std::vector<uint8_t>& message);
  // The receive thread's body; Connect() starts it.
  void ReceiveLoop();
  // From now on a lost connection is the dialog's own doing: no message, no close request.
  void SetClosing() { m_closing.store(1, std::memory_order_release); }
  // Shuts the socket down and joins the connect and receive threads. Idempotent. Never call
  // it from the receive thread (the hooks and the sink run there).
  void Disconnect();
  // True once the connection is finished (an error, a timeout, or Disconnect()).
  bool Stopped() const { return m_stop.load(std::memory_order_acquire) != 0; }

  // Browsing; call these on the owner's thread once connected.
  std::vector<RpbCamera> Cameras() const;
  uint8_t CameraNumber() const { return m_cameraNumber.load(); }
  // The dates of the camera at `position` of the camera list; the camera becomes the current
  // one (its record id is used from now on) and the file name is cleared.
  bool SelectCamera(size_t position, std::vector<uint32_t>* dates);
  // The dates of the latest camera reply (the current camera's after connecting).
  std::vector<uint32_t> Dates() const { return m_replies.Camera().dates; }
  // The recording times of the day yyyymmdd of the current camera.
  bool QueryDay(uint32_t date, std::vector<int32_t>* times);
  // Finds the file holding `key`; on success the key is kept for reading pictures.
  bool FindFile(const RpbTimeKey& key);
  std::string FileName() const { return m_replies.FileName(); }

  // Playing; call these on the owner's thread.
  // Opens the file FindFile named. On kOpened the play counters start at 0 and the file's
  // description and key pictures are kept; kRefused is a reply with file id 0.
  OpenResult OpenFile();
  // Asks for the next batch of pictures (up to 10, or `most`; none once all were asked for)
  // and hides the browsing controls. False when the send fails; they are then shown again.
  bool ReadFrames(uint32_t most = rpb::kMaxBatch);
  // Moves the play position to `wanted` and resumes at the key picture before it.
  bool Seek(const SystemTime& wanted);
  // Closes the open file (if any) and checks the connection with a Hello; when both succeed
  // the browsing controls are shown again.
  bool StopFile();
  uint32_t FileId() const { return m_fileId; }
  const RpbFileInfo& FileInfo() const { return m_fileInfo; }
  const RpbTimeKey& TimeKey() const { return m_timeKey; }
  RpbPlayState& PlayState() { return m_play; }
  const RpbReplyStore& Replies() const { return m_replies; }

 private:
  enum class Outcome { kSendFailed, kNoReply, kWrongReply, kReplied };
  Outcome Exchange(const std::vector<uint8_t>& message, RpbReplyKind kind);
  bool SendMessage(const std::vector<uint8_t>& message);
  bool RunConnect();
  // Puts the connection's socket in place unless the client was stopped; false (leaving
  // kRpbConnectRefused) when it was.
  bool AdoptSocket(const platform::TcpSocket& socket);
  // The receive thread, Hello, Login, the camera list and the selected camera's dates.
  bool RunLogin();
  // Leaves `state` as the connect state; returns false.
  bool Fail(RpbConnectState state);
  void CloseSocket();
  void ReportDisconnected();
  // Wakes a request waiting for its reply: the reply came or the connection stopped.
  void WakeReplyWait();

  const RpbLogin m_login;
  RpbClientHooks* const m_hooks;
  RpbPictureSink* const m_sink;
  const RpbClientOptions m_options;

  std::mutex m_socketLock;  // guards m_socket itself; I/O uses copies
  platform::TcpSocket m_socket;
  std::mutex m_sendLock;  // keeps concurrent messages whole on the wire
  std::vector<uint8_t> m_sendBuffer;
  std::unique_ptr<uint8_t[]> m_receiveBuffer;

  std::atomic<uint32_t> m_replyPending{0};
  // A request's wait sleeps here until the receive thread files a reply or the connection
  // stops, instead of looking again after a fixed pause.
  std::mutex m_replyWaitLock;
  std::condition_variable m_replyWait;
  std::atomic<uint32_t> m_stop{0};
  std::atomic<uint32_t> m_closing{0};
  std::atomic<uint32_t> m_disconnectShown{0};
  std::atomic<uint32_t> m_connectState{kRpbConnecting};
  RpbReplyStore m_replies;

  mutable std::mutex m_cameraLock;
  std::vector<RpbCamera> m_cameras;
  std::atomic<uint8_t> m_cameraNumber{1};

  // The open file, owned by the owner's thread; the counters are shared with the player.
  uint32_t m_fileId = 0;
  RpbFileInfo m_fileInfo;
  std::vector<uint16_t> m_keyPictures;
  RpbTimeKey m_timeKey;
  RpbPlayState& m_play;

  platform::WorkerThread m_connectThread;
  platform::WorkerThread m_receiveThread;
};

}  // namespace playback
