// Fuzzes the stored forms of a server history: arbitrary values under the history key are
// loaded, the loaded history is written back with one more server, and must load again exactly
// as ordered.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/history_values.h"
#include "app/core/server_history.h"
#include "platform/settings/protect.h"
#include "platform/settings/registry.h"

namespace {

// Each record of the input: a name byte (field and index, or "CountVal"), a type byte, a length
// byte and that many bytes of value data.
std::string NameOf(uint8_t selector) {
  const int field = selector % 5;
  const int index = (selector / 5) % 23;
  if (field == 4) return app::kCountValueName;
  return app::HistoryValueName(static_cast<app::HistoryField>(field), index);
}

char g_folder[] = "/tmp/tavix-history-fuzz-XXXXXX";

void RemoveFolder() {
  std::remove(platform::ProtectKeyPath().c_str());
  std::remove((std::string(g_folder) + "/tavix").c_str());
  std::remove(g_folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Sealed passwords need a key file; it lives in a private folder of this run.
  if (::mkdtemp(g_folder) == nullptr) std::abort();
  ::setenv("XDG_DATA_HOME", g_folder, 1);
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Registry registry(":memory:");
  const char* key = app::kLiveHistoryKey;
  if (!registry.CreateKey(key)) std::abort();
  // A valid sealed password for the fuzzer to place, so the opened form is reached too.
  static const std::vector<uint8_t> sealed = [] {
    return app::EncodeHistoryPassword(u"sealed").data;
  }();
  size_t at = 0;
  while (at + 3 <= size) {
    const std::string name = NameOf(data[at]);
    const uint8_t type = data[at + 1];
    size_t length = data[at + 2];
    at += 3;
    if (length > size - at) length = size - at;
    platform::RegistryValue value;
    value.type = static_cast<platform::ValueType>(1 + type % 4);
    value.data.assign(data + at, data + at + length);
    if (type >= 0xF0) value = platform::RegistryValue::Binary(sealed);
    at += length;
    registry.WriteValue(key, name, value);
  }
  const std::vector<app::HistoryEntry> loaded = app::LoadHistory(&registry, key);
  if (loaded.size() > static_cast<size_t>(app::kMaxHistoryEntries)) std::abort();
  const app::HistoryEntry typed{u"10.0.0.1", u"8000", u"admin", u"pw"};
  if (app::SaveHistory(&registry, key, typed) != app::HistorySave::kSaved) std::abort();
  if (app::LoadHistory(&registry, key) != app::OrderHistory(loaded, typed)) std::abort();
  return 0;
}
