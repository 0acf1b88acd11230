// The camera list as JSON and the page that shows every camera's stream.
#pragma once

#include <string>
#include <vector>

#include "bridge/feed_registry.h"

namespace bridge {

// [{"number":1,"name":"Camera 1","streaming":true,"viewers":1}, ...]. Bytes of a name that
// are not printable ASCII are written as \u00XX, the recorders' names being 8-bit text.
std::string CameraListJson(const std::vector<CameraEntry>& cameras);

// An HTML page with a grid of the cameras' MJPEG streams, each under its number and name.
std::string IndexPage(const std::vector<CameraEntry>& cameras);

// `text` with the characters HTML gives a meaning escaped, and bytes that are not printable
// ASCII as character references of the same value.
std::string HtmlText(const std::string& text);

}  // namespace bridge
