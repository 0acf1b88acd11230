// Recorder bytes into the tagged login after the hello: the key, the three logins, the camera
// mask, the camera name block with the I/O description, and the camera selection.
//
// Input: byte 0 the camera the login is asked to select first (0-33); the rest is what the
// recorder sends, in the order the client reads it. The main, event and media connections are
// one socket pair here, so the replies of all three come from the one stream.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/live/fuzz_socket.h"
#include "live/connection.h"
#include "live/live_session.h"
#include "live/tagged_login.h"

namespace {

// Every name the login stored fits its slot and ends inside it.
void CheckModules(const live::LiveSession& s) {
  if (s.moduleCount > 1) std::abort();
  const live::IoModule& module = s.modules[0];
  if (module.inputCount > 16 || module.outputCount > 16) std::abort();
  for (size_t j = 0; j < 16; ++j) {
    if (module.inputNames[j][live::IoModule::kNameSlot - 1] != 0) std::abort();
    if (module.outputNames[j][live::IoModule::kNameSlot - 1] != 0) std::abort();
    if (module.InputName(j).size() >= live::IoModule::kNameSlot) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzing::RecorderBytes bytes(data + 1, size - 1);
  live::LiveSession s;
  s.login = {u"127.0.0.1", u"7000", u"admin", u"secret"};
  s.requestedFirstCamera = data[0] % 34;
  {
    std::lock_guard<std::mutex> guard(s.connectionsLock);
    s.mainConnection = bytes.Client();
    s.eventConnection = bytes.Client();
    s.mediaConnection = bytes.Client();
  }
  int readers_started = 0;
  const bool logged_in = live::LoginTaggedSession(s, [&](bool) { ++readers_started; });
  if (readers_started > 2) std::abort();

  // The camera list is filled once the name block arrived, whatever came after it.
  const size_t cameras = s.cameraList.size();
  if (cameras != 0 && cameras != static_cast<size_t>(std::popcount(s.cameraMask))) std::abort();
  if (static_cast<size_t>(s.cameraCount.load()) != cameras) std::abort();
  const int selected = s.selectedEntry.load();
  if (selected < -1 || selected >= static_cast<int>(cameras)) std::abort();
  for (const std::string& name : s.cameraList) {
    if (name.size() > 44 || std::memchr(name.data(), 0, name.size()) != nullptr) std::abort();
  }
  if (logged_in) {
    if (readers_started != 2) std::abort();
    if (s.cameraMask != 0 && std::popcount(s.firstCameraBit) != 1) std::abort();
    if ((s.firstCameraBit & ~s.cameraMask) != 0) std::abort();
    CheckModules(s);
  }
  live::CloseConnections(s);
  return 0;
}
