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
  // Why a connect failed, where the network or the recorder tells it.
  kTextNothingListening = 61013,
  kTextNoAnswer = 61014,  // %1 is the number of seconds waited
  kTextHostNotFound = 61015,
  kTextHostUnreachable = 61016,
  // The live view while it connects: the note beside its Cancel button.
  kTextConnectingNote = 61017,  // %1 is the number of seconds before it gives up
  kTextCancelConnecting = 61018,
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
  kTextIpCannotBeEmpty = 61110,
  kTextIpCheckIsEmpty = 61111,
  kTextTavixRpb = 61112,
  kTextInitImgViewDlgError = 61113,
  // The main window's list of the recorders the histories remember.
  kTextRemoveFromHistory = 61114,
  kTextRecorderListKind = 61115,
};

// Texts of the Connect dialog (template 138) and of the launch that runs it.
enum ConnectText : uint32_t {
  kTextConnect = 61201,
  kTextIpAddress = 61202,
  kTextPort = 61203,
  kTextUserName = 61204,
  kTextPassword = 61205,
  kTextSnapShotPath = 61206,
  kTextMdbType = 61207,
  kTextClearHistory = 61208,
  kTextOk = 61209,
  kTextCancel = 61210,
  kTextCannotStartUpNetwork = 61211,
  kTextHistoryNotSaved = 61212,
  kTextUserNameCannotBeEmpty = 61213,
  kTextBrowse = 61214,
};

