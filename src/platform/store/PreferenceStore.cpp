#include "platform/store/PreferenceStore.h"

#include <sqlite3.h>
#include <sys/types.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/FolderLock.h"

namespace store {
namespace fs = std::filesystem;
using engine::Debug;

namespace {

// Short: an open behind another program's lock on the file waits this long, then fails.
constexpr int kBusyTimeoutMs = 250;

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// `value` has no declared type on purpose: no column affinity, so SQLite keeps each value's own
// storage class (a float like -0.0 or 3.0 is not folded into an integer). `crc` is a CRC-32 of
// key, kind and value: SQLite checks its pages' structure but not what a cell holds, so a damaged
// byte in a value would otherwise read back as another value.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value, crc INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kPutRow =
    "INSERT OR REPLACE INTO prefs (key, kind, value, crc) VALUES (?1, ?2, ?3, ?4)";

// Saves from before the checksum have no crc column; they are read as they are and given one.
enum class Schema { kUnchecked, kChecked };

// Beside the save while a damaged one is salvaged: the rescued rows are built in the partial
// file, which is renamed to the complete one once it is on disk, and that replaces the save.
constexpr const char* kPartialSuffix = ".salvage-partial";
constexpr const char* kRescuedSuffix = ".salvage";

// Names the first few keys of a list that may be long.
std::string NameKeys(const std::vector<std::string>& keys, int total) {
  constexpr std::size_t kShown = 5;
  std::string text;
  for (std::size_t i = 0; i < keys.size() && i < kShown; ++i) {
    text += (i > 0 ? ", '" : "'") + keys[i].substr(0, 40) + "'";
  }
  if (total > static_cast<int>(std::min(keys.size(), kShown))) {
    text +=
        " and " + std::to_string(total - static_cast<int>(std::min(keys.size(), kShown))) + " more";
  }
  return text;
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) {
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      table[i] = c;
    }
    return table;
  }();
  const auto* bytes = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc = kTable[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
  }
  return ~crc;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Only these mean the file's content is unusable. Anything else (a lock, a full disk, an error
// in our own statement) is no reason to move the player's save away. A header that claims a
// file format SQLite does not know is damage too, though SQLite calls it a plain error: otherwise
// one flipped header byte would keep the player out of the game for good.
bool IsBadFile(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
         (primary == SQLITE_ERROR && db &&
          std::string_view(sqlite3_errmsg(db)) == "unsupported file format");
}

// SQLite says "database or disk is full"; the player should read that the disk is.
std::string Reason(sqlite3* db, int rc) {
  if ((rc & 0xff) == SQLITE_FULL) {
    return "the disk is full";
  }
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// A lost save must reach the player even after the splash has switched the log off.
void Alarm(const std::string& text) {
  Debug::LogError(text);
  if (!Debug::logEnabled()) {
    std::cerr << "error: " << text << '\n';
  }
}

// SQLite's messages may span lines (integrity check output); the log wants one short line.
std::string OneLine(std::string text) {
  constexpr std::size_t kMax = 200;
  for (char& c : text) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  if (text.size() > kMax) {
    text = text.substr(0, kMax) + "...";
  }
  return text;
}

struct OpenFailure {
  bool corrupt;
  std::string reason;
};

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& what) {
  throw OpenFailure{IsBadFile(db, rc), what + ": " + OneLine(Reason(db, rc))};
}

// Owns a statement for the duration of one open-time query.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      Fail(db, rc, sql);
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // True while there is a row; throws on error.
  bool Next() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      return true;
    }
    if (rc == SQLITE_DONE) {
      return false;
    }
    Fail(db_, rc, sqlite3_sql(stmt_));
  }
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Text(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)))
              : std::string();
}

void Exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Fail(db, rc, sql);
  }
}

