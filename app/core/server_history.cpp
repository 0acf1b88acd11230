// Loading, ordering, saving and clearing a server history.
#include "app/core/server_history.h"

#include <algorithm>

#include "app/core/history_values.h"

namespace app {
namespace {

bool ReadEntry(platform::Registry* registry, std::string_view key, int index, HistoryEntry* entry) {
  platform::RegistryValue value;
  auto text = [&](HistoryField field, std::u16string* out) {
    return registry->ReadValue(key, HistoryValueName(field, index), &value) &&
           DecodeHistoryText(value, field, out);
  };
  return text(HistoryField::kHost, &entry->host) && text(HistoryField::kPort, &entry->port) &&
         registry->ReadValue(key, HistoryValueName(HistoryField::kPassword, index), &value) &&
         DecodeHistoryPassword(value, &entry->password) && text(HistoryField::kUser, &entry->user);
}

// The names of entry values at `first_stale` and beyond, so that nothing of a longer or
// cleared history (above all no password) lingers in the store.
std::vector<std::string> StaleEntryNames(platform::Registry* registry, std::string_view key,
                                         int first_stale) {
  std::vector<std::string> names;
  std::vector<std::string> stale;
  if (!registry->EnumerateValues(key, &names)) return stale;
  for (const std::string& name : names) {
    int index = 0;
    if (IsHistoryEntryName(name, &index) && index >= first_stale) stale.push_back(name);
  }
  return stale;
}

// Writes `entries` as the whole history under the existing `key`, newest first.
bool WriteEntries(platform::Registry* registry, std::string_view key,
                  const std::vector<HistoryEntry>& entries) {
  std::vector<platform::NamedValue> values;
  const int count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    const HistoryEntry& entry = entries[i];
    values.push_back({HistoryValueName(HistoryField::kHost, i), EncodeHistoryText(entry.host)});
    values.push_back({HistoryValueName(HistoryField::kPort, i), EncodeHistoryText(entry.port)});
    values.push_back({HistoryValueName(HistoryField::kUser, i), EncodeHistoryText(entry.user)});
    values.push_back(
        {HistoryValueName(HistoryField::kPassword, i), EncodeHistoryPassword(entry.password)});
  }
  values.push_back({kCountValueName, EncodeHistoryCount(count)});
  return registry->WriteValues(key, values, StaleEntryNames(registry, key, count));
}

}  // namespace

std::vector<HistoryEntry> LoadHistory(platform::Registry* registry, std::string_view key) {
  std::vector<HistoryEntry> entries;
  std::u16string count_text;
  if (registry == nullptr || !registry->KeyExists(key) ||
      !registry->ReadText(key, kCountValueName, &count_text)) {
    return entries;
  }
  const int count = DecodeHistoryCount(count_text, kMaxHistoryEntries);
  for (int i = 0; i < count; ++i) {
    HistoryEntry entry;
    if (!ReadEntry(registry, key, i, &entry)) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<HistoryEntry> OrderHistory(const std::vector<HistoryEntry>& current,
                                       const HistoryEntry& typed) {
  std::vector<HistoryEntry> ordered{typed};
  bool moved = false;
  for (const HistoryEntry& entry : current) {
    // Only the first equal entry moves to the front; any later copy keeps its place.
    if (!moved && entry == typed) {
      moved = true;
      continue;
    }
    ordered.push_back(entry);
  }
  if (ordered.size() > static_cast<size_t>(kMaxHistoryEntries)) {
    ordered.resize(kMaxHistoryEntries);
  }
  return ordered;
}

HistorySave SaveHistory(platform::Registry* registry, std::string_view key,
                        const HistoryEntry& typed) {
  if (typed.host.empty()) return HistorySave::kNotRecorded;
  // An entry too long to be read back would end every later loading at its place, hiding the
  // older servers behind it; it is not recorded.
  for (const std::u16string* text : {&typed.host, &typed.port, &typed.user, &typed.password}) {
    if (text->size() > kMaxHistoryTextUnits) return HistorySave::kNotRecorded;
  }
  if (registry == nullptr) return HistorySave::kFailed;
  // The list this dialog loaded may be stale: a dialog of another process may have saved a
  // server meanwhile. Reading and writing under one lock keeps that server, and no third
  // process can slip its own write in between.
  const bool written = registry->Transact([&] {
    return registry->CreateKey(key) &&
           WriteEntries(registry, key, OrderHistory(LoadHistory(registry, key), typed));
  });
  return written ? HistorySave::kSaved : HistorySave::kFailed;
}

bool RemoveHistoryEntry(platform::Registry* registry, std::string_view key,
                        const HistoryEntry& entry) {
  if (registry == nullptr) return false;
  return registry->Transact([&] {
    if (!registry->KeyExists(key)) return true;
    std::vector<HistoryEntry> entries = LoadHistory(registry, key);
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end()) return true;
    entries.erase(found);
    return WriteEntries(registry, key, entries);
  });
}

bool ClearHistory(platform::Registry* registry, std::string_view key) {
  if (registry == nullptr) return false;
  return registry->Transact([&] {
    if (!registry->CreateKey(key)) return false;
    std::vector<std::string> remove = StaleEntryNames(registry, key, 0);
    remove.push_back(kCountValueName);
    return registry->WriteValues(key, {}, remove);
  });
}

}  // namespace app