// Texts of the live view's function bar commands, named by their command ids: a button's
// tooltip is the text of its command id.
enum CommandText : uint32_t {
  kCmd32773 = 32773,  // "View Camera Status"
  kCmd32784 = 32784,  // "Move Camera Left"
  kCmd32785 = 32785,  // "Move Camera Up"
  kCmd32786 = 32786,  // "Move Camera Down"
  kCmd32787 = 32787,  // "Move Camera Right"
  kCmd32788 = 32788,  // "Move Camera Home"
  kCmd32789 = 32789,  // "Camera Auto Move"
  kCmd32790 = 32790,  // "Camera Auto Focus"
  kCmd32791 = 32791,  // "Camera Focus Far"
  kCmd32792 = 32792,  // "Camera Focus Near"
  kCmd32793 = 32793,  // "Camera Zoom In"
  kCmd32794 = 32794,  // "Camera Zoom Out"
  kCmd32795 = 32795,  // "Go Preset 1"
  kCmd32796 = 32796,  // "Go Preset 2"
  kCmd32797 = 32797,  // "Go Preset 3"
  kCmd32798 = 32798,  // "Go Preset 4"
  kCmd32799 = 32799,  // "Go Preset 5"
  kCmd32800 = 32800,  // "Go Preset 6"
  kCmd32801 = 32801,  // "Go Preset 7"
  kCmd32802 = 32802,  // "Go Preset 8"
  kCmd32803 = 32803,  // "Back to Camera Function"
  kCmd32804 = 32804,  // "Back to Camera Function"
  kCmd32805 = 32805,  // "Back to Camera Function"
  kCmd32806 = 32806,  // "Camera Focus Function"
  kCmd32807 = 32807,  // "Camera Move Function"
  kCmd32808 = 32808,  // "Camera Preset Function"
  kCmd32809 = 32809,  // "Exit"
  kCmd32810 = 32810,  // "Image Function"
  kCmd32811 = 32811,  // "Image Rotate"
  kCmd32812 = 32812,  // "High Quality"
  kCmd32813 = 32813,  // "Mid Quality"
  kCmd32814 = 32814,  // "Low Quality"
  kCmd32815 = 32815,  // "Image Snapshot"
  kCmd32816 = 32816,  // "Back to Camera Function"
  kCmd32817 = 32817,  // "Image Function"
  kCmd32818 = 32818,  // "Exit"
  kCmd32820 = 32820,  // "IO Module Setting/Monitor"
  kCmd32821 = 32821,  // "IO Module Setting/Monitor"
  kCmd32822 = 32822,  // "IO Module 1"
  kCmd32823 = 32823,  // "IO Module 2"
  kCmd32824 = 32824,  // "IO Module 3"
  kCmd32825 = 32825,  // "IO Module 4"
  kCmd32826 = 32826,  // "IO Module 5"
  kCmd32827 = 32827,  // "IO Module 6"
  kCmd32828 = 32828,  // "IO Module 7"
  kCmd32829 = 32829,  // "IO Module 8"
  kCmd32831 = 32831,  // "Get Input 1"
  kCmd32832 = 32832,  // "Get Input 2"
  kCmd32833 = 32833,  // "Get Input 3"
  kCmd32834 = 32834,  // "Get Input 4"
  kCmd32835 = 32835,  // "Get Input 5"
  kCmd32836 = 32836,  // "Get Input 6"
  kCmd32837 = 32837,  // "Get Input 7"
  kCmd32838 = 32838,  // "Get Input 8"
  kCmd32839 = 32839,  // "Get Input 9"
  kCmd32840 = 32840,  // "Get Input 10"
  kCmd32841 = 32841,  // "Get Input 11"
  kCmd32842 = 32842,  // "Get Input 12"
  kCmd32843 = 32843,  // "Get Input 13"
  kCmd32844 = 32844,  // "Get Input 14"
  kCmd32845 = 32845,  // "Get Input 15"
  kCmd32847 = 32847,  // "Back to In/Out Function"
  kCmd32848 = 32848,  // "Force Output 1"
  kCmd32849 = 32849,  // "Force Output 2"
  kCmd32850 = 32850,  // "Force Output 3"
  kCmd32851 = 32851,  // "Force Output 4"
  kCmd32852 = 32852,  // "Force Output 5"
  kCmd32853 = 32853,  // "Force Output 6"
  kCmd32854 = 32854,  // "Force Output 7"
  kCmd32855 = 32855,  // "Force Output 8"
  kCmd32856 = 32856,  // "Force Output 9"
  kCmd32857 = 32857,  // "Force Output 10"
  kCmd32858 = 32858,  // "Force Output 11"
  kCmd32859 = 32859,  // "Force Output 12"
  kCmd32860 = 32860,  // "Force Output 13"
  kCmd32861 = 32861,  // "Force Output 14"
  kCmd32862 = 32862,  // "Force Output 15"
  kCmd32864 = 32864,  // "Back to In/Out Function"
  kCmd32865 = 32865,  // "Get Input"
  kCmd32866 = 32866,  // "Force Output"
  kCmd32867 = 32867,  // "Back to Module Function"
  kCmd32868 = 32868,  // "Back to Camera Function"
  kCmd32871 = 32871,  // "Image Size 320x240"
  kCmd32872 = 32872,  // "Image Size 176x144"
  kCmd32873 = 32873,  // "Monitoring Function"
  kCmd32874 = 32874,  // "Monitoring Function"
  kCmd32875 = 32875,  // "Current Camera Monitoring"
  kCmd32876 = 32876,  // "Stop  Current Camera Monitoring"
  kCmd32877 = 32877,  // "Start All Monitoring"
  kCmd32878 = 32878,  // "Stop All Monitoring"
  kCmd32879 = 32879,  // "Back to Camera Function"
  kCmd32880 = 32880,  // "View Camera Status"
  kCmd32882 = 32882,  // "Go Preset 9"
  kCmd32883 = 32883,  // "Go Preset 10"
  kCmd32884 = 32884,  // "Go Preset 11"
  kCmd32885 = 32885,  // "Go Preset 12"
  kCmd32886 = 32886,  // "Go Preset 13"
  kCmd32887 = 32887,  // "Go Preset 14"
  kCmd32889 = 32889,  // "Next"
  kCmd32890 = 32890,  // "Go Preset 15"
  kCmd32891 = 32891,  // "Go Preset 16"
  kCmd32892 = 32892,  // "Next"
  kCmd32893 = 32893,  // "Previous"
  kCmd32894 = 32894,  // "Next"
  kCmd65535 = 65535,  // "Previous"
};