// The table must be ours: key, kind, value and, from the checked schema on, crc, in that order
// with key as the primary key.
Schema CheckColumns(sqlite3* db) {
  static constexpr const char* kExpected[] = {"key", "kind", "value", "crc"};
  Query info(db, "PRAGMA table_info(prefs)");
  int n = 0;
  while (info.Next()) {
    bool matches =
        n < 4 && Text(*info, 1) == kExpected[n] && (sqlite3_column_int(*info, 5) == 1) == (n == 0);
    if (!matches) {
      throw OpenFailure{true, "prefs table has unexpected columns"};
    }
    ++n;
  }
  if (n != 3 && n != 4) {
    throw OpenFailure{true, "prefs table has unexpected columns"};
  }
  return n == 4 ? Schema::kChecked : Schema::kUnchecked;
}

// The schemas this game has written, as SQLite keeps them: before checksums, with them, and a
// save given them. Any other text is damage (a flipped byte in it can still parse, and then
// refuse the game's writes on every start).
std::optional<Schema> KnownSchema(const std::string& sql) {
  constexpr std::string_view kStart =
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN "
      "(0, 1, 2)), value";
  if (sql.compare(0, kStart.size(), kStart) != 0) {
    return std::nullopt;
  }
  const std::string_view rest = std::string_view(sql).substr(kStart.size());
  if (rest == ") WITHOUT ROWID") {
    return Schema::kUnchecked;
  }
  if (rest == ", crc INTEGER NOT NULL) WITHOUT ROWID" || rest == ", crc INTEGER) WITHOUT ROWID") {
    return Schema::kChecked;
  }
  return std::nullopt;
}

const char* SelectRows(Schema schema) {
  return schema == Schema::kChecked ? "SELECT key, kind, value, crc FROM prefs"
                                    : "SELECT key, kind, value FROM prefs";
}

using Value = std::variant<int, float, std::string>;

// Over the key, its length, the kind and the value's bytes (NaN as the one NaN SQLite gives back).
std::uint32_t Checksum(const std::string& key, const Value& value) {
  const std::uint64_t length = key.size();
  std::uint32_t crc = Crc32(0, &length, sizeof length);
  crc = Crc32(crc, key.data(), key.size());
  const unsigned char kind = static_cast<unsigned char>(value.index());
  crc = Crc32(crc, &kind, 1);
  if (const int* i = std::get_if<int>(&value)) {
    return Crc32(crc, i, sizeof *i);
  }
  if (const float* f = std::get_if<float>(&value)) {
    const std::uint32_t bits =
        std::bit_cast<std::uint32_t>(std::isnan(*f) ? std::numeric_limits<float>::quiet_NaN() : *f);
    return Crc32(crc, &bits, sizeof bits);
  }
  const std::string& text = std::get<std::string>(value);
  return Crc32(crc, text.data(), text.size());
}

void ThrowIfDamaged(sqlite3* db) {
  Query check(db, "PRAGMA integrity_check");
  if (!check.Next()) {
    throw OpenFailure{true, "integrity check returned nothing"};
  }
  const std::string verdict = Text(*check, 0);
  if (verdict != "ok") {
    throw OpenFailure{true, "integrity check failed: " + OneLine(verdict)};
  }
}

