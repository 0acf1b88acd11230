// The state of one live connection to a recorder, shared by the session's threads.
//
// Fields written by one thread and polled by another are atomics; the command slots and the
// running / login-pending marks are guarded by the "ClientMutex" lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "live/command_slot.h"
#include "live/control_link.h"
#include "live/message_buffer.h"
#include "live/session_hooks.h"
#include "live/wire_formats.h"
#include "platform/named_mutex.h"
#include "platform/net/tcp_socket.h"
#include "platform/worker_thread.h"

namespace live {

// The session's copy of the Connect dialog's values.
struct LoginSettings {
  std::u16string host;
  std::u16string port;
  std::u16string user;
  std::u16string password;
};

// The settings record kept for the login: 8-bit host, numeric port, 64-byte name fields.
struct SettingsRecord {
  std::string host;
  uint32_t port = 0;
  uint8_t userField[64] = {};
  uint8_t passwordField[64] = {};
};

struct IoModule {
  static constexpr size_t kNameSlot = 17;
  uint32_t inputCount = 0;
  uint32_t outputCount = 0;
  uint8_t inputNames[16][kNameSlot] = {};
  uint8_t outputNames[16][kNameSlot] = {};

  std::string InputName(size_t j) const;
  std::string OutputName(size_t j) const;
};

enum ConnectState : uint32_t {
  kConnectPending = 0,
  kConnectedPlain = 1,
  kConnectedTagged = 2,
  kConnectFailed = 3,
  kConnectRefusedByHello = 11,
  kClientRejected = 100,
};

enum TransferMode : uint32_t { kStillPictures = 0, kContinuousStream = 1, kReceiveOnly = 2 };

struct LiveSession {
  LoginSettings login;
  SettingsRecord settings;
  SessionHooks* hooks = nullptr;  // never null while threads run; see EnsureHooks()
  ControlLinkFactory controlLinkFactory;

  // Connections. The slots are set by the connect worker and closed by the teardown on
  // another thread, so both hold connectionsLock; threads read through copies of their own.
  ServerHello hello;
  std::mutex connectionsLock;
  platform::TcpSocket mainConnection;
  platform::TcpSocket mediaConnection;
  platform::TcpSocket eventConnection;
  // Set by the connect worker, aborted by the teardown from the user-interface thread.
  std::mutex controlLinkLock;
  std::unique_ptr<ControlLink> controlLink;

  // Tagged login. After it, the user interface and camera control share the main connection
  // for short exchanges, one at a time under taggedRequestLock.
  std::mutex taggedRequestLock;
  uint8_t sessionKey[16] = {};
  uint32_t sessionId = 0;
  uint32_t cameraMask = 0;
  uint32_t hasInputs = 0;
  uint32_t hasOutputs = 0;
  std::array<uint8_t, tagged::kNameBlockSize> nameBlock{};
  std::array<uint8_t, 84> info226{};
  uint32_t firstCameraBit = 0;
  // The camera (numbered from 1, bit number - 1 of the camera mask) that the login selects
  // first; 0 or a camera the recorder does not have: the lowest camera present. Set before the
  // connect worker starts.
  int requestedFirstCamera = 0;

  // The live view's camera list as the login fills it: names in list order, the selected
  // entry (-1 none) and the number of camera entries.
  std::vector<std::string> cameraList;
  std::atomic<int> selectedEntry{-1};
  std::atomic<int> cameraCount{0};

  // I/O modules (tagged: module 1 from the name block; plain: codes 15-19).
  uint32_t moduleCount = 0;
  std::array<IoModule, plain::kMaxModules> modules{};