// Texts of remote playback: its connect messages, the browser's labels, the tooltips of its
// toolbar, named by their command ids, and the texts of saving a recording to a file.
enum PlaybackText : uint32_t {
  kCmd32902 = 32902,  // "Play Selected File"
  kCmd32903 = 32903,  // "Stop Play File"
  kCmd32904 = 32904,  // "Exit Rpb"
  kCmd32905 = 32905,  // "Pause Play"
  kCmd32906 = 32906,  // "Snapshot"
  kTextNetworkError = 61301,
  kTextConnectFailed = 61302,
  kTextSendWorkPathError = 61303,
  kTextServerVersionError = 61304,
  kTextLoginFailed = 61305,
  kTextOpenDbFailed = 61306,
  kTextDayLightSave = 61307,
  kTextRpbDate = 61308,
  kTextTimStamp = 61309,
  kTextSaveRecording = 61310,
  kTextSavingRecording = 61311,
  kTextCancelSave = 61312,
  kTextRecordingSaved = 61313,  // %1 is the number of pictures written
  kTextRecordingNotSaved = 61314,
  kTextWaitingForRecorder = 61315,
};

// Texts of the camera status table and of the I/O alarm dialog (template 172). The four state
// words are padded to ten characters, so that the table's columns line up.
enum StatusText : uint32_t {
  kTextCameraStatus = 61401,
  kTextStateNormal = 61402,
  kTextStateInactive = 61403,
  kTextStateLost = 61404,
  kTextStateRecording = 61405,
  kTextIoControl = 61411,
  kTextExit = 61412,
  kTextAlarm = 61413,
  kTextNoAlarm = 61414,
};

// Texts of the live view's window: its title, the status bar, the meaning of the control labels
// and the outcome of the commands given to the recorder.
enum LiveViewText : uint32_t {
  kTextConnected = 61501,
  kTextPicturesPerSecond = 61502,  // %1 is the rate with one decimal
  kTextCameraControlGranted = 61503,
  kTextCameraControlWithheld = 61504,
  kTextModuleControlGranted = 61505,
  kTextModuleControlWithheld = 61506,
  kTextTimeTip = 61507,
  kTextWaitTip = 61508,
  kTextIoTimeTip = 61509,
  kTextIoWaitTip = 61510,
  kTextSnapshotSaved = 61511,  // %1 is the file's path
  kTextMonitoringCurrentStarted = 61512,
  kTextMonitoringCurrentStopped = 61513,
  kTextMonitoringAllStarted = 61514,
  kTextMonitoringAllStopped = 61515,
  kTextCommandNotTaken = 61516,
  kTextLiveTitle = 61517,        // %1 the recorder (host:port), %2 the camera or view
  kTextLiveTitleNoView = 61518,  // %1 the recorder
};

// Texts of the main window's menus, the about box and the keyboard shortcuts.
enum HelpText : uint32_t {
  kTextMenuFile = 61601,
  kTextMenuQuit = 61602,
  kTextMenuHelp = 61603,
  kTextMenuShortcuts = 61604,
  kTextMenuAbout = 61605,
  kTextAboutTitle = 61606,
  kTextAboutText = 61607,  // %1 is the version
  kTextShortcutsTitle = 61608,
  kTextShortcutKey = 61609,
  kTextShortcutAction = 61610,
  kTextShortcutsLiveView = 61611,
  kTextShortcutsMainWindow = 61612,
  kTextShortcutFullScreen = 61613,
  kTextShortcutLeaveFullScreen = 61614,
  kTextShortcutEndLiveView = 61615,
  kTextShortcutNextView = 61616,
  kTextShortcutPreviousView = 61617,
  kTextShortcutArrows = 61618,
  kTextShortcutEnter = 61619,
  kTextShortcutBack = 61620,
  kTextShortcutQuit = 61621,
  kTextShortcutDoubleClick = 61622,
};

}  // namespace res