// A row whose value does not match its kind (edited by hand, say) reads as nothing.
std::optional<Value> ReadValue(sqlite3_stmt* row) {
  const int type = sqlite3_column_type(row, 2);
  switch (sqlite3_column_int(row, 1)) {
    case kInt: {
      const sqlite3_int64 n = sqlite3_column_int64(row, 2);
      if (type != SQLITE_INTEGER || n < std::numeric_limits<int>::min() ||
          n > std::numeric_limits<int>::max()) {
        return std::nullopt;
      }
      return static_cast<int>(n);
    }
    case kFloat:
      if (type == SQLITE_FLOAT) {
        return static_cast<float>(sqlite3_column_double(row, 2));
      }
      // SQLite stores NaN as NULL.
      if (type == SQLITE_NULL) {
        return std::numeric_limits<float>::quiet_NaN();
      }
      return std::nullopt;
    case kString:
      if (type == SQLITE_TEXT) {
        return Text(row, 2);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<std::pair<std::string, Value>> ReadEntry(sqlite3_stmt* row, Schema schema) {
  std::optional<Value> value = ReadValue(row);
  if (!value || sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    return std::nullopt;
  }
  std::string key = Text(row, 0);
  if (schema == Schema::kChecked && (sqlite3_column_type(row, 3) != SQLITE_INTEGER ||
                                     sqlite3_column_int64(row, 3) != Checksum(key, *value))) {
    return std::nullopt;
  }
  return std::pair{std::move(key), std::move(*value)};
}

// Rows whose key or value made no sense or failed their checksum: how many, and the first keys.
struct Unreadable {
  int count = 0;
  std::vector<std::string> keys;

  void Add(std::string key) {
    if (++count <= 5) {
      keys.push_back(OneLine(std::move(key)));
    }
  }
  std::string Named() const { return NameKeys(keys, count); }
};

// What could be read back from a damaged file.
struct Rescue {
  std::vector<std::pair<std::string, Value>> entries;
  Unreadable unreadable;
  std::string gap;  // where the rows that could not be reached lie, if any
};

// Reads rows until the end or an error; going backwards it stops at the first key not after
// `after`. Returns false when an error stopped it. *last is the last key read.
bool ReadRows(sqlite3* db, Schema schema, bool backwards, const std::optional<std::string>& after,
              Rescue& out, std::optional<std::string>* last) {
  const std::string sql =
      std::string(SelectRows(schema)) + (backwards ? " ORDER BY key DESC" : " ORDER BY key");
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  int rc = SQLITE_DONE;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::string key = Text(stmt, 0);
    if (after && key <= *after) {
      rc = SQLITE_DONE;
      break;
    }
    if (auto entry = ReadEntry(stmt, schema)) {
      out.entries.push_back(std::move(*entry));
    } else {
      out.unreadable.Add(key);
    }
    *last = key;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

// writable_schema makes SQLite read a file shorter than its header says instead of refusing it;
// query_only keeps that from ever writing.
constexpr const char* kRescuePragmas =
    "PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=1; PRAGMA writable_schema=ON";

// The table is ordered by key, so reading forwards up to a damaged page and backwards down to
// it reaches every row outside the damage.
Rescue RescueRows(const fs::path& file) {
  Rescue out;
  sqlite3* db = nullptr;
  // A read-only connection cannot read a WAL without a shared-memory file; query_only and no
  // checkpoint on close keep the damaged file exactly as found all the same.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, kRescuePragmas, nullptr, nullptr, nullptr) == SQLITE_OK) {
    try {
      const Schema schema = CheckColumns(db);
      std::optional<std::string> lastForward;
      std::optional<std::string> lastBackward;
      if (!ReadRows(db, schema, false, std::nullopt, out, &lastForward) &&
          !ReadRows(db, schema, true, lastForward, out, &lastBackward)) {
        // Both directions hit damage, so whatever lies between was not reached.
        out.gap = (lastForward ? "after '" + *lastForward + "'" : "from the first key") +
                  (lastBackward ? " and before '" + *lastBackward + "'" : "");
      }
    } catch (const OpenFailure&) {
      // Not our table: nothing to carry over.
    }
  }
  sqlite3_close(db);
  return out;
}

void CheckWritableFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    throw StoreError("preference store: cannot create folder " + Quoted(folder) + ": " +
                     ec.message());
  }
  if (!fs::is_directory(folder, ec)) {
    throw StoreError("preference store: " + Quoted(folder) + " is not a folder");
  }
  // SQLite needs to create -wal and -shm files next to the database, so probe the folder itself
  // rather than waiting for a confusing failure halfway through opening.
  const fs::path probe = folder / ".prefs-write-probe";
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) {
    throw StoreError("preference store: folder " + Quoted(folder) + " is not writable: " +
                     std::error_code(errno, std::generic_category()).message());
  }
  std::fclose(f);
  fs::remove(probe, ec);
}

// The tests' kill sweep: with DRIVETOWN_KILL_AT_WRITE=n in the environment the process is killed
// as SQLite starts its n-th write to a file, as `strace -e inject=pwrite64:signal=SIGKILL:when=n`
// would do.
long g_killAtWrite = 0;
long g_writes = 0;
sqlite3_syscall_ptr g_pwrite64 = nullptr;
sqlite3_syscall_ptr g_pwrite = nullptr;
sqlite3_syscall_ptr g_write = nullptr;

