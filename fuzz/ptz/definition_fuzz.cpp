// Definition file text into the loader and the index lookup, then every assembly of the result.
//
// Input: byte 0 the address number, byte 1 the speed index (both signed), byte 2 bit 0 the
// full-definition flag; the rest is the file text, read both as a definition and as an index.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/ptz/assembly_check.h"
#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/protocol_index.h"
#include "ptz/definitions/protocol_loader.h"

namespace {

// A read-only memory stream over `text`; null for an empty text, which reads as no lines.
FILE* MemoryFile(std::vector<char>& text) {
  return text.empty() ? nullptr : ::fmemopen(text.data(), text.size(), "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::vector<char> text(data + 3, data + size);

  ptz::PtzProtocol definition;
  ptz::ResetPtzProtocol(&definition, static_cast<int8_t>(data[0]), static_cast<int8_t>(data[1]),
                        data[2] & 1);
  {
    ptz::DefinitionFile file(MemoryFile(text));
    ptz::ReadPtzDefinition(file, &definition);
  }
  definition.m_commandInterval = ptz::kCommandInterval;
  fuzzing::AssembleEverything(definition);

  ptz::DefinitionFile index(MemoryFile(text));
  for (const char* name : {"PELCO-D", "PD", "TEST"}) {
    std::optional<std::string> stem = ptz::FindProtocolStem(index, name);
    if (stem && stem->size() >= ptz::kLineBuffer) std::abort();
  }
  return 0;
}
