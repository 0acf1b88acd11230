// tavixctl's exit codes, and the code that each message of a live session ends it with.
#pragma once

#include <cstdint>

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the session failed after connecting
inline constexpr int kExitUsage = 2;   // a usage error, or an option the recorder does not offer
inline constexpr int kExitConnectFailed = 3;
inline constexpr int kExitCredentials = 4;
inline constexpr int kExitTooManyUsers = 5;
inline constexpr int kExitClientRejected = 6;
inline constexpr int kExitTimedOut = 7;
inline constexpr int kExitServerVersion = 8;
inline constexpr int kExitRecording = 9;  // playback: the recording was not found or opened
// ptz: no dome definition for the camera, or the definition cannot build the command. The same
// number as kExitRecording; each subcommand's help says which it means.
inline constexpr int kExitNoDefinition = 9;
// ptz, output: the recorder did not grant control within the timeout ("Wait", "IO Wait").
inline constexpr int kExitNoControl = 10;

// The exit code of a live session that ended with the message `text_id` (a resource id of
// the string table). The message says what went wrong, whether the live view had come up by
// then or not: a media connection that drops right after a complete login is a lost session,
// as it is a minute later.
int ExitCodeOfText(uint32_t text_id);

}  // namespace cli