void CountWrite() {
  if (++g_writes == g_killAtWrite) {
    std::raise(SIGKILL);
  }
}

template <sqlite3_syscall_ptr* real>
ssize_t KillingPwrite(int fd, const void* buf, std::size_t n, off_t at) {
  CountWrite();
  return reinterpret_cast<ssize_t (*)(int, const void*, std::size_t, off_t)>(*real)(fd, buf, n, at);
}

ssize_t KillingWrite(int fd, const void* buf, std::size_t n) {
  CountWrite();
  return reinterpret_cast<ssize_t (*)(int, const void*, std::size_t)>(g_write)(fd, buf, n);
}

void ArmKillAtWrite() {
  const char* at = std::getenv("DRIVETOWN_KILL_AT_WRITE");
  sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
  if (!at || g_killAtWrite > 0 || !vfs || vfs->iVersion < 3) {
    return;
  }
  g_killAtWrite = std::atol(at);
  const auto wrap = [vfs](const char* name, sqlite3_syscall_ptr* real, sqlite3_syscall_ptr with) {
    *real = vfs->xGetSystemCall(vfs, name);
    if (*real) {
      vfs->xSetSystemCall(vfs, name, with);
    }
  };
  wrap("pwrite64", &g_pwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&KillingPwrite<&g_pwrite64>));
  wrap("pwrite", &g_pwrite, reinterpret_cast<sqlite3_syscall_ptr>(&KillingPwrite<&g_pwrite>));
  wrap("write", &g_write, reinterpret_cast<sqlite3_syscall_ptr>(&KillingWrite));
}

std::string Timestamp() {
  std::tm local = engine::Clock::localCalendar();
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool PutValue(sqlite3_stmt* put, const std::string& key, const Value& value);

// A rename or a new name is durable only once its folder is synced.
void SyncPath(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void RemoveWithSides(const std::string& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::remove(file + suffix, ec);
  }
}

// Writes `entries` into a new file of our schema and syncs it. A kill leaves a partial file that
// nothing reads, so it needs no journal.
void BuildRescued(const fs::path& file, const std::vector<std::pair<std::string, Value>>& entries) {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  try {
    int rc =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      Fail(db, rc, "create");
    }
    sqlite3_extended_result_codes(db, 1);
    Exec(db, "PRAGMA journal_mode=OFF");
    Exec(db, "BEGIN");
    Exec(db, kCreateTable);
    rc = sqlite3_prepare_v2(db, kPutRow, -1, &put, nullptr);
    if (rc != SQLITE_OK) {
      Fail(db, rc, kPutRow);
    }
    for (const auto& [key, value] : entries) {
      if (!PutValue(put, key, value)) {
        Fail(db, sqlite3_extended_errcode(db), "write");
      }
    }
    PreferenceStore::SalvageStep();
    Exec(db, "COMMIT");
  } catch (const OpenFailure&) {
    sqlite3_finalize(put);
    sqlite3_close(db);
    throw;
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
  SyncPath(file);
}

}  // namespace

void PreferenceStore::SalvageStep() {
  if (beforeSalvageStep) {
    beforeSalvageStep();
  }
}

