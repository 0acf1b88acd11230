// The parsed definition of one dome protocol for one camera, with its support queries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ptz {

inline constexpr int kCommandBytes = 20;    // bytes of one CommandEntry
inline constexpr int kCommandsPerList = 5;  // CommandEntry slots of one CommandList
inline constexpr int kPresets = 16;
inline constexpr int kAddresses = 16;
inline constexpr int kSpeedLevels = 5;
inline constexpr int kAdvanceEntries = 10;
inline constexpr size_t kAdvanceNameSize = 16;  // with the terminating zero
inline constexpr int kBaudRates = 10;
inline constexpr uint32_t kCommandInterval = 50;  // ms between two records sent to a dome
inline constexpr size_t kAssemblySize = 256;
inline constexpr uint32_t kMaxStopTime = 10000;  // ms; longer stop times are held here

// One dome command: its byte count (negative counts come from the file and are never sent) and
// the finished bytes.
struct CommandEntry {
  int8_t m_count = 0;
  std::array<uint8_t, kCommandBytes> m_bytes{};
};

// The commands sent, one after the other, for one button.
struct CommandList {
  int32_t m_count = 0;
  std::array<CommandEntry, kCommandsPerList> m_entries{};
};

// A preset command list: per command, one finished entry for each of the 16 presets.
struct PresetCommandList {
  int32_t m_count = 0;
  std::array<std::array<CommandEntry, kPresets>, kCommandsPerList> m_entries{};
};

// The movement start lists, in the order the record keeps them.
enum class StartList : int {
  kPanRight,
  kPanLeft,
  kTiltUp,
  kTiltDown,
  kZoomIn,
  kZoomOut,
  kFocusFar,
  kFocusNear,
};
inline constexpr int kStartLists = 8;

enum class StopList : int { kPan, kTilt, kZoom, kFocus };
inline constexpr int kStopLists = 4;

// The "[Is SUPPLE]" flags, in the record's order.
enum class Support : int {
  kZoom,
  kFocus,
  kHome,
  kAutoFocus,
  kAux,
  kPosition,
  kOsd,
  kPtSpeed,
  kAutoSpeed,
  kZoomSpeed,
  kPreset,
  kAuto,
  kTilt,
  kPan,
  kMoveConCmd,
};
inline constexpr int kSupportFlags = 15;

// The checksum method of a definition ("[CHECKSUM]" Sel); exists only when Sel is nonzero.
struct ChecksumMethod {
  uint32_t m_method = 0;
};

// Why a load failed, for a tool or a message to name; the load-failed flag alone decides
// whether the definition sends anything.
enum class LoadFailure : uint32_t {
  kNone,
  kIndexCannotOpen,       // the index is missing or unreadable
  kIndexNotARegularFile,  // the index is a folder, a FIFO or a device
  kProtocolNotInIndex,    // no entry for the name, or no "Ini Name" line for its number
  kDefinitionCannotOpen,  // the file the index names is missing or unreadable
  kDefinitionNotARegularFile,
  kDefinitionHasNoSections,  // empty, or text without any of the sections the load reads
};

// One loaded definition. Every table starts zeroed at each load; counts are 0 for sections that
// were not read. Owned by the live view and replaced when the camera's protocol or address
// changes; used on one thread at a time.
struct PtzProtocol {
  uint32_t m_fullDefinition = 0;
  int32_t m_speedIndex = 0;  // 0, or the speed level that replaces the level of speed tokens
  std::optional<ChecksumMethod> m_checksum;
  uint32_t m_commandInterval = 0;
  std::array<CommandList, kStartLists> m_startLists{};
  std::array<CommandList, kAdvanceEntries> m_advanceLists{};
  CommandList m_autoFocus;
  std::array<CommandList, kStopLists> m_stopLists{};
  CommandList m_home;
  PresetCommandList m_presetGo;
  PresetCommandList m_presetSet;
  std::array<uint8_t, kAddresses> m_addressValues{};
  std::array<uint8_t, kPresets> m_presetValues{};
  std::array<uint8_t, kSpeedLevels> m_panSpeeds{};
  std::array<uint8_t, kSpeedLevels> m_tiltSpeeds{};
  std::array<uint8_t, kSpeedLevels> m_zoomSpeeds{};
  int32_t m_advanceCount = 0;
  std::array<std::array<char, kAdvanceNameSize>, kAdvanceEntries> m_advanceNames{};
  std::array<uint32_t, kSpeedLevels> m_panTiltStopTimes{};  // ms
  std::array<uint32_t, kSpeedLevels> m_zoomStopTimes{};     // ms, kept but not used
  int32_t m_panSpeedCount = 0;
  int32_t m_tiltSpeedCount = 0;
  int32_t m_zoomSpeedCount = 0;
  std::array<uint32_t, kBaudRates> m_baudRates{};  // kept but not used
  int32_t m_addressCount = 0;
  int32_t m_presetCount = 0;  // "[PRESET]" No, at most 16; may be negative as written
  int32_t m_baudCount = 0;
  std::array<int32_t, kSupportFlags> m_support{};
  int32_t m_addressNumber = 0;  // 1-based index into the address values; below 1 = no address
  int32_t m_checksumSelect = 0;
  int32_t m_checksumFirst = 0;
  int32_t m_checksumSubtract = 0;
  // 1: the index lookup or the file open failed, or the file holds no section; nothing is sent.
  uint32_t m_loadFailed = 0;
  LoadFailure m_loadFailure = LoadFailure::kNone;
  std::string m_path;
  std::array<uint8_t, kAssemblySize> m_assembled{};  // records of the last assembly

  CommandList& Start(StartList list) { return m_startLists[static_cast<int>(list)]; }
  const CommandList& Start(StartList list) const { return m_startLists[static_cast<int>(list)]; }
  CommandList& Stop(StopList list) { return m_stopLists[static_cast<int>(list)]; }
  const CommandList& Stop(StopList list) const { return m_stopLists[static_cast<int>(list)]; }
  int32_t& Flag(Support flag) { return m_support[static_cast<int>(flag)]; }
  int32_t Flag(Support flag) const { return m_support[static_cast<int>(flag)]; }
};

// Support queries: true only when the flag was written as 1.
bool SupportsZoom(const PtzProtocol& definition);
bool SupportsFocus(const PtzProtocol& definition);
bool SupportsHome(const PtzProtocol& definition);
bool SupportsAutoFocus(const PtzProtocol& definition);
bool SupportsAuto(const PtzProtocol& definition);
bool SupportsTilt(const PtzProtocol& definition);
bool SupportsPreset(const PtzProtocol& definition);
bool SupportsPan(const PtzProtocol& definition);
// The number of presets to offer: the preset count, 0 when negative.
int PresetCount(const PtzProtocol& definition);

// The address value that the tokens use: the "[ADDR]" value of the address number, or nullopt
// when the camera has no usable address (a number below 1 or above the 16 values of the record;
// such a camera is sent nothing rather than commands meant for another address).
std::optional<uint8_t> AddressValue(const PtzProtocol& definition);

}  // namespace ptz