  // Plain protocol.
  std::unique_ptr<MessageBuffer> buffer;
  uint32_t multiViewFlags = 0;
  std::atomic<uint32_t> transferMode{kContinuousStream};
  // 1 while the live view queues a connected sequence that has to reach the recorder whole:
  // the network thread sends the queued commands but starts no picture exchange meanwhile.
  std::atomic<uint32_t> holdPictures{0};
  std::atomic<int32_t> currentCamera{-1};
  std::atomic<uint32_t> cameraHasPtz{0};
  std::atomic<uint32_t> audioPacing{0};
  std::atomic<uint32_t> capabilityBits{0};
  std::atomic<uint32_t> presetCount{0};
  // Nonzero while the recorder grants this client control of the camera or, in I/O mode, of the
  // module; camera control writes it and the control values from its own thread.
  std::atomic<uint8_t> controlStatus{0};
  std::atomic<uint16_t> cameraControlValue{0};
  std::atomic<uint16_t> ioControlValue{0};
  // Written by the user-interface thread, read by camera control's worker: whether the I/O
  // bars are in use, the module chosen on them (1..8, 0 none), and the direction held on the
  // keyboard (16 up, 32 down, 128 left, 256 right, 64 home; 0 none).
  std::atomic<uint32_t> ioMode{0};
  std::atomic<uint16_t> selectedModule{0};
  std::atomic<int32_t> keyMoveMask{0};
  // The camera list (the reply to code 5): names, presence words and more, as the recorder
  // sends it. Its reply may come after the user interface has stopped waiting for it, so the
  // network thread keeps what it receives in receivedCameraTable under cameraTableLock, and
  // the user interface works from its own copy, cameraTable, taken from there only once a
  // request of its own was answered (live/camera_table.h). The copy belongs to the
  // user-interface thread, which fills the camera box from it and turns entries into recorder
  // slots with it; it always holds one whole reply, never parts of two.
  std::mutex cameraTableLock;
  std::array<uint8_t, plain::kCameraTableSize> receivedCameraTable{};
  std::array<uint8_t, plain::kCameraTableSize> cameraTable{};
  // Written by the network thread with each status reply, read by the live view's paint.
  std::array<std::atomic<uint8_t>, plain::kCameraStatusSize> cameraStatus{};
  std::atomic<int> pictureWidth{176};
  std::atomic<int> pictureHeight{144};
  std::atomic<uint32_t> rotated{0};
  std::atomic<uint32_t> highlightFlag{0};
  std::atomic<uint32_t> activeChannelBits{0};
  std::atomic<int32_t> selectedSubPicture{-1};
  std::atomic<uint32_t> streaming{0};
  std::atomic<uint32_t> audioState{0};
  std::atomic<uint32_t> cameraStatusView{0};
  std::atomic<uint32_t> ioView{0};
  // Input status replies received since the session started; tells a watcher that the
  // recorder still answers while no input is reported.
  std::atomic<uint32_t> inputPollsAnswered{0};
  std::atomic<uint32_t> snapshotRequested{0};
  std::atomic<uint32_t> snapshotTaken{0};
  std::vector<uint8_t> stillPicture;
  std::vector<uint8_t> audioBlock;
  std::array<int16_t, 2000> samples{};

  // Command hand-off and marks. The order in which these and the other locks of the live view
  // are taken is written down once, at the top of liveview/presentation/presenter.h.
  std::shared_ptr<platform::NamedMutex> sessionLock;
  std::shared_ptr<platform::NamedMutex> ptzLock;
  std::shared_ptr<platform::NamedMutex> paintLock;
  CommandSlot outgoing;
  CommandSlot pending;
  // The longest QueueCommand holds its caller; tests shorten it.
  uint32_t commandWaitLimitMs = kCommandWaitLimitMs;
  // While commandDeadlineSet is 1, no QueueCommand waits past the tick commandDeadline either:
  // a caller with a deadline of its own (the command-line client's timeout) lends it to every
  // command it queues, including those the connected sequence queues on its behalf.
  std::atomic<uint32_t> commandDeadline{0};
  std::atomic<uint32_t> commandDeadlineSet{0};
  CommandSlot sending;
  std::atomic<uint32_t> commandPending{0};
  std::atomic<uint32_t> running{0};
  std::atomic<uint32_t> loginPending{0};
  std::atomic<uint32_t> credentialsReached{0};
  std::atomic<uint32_t> connectState{kConnectPending};
  std::atomic<uint32_t> closing{0};
  // The plain login's error when the network thread ended before the session ran (0: none).
  std::atomic<uint32_t> loginError{0};
  // Why the connect failed (a live::ConnectFailure), where the network or the recorder said
  // so; written by the connect worker before it sets the failed connect state.
  std::atomic<uint32_t> connectFailure{0};
  // 1 while the network thread waits out the pause between the plain login and the first
  // exchange: the session runs, but the recorder takes no command yet. Set before login
  // pending is cleared, so a thread that sees login pending 0 and then this 0 knows the pause
  // is over.
  std::atomic<uint32_t> settling{0};
  // Set by the network thread once the plain session runs; the presentation shows frames only
  // then.
  std::atomic<uint32_t> connectedForPresentation{0};

  // Threads, owned here and joined by the teardown.
  platform::WorkerThread connectWorker;
  platform::WorkerThread networkThread;
  platform::WorkerThread mediaReader;
  platform::WorkerThread eventReader;
  std::atomic<uint8_t> mediaReaderStop{0};
  std::atomic<uint8_t> eventReaderStop{0};

  SessionHooks& Hooks();
};

}  // namespace live