PreferenceStore::PreferenceStore(const fs::path& folder) : file_(folder / kFileName) {
  ArmKillAtWrite();
  CheckWritableFolder(folder);
  lock_ = std::make_unique<FolderLock>(folder / kLockName);
  if (FinishSalvage()) {
    Debug::LogWarning("preference store: finished putting the rescued copy of " + Quoted(file_) +
                      " in place after an interrupted start");
  }
  bool corrupt = false;
  const std::string why = Open(&corrupt);
  if (why.empty()) {
    return;
  }
  if (!corrupt) {
    throw StoreError("preference store: cannot open " + Quoted(file_) + ": " + why);
  }

  const fs::path aside = KeepAside();
  const std::string rescued = Salvage(aside);
  if (const std::string again = Open(&corrupt); !again.empty()) {
    throw StoreError("preference store: cannot open the rescued " + Quoted(file_) + ": " + again);
  }
  Debug::LogError("preference store: " + Quoted(file_) + " is unreadable (" + why +
                  "); moved it to " + Quoted(aside) + " and " + rescued);
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

PreferenceStore::~PreferenceStore() {
  if (Prefs::Installed() == this) {
    Prefs::Install(nullptr);
  }
  if (db_) {
    FlushPending();
  }
  Close();
}

std::string PreferenceStore::Open(bool* corrupt) {
  *corrupt = false;
  try {
    // No mutex: only the main thread uses the store, and a large save's load makes hundreds of
    // thousands of calls into SQLite.
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      Fail(db_, rc, "open");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Before the first read: the WAL index then lives in memory, not in a -shm file, so an
    // existing save still opens on a full disk. The folder lock already keeps other games out.
    Exec(db_, "PRAGMA locking_mode=EXCLUSIVE");

    // Reading every row below is the open-time check (a full check costs ten times the load);
    // this makes each page read check its cells too.
    Exec(db_, "PRAGMA cell_size_check=ON");
    bool hasTable = false;
    bool hasOthers = false;
    std::optional<Schema> schema = Schema::kChecked;
    {
      Query objects(
          db_, "SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
      while (objects.Next()) {
        const bool prefs = Text(*objects, 0) == "prefs";
        (prefs ? hasTable : hasOthers) = true;
        if (prefs) {
          schema = KnownSchema(Text(*objects, 1));
        }
      }
    }
    if (!schema) {
      throw OpenFailure{true, "prefs table has an unexpected schema"};
    }
    if (!hasTable && hasOthers) {
      throw OpenFailure{true, "it holds other tables but no prefs table"};
    }
    // A header byte can mark the file read-only; every write would then fail on every start.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      const bool header = ::access(file_.c_str(), W_OK) == 0;
      throw OpenFailure{header, header ? "its header marks it read-only" : "it is read-only"};
    }

    Unreadable skipped;
    if (hasTable) {
      try {
        // Sized up front: growing the map row by row costs a tenth of a large save's load.
        Query count(db_, "SELECT count(*) FROM prefs");
        if (count.Next()) {
          values_.reserve(static_cast<std::size_t>(sqlite3_column_int64(*count, 0)));
        }
        Query rows(db_, SelectRows(*schema));
        while (rows.Next()) {
          if (auto entry = ReadEntry(*rows, *schema)) {
            values_.insert_or_assign(std::move(entry->first), std::move(entry->second));
          } else {
            skipped.Add(Text(*rows, 0));
          }
        }
      } catch (const OpenFailure& failure) {
        // A read error that is not plainly damage (an I/O error, say): the full check tells.
        if (!failure.corrupt) {
          ThrowIfDamaged(db_);
        }
        throw;
      }
    }
    if (skipped.count > 0 && schema == Schema::kChecked) {
      // A value changed on disk: the file is damaged, and the salvage keeps the rows that pass.
      throw OpenFailure{true, std::to_string(skipped.count) + " entries fail their check (" +
                                  skipped.Named() + ")"};
    }
    if (skipped.count > 0) {
      Debug::LogWarning("preference store: ignored " + std::to_string(skipped.count) +
                        " unreadable entries (" + skipped.Named() + ") in " + Quoted(file_));
    }

    // Only now change the file: until here a file that turns out to be foreign is left untouched.
    {
      Query mode(db_, "PRAGMA journal_mode=WAL");
      if (!mode.Next() || Text(*mode, 0) != "wal") {
        Debug::LogWarning("preference store: WAL journal unavailable for " + Quoted(file_) +
                          "; writes are still saved but slower");
      }
    }
    Exec(db_, "PRAGMA synchronous=NORMAL");
    // The kind's CHECK (an IN list) builds a temporary index on every write, half the cost of a
    // frame's commit; the store only ever writes kinds 0 to 2, and reads check them anyway.
    Exec(db_, "PRAGMA ignore_check_constraints=ON");
    // A save from before the checksums gets them in one transaction, its rows rewritten as read.
    const bool addChecksums = hasTable && schema == Schema::kUnchecked;
    Exec(db_, "BEGIN IMMEDIATE");
    if (!hasTable) {
      Exec(db_, kCreateTable);
    } else if (addChecksums) {
      Exec(db_, "ALTER TABLE prefs ADD COLUMN crc INTEGER");
    }

    const auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
      int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
      if (rc != SQLITE_OK) {
        Fail(db_, rc, sql);
      }
    };
    prepare("BEGIN IMMEDIATE", &begin_);
    prepare("COMMIT", &commit_);
    prepare(kPutRow, &put_);
    prepare("DELETE FROM prefs WHERE key = ?1", &remove_);
    prepare("DELETE FROM prefs", &removeAll_);
    if (addChecksums) {
      bool ok = RemoveAllRows();
      for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
        ok = PutRow(it->first, it->second);
      }
      if (!ok) {
        Fail(db_, sqlite3_extended_errcode(db_), "adding checksums");
      }
    }
    Exec(db_, "COMMIT");
    return {};
  } catch (const OpenFailure& failure) {
    // Leave the bad file exactly as found: no checkpoint into it on close.
    if (db_) {
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    Close();
    values_.clear();
    *corrupt = failure.corrupt;
    return failure.reason;
  }
}

