// The settings store opened on a damaged file: every key and value is walked and read, both
// server histories are loaded and a server is saved into each, and a value is written and read
// back. Whatever the file holds, the store answers or refuses; what it reports as written
// reads back as written.
//
// Input: the bytes of the store's file.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/server_history.h"
#include "platform/settings/protect.h"
#include "platform/settings/registry.h"

namespace {

char g_folder[] = "/tmp/tavix-registry-fuzz-XXXXXX";

std::string StorePath() {
  return std::string(g_folder) + "/registry.sqlite";
}

void RemoveStore() {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::remove((StorePath() + suffix).c_str());
  }
}

void RemoveFolder() {
  RemoveStore();
  std::remove(platform::ProtectKeyPath().c_str());
  std::remove((std::string(g_folder) + "/tavix").c_str());
  std::remove(g_folder);
}

// Reads every value of every key below `key`, a bounded number of keys deep and wide.
void Walk(platform::Registry& registry, const std::string& key, int depth, int* budget) {
  std::vector<std::string> names;
  if (!key.empty() && registry.EnumerateValues(key, &names)) {
    for (const std::string& name : names) {
      platform::RegistryValue value;
      registry.ReadValue(key, name, &value);
      std::u16string text;
      registry.ReadText(key, name, &text);
    }
  }
  if (depth == 0 || !registry.EnumerateSubkeys(key, &names)) return;
  for (const std::string& name : names) {
    if (--*budget < 0) return;
    Walk(registry, key.empty() ? name : key + "\\" + name, depth - 1, budget);
  }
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
  RemoveStore();
  if (FILE* file = std::fopen(StorePath().c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  } else {
    std::abort();
  }
  platform::Registry registry(StorePath(), std::chrono::milliseconds(10));
  int budget = 200;
  Walk(registry, "", 8, &budget);

  const app::HistoryEntry typed{u"10.0.0.1", u"8000", u"admin", u"pw"};
  for (const char* key : {app::kLiveHistoryKey, app::kPlaybackHistoryKey}) {
    const std::vector<app::HistoryEntry> loaded = app::LoadHistory(&registry, key);
    if (loaded.size() > static_cast<size_t>(app::kMaxHistoryEntries)) std::abort();
    if (app::SaveHistory(&registry, key, typed) == app::HistorySave::kSaved &&
        app::LoadHistory(&registry, key) != app::OrderHistory(loaded, typed)) {
      std::abort();
    }
  }

  const platform::RegistryValue written = platform::RegistryValue::Binary({1, 2, 3, 0, 255});
  if (registry.CreateKey("Software\\Fuzz") &&
      registry.WriteValue("Software\\Fuzz", "Check", written)) {
    platform::RegistryValue read;
    if (!registry.ReadValue("Software\\Fuzz", "Check", &read) || read.type != written.type ||
        read.data != written.data) {
      std::abort();
    }
  }
  return 0;
}
