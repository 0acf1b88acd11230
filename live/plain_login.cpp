// RunControlLogin and RunPlainCredentials.
#include "live/plain_login.h"

#include <algorithm>
#include <cstring>

#include "live/connect_failure.h"
#include "live/credentials.h"
#include "resources/string_ids.h"

namespace live {

bool RunControlLogin(LiveSession& session) {
  if (!session.controlLinkFactory) return false;
  std::string host = ToAnsi(session.login.host);
  uint16_t first = static_cast<uint16_t>(session.hello.Word(2) & 0xFFFF);
  uint16_t second = static_cast<uint16_t>(session.hello.Word(3) & 0xFFFF);
  ControlLink* link = nullptr;
  {
    std::lock_guard<std::mutex> guard(session.controlLinkLock);
    if (session.closing.load()) return false;
    session.controlLink = session.controlLinkFactory(host, first, second);
    link = session.controlLink.get();
  }
  // The link lives until the teardown has joined this thread, so it may be used unlocked.
  if (!link || link->Connect() < 0) return false;
  std::string password = TransformControlPassword(session.login.password);
  const ControlLogin answer = link->Login(password, ToAnsi(session.login.user));
  std::fill(password.begin(), password.end(), '\0');
  if (answer == ControlLogin::kRefused) {
    session.connectFailure = static_cast<uint32_t>(ConnectFailure::kCredentialsRefused);
  }
  return answer == ControlLogin::kAccepted;
}

namespace {

// Sends a request with a u16 module number and reads the reply.
bool ModuleExchange(MessageBuffer* b, uint32_t code, uint16_t module) {
  uint8_t payload[2];
  PutU16(payload, module);
  return SendPlain(b, code, sizeof payload, payload) && ReadPlain(b);
}

// Asks for the counts of all modules first, then for their names in a second pass. Modules are
// numbered from 1 in the requests but from 0 in the array.
uint32_t QueryModules(LiveSession& session) {
  MessageBuffer* b = session.buffer.get();
  if (!SendPlain(b, plain::kModuleCount, 0, nullptr) || !ReadPlain(b)) return kErrLoginStep;
  uint32_t count = b->PayloadWord(0);
  // Bounds the index into the modules array, before anything in the session is changed.
  if (count > plain::kMaxModules) return kErrLoginStep;
  session.moduleCount = count;
  session.modules = {};
  for (uint32_t k = 1; k <= count; ++k) {
    IoModule& module = session.modules[k - 1];
    if (!ModuleExchange(b, plain::kModuleInputs, static_cast<uint16_t>(k))) return kErrLoginStep;
    // A reply shorter than four bytes counts as 0, and a count of 40 is cut to 16.
    module.inputCount = std::min<uint32_t>(b->PayloadWord(0), 16);
    if (!ModuleExchange(b, plain::kModuleOutputs, static_cast<uint16_t>(k))) return kErrLoginStep;
    module.outputCount = std::min<uint32_t>(b->PayloadWord(0), 16);
  }
  for (uint32_t k = 1; k <= count; ++k) {
    IoModule& module = session.modules[k - 1];
    if (!ModuleExchange(b, plain::kModuleInputNames, static_cast<uint16_t>(k))) return kErrLoginStep;
    std::memcpy(module.inputNames, b->Payload(),
                std::min<size_t>(b->ReceivedLength(), sizeof module.inputNames));
    if (!ModuleExchange(b, plain::kModuleOutputNames, static_cast<uint16_t>(k))) return kErrLoginStep;
    std::memcpy(module.outputNames, b->Payload(),
                std::min<size_t>(b->ReceivedLength(), sizeof module.outputNames));
  }
  return 0;
}

}  // namespace

uint32_t RunPlainCredentials(LiveSession& session) {
  MessageBuffer* b = session.buffer.get();
  if (!SendPlain(b, plain::kHello, 0, nullptr) || !ReadPlain(b)) return kErrLoginStep;
  session.multiViewFlags = b->ReceivedCode() >= plain::kMultiViewReplyCode ? b->PayloadWord(0) : 0;

  if (!SendPlain(b, plain::kKeyRequest, 0, nullptr)) return res::kErrSendKey;
  if (!ReadPlain(b)) return res::kErrGetKey;
  // Both key words must be copied now, because the credentials reply lands in the same receive
  // area.
  const uint32_t n = b->PayloadWord(0);
  const uint32_t e = b->PayloadWord(1);
  // A modulus of 0 has no residues; such a key cannot encipher anything.
  if (n == 0) return res::kErrGetKey;

  ToEightBitField(session.login.user, session.settings.userField, sizeof session.settings.userField);
  ToEightBitField(session.login.password, session.settings.passwordField,
                  sizeof session.settings.passwordField);
  std::array<uint32_t, 64> values =
      EncipherCredentials(session.settings.userField, session.settings.passwordField, n, e);
  // Set before the send, so it stays set even when sending fails.
  session.credentialsReached.store(1);
  uint8_t payload[256];
  // 64 values of 4 bytes fill the 256-byte payload exactly.
  for (size_t i = 0; i < values.size(); ++i) PutU32(payload + 4 * i, values[i]);
  if (!SendPlain(b, plain::kCredentials, sizeof payload, payload)) return res::kErrSendPassword;
  if (!ReadPlain(b) || b->ReceivedCode() != plain::kPositive) return res::kErrNameOrPassword;

  if (uint32_t error = QueryModules(session)) return error;

  if (!SendPlain(b, plain::kClientCheck, 0, nullptr) || !ReadPlain(b) ||
      b->ReceivedCode() != plain::kPositive) {
    session.connectState.store(kClientRejected);
    return res::kErrServerRejectClientType;
  }
  return 0;
}

}  // namespace live
