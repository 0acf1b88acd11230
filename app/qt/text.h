// The string table's texts as Qt strings.
#pragma once

#include <QString>

#include <cstdint>

#include "resources/string_table.h"

namespace app {

inline QString Text(uint32_t id) {
  const std::string_view text = res::LoadString(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace app
