// Temporary definitions folders for the dome definition tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ptz/definitions/ptz_protocol.h"

namespace ptz_test {

// A fresh folder under the temporary directory, removed with everything in it at destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Writes `text` as the file `name` inside the folder (creating sub-folders as needed).
  void Write(const std::string& name, std::string_view text) const;

 private:
  std::string m_path;
};

// An index naming the single protocol "TEST" with the file Test.ini.
inline constexpr std::string_view kTestIndex = "DOME NAME 1=TEST\nIni Name 1=Test\n";

// Writes kTestIndex and `definition` as Test.ini into a new folder and loads protocol "TEST".
std::unique_ptr<ptz::PtzProtocol> LoadDefinitionText(std::string_view definition,
                                                     int32_t address_number = 1,
                                                     int32_t speed_index = 0,
                                                     uint32_t full_definition = 1);

// The sections most fixtures share: every feature supported, 16 addresses with values 1..16,
// pan, tilt and zoom speeds 10/20/30/40/50, stop times 100..500 ms, presets 1..16 with values
// 0x11..0x20 and the Pelco-style checksum (method 5 from byte 2 to the byte before the Sum).
std::string CommonSections();

}  // namespace ptz_test
