// The program's one table of texts, looked up by resource id.
#pragma once

#include <cstdint>
#include <string_view>

#include "resources/string_ids.h"

namespace res {

// The text of a resource id; empty when the id has no text.
std::string_view LoadString(uint32_t id);

}  // namespace res
