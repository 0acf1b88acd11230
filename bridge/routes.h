// The bridge's addresses and what each asks for.
#pragma once

#include <string_view>

namespace bridge {

enum class RouteKind { kNotFound, kIndex, kCameraList, kSnapshot, kStream };

struct Route {
  RouteKind kind = RouteKind::kNotFound;
  int camera = 0;  // kSnapshot and kStream: 1..32
};

// "/", "/api/cameras", "/camera/N/snapshot.jpg" and "/camera/N/stream.mjpg", N a camera number
// from 1 to 32 written without leading zeros. A query string is ignored (browsers add one to
// defeat caches). Anything else is kNotFound.
Route ParseRoute(std::string_view path);

}  // namespace bridge
