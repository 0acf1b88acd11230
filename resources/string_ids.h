// Resource ids of the program's texts. The session's error numbers are these ids.
#pragma once

#include <cstdint>

namespace res {

// Error numbers of the live session; a failed exchange returns one, and its text is what
// the user is shown.
enum SessionError : uint32_t {
  kErrFirst = 65008,
  kErrCreateSocket = 65008,
  kErrConnectServer = 65009,
  kErrSendLogin = 65010,
  kErrGetLoginResponse = 65011,
  kErrSendKey = 65012,
  kErrGetKey = 65013,
  kErrSendPassword = 65014,
  kErrNameOrPassword = 65015,
  kErrUiSendCommand = 65016,
  kErrSendVideoRequest = 65017,
  kErrGetVideoResponse = 65018,
  kErrSendRequestData = 65019,
  kErrGetRequestDataCommand = 65020,
  kErrGetRequestData = 65021,
  kErrGetAudioData = 65022,
  kErrSendImageRequest = 65023,
  kErrGetImageResponse = 65024,
  kErrSendImageDataCommand = 65025,
  kErrGetImageData = 65026,
  kErrSendImageEnd = 65027,
  kErrGetImageEndResponse = 65028,
  kErrServerRejectClientType = 65029,
  kErrGetIoInputStatus = 65030,
  kErrSendIoInputStatus = 65031,
  kErrLast = 65031,
};

// Texts of the session and the live view that have no error number of their own.
enum SessionText : uint32_t {
  kTextConnectedFailed = 61001,
  kTextTooManyUsers = 61002,
  kTextServerRejectClient = 61003,
  kTextDisconnected = 61004,
  kTextDisconnect = 61005,
  kTextMutexCreateFailed = 61006,
  kTextPtzThreadCreateFailed = 61007,
  kTextVideoLost = 61008,
  kTextSetupResolution = 61009,
  kTextConnecting = 61010,
  kTextTimedOut = 61011,
  kTextSnapshotSaveFailed = 61012,
};

// Texts of the application shell and the live view's controls. The two command texts carry
// the ids of their commands, as their tooltips are loaded by command id.
enum ShellText : uint32_t {
  kTextLiveView = 32772,
  kTextRemotePlayBack = 32900,
  kTextWelcomeTavix = 61101,
  kTextTavixLive = 61102,
  kTextTavixV2 = 61103,
  kTextCamera = 61104,
  kTextTime = 61105,
  kTextWait = 61106,
  kTextIoTime = 61107,
  kTextIoWait = 61108,
  kTextPlaybackNotAvailable = 61109,
  kTextIpCannotBeEmpty = 61110,
  kTextIpCheckIsEmpty = 61111,
};

}  // namespace res
