// The list and the page.
#include "bridge/pages.h"

#include "cli/json_text.h"

namespace bridge {

// Builds the array by hand; only the name is free text, so only it goes through JsonString. No
// cameras gives "[]" and a line end.
std::string CameraListJson(const std::vector<CameraEntry>& cameras) {
  std::string out = "[";
  for (size_t i = 0; i < cameras.size(); ++i) {
    const CameraEntry& c = cameras[i];
    out += (i ? "," : "");
    out += "{\"number\":" + std::to_string(c.camera.number) +
           ",\"name\":" + cli::JsonString(c.camera.name) +
           ",\"streaming\":" + (c.streaming ? "true" : "false") +
           ",\"viewers\":" + std::to_string(c.viewers) + "}";
  }
  return out + "]\n";
}

std::string HtmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Plain char may be signed: byte 0xE9 would then be -23, and the reference below would come
    // out as "&#-23;".
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Byte 0xE9 becomes "&#233;". The page thus stays pure ASCII and remains valid under its
        // utf-8 charset, whatever 8-bit text a name holds.
        if (byte < 0x20 || byte >= 0x7F) {
          out += "&#" + std::to_string(byte) + ";";
        } else {
          out += c;
        }
    }
  }
  return out;
}

// The page has no script: the browser opens each img's stream by itself, so one open page holds a
// streaming request per camera listed.
std::string IndexPage(const std::vector<CameraEntry>& cameras) {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Tavix bridge</title>\n"
      "<style>\n"
      "body { margin: 0; background: #16181b; color: #d8dade; font: 14px sans-serif; }\n"
      "main { display: grid; gap: 8px; padding: 8px;\n"
      "       grid-template-columns: repeat(auto-fill, minmax(352px, 1fr)); }\n"
      "figure { margin: 0; }\n"
      "img { display: block; width: 100%; aspect-ratio: auto 11 / 9; background: #000; }\n"
      "figcaption { padding: 4px 2px; }\n"
      "p { padding: 0 8px; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n";
  if (cameras.empty()) {
    page += "<p>The recorder offers no camera.</p>\n";
  } else {
    page += "<main>\n";
    for (const CameraEntry& c : cameras) {
      const std::string number = std::to_string(c.camera.number);
      // Escaped once for both uses below: the alt attribute needs the quotes escaped, the caption
      // the angle brackets and ampersands.
      const std::string name = HtmlText(c.camera.name);
      // The address must keep the form ParseRoute accepts, with the number in plain decimal and
      // the same leaf name.
      page += "<figure><img src=\"/camera/" + number + "/stream.mjpg\" alt=\"" + name +
              "\"><figcaption>" + number + " &middot; " + name + "</figcaption></figure>\n";
    }
    page += "</main>\n";
  }
  return page + "</body>\n</html>\n";
}

}  // namespace bridge
