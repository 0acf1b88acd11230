// The settings store over SQLite: opening, schema, keys and values in transactions.
#include "platform/settings/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/settings/user_folders.h"

namespace platform {
namespace {

// The registry's own limits on the length of one key name and one value name.
constexpr size_t kMaxKeyPart = 255;
constexpr size_t kMaxKeyPath = 4096;
constexpr size_t kMaxValueName = 16383;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registry_keys("
    "  path TEXT PRIMARY KEY COLLATE NOCASE,"
    "  parent TEXT NOT NULL COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS registry_values("
    "  key TEXT NOT NULL COLLATE NOCASE,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key, name));";

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(m_statement);
      m_statement = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return m_statement != nullptr; }
  bool Bind(int index, std::string_view text) {
    return Ok() && sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
  }
  bool Bind(int index, int64_t number) {
    return Ok() && sqlite3_bind_int64(m_statement, index, number) == SQLITE_OK;
  }
  bool BindBlob(int index, const std::vector<uint8_t>& data) {
    // A zero-length blob still binds as a blob (not NULL) through a non-null pointer.
    static const uint8_t kEmpty = 0;
    return Ok() && sqlite3_bind_blob(m_statement, index, data.empty() ? &kEmpty : data.data(),
                                     static_cast<int>(data.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return Ok() ? sqlite3_step(m_statement) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }
  int64_t Int(int column) { return sqlite3_column_int64(m_statement, column); }
  std::string Text(int column) {
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
  }
  std::vector<uint8_t> Blob(int column) {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
  }

 private:
  sqlite3_stmt* m_statement = nullptr;
};

bool ValidName(std::string_view name) {
  return name.size() <= kMaxValueName && name.find('\0') == std::string_view::npos;
}

bool ValidType(int64_t type) {
  return type >= static_cast<int64_t>(ValueType::kString) &&
         type <= static_cast<int64_t>(ValueType::kNumber);
}

std::string ParentKey(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Makes the file with mode 0600 before SQLite opens it, so it is never readable by others,
// and narrows the mode of a file left wider by hand.
void PrepareFile(const std::string& path) {
  CreatePrivateFolder(ParentFolder(path));
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0777) != 0600) {
    ::fchmod(fd, 0600);
  }
  ::close(fd);
}

// The name of `child` below the key `parent` ("" for the top): the one part that follows
// "parent\". The store writes only such rows, but a file edited by hand, or damaged in a way
// the integrity check cannot see, may pair a path with a parent it does not begin with; such
// a row names no key below `parent` and is passed over.
std::optional<std::string> ChildName(const std::string& parent, const std::string& child) {
  size_t start = 0;
  if (!parent.empty()) {
    if (child.size() <= parent.size() + 1 || child[parent.size()] != '\\') return std::nullopt;
    // Key paths compare as SQLite's NOCASE does: ASCII letters without regard to case.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (size_t i = 0; i < parent.size(); ++i) {
      if (fold(child[i]) != fold(parent[i])) return std::nullopt;
    }
    start = parent.size() + 1;
  }
  std::string name = child.substr(start);
  if (name.empty() || name.find('\\') != std::string::npos) return std::nullopt;
  return name;
}

}  // namespace

bool NormalizeKeyPath(std::string_view key, std::string* path) {
  path->clear();
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    const std::string_view part = key.substr(start, end - start);
    if (part.size() > kMaxKeyPart || part.find('\0') != std::string_view::npos) return false;
    if (!part.empty()) {
      if (!path->empty()) path->push_back('\\');
      path->append(part);
    }
    start = end + 1;
  }
  return !path->empty() && path->size() <= kMaxKeyPath;
}

std::string Registry::DefaultPath() {
  const std::string folder = ConfigFolder();
  return folder.empty() ? std::string() : folder + "/registry.sqlite";
}

Registry::Registry() : Registry(DefaultPath()) {}

Registry::Registry(std::string file_path, std::chrono::milliseconds lock_wait)
    : m_path(std::move(file_path)), m_lockWait(lock_wait) {
  Open();
}

Registry::~Registry() {
  sqlite3_close(m_db);
}

