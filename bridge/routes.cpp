// Parsing the request path.
#include "bridge/routes.h"

namespace bridge {

namespace {

constexpr std::string_view kCameraPrefix = "/camera/";

// "1" .. "32": the camera numbers the recorders have.
int CameraNumber(std::string_view text) {
  // Two characters at most keep the value under 100, so the sum below cannot overflow. 0 stands
  // for "not a camera number".
  if (text.empty() || text.size() > 2 || text[0] == '0') return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  // 33 to 99 get through the loop and are turned down here.
  return value <= 32 ? value : 0;
}

}  // namespace

Route ParseRoute(std::string_view path) {
  if (const size_t query = path.find('?'); query != std::string_view::npos) {
    path = path.substr(0, query);
  }
  if (path == "/") return {RouteKind::kIndex, 0};
  if (path == "/api/cameras") return {RouteKind::kCameraList, 0};
  // substr shortens itself to a path smaller than the prefix, so "/cam" compares unequal instead
  // of throwing.
  if (path.substr(0, kCameraPrefix.size()) != kCameraPrefix) return {};
  path.remove_prefix(kCameraPrefix.size());
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {};
  const int camera = CameraNumber(path.substr(0, slash));
  // Everything after the first slash, so "/camera/3/x/stream.mjpg" leaves "x/stream.mjpg", which
  // matches no leaf.
  const std::string_view leaf = path.substr(slash + 1);
  if (camera == 0) return {};
  if (leaf == "snapshot.jpg") return {RouteKind::kSnapshot, camera};
  if (leaf == "stream.mjpg") return {RouteKind::kStream, camera};
  return {};
}

}  // namespace bridge
