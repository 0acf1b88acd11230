// Recorder bytes into the plain login on the main connection: the replies to codes 0 (the
// hello, with the split-view flags), 13 (the key), 6 (the credentials), 15-19 (the I/O modules
// with their input and output names) and 37 (the client check).
//
// Input: what the recorder sends, in the order the client reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/live/fuzz_socket.h"
#include "live/live_session.h"
#include "live/plain_login.h"
#include "resources/string_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RecorderBytes bytes(data, size);
  live::LiveSession s;
  s.login = {u"127.0.0.1", u"7000", u"admin", u"secret"};
  s.buffer = std::make_unique<live::MessageBuffer>();
  s.buffer->socket = bytes.Client();

  const uint32_t error = live::RunPlainCredentials(s);
  switch (error) {
    case 0:
    case live::kErrLoginStep:
    case res::kErrSendKey:
    case res::kErrGetKey:
    case res::kErrSendPassword:
    case res::kErrNameOrPassword:
    case res::kErrServerRejectClientType:
      break;
    default:
      std::abort();  // an error the live view has no message for
  }
  if (error == 0 && s.credentialsReached.load() != 1) std::abort();
  if (s.moduleCount > live::plain::kMaxModules) std::abort();
  for (size_t k = 0; k < s.modules.size(); ++k) {
    const live::IoModule& module = s.modules[k];
    if (module.inputCount > 16 || module.outputCount > 16) std::abort();
    // Names are read as the 17-byte slots of the reply; each stays within its slot.
    for (size_t j = 0; j < 16; ++j) {
      if (module.InputName(j).size() > live::IoModule::kNameSlot) std::abort();
      if (module.OutputName(j).size() > live::IoModule::kNameSlot) std::abort();
    }
  }
  s.buffer->socket.Close();
  return 0;
}
