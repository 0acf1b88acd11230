// PtzSettings and the code-56 exchange.
#include "ptz/dispatch/ptz_settings.h"

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"
#include "live/tagged_control.h"
#include "live/tagged_requests.h"

namespace ptz {

// Reads the fields of a camera's settings block and fetches that block from the recorder in one
// tagged exchange.
uint32_t PtzSettings::Word(int i) const {
  return live::GetU32(bytes.data() + 4 * i);
}

std::string_view PtzSettings::ProtocolName() const {
  const char* name = reinterpret_cast<const char*>(bytes.data() + kProtocolNameOffset);
  // The view points into this object's bytes and must not outlive them.
  return {name, strnlen(name, kProtocolNameSize)};
}

bool PtzSettings::SameDefinitionAs(const PtzSettings& previous) const {
  // Compares the whole 44-byte field, so bytes after the name's zero count as well.
  return std::equal(bytes.begin() + kProtocolNameOffset, bytes.end(),
                    previous.bytes.begin() + kProtocolNameOffset) &&
         AddressIndex() == previous.AddressIndex();
}

bool FetchPtzSettings(live::LiveSession& session, int entry, PtzSettings* settings) {
  live::TaggedRequest request;
  live::BuildPtzSettingsRequest(request, session.sessionId, static_cast<uint32_t>(entry));
  uint8_t reply[kPtzSettingsReplySize] = {};
  if (!live::TaggedExchange(session, request, reply, sizeof reply)) return false;
  // Copied only after a complete exchange; 20 bytes of offset plus 64 of settings fill the 84-byte
  // reply exactly.
  std::copy_n(reply + kPtzSettingsOffset, kPtzSettingsSize, settings->bytes.begin());
  return true;
}

}  // namespace ptz