void PreferenceStore::Close() {
  for (sqlite3_stmt** stmt : {&begin_, &commit_, &put_, &remove_, &removeAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

// Keeps the damaged file, and its WAL, which may hold the newest rows, under a new name beside
// it. Linked, not moved: the save stays where it is until its rescued copy replaces it.
fs::path PreferenceStore::KeepAside() const {
  const std::string base = file_.string() + ".corrupt-" + Timestamp();
  fs::path aside = base;
  for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const fs::path from = file_.string() + suffix;
    const fs::path to = aside.string() + suffix;
    std::error_code ec;
    if (!fs::exists(from, ec)) {
      continue;
    }
    SalvageStep();
    fs::create_hard_link(from, to, ec);
    if (ec) {
      ec.clear();
      fs::copy_file(from, to, ec);
    }
    if (ec) {
      throw StoreError("preference store: " + Quoted(file_) + " is unreadable and could not be " +
                       "kept aside as " + Quoted(to) + ": " + ec.message());
    }
  }
  SyncPath(file_.parent_path());
  return aside;
}

bool PreferenceStore::FinishSalvage() const {
  const std::string base = file_.string();
  RemoveWithSides(base + kPartialSuffix);
  std::error_code ec;
  if (!fs::exists(base + kRescuedSuffix, ec)) {
    return false;
  }
  // The damaged file's WAL must not be read into its replacement.
  SalvageStep();
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::remove(base + suffix, ec);
  }
  SalvageStep();
  fs::rename(base + kRescuedSuffix, file_, ec);
  if (ec) {
    throw StoreError("preference store: cannot put the rescued copy of " + Quoted(file_) +
                     " in place: " + ec.message());
  }
  SyncPath(file_.parent_path());
  return true;
}

std::string PreferenceStore::Salvage(const fs::path& aside) {
  Rescue rescue = RescueRows(aside);
  const std::string partial = file_.string() + kPartialSuffix;
  SalvageStep();
  try {
    BuildRescued(partial, rescue.entries);
  } catch (const OpenFailure& failure) {
    RemoveWithSides(partial);
    throw StoreError("preference store: " + Quoted(file_) + " is unreadable and its readable " +
                     "rows could not be written to a new file (" + failure.reason +
                     "); it is left as it was");
  }
  SalvageStep();
  std::error_code ec;
  fs::rename(partial, file_.string() + kRescuedSuffix, ec);
  if (ec) {
    RemoveWithSides(partial);
    throw StoreError("preference store: cannot name the rescued copy of " + Quoted(file_) + ": " +
                     ec.message());
  }
  SyncPath(file_.parent_path());
  FinishSalvage();
  std::string text = "kept " + std::to_string(rescue.entries.size()) + " entries, lost " +
                     std::to_string(rescue.unreadable.count) + " unreadable ones";
  if (rescue.unreadable.count > 0) {
    text += " (" + rescue.unreadable.Named() + ")";
  }
  if (!rescue.gap.empty()) {
    text += " and any stored on damaged pages " + rescue.gap;
  }
  return OneLine(text);
}

namespace {

constexpr const char* kKindNames[] = {"int", "float", "string"};

}  // namespace

template <typename T>
T PreferenceStore::Get(const std::string& key, T def) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    return def;
  }
  if (const T* value = std::get_if<T>(&it->second)) {
    return *value;
  }
  if (wrongKindLogged_.insert(key).second) {
    Debug::LogWarning("preference store: '" + key + "' holds " + Describe(key) + ", not " +
                      (std::is_same_v<T, int>     ? "an int"
                       : std::is_same_v<T, float> ? "a float"
                                                  : "a string") +
                      "; it reads as the default");
  }
  return def;
}