void Registry::Open() {
  if (m_path.empty()) return;
  if (m_path != ":memory:") PrepareFile(m_path);
  // The file was made above; SQLite must not make one at a path that refused it.
  const int flags = SQLITE_OPEN_READWRITE | (m_path == ":memory:" ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(m_db);
    m_db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
      return;
    }
  }
  const auto wait_ms = std::clamp<std::chrono::milliseconds::rep>(m_lockWait.count(), 0,
                                                                  std::numeric_limits<int>::max());
  sqlite3_busy_timeout(m_db, static_cast<int>(wait_ms));
  if (Damaged()) {
    // A file whose pages disagree (cut short by a full disk, half copied, scribbled on) can
    // take a write, report it done and then read back what was there before: a saved server
    // would come back with its old port. Such a store is only read, so that what can still
    // be read is offered and nothing is written into it to make it worse.
    sqlite3_close(m_db);
    m_db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
      return;
    }
    sqlite3_busy_timeout(m_db, static_cast<int>(wait_ms));
  }
  // Replaced and deleted values are overwritten with zeros in the file, so a secret that was
  // once stored in a weaker form does not survive in free space.
  Exec("PRAGMA secure_delete = ON");
  if (Exec(kSchema)) return;
  // A store that cannot take the schema is still usable for reading if it already has it.
  Statement probe(m_db, "SELECT 1 FROM registry_values, registry_keys LIMIT 1");
  const int step = probe.Step();
  if (step == SQLITE_ROW || step == SQLITE_DONE) return;
  sqlite3_close(m_db);
  m_db = nullptr;
}

bool Registry::Damaged() {
  // The store is a few kilobytes; checking every page and index at each open costs less than a
  // millisecond.
  Statement check(m_db, "PRAGMA integrity_check(1)");
  const int step = check.Step();
  if (step == SQLITE_ROW) return check.Text(0) != "ok";
  // Another process holding the file is no damage; the calls that follow wait for it.
  return step != SQLITE_BUSY && step != SQLITE_LOCKED;
}

