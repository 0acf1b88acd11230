// Loading the definition of a dome protocol for one camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// Loads the definition that the index in `folder` (the definitions folder, no trailing slash)
// names for `protocol_name`, with every byte finished for the camera's `address_number` (1-based)
// and `speed_index`. `full_definition` 0 reads only the support, address, speed and baud rate
// sections. Always returns a record; its load-failed flag says whether it can be used, and its
// load failure why not. The index and the definition must be regular files (or links to
// them): a folder, a FIFO or a device fails the load without being read, and so does a
// definition in which none of the sections the load reads is found. Runs on the caller's
// thread and touches nothing but the files it reads.
std::unique_ptr<PtzProtocol> LoadPtzProtocol(const std::string& folder,
                                             std::string_view protocol_name, int32_t address_number,
                                             int32_t speed_index, uint32_t full_definition);

// Clears `definition` for a new load and stores the camera's parameters.
void ResetPtzProtocol(PtzProtocol* definition, int32_t address_number, int32_t speed_index,
                      uint32_t full_definition);

// Reads every section of an open definition file into `definition`, in the loader's order.
void ReadPtzDefinition(DefinitionFile& file, PtzProtocol* definition);

}  // namespace ptz
