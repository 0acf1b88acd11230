// Readers of the definition sections that fill tables: support flags, addresses, speeds, baud
// rates, checksum and preset values.
#pragma once

#include "ptz/definitions/definition_file.h"
#include "ptz/definitions/ptz_protocol.h"

namespace ptz {

// Each reader searches its section and stores what it finds in `definition`; a failed search
// ends the section and keeps what was stored before it. True when every search succeeded.
bool ReadSupportSection(DefinitionFile& file, PtzProtocol* definition);       // "[Is SUPPLE]"
bool ReadAddressSection(DefinitionFile& file, PtzProtocol* definition);       // "[ADDR]"
bool ReadPanTiltSpeedSection(DefinitionFile& file, PtzProtocol* definition);  // "[PT SPEED]"
bool ReadBaudRateSection(DefinitionFile& file, PtzProtocol* definition);      // "[BAUD RATE]"
// "[CHECKSUM]"; creates the checksum method when Sel is nonzero.
bool ReadChecksumSection(DefinitionFile& file, PtzProtocol* definition);
bool ReadZoomSpeedSection(DefinitionFile& file, PtzProtocol* definition);    // "[ZOOM SPEED]"
bool ReadPresetValueSection(DefinitionFile& file, PtzProtocol* definition);  // "[PRESET]"

}  // namespace ptz
