#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

class FolderLock;

// Raised when the store cannot be set up at all (folder missing and not creatable, folder not
// writable, folder in use by another game). The app reports it as a start-up error.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Persistent map from case-sensitive string keys to an int, a float or a string.
//
// Reads are served from memory. Writes made during a frame are gathered and committed to an
// SQLite database in WAL mode as one transaction at the frame's end, so everything one frame
// writes (a purchase and its payment) reaches the file together: a killed process loses at most
// the frame in progress, never part of one, and never leaves a corrupt file. Writes outside a
// frame (start-up, quit, tools) go to the file before the call returns.
// The store locks its folder for its lifetime: a second store on the same folder is refused, so
// the copy in memory is the only one. Every row carries a checksum that is checked when the save
// opens. A damaged or foreign database is kept aside (prefs.db.corrupt-<timestamp>) and every row
// that can still be read and passes its checksum is written into a new file, which then replaces
// it; a kill at any point leaves either the damaged file or the complete rescued one. A write the
// disk refuses is reported, kept in memory, and retried on Save() and on close.
//
// A key holds exactly one kind at a time: writing another kind replaces it, and reading it as
// another kind returns the caller's default, with one warning per key and run.
//
// Not thread-safe: the game uses it from the main thread only.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.db";
  static constexpr const char* kLockName = "prefs.lock";

  // Opens or creates folder/prefs.db, creating the folder if needed. Throws StoreError if the
  // folder cannot be created or written or another store holds it.
  explicit PreferenceStore(const std::filesystem::path& folder);

  // A store that never touches the disk; file() is empty and Save() does nothing.
  static std::unique_ptr<PreferenceStore> InMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, std::string def = "") const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);

  bool HasKey(const std::string& key) const;
  // The stored kind and value, as `int 5`, `float 1.5` or `string "text"`; "nothing" if missing.
  std::string Describe(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Between BeginFrame and EndFrame writes are gathered in memory; EndFrame commits everything
  // gathered so far as one transaction. Frames nest (a scenario step around the frames it runs):
  // writes are gathered while any is open, and each EndFrame commits.
  void BeginFrame();
  void EndFrame();

  // Commits the frame's gathered writes at once, retries writes that failed earlier and
  // checkpoints the WAL into the main file: the explicit flush, for a pause that may be the last
  // callback before the process dies, and for quitting.
  void Save();

  // Empty while the disk has every change; otherwise one line saying how many changes are
  // missing from the file and why. Asked between frames.
  std::string Unsaved() const;

  // Empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

  // For tests: called before each step of a salvage that changes a file, so a test can end the
  // process there as a kill would.
  static inline std::function<void()> beforeSalvageStep;
  static void SalvageStep();

 private:
  using Value = std::variant<int, float, std::string>;

  PreferenceStore() = default;

  template <typename T>
  T Get(const std::string& key, T def) const;
  void Set(const std::string& key, Value value);

  // Returns an empty string on success, otherwise why the file could not be used; *corrupt tells
  // whether the file itself is at fault (and should be moved aside).
  std::string Open(bool* corrupt);
  void Close();
  std::filesystem::path KeepAside() const;
  // Writes the readable rows of the kept-aside file into a new one that replaces the save;
  // returns what it did.
  std::string Salvage(const std::filesystem::path& aside);
  // Puts a complete rescued copy left by an interrupted salvage in place and removes a partial
  // one; returns whether there was a complete one.
  bool FinishSalvage() const;

  bool PutRow(const std::string& key, const Value& value);
  bool RemoveRow(const std::string& key);
  bool RemoveAllRows();
  // Writes every change in `pending_` as one transaction; logs the first failure of a run.
  bool FlushPending();
  // Tracks which keys lag on disk and logs the start and end of a run of failed writes.
  void NoteWrite(bool ok, std::string_view action, const std::string* key);

  std::filesystem::path file_;
  std::unique_ptr<FolderLock> lock_;
  std::unordered_map<std::string, Value> values_;
  mutable std::unordered_set<std::string> wrongKindLogged_;

  sqlite3* db_ = nullptr;
  // Prepared once: a frame's commit runs all of them but the deletes.
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;

  int frames_ = 0;  // open frames: writes are gathered

  // Disk rows that lag behind memory: gathered in the open frame, or their write failed.
  std::unordered_set<std::string> pending_;
  bool pendingAll_ = false;  // a DeleteAll failed: rewrite the whole table
  bool failing_ = false;     // only the first failure of a run is logged
  std::string lastFailure_;  // why the newest failed write failed
};

// Static access for game code. Forwards to the installed store; with none installed it uses a
// process-local in-memory store (no disk), so unit tests of game code need no setup. Installing
// does not copy values between stores. A destroyed store uninstalls itself; an engine Reset goes
// back to an empty in-memory store.
class Prefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0.0f);
  static std::string GetString(const std::string& key, std::string def = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, std::string value);
  static bool HasKey(const std::string& key);
  static std::string Describe(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
  static void BeginFrame();
  static void EndFrame();

  // nullptr goes back to the in-memory store. The store must outlive its installation.
  static void Install(PreferenceStore* store);
  // The installed store, or nullptr while the in-memory one is in use.
  static PreferenceStore* Installed();
};

}  // namespace store
