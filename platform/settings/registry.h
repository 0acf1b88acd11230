// platform::Registry: the per-user settings store, with keys by path and typed values, kept in
// an SQLite file in place of the handheld's registry under HKEY_CURRENT_USER.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/registry_value.h"

struct sqlite3;

namespace platform {

// A value with its name, for writing several values of one key at once.
struct NamedValue {
  std::string name;
  RegistryValue value;
};

// Keys are paths of parts separated by backslashes ("Software\Velmora\TavixV2"); empty parts
// are ignored, and key paths and value names compare without regard to ASCII case, as the
// registry's did. Every write is one transaction, so another process sees all of it or none.
// Two processes may use the same file at once: SQLite's locks order them and each waits out
// the other's short transactions for a while (the lock wait) before it gives up.
//
// A store that cannot be opened or created leaves the object closed; every call then returns
// false and the caller goes on with its defaults. A store on a file that can be read but not
// written, or on a damaged file (one that fails SQLite's integrity check), answers reads and
// refuses writes. One object belongs to one thread at a time.
class Registry {
 public:
  // The store's file: registry.sqlite in ConfigFolder(); empty when there is no home folder.
  static std::string DefaultPath();

  // How long a call waits for another process to finish with the store before it fails:
  // long enough to wait out another process's write, short enough not to freeze a dialog.
  static constexpr std::chrono::milliseconds kDefaultLockWait{5000};

  // Opens the store at DefaultPath(), creating its folder (0700) and file (0600) if needed.
  Registry();
  // Opens the store in `file_path`, creating the file (0600) and its folder (0700) if needed.
  // ":memory:" gives a store that lives only as long as the object.
  explicit Registry(std::string file_path, std::chrono::milliseconds lock_wait = kDefaultLockWait);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  bool IsOpen() const { return m_db != nullptr; }
  const std::string& Path() const { return m_path; }

  // Creates the key and its missing parents; true when the key exists afterwards.
  bool CreateKey(std::string_view key);
  bool KeyExists(std::string_view key);
  // Deletes the key with its values and every key below it; false when it did not exist.
  bool DeleteKey(std::string_view key);

  // Writes one value of an existing key, replacing a value of the same name of any type.
  bool WriteValue(std::string_view key, std::string_view name, const RegistryValue& value);
  // Writes all `values` of an existing key and deletes the values named in `remove` (missing
  // ones are no fault) in one transaction: all of it happens or none.
  bool WriteValues(std::string_view key, const std::vector<NamedValue>& values,
                   const std::vector<std::string>& remove = {});
  // Reads one value; false when the key or the value is missing.
  bool ReadValue(std::string_view key, std::string_view name, RegistryValue* value);
  // Reads a string or expandable-string value; false for a missing value or another type.
  bool ReadText(std::string_view key, std::string_view name, std::u16string* text);
  // Deletes one value; false when it did not exist.
  bool DeleteValue(std::string_view key, std::string_view name);

  // The names of the key's values, and of the keys directly below it ("" lists the top
  // keys), in ascending order without regard to case.
  bool EnumerateValues(std::string_view key, std::vector<std::string>* names);
  bool EnumerateSubkeys(std::string_view key, std::vector<std::string>* names);

  // Runs `body` as one transaction holding the store's write lock, which also shuts out every
  // other process's writes: what `body` reads through this object is what is stored now, and
  // nothing changes it before `body`'s own writes land. Commits when `body` returns true and
  // rolls everything back when it returns false. False when the lock could not be had within
  // the lock wait, when the store cannot be written (a read-only file or folder, a damaged
  // file) or when `body` or the commit failed. Calls of this object inside `body` join the
  // transaction; a write among them that fails undoes only its own part, and `body` decides.
  // `body` must not use another Registry object on the same file: it would wait for this one.
  bool Transact(const std::function<bool()>& body);

 private:
  void Open();
  // True when the open file fails SQLite's integrity check (or is no database at all).
  bool Damaged();
  bool Exec(const char* sql);
  // Runs `body` inside BEGIN IMMEDIATE ... COMMIT, rolling back when it returns false; inside
  // a transaction already running, within a savepoint of its own.
  template <typename Body>
  bool InTransaction(Body body);
  bool KeyRowExists(const std::string& path);

  std::string m_path;
  std::chrono::milliseconds m_lockWait;
  sqlite3* m_db = nullptr;
  int m_transactionDepth = 0;
};

// The canonical form of a key path: parts joined by single backslashes, without leading or
// trailing ones. False for an empty path, a NUL, or a part longer than the registry allowed.
bool NormalizeKeyPath(std::string_view key, std::string* path);

}  // namespace platform