std::string PreferenceStore::Describe(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    return "nothing";
  }
  std::string text = kKindNames[it->second.index()];
  std::visit(
      [&text](const auto& value) {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::string>) {
          text += " \"" + OneLine(value) + "\"";
        } else {
          char digits[32];
          text +=
              " " + std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        }
      },
      it->second);
  return text;
}

int PreferenceStore::GetInt(const std::string& key, int def) const { return Get(key, def); }
float PreferenceStore::GetFloat(const std::string& key, float def) const { return Get(key, def); }
std::string PreferenceStore::GetString(const std::string& key, std::string def) const {
  return Get(key, std::move(def));
}
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void PreferenceStore::SetString(const std::string& key, std::string value) {
  Set(key, std::move(value));
}

void PreferenceStore::Set(const std::string& key, Value value) {
  auto it = values_.insert_or_assign(key, std::move(value)).first;
  if (!db_) {
    return;
  }
  if (frames_ > 0) {
    pending_.insert(key);
    return;
  }
  NoteWrite(PutRow(key, it->second), "", &key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!db_) {
    return;
  }
  if (frames_ > 0) {
    pending_.insert(key);
    return;
  }
  NoteWrite(RemoveRow(key), "the removal of ", &key);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  wrongKindLogged_.clear();
  if (!db_) {
    return;
  }
  if (frames_ > 0) {
    pending_.clear();
    pendingAll_ = true;
    return;
  }
  const bool ok = RemoveAllRows();
  pending_.clear();
  pendingAll_ = !ok;
  NoteWrite(ok, "the removal of all keys", nullptr);
}

void PreferenceStore::BeginFrame() { ++frames_; }

void PreferenceStore::EndFrame() {
  // A store installed in the middle of a frame sees only its end.
  if (frames_ > 0) {
    --frames_;
  }
  if (db_) {
    FlushPending();
  }
}

void PreferenceStore::Save() {
  if (!db_) {
    return;
  }
  FlushPending();
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Nothing is lost: the WAL still holds every write and is checkpointed later.
    Debug::LogWarning("preference store: checkpoint of " + Quoted(file_) +
                      " failed: " + sqlite3_errmsg(db_));
  }
}

namespace {

bool Run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_STATIC: the string outlives the step that reads it.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool PutValue(sqlite3_stmt* put, const std::string& key, const Value& value) {
  BindText(put, 1, key);
  sqlite3_bind_int(put, 2, static_cast<int>(value.index()));  // variant order matches Kind
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(put, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(put, 3, static_cast<double>(*f));
  } else {
    BindText(put, 3, std::get<std::string>(value));
  }
  sqlite3_bind_int64(put, 4, Checksum(key, value));
  return Run(put);
}

}  // namespace

bool PreferenceStore::PutRow(const std::string& key, const Value& value) {
  return PutValue(put_, key, value);
}

bool PreferenceStore::RemoveRow(const std::string& key) {
  BindText(remove_, 1, key);
  return Run(remove_);
}

bool PreferenceStore::RemoveAllRows() { return Run(removeAll_); }

