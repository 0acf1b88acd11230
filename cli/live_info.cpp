// tavixctl info.
#include "cli/live_info.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli/live_connection.h"
#include "cli/recorder_cameras.h"
#include "cli/subcommands.h"
#include "liveview/session/camera_box.h"
#include "resources/string_ids.h"

namespace cli {

namespace {

// Logs in as a live view does, collects what the recorder told about itself and prints it as JSON
// or text. RunInfo parses the options, connects and checks that a plain recorder's camera list
// came. Gather then copies the data of the session and the camera box into a Facts value, and the
// two printers work from that copy alone. The protocol generations differ in how a camera is
// located, by slot or by bit, and Facts carries a flag that tells the printers which label to use.
const char kHelp[] =
    "Usage: tavixctl info --host H --port P [--user U] [options]\n"
    "\n"
    "Connects and logs in like the live view, then prints the recorder's facts: the protocol\n"
    "generation, the cameras (entry number from 1, name, camera number for --camera, recorder\n"
    "slot or camera bit), the split views offered, the I/O modules, and for the plain protocol\n"
    "the reply to the first view selection.\n"
    "\n";

struct Module {
  uint32_t inputs, outputs;
  std::vector<std::string> inputNames, outputNames;
};

struct Facts {
  bool tagged = false;
  std::vector<RecorderCamera> cameras;
  std::vector<std::string> splitViews;
  std::vector<Module> modules;
  uint32_t hasPtz = 0, capabilityBits = 0, presetCount = 0;
};

Facts Gather(LiveConnection& c) {
  Facts f;
  live::LiveSession& s = c.Session();
  const liveview::CameraBox& box = c.Logic().Box();
  f.tagged = c.Tagged();
  for (int i = 0; i < static_cast<int>(box.entries.size()); ++i) {
    if (box.IsSplitView(i)) f.splitViews.push_back(box.entries[i]);
  }
  f.cameras = CamerasOf(s, box, f.tagged);
  for (uint32_t m = 0; m < s.moduleCount && m < s.modules.size(); ++m) {
    Module module{s.modules[m].inputCount, s.modules[m].outputCount, {}, {}};
    for (uint32_t j = 0; j < module.inputs; ++j) module.inputNames.push_back(s.modules[m].InputName(j));
    for (uint32_t j = 0; j < module.outputs; ++j) module.outputNames.push_back(s.modules[m].OutputName(j));
    f.modules.push_back(module);
  }
  f.hasPtz = s.cameraHasPtz.load();
  f.capabilityBits = s.capabilityBits.load();
  f.presetCount = s.presetCount.load();
  return f;
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  // The comma goes before every item but the first, so an empty list gives [].
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonString(items[i]);
  return out + "]";
}

void PrintJson(const Facts& f) {
  std::ostringstream out;
  out << "{\"protocol\":\"" << (f.tagged ? "tagged" : "plain") << "\",\"cameras\":[";
  for (size_t i = 0; i < f.cameras.size(); ++i) {
    const RecorderCamera& c = f.cameras[i];
    out << (i ? "," : "") << "{\"entry\":" << c.entry << ",\"name\":" << JsonString(c.name)
        << ",\"camera\":" << c.number << "," << (f.tagged ? "\"bit\":" : "\"slot\":") << c.where
        << "}";
  }
  out << "],\"splitViews\":" << JsonList(f.splitViews) << ",\"ioModules\":[";
  for (size_t m = 0; m < f.modules.size(); ++m) {
    const Module& module = f.modules[m];
    out << (m ? "," : "") << "{\"module\":" << m + 1 << ",\"inputs\":" << module.inputs
        << ",\"outputs\":" << module.outputs << ",\"inputNames\":" << JsonList(module.inputNames)
        << ",\"outputNames\":" << JsonList(module.outputNames) << "}";
  }
  out << "]";
  if (!f.tagged) {
    out << ",\"firstView\":{\"ptz\":" << (f.hasPtz ? "true" : "false") << ",\"capabilityBits\":" << f.capabilityBits
        << ",\"presetCount\":" << f.presetCount << "}";
  }
  out << "}\n";
  std::fputs(out.str().c_str(), stdout);
}

void PrintText(const Facts& f) {
  std::printf("protocol: %s\n", f.tagged ? "tagged" : "plain");
  std::printf("cameras: %zu\n", f.cameras.size());
  for (const RecorderCamera& c : f.cameras) {
    if (f.tagged) {
      std::printf("  %d  %s  (camera %d, bit 0x%08X)\n", c.entry, c.name.c_str(), c.number,
                  c.where);
    } else {
      std::printf("  %d  %s  (camera %d, slot %u)\n", c.entry, c.name.c_str(), c.number, c.where);
    }
  }
  std::printf("split views:");
  for (const std::string& v : f.splitViews) std::printf(" \"%s\"", v.c_str());
  std::printf("%s\n", f.splitViews.empty() ? " none" : "");
  std::printf("I/O modules: %zu\n", f.modules.size());
  for (size_t m = 0; m < f.modules.size(); ++m) {
    const Module& module = f.modules[m];
    std::printf("  module %zu: %u inputs, %u outputs\n", m + 1, module.inputs, module.outputs);
    for (size_t j = 0; j < module.inputNames.size(); ++j) std::printf("    input %zu: %s\n", j + 1, module.inputNames[j].c_str());
    for (size_t j = 0; j < module.outputNames.size(); ++j) std::printf("    output %zu: %s\n", j + 1, module.outputNames[j].c_str());
  }
  if (!f.tagged) {
    std::printf("first view: pan/tilt/zoom %s, capability bits 0x%08X, presets %u\n", f.hasPtz ? "yes" : "no",
                f.capabilityBits, f.presetCount);
  }
}

}  // namespace

int RunInfo(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") {
      std::printf("%s%s", kHelp, CommonOptionsHelp());
      return kExitOk;
    }
  }
  CommonOptions options;
  std::vector<std::string> rest;
  std::string error;
  if (!ParseCommonOptions(arguments, &options, &rest, &error) || !rest.empty()) {
    std::fprintf(stderr, "tavixctl info: %s\n", error.empty() ? ("unknown option " + rest.front()).c_str() : error.c_str());
    return kExitUsage;
  }
  LiveConnection connection(options);
  // The desktop view's first view, asked for as tavixctl asks for its own: a command the
  // recorder does not answer ends the sequence instead of holding up the ones after it.
  liveview::FirstView first;
  first.splitCells = liveview::FirstView::kLargestSplitView;
  connection.Logic().RequestFirstView(first);
  // Facts that did not arrive are no facts: Connect() fails when the camera list or the reply
  // to the first view selection is missing, so an empty list is never "cameras: 0".
  if (const int code = connection.ConnectAndReport(); code != kExitOk) return code;
  const Facts facts = Gather(connection);
  if (options.json) {
    PrintJson(facts);
  } else {
    PrintText(facts);
  }
  return kExitOk;
}

}  // namespace cli
