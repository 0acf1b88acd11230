// Temporary definitions folders for the dome definition tests.
#include "tests/ptz/definition_fixture.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ptz/definitions/protocol_loader.h"

namespace ptz_test {

// Builds throwaway definition folders for the tests and loads protocols from them.
// LoadDefinitionText writes the index and one definition into a TempFolder, loads "TEST" from it
// and lets the folder go when it returns, so the record is used after its files are gone.
// CommonSections produces text to which a test appends the sections it is about.
TempFolder::TempFolder() {
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string;
  // m_path takes it only once the real name is filled in.
  std::string pattern = (std::filesystem::temp_directory_path() / "tavix-ptz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload reports a failed removal here instead of throwing it out of a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void TempFolder::Write(const std::string& name, std::string_view text) const {
  const std::filesystem::path path = std::filesystem::path(m_path) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::unique_ptr<ptz::PtzProtocol> LoadDefinitionText(std::string_view definition,
                                                     int32_t address_number, int32_t speed_index,
                                                     uint32_t full_definition) {
  TempFolder folder;
  folder.Write("Info.ini", kTestIndex);
  folder.Write("Test.ini", definition);
  return ptz::LoadPtzProtocol(folder.Path(), "TEST", address_number, speed_index, full_definition);
}

std::string CommonSections() {
  std::string text =
      "[Is SUPPLE]\nZOOM=1\nFOCUS=1\nHOME=1\nAUTO FOCUS=1\nPRESET=1\nAUTO=1\nTILT=1\nPAN=1\n\n"
      "[ADDR]\nNo=16\n";
  for (int i = 1; i <= 16; ++i) {
    // The value is two hexadecimal digits, high digit first: address 10 gives "0A" and address 16
    // gives "10".
    text += "ADDR VALUE " + std::to_string(i) + "=" + std::to_string(i / 16) +
            "0123456789ABCDEF"[i % 16] + "\n";
  }
  text += "\n[PT SPEED]\nSpeed No=5\nCmd Byte No=1\n";
  for (int i = 1; i <= 5; ++i) {
    text += "PAN SPEED LOW " + std::to_string(i) + " CMD 1=" + std::to_string(i) + "0\n";
    text += "TILT SPEED LOW " + std::to_string(i) + " CMD 1=" + std::to_string(i) + "0\n";
    text += "STOP TIME " + std::to_string(i) + "=" + std::to_string(i * 100) + "\n";
  }
  text += "\n[ZOOM SPEED]\nSpeed No=5\n";
  for (int i = 1; i <= 5; ++i) {
    text += "ZOOM SPEED LOW " + std::to_string(i) + " CMD 1=" + std::to_string(i) + "0\n";
  }
  text += "\n[CHECKSUM]\nSel=5\nFirst=2\nSubtract=1\n\n[PRESET]\nNo=16\n";
  for (int i = 1; i <= 16; ++i) {
    char value[8];
    std::snprintf(value, sizeof value, "%02X", 0x10 + i);
    text += "PRESET " + std::to_string(i) + "=" + value + "\n";
  }
  // The empty line closes [PRESET], so a caller can append a section header directly.
  return text + "\n";
}

}  // namespace ptz_test
