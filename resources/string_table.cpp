// Every text the program shows, by resource id.
#include "resources/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace res {

namespace {

// Maps resource ids to fixed English texts by binary search over one constant table. The order the
// search relies on is checked at compile time, so a misplaced or repeated entry stops the build
// instead of making lookups miss. Nothing is built or changed at run time, so lookups need no
// lock.
struct Entry {
  uint32_t id;
  // Points at a string literal, which lives as long as the program, so callers may keep the view
  // that LoadString returns.
  std::string_view text;
};

// Sorted by id; LoadString searches it.
constexpr Entry kTable[] = {
    {kTextLiveView, "Live View"},
    {kTextRemotePlayBack, "Tavix Remote Play Back"},
    {kTextConnectedFailed, "Connected Failed"},
    {kTextTooManyUsers, "Too Many Users"},
    {kTextServerRejectClient, "Server Reject Tavix Client"},
    {kTextDisconnected, "Disconnected"},
    {kTextDisconnect, "Disconnect"},
    {kTextMutexCreateFailed, "Mutex Create Failed"},
    {kTextPtzThreadCreateFailed, "Ptz Thread Create Failed"},
    {kTextVideoLost, "Video Lost"},
    {kTextSetupResolution, "Error!! Please Setup Resolution"},
    {kTextConnecting, "Connecting"},
    {kTextTimedOut, "Timed Out"},
    {kTextSnapshotSaveFailed, "Snapshot Save Failed"},
    {kTextWelcomeTavix, "Welcome Tavix"},
    {kTextTavixLive, "Tavix Live"},
    {kTextTavixV2, "Tavix V2"},
    {kTextCamera, "Camera"},
    {kTextTime, "Time"},
    {kTextWait, "Wait"},
    {kTextIoTime, "IO Time"},
    {kTextIoWait, "IO Wait"},
    {kTextPlaybackNotAvailable, "Remote playback is not available yet"},
    {kTextIpCannotBeEmpty, "IP Cannot be empty"},
    {kTextIpCheckIsEmpty, "IP Check is empty"},
    {kErrCreateSocket, "Create Socket Error"},
    {kErrConnectServer, "Connect Server Error"},
    {kErrSendLogin, "Send Login Error"},
    {kErrGetLoginResponse, "Get Login Response Error"},
    {kErrSendKey, "Send Key Error"},
    {kErrGetKey, "Get Key Error"},
    {kErrSendPassword, "Send Password Error"},
    {kErrNameOrPassword, "Name Or Password Error, Re-Connect Again"},
    {kErrUiSendCommand, "Ui Send Command Error"},
    {kErrSendVideoRequest, "Send Video Request Error"},
    {kErrGetVideoResponse, "Get Video Request Response Error"},
    {kErrSendRequestData, "Send Request Data Command Error"},
    {kErrGetRequestDataCommand, "Get Request Data Command Error"},
    {kErrGetRequestData, "Get Request Data Error"},
    {kErrGetAudioData, "Get Audio Data Error"},
    {kErrSendImageRequest, "Send Image Request Error"},
    {kErrGetImageResponse, "Get Image Request Response Error"},
    {kErrSendImageDataCommand, "Send Image Request Data Command Error"},
    {kErrGetImageData, "Get Image Request Data Error"},
    {kErrSendImageEnd, "Send Image End Command Error"},
    {kErrGetImageEndResponse, "Get Image End Response Error"},
    {kErrServerRejectClientType, "Server Reject Tavix Client Type"},
    {kErrGetIoInputStatus, "Get Io Input Status Error"},
    {kErrSendIoInputStatus, "Send Io Input Status Error"},
};

constexpr bool Sorted() {
  for (size_t i = 1; i < std::size(kTable); ++i) {
    // Equal neighbours fail too: kErrFirst and kErrCreateSocket are both 65008, and listing both
    // would leave one text that the search never returns.
    if (kTable[i - 1].id >= kTable[i].id) return false;
  }
  return true;
}
static_assert(Sorted(), "the string table must be sorted by id without repeats");

}  // namespace

std::string_view LoadString(uint32_t id) {
  // Finds the first entry whose id is not below the wanted one: 61012 lands on its own entry,
  // while 61050 lands on 61101, the next id in the table.
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                             [](const Entry& e, uint32_t v) { return e.id < v; });
  // An id above the last entry, such as 65032, gives the end, so that test must come before the id
  // is read; 61050 fails the comparison and yields an empty view.
  return it != std::end(kTable) && it->id == id ? it->text : std::string_view();
}

}  // namespace res