bool Registry::Exec(const char* sql) {
  return m_db != nullptr && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

template <typename Body>
bool Registry::InTransaction(Body body) {
  if (m_transactionDepth > 0) {
    // The write lock is held already; the savepoint keeps this step all-or-nothing inside the
    // caller's transaction without ending it.
    if (!Exec("SAVEPOINT step")) return false;
    ++m_transactionDepth;
    const bool done = body();
    --m_transactionDepth;
    if (done && Exec("RELEASE step")) return true;
    Exec("ROLLBACK TO step");
    Exec("RELEASE step");
    return false;
  }
  // IMMEDIATE takes the write lock at once, so two writers queue on the busy timeout instead of
  // deadlocking when both would upgrade a read lock.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  ++m_transactionDepth;
  const bool done = body();
  --m_transactionDepth;
  if (done && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

bool Registry::Transact(const std::function<bool()>& body) {
  return IsOpen() && InTransaction(body);
}

bool Registry::KeyRowExists(const std::string& path) {
  Statement select(m_db, "SELECT 1 FROM registry_keys WHERE path = ?1");
  return select.Bind(1, path) && select.Step() == SQLITE_ROW;
}

bool Registry::CreateKey(std::string_view key) {
  std::string path;
  if (!IsOpen() || !NormalizeKeyPath(key, &path)) return false;
  if (KeyRowExists(path)) return true;
  return InTransaction([&] {
    for (std::string part = path; !part.empty(); part = ParentKey(part)) {
      Statement insert(m_db, "INSERT OR IGNORE INTO registry_keys(path, parent) VALUES(?1, ?2)");
      if (!insert.Bind(1, part) || !insert.Bind(2, ParentKey(part)) || !insert.Run()) {
        return false;
      }
    }
    return true;
  });
}

bool Registry::KeyExists(std::string_view key) {
  std::string path;
  return IsOpen() && NormalizeKeyPath(key, &path) && KeyRowExists(path);
}

bool Registry::DeleteKey(std::string_view key) {
  std::string path;
  if (!IsOpen() || !NormalizeKeyPath(key, &path)) return false;
  return InTransaction([&] {
    if (!KeyRowExists(path)) return false;
    // A key below has the path, a backslash and more; the prefix compares without case.
    Statement keys(m_db,
                   "DELETE FROM registry_keys WHERE path = ?1 OR "
                   "substr(path, 1, length(?1) + 1) = (?1 || '\\') COLLATE NOCASE");
    Statement values(m_db,
                     "DELETE FROM registry_values WHERE key = ?1 OR "
                     "substr(key, 1, length(?1) + 1) = (?1 || '\\') COLLATE NOCASE");
    return keys.Bind(1, path) && keys.Run() && values.Bind(1, path) && values.Run();
  });
}

bool Registry::WriteValue(std::string_view key, std::string_view name, const RegistryValue& value) {
  return WriteValues(key, {NamedValue{std::string(name), value}});
}

bool Registry::WriteValues(std::string_view key, const std::vector<NamedValue>& values,
                           const std::vector<std::string>& remove) {
  std::string path;
  if (!IsOpen() || !NormalizeKeyPath(key, &path)) return false;
  for (const NamedValue& value : values) {
    if (!ValidName(value.name) || value.value.data.size() > kMaxValueBytes) return false;
  }
  for (const std::string& name : remove) {
    if (!ValidName(name)) return false;
  }
  return InTransaction([&] {
    if (!KeyRowExists(path)) return false;
    for (const NamedValue& value : values) {
      Statement insert(m_db,
                       "INSERT OR REPLACE INTO registry_values(key, name, type, data) "
                       "VALUES(?1, ?2, ?3, ?4)");
      if (!insert.Bind(1, path) || !insert.Bind(2, value.name) ||
          !insert.Bind(3, static_cast<int64_t>(value.value.type)) ||
          !insert.BindBlob(4, value.value.data) || !insert.Run()) {
        return false;
      }
    }
    for (const std::string& name : remove) {
      Statement erase(m_db, "DELETE FROM registry_values WHERE key = ?1 AND name = ?2");
      if (!erase.Bind(1, path) || !erase.Bind(2, name) || !erase.Run()) return false;
    }
    return true;
  });
}

bool Registry::ReadValue(std::string_view key, std::string_view name, RegistryValue* value) {
  std::string path;
  if (!IsOpen() || !NormalizeKeyPath(key, &path) || !ValidName(name)) return false;
  Statement select(m_db, "SELECT type, data FROM registry_values WHERE key = ?1 AND name = ?2");
  if (!select.Bind(1, path) || !select.Bind(2, name) || select.Step() != SQLITE_ROW) return false;
  // The file may have been edited by hand; a row of an unknown type or a huge one is no value.
  const int64_t type = select.Int(0);
  std::vector<uint8_t> data = select.Blob(1);
  if (!ValidType(type) || data.size() > kMaxValueBytes) return false;
  value->type = static_cast<ValueType>(type);
  value->data = std::move(data);
  return true;
}

bool Registry::ReadText(std::string_view key, std::string_view name, std::u16string* text) {
  RegistryValue value;
  return ReadValue(key, name, &value) && value.Text(text);
}

bool Registry::DeleteValue(std::string_view key, std::string_view name) {
  std::string path;
  if (!IsOpen() || !NormalizeKeyPath(key, &path) || !ValidName(name)) return false;
  Statement remove(m_db, "DELETE FROM registry_values WHERE key = ?1 AND name = ?2");
  return remove.Bind(1, path) && remove.Bind(2, name) && remove.Run() && sqlite3_changes(m_db) > 0;
}

bool Registry::EnumerateValues(std::string_view key, std::vector<std::string>* names) {
  names->clear();
  std::string path;
  if (!IsOpen() || !NormalizeKeyPath(key, &path) || !KeyRowExists(path)) return false;
  Statement select(m_db, "SELECT name FROM registry_values WHERE key = ?1 ORDER BY name");
  if (!select.Bind(1, path)) return false;
  int step;
  while ((step = select.Step()) == SQLITE_ROW) names->push_back(select.Text(0));
  return step == SQLITE_DONE;
}

bool Registry::EnumerateSubkeys(std::string_view key, std::vector<std::string>* names) {
  names->clear();
  std::string path;
  if (!IsOpen()) return false;
  if (!key.empty() && (!NormalizeKeyPath(key, &path) || !KeyRowExists(path))) return false;
  Statement select(m_db, "SELECT path FROM registry_keys WHERE parent = ?1 ORDER BY path");
  if (!select.Bind(1, path)) return false;
  int step;
  while ((step = select.Step()) == SQLITE_ROW) {
    if (std::optional<std::string> name = ChildName(path, select.Text(0))) {
      names->push_back(std::move(*name));
    }
  }
  return step == SQLITE_DONE;
}

}  // namespace platform
