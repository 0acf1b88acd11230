// Recorder messages built by hand for the client's filing and receive-loop tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "live/byte_order.h"

namespace rpbtest {

// A recorder message of `length` bytes with the given class and command.
inline std::vector<uint8_t> Message(uint8_t message_class, uint8_t command, size_t length) {
  std::vector<uint8_t> m(length, 0);
  m[0] = 5;
  m[1] = message_class;
  m[2] = command;
  live::PutU32(&m[8], static_cast<uint32_t>(length));
  return m;
}

inline void Put16(std::vector<uint8_t>& m, size_t at, uint16_t v) {
  live::PutU16(&m[at], v);
}
inline void Put32(std::vector<uint8_t>& m, size_t at, uint32_t v) {
  live::PutU32(&m[at], v);
}

// The prefix and the message, as on the wire.
inline std::vector<uint8_t> Framed(const std::vector<uint8_t>& m, uint8_t first = 0) {
  std::vector<uint8_t> f(5 + m.size());
  f[0] = first;
  live::PutU32(&f[1], static_cast<uint32_t>(m.size()));
  std::copy(m.begin(), m.end(), f.begin() + 5);
  return f;
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace rpbtest
