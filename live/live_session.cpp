// Small helpers of the session state.
#include "live/live_session.h"

#include <cstring>

namespace live {

namespace {
// Reads names from fixed-size slots, ending at the first zero byte or the slot's end, so a full
// slot needs no terminator.
std::string NameFromSlot(const uint8_t* slot, size_t size) {
  return std::string(reinterpret_cast<const char*>(slot), strnlen(reinterpret_cast<const char*>(slot), size));
}
}  // namespace

std::string IoModule::InputName(size_t j) const {
  return j < 16 ? NameFromSlot(inputNames[j], kNameSlot) : std::string();
}

std::string IoModule::OutputName(size_t j) const {
  return j < 16 ? NameFromSlot(outputNames[j], kNameSlot) : std::string();
}

// Sessions without hooks share one static default object, so callers need no null check.
SessionHooks& LiveSession::Hooks() {
  static SessionHooks none;
  return hooks ? *hooks : none;
}

}  // namespace live
