// MessageLine: a client message as one line of the simulator's log.
#include "sim/message_line.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

constexpr size_t kShownBytes = 64;

bool CarriesCredentials(const ClientMessage& m) {
  // The code alone is not enough: 7 is a login on the control channel only. Tagged and plain
  // recorders share the other connections and the message does not say which it was, so both 1 and
  // 6 count as logins there.
  switch (m.connection) {
    case Connection::kControlFirst:
    case Connection::kControlSecond:
      return m.code == 7;
    default:
      return m.code == 1 || m.code == 6;
  }
}

}  // namespace

std::string MessageLine(const ClientMessage& m) {
  char head[96];
  std::snprintf(head, sizeof head, "%s code %u length %zu", ConnectionName(m.connection), m.code,
                m.payload.size());
  std::string line = head;
  if (CarriesCredentials(m)) return line + " (login of user \"" + m.user + "\")";
  if (m.payload.empty()) return line;
  line += ":";
  // A payload of 100 bytes shows 64 and then " ..."; one of exactly 64 is shown whole, without the
  // dots.
  const size_t shown = std::min(m.payload.size(), kShownBytes);
  for (size_t i = 0; i < shown; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02x", m.payload[i]);
    line += byte;
  }
  if (shown < m.payload.size()) line += " ...";
  return line;
}

}  // namespace sim