bool PreferenceStore::FlushPending() {
  if (!pendingAll_ && pending_.empty()) {
    return true;
  }
  bool ok = Run(begin_);
  if (ok && pendingAll_) {
    ok = RemoveAllRows();
    for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
      ok = PutRow(it->first, it->second);
    }
  } else if (ok) {
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      auto value = values_.find(*it);
      ok = value == values_.end() ? RemoveRow(*it) : PutRow(*it, value->second);
    }
  }
  if (ok) {
    ok = Run(commit_);
  }
  if (!ok) {
    lastFailure_ = Reason(db_, sqlite3_extended_errcode(db_));
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A full disk fails every frame's commit; one line per run of failures.
    if (!failing_) {
      const std::string what =
          pendingAll_ ? "all changes" : std::to_string(pending_.size()) + " changes";
      Alarm("preference store: could not save " + what + " to " + Quoted(file_) + ": " +
            lastFailure_ + "; they stay in memory and are retried at the end of each frame");
    }
    failing_ = true;
    return false;
  }
  pending_.clear();
  pendingAll_ = false;
  if (failing_) {
    failing_ = false;
    Debug::Log("preference store: writes to " + Quoted(file_) + " work again");
  }
  return true;
}

void PreferenceStore::NoteWrite(bool ok, std::string_view action, const std::string* key) {
  if (key && !ok) {
    pending_.insert(*key);
  } else if (key && !pending_.empty()) {
    pending_.erase(*key);
  }
  if (ok && failing_) {
    failing_ = false;
    Debug::Log("preference store: writes to " + Quoted(file_) + " work again");
  } else if (!ok && !failing_) {
    // A full disk fails every write; one line per run of failures keeps the log readable.
    failing_ = true;
    lastFailure_ = Reason(db_, sqlite3_extended_errcode(db_));
    std::string what(action);
    if (key) {
      what += "'" + *key + "'";
    }
    Alarm("preference store: could not save " + what + " to " + Quoted(file_) + ": " +
          lastFailure_ + "; the game keeps the value and retries on the next save");
  }
}

std::string PreferenceStore::Unsaved() const {
  if (!pendingAll_ && pending_.empty()) {
    return {};
  }
  const std::string what =
      pendingAll_ ? "all changes" : std::to_string(pending_.size()) + " changes";
  return what + " did not reach " + Quoted(file_) + ": " + lastFailure_;
}

// --- Prefs ---

namespace {

PreferenceStore* g_installed = nullptr;

PreferenceStore& Current() {
  if (g_installed) {
    return *g_installed;
  }
  static const std::unique_ptr<PreferenceStore> memory = PreferenceStore::InMemory();
  return *memory;
}

// One commit a frame, at its very end.
const engine::FrameHook frame([] { Current().BeginFrame(); }, [] { Current().EndFrame(); });

// A fresh start has no save: the in-memory store, emptied.
const engine::ResetHook reset([] {
  g_installed = nullptr;
  Current().DeleteAll();
});

}  // namespace

int Prefs::GetInt(const std::string& key, int def) { return Current().GetInt(key, def); }
float Prefs::GetFloat(const std::string& key, float def) { return Current().GetFloat(key, def); }
std::string Prefs::GetString(const std::string& key, std::string def) {
  return Current().GetString(key, std::move(def));
}
void Prefs::SetInt(const std::string& key, int value) { Current().SetInt(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Current().SetFloat(key, value); }
void Prefs::SetString(const std::string& key, std::string value) {
  Current().SetString(key, std::move(value));
}
bool Prefs::HasKey(const std::string& key) { return Current().HasKey(key); }
std::string Prefs::Describe(const std::string& key) { return Current().Describe(key); }
void Prefs::DeleteKey(const std::string& key) { Current().DeleteKey(key); }
void Prefs::DeleteAll() { Current().DeleteAll(); }
void Prefs::Save() { Current().Save(); }
void Prefs::BeginFrame() { Current().BeginFrame(); }
void Prefs::EndFrame() { Current().EndFrame(); }
void Prefs::Install(PreferenceStore* store) { g_installed = store; }
PreferenceStore* Prefs::Installed() { return g_installed; }

}  // namespace store
