// The password text of the control channel login, as the recorder recomputes it.
#pragma once

#include <string>

namespace sim {

// For character i of a password of n characters: ((n mod 256) - i + character) mod 256 in
// lowercase hexadecimal without leading zeros, all concatenated ("abc" gives "646464").
std::string TransformControlPassword(const std::string& password);

}  // namespace sim
