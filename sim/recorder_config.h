// Everything about the simulated recorder that a test or the program can choose.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/faults.h"

namespace sim {

enum class Generation {
  kTagged,  // hello "VeLm": main, media and event connections on one port
  kPlain,   // hello 0x11223344 with the control channel's two ports
  kRefuse,  // hello 0x44332211: the recorder has no room for this client
};

struct CameraConfig {
  std::string name;
  bool present = true;
  // Answer to the plain view selection (code 14).
  uint32_t hasPtz = 1;
  uint32_t audioPacing = 0;
  uint32_t capabilityBits = 0xBFF;  // every pan/tilt/zoom, monitoring and I/O function
  uint32_t presetCount = 16;
  // The tagged camera settings block (code 56).
  uint32_t ptzTargetValue = 1;
  uint32_t ptzAddressIndex = 0;
  uint32_t ptzSpeedIndex = 3;
  std::string ptzProtocol = "PELCO-D";
  // Recording state byte of the plain camera status (code 32): 0 normal, 1 inactive, 2 lost,
  // 3 recording.
  uint8_t status = 3;
};

// Cameras named "Camera 1" .. "Camera N" (at most 32) whose pan/tilt/zoom settings differ per
// camera: target value i + 1, address index i.
std::vector<CameraConfig> DefaultCameras(int count);

struct IoModuleConfig {
  uint32_t inputs = 16;
  uint32_t outputs = 16;
  std::vector<std::string> inputNames;   // empty entries get "Input N"
  std::vector<std::string> outputNames;  // empty entries get "Output N"
};

// A 16-byte time record: year, month, day of week, day, hour, minute, second, millisecond.
using TimeRecord = std::array<uint16_t, 8>;

// One answer to the plain I/O input status request (code 20). All bits 0 reports "nothing has
// changed" (year 0). A time whose year is 0 takes the simulator's clock.
struct InputReport {
  std::array<uint16_t, 8> moduleBits{};  // modules 1..8, bit b = input b + 1 triggered
  TimeRecord time{};
};

// Result of a control channel exchange (messages 53, 54 and 100).
struct ControlReply {
  uint8_t result = 1;  // 1 = done; anything else is a failure and nothing more follows
  uint8_t status = 1;  // nonzero = the client holds control
  uint16_t value = 30;
};

// Whether the recorder lets this client control its cameras and modules: always, never, or for
// a number of control polls, after which every answer says that control went elsewhere.
enum class ControlGrant { kGranted, kWithheld, kWithdrawn };

struct RecorderConfig {
  Generation generation = Generation::kTagged;
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;  // 0 = ephemeral

  std::string user = "admin";
  std::string password = "1234";

  std::vector<CameraConfig> cameras = DefaultCameras(4);
  std::vector<IoModuleConfig> ioModules = std::vector<IoModuleConfig>(1);

  // Refusals.
  bool refuseLogin = false;         // tagged primary login, or the plain control login
  bool refuseSideLogin = false;     // tagged media and event logins
  bool refusePassword = false;      // plain credentials (code 6)
  bool refuseClientCheck = false;   // plain client check (code 37)
  uint32_t plainRefusalCode = 254;  // reply code of a refused code 6 or 37

  // Tagged protocol.
  std::optional<std::array<uint8_t, 16>> sessionKey;  // unset: random per main connection
  uint32_t loginResult = 0xF0000000;                  // or 0xF0000004
  uint32_t loginRefusal = 0xF0000001;
  uint32_t firstSessionId = 0x1001;  // later sessions count up from here
  bool hasInputs = true;             // code 7 words; the count is the first module's
  bool hasOutputs = true;
  uint8_t mediaFormat = 21;  // 21 176x144, 22 176x112, 23 352x240, 24 352x288
  uint8_t mediaKind = 0;
  uint32_t eventIntervalMs = 2000;  // 0 = no event messages

  // Plain protocol.
  uint32_t helloReplyCode = 8200;  // below 8200: the recorder has no multi-view
  uint32_t multiviewFlags = 7;     // bit 0 "4 Channel", bit 1 "9 Channel", bit 2 "16 Channel"
  // Active-channel bits of every split view; unset: the present cameras among its cells.
  std::optional<uint32_t> splitViewActiveBits;
  uint32_t rsaPrimeP = 7901;       // (n - 1)^2 stays below 2^53, as the client needs
  uint32_t rsaPrimeQ = 7907;
  uint32_t rsaExponent = 17;
  std::vector<InputReport> inputReports;  // answered in turn; then "nothing has changed"
  // Nonzero: the input reports come round again and again, one at most every this many
  // milliseconds, "nothing has changed" between them, so that a running program sees alarms
  // arrive for as long as it watches.
  uint32_t inputReportIntervalMs = 0;
  // Nonzero: every this many milliseconds each camera's recording state moves on by one
  // (normal, inactive, lost, recording, normal, ...), so that a status table has changes to
  // follow.
  uint32_t statusChangeIntervalMs = 0;
  uint32_t stillPieceSize = 4096;
  // Nonempty: the payload sizes of the still picture's pieces (code 11) in turn, starting
  // again with each picture and repeated when the list runs out, for recorders that answer in
  // uneven pieces. Empty: every piece is stillPieceSize.
  std::vector<uint32_t> stillPieceSizes;

  // Stream (plain code 36 and the tagged media connection).
  // 0 on the tagged media connection: as fast as the client reads, replaying a loop of
  // pictures encoded once, so that the client alone sets the pace (plain streams: 1000).
  uint32_t framesPerSecond = 25;
  uint32_t frameChunkSize = 4096;       // payload bytes per frame continuation message
  uint32_t audioChunkSize = 1002;       // payload bytes per audio continuation message
  uint32_t audioBlocksPerSecond = 4;    // 2000 samples at 8 kHz each; 0 = no audio
  uint32_t frameSizeOverride = 0;       // nonzero: every frame is exactly this many bytes
  uint32_t streamLeftoverMessages = 2;  // stream messages still sent after a request arrives
  uint32_t highlightFlag = 0;
  bool silentStream = false;           // after code 36 nothing comes, yet requests are answered

  // Control channel.
  uint16_t controlFirstPort = 0;  // 0 = ephemeral
  uint16_t controlSecondPort = 0;
  uint32_t controlServerVersion = 6100;
  int32_t firstChannelId = 1;    // negative: the recorder refuses every channel
  bool controlReadyText = true;  // false: something other than "RDY" ends the handshake
  ControlReply cameraControlReply;
  ControlReply moduleControlReply;
  // The grant overrides the status of both replies: withheld answers 0; withdrawn answers the
  // reply's status to the first controlPollsBeforeWithdrawal polls (message 53 with a = 0,
  // message 100 with action 0), then 0.
  ControlGrant controlGrant = ControlGrant::kGranted;
  uint32_t controlPollsBeforeWithdrawal = 0;

  std::vector<Fault> faults;
  // Keeps Nagle's algorithm on the recorder's sockets: a small message waits until the client
  // has acknowledged the one before.
  bool nagle = false;
};

}  // namespace sim
