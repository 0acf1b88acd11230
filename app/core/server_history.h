// The Connect dialog's server histories in the settings store: loading, ordering, saving and
// clearing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/registry.h"

namespace app {

// The history keys of the two dialog modes.
inline constexpr const char* kLiveHistoryKey = "Software\\Velmora\\TavixV2";
inline constexpr const char* kPlaybackHistoryKey = "Software\\Velmora\\TavixV2Rpb";

// A history keeps the newest servers, at most this many.
inline constexpr int kMaxHistoryEntries = 20;

// One server as the user confirmed it.
struct HistoryEntry {
  std::u16string host;
  std::u16string port;
  std::u16string user;
  std::u16string password;

  bool operator==(const HistoryEntry&) const = default;
};

// The entries of the history under `key`, newest first. A missing store, key or "CountVal"
// gives none; the first entry with a value that is missing, is not text, is too long or
// whose password does not open ends the list. At most kMaxHistoryEntries are read whatever
// "CountVal" says. `registry` may be null.
std::vector<HistoryEntry> LoadHistory(platform::Registry* registry, std::string_view key);

// The history after confirming `typed` with `current` in the dialog: `typed` first, then the
// current entries in their order without the one exactly equal to `typed` (compared with
// case), cut to kMaxHistoryEntries.
std::vector<HistoryEntry> OrderHistory(const std::vector<HistoryEntry>& current,
                                       const HistoryEntry& typed);

// What became of a server handed to SaveHistory.
enum class HistorySave {
  kSaved,        // the history now begins with it
  kNotRecorded,  // an empty host or a field too long to read back: by rule, nothing changed
  kFailed,       // the store could not be read and written: none, damaged, read-only, or
                 // locked by another process for longer than the store waits
};

// Records `typed` under `key` (created if needed) as the newest server. Another process may
// have saved servers since this one loaded its list, so the history is read again with the
// store's write lock held, and OrderHistory(what is stored now, typed) is written in the same
// transaction, with "CountVal"; the values of entries past the new count are removed so no
// older password stays behind. An empty host, or a field longer than kMaxHistoryTextUnits,
// leaves the history as it is. `registry` may be null.
HistorySave SaveHistory(platform::Registry* registry, std::string_view key,
                        const HistoryEntry& typed);

// Removes the first entry exactly equal to `entry` from the history under `key`, reading and
// writing under the store's write lock as SaveHistory does; the entries after it move up.
// True when the history holds no such entry afterwards (also when it held none).
bool RemoveHistoryEntry(platform::Registry* registry, std::string_view key,
                        const HistoryEntry& entry);

// "Clear History": removes "CountVal" and every entry value under `key`, in one transaction
// under the store's write lock.
// True when the key exists afterwards and holds no history.
bool ClearHistory(platform::Registry* registry, std::string_view key);

}  // namespace app
