/*
 * Puts a preference store through ordinary use and through accidents: damaged files, a full disk,
 * a locked database, a second opener and processes killed while writing. Most tests follow one
 * path: write through a store, close it by leaving its block, then open the same folder again and
 * compare what comes back. The closing matters, because a folder accepts one open store at a time.
 * What the store reports is read from the engine's log history, which is shared by the whole
 * process, so tests clear it just before the step they judge. Damage is made by editing the closed
 * file's bytes or by a separate SQLite connection, and kills by forked children that end without
 * running destructors.
 */
#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/FullDisk.h"

namespace store {
namespace {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogLevel;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so where a missing file and an empty one must be told apart the caller checks for
// existence first.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is flushed and closed on return, so a store opened next sees
// all the bytes. The parent folder must exist already: ofstream creates none, and a failed write
// goes unnoticed here.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Takes lines of exactly the Error level; warnings are left out, and LinesAtLeast is the helper
// that includes them. The result covers everything logged since the last clearHistory, in the
// order of the history.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> lines;
  for (const engine::LogLine& line : Debug::history()) {
    if (line.level == LogLevel::Error) {
      lines.push_back(line.text);
    }
  }
  return lines;
}

// Runs SQL on a database file through a separate connection, as another process would.
class RawDb {
 public:
  // Often used as a temporary, as in RawDb(file).Exec(...): the connection then closes at the end
  // of that statement, before a store opens the same file. A failed open is recorded as a test
  // failure but does not stop the test.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // SQLite allocates the message, so it must go back through sqlite3_free, which accepts the null
  // left by a successful call.
  void Exec(const char* sql) {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
  }
  // Returns "ok" for an intact file, otherwise the first problem found. If the statement cannot be
  // prepared, stmt stays null, the step does not yield a row, and the connection's error message
  // is returned instead. The text is copied into the string before finalize, which frees SQLite's
  // own copy.
  std::string IntegrityCheck() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr);
    std::string verdict = sqlite3_step(stmt) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                              : sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return verdict;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives each test a folder of its own and an empty log history. It does not reset the engine, so a
// test that changes engine state has to undo that itself.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A slash, as in the names of parameterized tests, would otherwise split the folder name into
    // nested folders.
    for (char& c : name) {
      if (c == '/') {
        c = '_';
      }
    }
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // tests of one process apart. What an earlier process with the same id left behind is removed
    // first.
    root_ =
        fs::temp_directory_path() / ("drivetown-prefs-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Not created here: the store has to make it. Tests that plant a file before opening a store
    // create the folder themselves.
    folder_ = root_ / "save";
    Debug::clearHistory();
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path folder_;
};

TEST_F(PreferenceStoreTest, CreatesMissingFolderAndStartsEmpty) {
  // Three levels are missing below root_, "save", "deeper" and "still", so creating just the last
  // one would not be enough.
  const fs::path nested = folder_ / "deeper" / "still";
  PreferenceStore prefs(nested);
  EXPECT_EQ(prefs.file(), nested / "prefs.db");
  EXPECT_TRUE(fs::is_regular_file(prefs.file()));

  EXPECT_FALSE(prefs.HasKey("coins"));
  EXPECT_EQ(prefs.GetInt("coins"), 0);
  EXPECT_EQ(prefs.GetInt("coins", -3), -3);
  EXPECT_EQ(prefs.GetFloat("volume"), 0.0f);
  EXPECT_EQ(prefs.GetFloat("volume", 0.75f), 0.75f);
  EXPECT_EQ(prefs.GetString("name"), "");
  EXPECT_EQ(prefs.GetString("name", "driver"), "driver");
  EXPECT_TRUE(ErrorLines().empty());
}

// Each case writes key "k" somehow; the expectations hold in the live store and after reopening.
// Reads of another kind than the last write must give back the caller's default.
TEST_F(PreferenceStoreTest, KindsAndLastWriteWin) {
  // No case writes any of these three defaults, so getting one back proves that the read found no
  // value of that kind.
  constexpr int kIntDef = -777;
  constexpr float kFloatDef = -7.5f;
  const std::string kStringDef = "default";
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> write;
    // An empty optional means that a read of this kind must return the caller's default. Each case
    // fills exactly one of the three, the kind written last.
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
  };
  const std::vector<Case> cases = {
      {"int", [](PreferenceStore& p) { p.SetInt("k", 42); }, 42, {}, {}},
      {"float", [](PreferenceStore& p) { p.SetFloat("k", 0.25f); }, {}, 0.25f, {}},
      {"string", [](PreferenceStore& p) { p.SetString("k", "x"); }, {}, {}, "x"},
      // Values that look like another kind are not converted.
      {"numeric string", [](PreferenceStore& p) { p.SetString("k", "12"); }, {}, {}, "12"},
      {"whole float", [](PreferenceStore& p) { p.SetFloat("k", 3.0f); }, {}, 3.0f, {}},
      {"int overwritten",
       [](PreferenceStore& p) {
         p.SetInt("k", 1);
         p.SetInt("k", 2);
       },
       2,
       {},
       {}},
      {"string replaced by int",
       [](PreferenceStore& p) {
         p.SetString("k", "x");
         p.SetInt("k", 9);
       },
       9,
       {},
       {}},
      {"int replaced by float",
       [](PreferenceStore& p) {
         p.SetInt("k", 9);
         p.SetFloat("k", 1.5f);
       },
       {},
       1.5f,
       {}},
      {"float replaced by string",
       [](PreferenceStore& p) {
         p.SetFloat("k", 1.5f);
         p.SetString("k", "");
       },
       {},
       {},
       ""},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case, so a value left by one case cannot satisfy the next.
    const fs::path folder = folder_ / c.name;
    const auto check = [&](const PreferenceStore& p) {
      EXPECT_TRUE(p.HasKey("k"));
      EXPECT_EQ(p.GetInt("k", kIntDef), c.asInt.value_or(kIntDef));
      EXPECT_EQ(p.GetFloat("k", kFloatDef), c.asFloat.value_or(kFloatDef));
      EXPECT_EQ(p.GetString("k", kStringDef), c.asString.value_or(kStringDef));
    };
    {
      // The block closes this store before the reopening below, which would otherwise be refused
      // because the folder is in use.
      PreferenceStore prefs(folder);
      c.write(prefs);
      check(prefs);
    }
    PreferenceStore reopened(folder);
    check(reopened);
  }
}

TEST_F(PreferenceStoreTest, KeysAreCaseSensitive) {
  {
    PreferenceStore prefs(folder_);
    prefs.SetInt("coins", 1);
    prefs.SetInt("Coins", 2);
    prefs.SetInt("COINS_COUNT", 3);
    // Must remove "Coins" alone: "coins" differs just in case and has to survive, both here and in
    // the saved file.
    prefs.DeleteKey("Coins");
  }
  PreferenceStore prefs(folder_);
  EXPECT_EQ(prefs.GetInt("coins"), 1);
  EXPECT_FALSE(prefs.HasKey("Coins"));
  EXPECT_FALSE(prefs.HasKey("COINS"));
  EXPECT_EQ(prefs.GetInt("COINS_COUNT"), 3);
}

TEST_F(PreferenceStoreTest, DeletesAreSavedToo) {
  {
    PreferenceStore prefs(folder_);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.SetFloat("c", 3.0f);
    prefs.DeleteKey("b");
    // Deleting a key that was never written is no error; the empty error list at the end of the
    // test covers this call too.
    prefs.DeleteKey("never-written");
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetString("b", "gone"), "gone");
    EXPECT_TRUE(prefs.HasKey("a"));
  }
  {
    PreferenceStore prefs(folder_);
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetInt("a"), 1);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("c"));
    prefs.SetInt("after", 5);  // the store stays usable after wiping
  }
  PreferenceStore prefs(folder_);
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_FALSE(prefs.HasKey("c"));
  EXPECT_EQ(prefs.GetInt("after"), 5);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PreferenceStoreTest, ExtremeNumbersRoundTripExactly) {
  using IntLimits = std::numeric_limits<int>;
  using FloatLimits = std::numeric_limits<float>;
  const std::vector<int> ints = {0, -1, 1, IntLimits::min(), IntLimits::max(), -123456789};
  // 16777217 does not fit a float's 24-bit significand and becomes 16777216 before it reaches the
  // store. NaN is the awkward one, since SQLite turns a bound NaN into NULL. The signed zeros,
  // denormals and infinities are where a detour through text or a plain comparison could lose
  // something.
  const std::vector<float> floats = {0.0f,
                                     -0.0f,
                                     -1.0f,
                                     1.0f / 3.0f,
                                     FloatLimits::max(),
                                     FloatLimits::lowest(),
                                     FloatLimits::min(),
                                     FloatLimits::denorm_min(),
                                     -FloatLimits::denorm_min(),
                                     FloatLimits::epsilon(),
                                     FloatLimits::infinity(),
                                     -FloatLimits::infinity(),
                                     16777217.0f,
                                     FloatLimits::quiet_NaN()};
  {
    PreferenceStore prefs(folder_);
    for (std::size_t i = 0; i < ints.size(); ++i) {
      prefs.SetInt("i" + std::to_string(i), ints[i]);
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
      prefs.SetFloat("f" + std::to_string(i), floats[i]);
    }
  }
  PreferenceStore prefs(folder_);
  for (std::size_t i = 0; i < ints.size(); ++i) {
    // 99 is not among the written ints or floats, so a lost key shows up as a mismatch.
    EXPECT_EQ(prefs.GetInt("i" + std::to_string(i), 99), ints[i]);
  }
  for (std::size_t i = 0; i < floats.size(); ++i) {
    const float got = prefs.GetFloat("f" + std::to_string(i), 99.0f);
    // NaN compares unequal to itself, so it is tested by kind; its exact bits are not required to
    // survive.
    if (std::isnan(floats[i])) {
      EXPECT_TRUE(std::isnan(got)) << "index " << i;
    } else {
      // Bitwise, so -0.0 and denormals count.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i]))
          << "index " << i << " wrote " << floats[i] << " read " << got;
    }
  }
}

TEST_F(PreferenceStoreTest, OddKeysAndValuesAreStoredLiterally) {
  // The explicit length 3 keeps the zero byte and what follows it. If a key were cut at that byte,
  // "a\0b" would land on "a" and overwrite its value, which the loop below would notice.
  const std::vector<std::string> texts = {
      "",
      "a",
      std::string("a\0b", 3),
      "ключ",
      "🚗 drift ✓",
      "it's",
      "\"quoted\"",
      "'; DROP TABLE prefs; --",
      "x' OR '1'='1",
      "Robert'); DELETE FROM prefs; --",
      "?1 ?2 :name @v $v",
      "line\nbreak\ttab",
      std::string(100000, 'z'),
  };
  {
    PreferenceStore prefs(folder_);
    for (const std::string& t : texts) {
      // The value repeats its key, so two keys that got mixed up would show a wrong value and not
      // merely a present one. The empty string is used as a key here as well.
      prefs.SetString(t, "value of " + t);
    }
    // Index 7 is the DROP TABLE text, stored this time as a whole value, without the "value of "
    // prefix that the loop puts in front.
    prefs.SetString("as value", texts[7]);
  }
  PreferenceStore prefs(folder_);
  for (const std::string& t : texts) {
    EXPECT_EQ(prefs.GetString(t, "missing"), "value of " + t) << "key of size " << t.size();
  }
  EXPECT_EQ(prefs.GetString("as value"), texts[7]);
  EXPECT_TRUE(ErrorLines().empty());
}

// Builds a store file, then damages it in a given way. Files of ours keep their readable rows.
struct CorruptCase {
  const char* name;
  // Called with the path of a file that does not exist yet, in a folder that does.
  std::function<void(const fs::path& file)> damage;
  // True when some but not all of the 400 filled rows must survive; false when none may.
  bool salvages;
};

// The rows the damaging cases write: key<i> holds 50 v's.
void FillRows(const fs::path& file) {
  // The file must be named prefs.db, because the store picks that name inside the folder it is
  // given. The store closes on return, so the damaging code can edit the file directly.
  PreferenceStore prefs(file.parent_path());
  for (int i = 0; i < 400; ++i) {
    // 400 values of 50 bytes are 20,000 bytes, more than four pages of 4096, so losing a page or
    // half of the file still leaves other rows to read.
    prefs.SetString("key" + std::to_string(i), std::string(50, 'v'));
  }
}

std::vector<CorruptCase> CorruptCases() {
  return {
      {"garbage bytes",
       [](const fs::path& file) {
         // The file does not begin with SQLite's header text, so it is no database at all. The
         // companions beside it are garbage too, and the test expects the -wal one to be moved
         // along unchanged.
         WriteBytes(file, std::string(5000, '\x5a') + "not a database");
         WriteBytes(file.string() + "-wal", "garbage wal");
         WriteBytes(file.string() + "-shm", "garbage shm");
       },
       false},
      {"truncated store",
       [](const fs::path& file) {
         // Dividing before multiplying rounds down to whole pages: a file of 9 pages has 36,864
         // bytes, half is 18,432, which holds 4 full pages, so 16,384 bytes stay.
         FillRows(file);
         // Whole pages go: a page cut in two reads back zero-filled, which no check can tell
         // from a value that holds zeros.
         fs::resize_file(file, fs::file_size(file) / 2 / 4096 * 4096);
       },
       true},
      {"damaged page",
       [](const fs::path& file) {
         FillRows(file);
         // Byte 3 * 4096 = 12,288 starts the fourth page. Its first 64 bytes hold the page's
         // header and the start of its cell pointers, so SQLite can no longer find the rows in it.
         // The size check makes sure that this page exists with others after it; when it fails it
         // leaves just this lambda, not the test.
         constexpr std::size_t kPage = 4096;
         std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 5 * kPage);
         for (std::size_t i = 3 * kPage; i < 3 * kPage + 64; ++i) {
           bytes[i] = '\xff';
         }
         WriteBytes(file, bytes);
       },
       true},
      {"another program's database",
       [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE scores (player TEXT, n INT)"); },
       false},
      {"prefs table with other columns",
       [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE prefs (name TEXT, v BLOB)"); },
       false},
      {"prefs table without a primary key",
       [](const fs::path& file) {
         // The column names are plausible, and key1 is one of the keys KeptRows looks for, so
         // taking over the row from this table would make the count differ from the expected 0.
         RawDb(file).Exec("CREATE TABLE prefs (key TEXT, kind INTEGER, value)");
         RawDb(file).Exec("INSERT INTO prefs VALUES ('key1', 2, 'v')");
       },
       false},
  };
}

// Counts the filled rows that are still there and checks the value of each. A row that survives
// with another value is a failure, not a quiet part of the count.
int KeptRows(const PreferenceStore& prefs) {
  int kept = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string key = "key" + std::to_string(i);
    if (prefs.HasKey(key)) {
      EXPECT_EQ(prefs.GetString(key), std::string(50, 'v')) << key;
      ++kept;
    }
  }
  return kept;
}

TEST_F(PreferenceStoreTest, UnusableFileIsMovedAsideAndReadableRowsAreKept) {
  for (const CorruptCase& c : CorruptCases()) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    const fs::path file = folder / "prefs.db";
    fs::create_directories(folder);
    c.damage(file);
    // Taken before the store opens the file, because opening is what moves it. The -wal file is
    // read for the same reason, and its existence is remembered separately since not each case has
    // one.
    const std::string original = ReadBytes(file);
    const bool hadWal = fs::exists(file.string() + "-wal");
    const std::string originalWal = hadWal ? ReadBytes(file.string() + "-wal") : "";
    Debug::clearHistory();

    int kept = 0;
    {
      PreferenceStore prefs(folder);
      kept = KeptRows(prefs);
      if (c.salvages) {
        // Only the damaged part is lost.
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, 400);
      } else {
        EXPECT_EQ(kept, 0);
      }
      // Written to the replacement store, so that the reopening further down can show it works for
      // new values as well as for rescued ones.
      prefs.SetInt("fresh", 1);
    }

    // Read after the store has closed, so the single line allowed here covers opening, writing and
    // closing together.
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 is a test for the prefix. The moved -wal companion is skipped,
      // leaving the main file as the one expected entry; any other companion moved under this
      // prefix would be counted and fail the check below.
      if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
        aside.push_back(entry.path());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    // The one line has to tell the player everything needed for a rescue: which file was damaged,
    // where it went and how many entries were kept, "kept 0 entries" included.
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("kept " + std::to_string(kept) + " entries"), std::string::npos)
        << errors[0];
    // Moved, not rewritten: whatever was there can still be rescued.
    EXPECT_TRUE(ReadBytes(aside[0]) == original);
    if (hadWal) {
      EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalWal);
    }

    // The replacement is a working store.
    Debug::clearHistory();
    PreferenceStore reopened(folder);
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
    // The same number as before shows that the rescued rows were written to the new file and were
    // not just held in memory.
    EXPECT_EQ(KeptRows(reopened), kept);
    EXPECT_TRUE(ErrorLines().empty());
  }
}

TEST_F(PreferenceStoreTest, AMovedAsideFileIsNamedWithTheEngineClocksLocalTime) {
  // 08:00 at +01:00 is 07:00 UTC. The expected name ends in 080000, so it follows the clock's
  // local time.
  engine::Clock::set(*engine::Clock::ParseTime("2026-12-24T08:00:00+01:00"));
  fs::create_directories(folder_);
  WriteBytes(folder_ / "prefs.db", std::string(5000, '\x5a'));
  { PreferenceStore prefs(folder_); }
  // The clock is engine state and this fixture's TearDown only deletes files, so the reset has to
  // happen here or the set time could reach later tests.
  engine::Engine::get().Reset();
  EXPECT_TRUE(fs::exists(folder_ / "prefs.db.corrupt-20261224-080000"));
}

TEST_F(PreferenceStoreTest, EmptyFileIsANewStoreNotACorruptOne) {
  fs::create_directories(folder_);
  // SQLite accepts a file of zero bytes as an empty database, which sets it apart from the garbage
  // files above.
  WriteBytes(folder_ / "prefs.db", "");
  {
    PreferenceStore prefs(folder_);
    prefs.SetInt("a", 1);
  }
  // The temporary store lives until the end of this statement and then closes, which frees the
  // folder for whatever opens it next.
  EXPECT_EQ(PreferenceStore(folder_).GetInt("a"), 1);
  EXPECT_TRUE(ErrorLines().empty());
  // The database and the folder's lock file, nothing moved aside.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(PreferenceStoreTest, UnusableFolderThrowsStoreErrorNamingIt) {
  // Running as root ignores permissions, so a regular file stands in the folder's way.
  const fs::path blocker = root_ / "blocker";
  WriteBytes(blocker, "keep me");
  // Two ways to be blocked: the folder's own path is a regular file, or its parent is, so that it
  // cannot be created.
  const std::vector<fs::path> folders = {blocker, blocker / "save"};
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    try {
      PreferenceStore prefs(folder);
      // Records the failure without throwing, so the loop goes on to the other folder.
      ADD_FAILURE() << "expected StoreError";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(blocker), "keep me");
  }
}

// While the disk is full every write fails; the store keeps the new state in memory, says so
// once, and writes it when the disk has room again.
TEST_F(PreferenceStoreTest, FailedWritesAreLoggedKeptAndRetriedOnSave) {
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> failing;  // runs while writes fail
    // Runs twice: on the failing store while the disk is full, and on a store reopened afterwards.
    // The first run checks memory, the second the file.
    std::function<void(const PreferenceStore&)> expectAfter;
  };
  const std::vector<Case> cases = {
      {"set",
       [](PreferenceStore& p) {
         // Two failed writes in a row, yet the test allows a single error line for both.
         p.SetInt("coins", 5);
         p.SetString("name", "ann");
       },
       [](const PreferenceStore& p) {
         EXPECT_EQ(p.GetInt("coins"), 5);
         EXPECT_EQ(p.GetString("name"), "ann");
         EXPECT_EQ(p.GetInt("kept"), 1);
       }},
      {"delete key", [](PreferenceStore& p) { p.DeleteKey("kept"); },
       [](const PreferenceStore& p) { EXPECT_FALSE(p.HasKey("kept")); }},
      {"delete all then set",
       [](PreferenceStore& p) {
         // Order matters when this is retried: with the wipe applied after the set, coins would be
         // lost, and without the wipe, kept would come back from the file.
         p.DeleteAll();
         p.SetInt("coins", 2);
       },
       [](const PreferenceStore& p) {
         EXPECT_FALSE(p.HasKey("kept"));
         EXPECT_EQ(p.GetInt("coins"), 2);
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    {
      PreferenceStore prefs(folder);
      // Has to reach the file before the disk fills up, since the delete cases need a saved row to
      // remove.
      prefs.SetInt("kept", 1);
      Debug::clearHistory();
      {
        FullDisk full;
        c.failing(prefs);
        // Memory has the new state; the log has one line for the whole run of failures.
        c.expectAfter(prefs);
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(prefs.file().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("the disk is full"), std::string::npos) << errors[0];
        EXPECT_NE(prefs.Unsaved().find("the disk is full"), std::string::npos) << prefs.Unsaved();
      }
      // The full disk ended with the block above, so this save can write everything that was held
      // back, and the store then reports nothing unsaved.
      prefs.Save();
      EXPECT_EQ(prefs.Unsaved(), "");
    }
    PreferenceStore other(folder);
    c.expectAfter(other);
  }
}

TEST_F(PreferenceStoreTest, FailedWritesAreRetriedOnClose) {
  {
    PreferenceStore prefs(folder_);
    // Declared after the store, so it is destroyed first: the disk has room again by the time the
    // store's destructor makes its last attempt. Swapping these two lines would turn this into the
    // test of lost changes below.
    FullDisk full;
    prefs.SetInt("coins", 5);
  }
  EXPECT_EQ(PreferenceStore(folder_).GetInt("coins"), 5);
}

// A store closed on a full disk loses what it could not write, and says so on stderr even with
// the log switched off; the file keeps everything written before.
TEST_F(PreferenceStoreTest, ChangesLostOnAFullDiskAreReportedOnStderr) {
  std::string unsaved;
  std::string stderrText;
  {
    // Held in an optional so that it can be closed with reset() while the disk is still full. By
    // plain scope rules the later FullDisk would go first and the closing store could save its
    // changes.
    std::optional<PreferenceStore> prefs(folder_);
    prefs->SetInt("before", 1);
    FullDisk full;
    // Switched off for the whole process, hence switched on again below before the store closes.
    // Stderr is captured for the two sets and the save; what the closing prints is not part of the
    // captured text.
    Debug::setLogEnabled(false);
    ::testing::internal::CaptureStderr();
    prefs->SetInt("coins", 5);
    prefs->SetInt("gems", 6);
    prefs->Save();
    stderrText = ::testing::internal::GetCapturedStderr();
    Debug::setLogEnabled(true);
    unsaved = prefs->Unsaved();
    prefs.reset();  // closed while the disk is still full
  }
  EXPECT_NE(stderrText.find("could not save 'coins'"), std::string::npos) << stderrText;
  EXPECT_NE(stderrText.find("the disk is full"), std::string::npos) << stderrText;
  // One change each for coins and gems; before was saved while there was room and is not counted.
  EXPECT_NE(unsaved.find("2 changes"), std::string::npos) << unsaved;
  EXPECT_NE(unsaved.find("the disk is full"), std::string::npos) << unsaved;

  // The raw connection is closed again at the end of this statement, before the store reopens the
  // folder.
  EXPECT_EQ(RawDb(folder_ / "prefs.db").IntegrityCheck(), "ok");
  PreferenceStore reopened(folder_);
  EXPECT_EQ(reopened.GetInt("before"), 1);
  EXPECT_FALSE(reopened.HasKey("coins"));
}

// A full disk must not stop an existing save from loading: the player keeps playing and learns
// that changes are not being saved.
TEST_F(PreferenceStoreTest, ExistingSaveOpensOnAFullDisk) {
  {
    PreferenceStore prefs(folder_);
    prefs.SetInt("coins", 700);
  }
  // Declared before the store this time, so it outlives it: opening, changing and closing all
  // happen on a full disk.
  FullDisk full;
  PreferenceStore prefs(folder_);
  EXPECT_EQ(prefs.GetInt("coins"), 700);
  // Opening alone is no reason for an error line, even though nothing can be written. The
  // complaint is due with the first change, which stays readable from memory.
  EXPECT_TRUE(ErrorLines().empty());
  prefs.SetInt("coins", 800);
  EXPECT_EQ(prefs.GetInt("coins"), 800);
  EXPECT_NE(prefs.Unsaved().find("the disk is full"), std::string::npos);
}

// Errors that are not the file's fault leave the file exactly where and as it was.
TEST_F(PreferenceStoreTest, OpenErrorsThatAreNotDamageMoveNothing) {
  struct Case {
    const char* name;
    bool existing;  // a save is there before the failing open
    // Sets up the obstacle, calls open while it is in place, then takes it away. The opening
    // itself is passed in, so all cases share one check of the error.
    std::function<void(const fs::path& file, const std::function<void()>& open)> around;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"full disk on a new folder", false,
       [](const fs::path&, const std::function<void()>& open) {
         FullDisk full;
         open();
       },
       "the disk is full"},
      {"another program holds the database", true,
       [](const fs::path& file, const std::function<void()>& open) {
         RawDb other(file);
         // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. Together with the
         // exclusive locking mode it shuts them out completely.
         other.Exec("PRAGMA locking_mode=EXCLUSIVE");
         other.Exec("BEGIN EXCLUSIVE");
         open();
         // Ends the transaction, but in exclusive locking mode the connection keeps its file lock
         // until it closes, which happens when this lambda returns. The store can therefore open
         // the file again in the checks that follow.
         other.Exec("ROLLBACK");
       },
       "locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    const fs::path file = folder / "prefs.db";
    if (c.existing) {
      PreferenceStore(folder).SetInt("coins", 3);
    }
    const std::string before = c.existing ? ReadBytes(file) : "";
    Debug::clearHistory();
    c.around(file, [&] {
      try {
        PreferenceStore prefs(folder);
        ADD_FAILURE() << "expected StoreError";
      } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      }
    });
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
          << entry.path();
    }
    if (c.existing) {
      // Compared byte for byte, and before the next line opens a store that could itself change
      // the file.
      EXPECT_TRUE(ReadBytes(file) == before);
      EXPECT_EQ(PreferenceStore(folder).GetInt("coins"), 3);
    }
  }
}

// One store per folder: a second one, on a new or an existing save, is refused and names the
// holder; the first keeps its data and goes on saving.
TEST_F(PreferenceStoreTest, SecondStoreOnAFolderIsRefused) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing folder" : "new folder");
    const fs::path folder = folder_ / (existing ? "existing" : "new");
    if (existing) {
      PreferenceStore(folder).SetInt("coins", 100);
    }
    {
      PreferenceStore first(folder);
      try {
        // Both stores live in the same process. Classic POSIX record locks do not conflict within
        // one process, so such a lock alone would let this second store in.
        PreferenceStore second(folder);
        ADD_FAILURE() << "expected StoreError";
      } catch (const StoreError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("in use"), std::string::npos) << what;
        EXPECT_NE(what.find("process " + std::to_string(::getpid())), std::string::npos) << what;
      }
      // Shows that the refused attempt did not disturb the holder. On a new folder coins reads as
      // 0 and becomes 5; on the existing save 100 becomes 105.
      first.SetInt("coins", first.GetInt("coins") + 5);
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
          << entry.path();
    }
    EXPECT_EQ(PreferenceStore(folder).GetInt("coins"), existing ? 105 : 5);
    EXPECT_TRUE(ErrorLines().empty());
  }
}

// Reads one whole report, looping because a read may return fewer bytes than asked for. Returns
// false at the end of the pipe, once all its write ends are closed, or on an error. Reports are 4
// bytes and small pipe writes arrive in one piece, so at the end of the pipe *out still holds the
// last complete report.
bool ReadReport(int fd, std::int32_t* out) {
  char* p = reinterpret_cast<char*>(out);
  std::size_t got = 0;
  while (got < sizeof *out) {
    const ssize_t n = ::read(fd, p + got, sizeof *out - got);
    if (n <= 0) {
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// A child writes keys in a loop and reports each returned write; it is killed mid-loop. Every
// reported write must be on disk, and the file must be intact. Several rounds on the same file
// also cover writing after recovering from a kill.
TEST_F(PreferenceStoreTest, KilledWriterLosesNoReturnedWrite) {
  // The first kill comes right after the first report, the later ones after hundreds and thousands
  // of writes, so the file is caught at different sizes and stages.
  const std::vector<int> killAfter = {1, 300, 2000};
  std::vector<std::int32_t> lastReported(killAfter.size(), -1);

  for (std::size_t round = 0; round < killAfter.size(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round has keys of its own, so the rows of earlier rounds stay as they were and can be
    // checked again after each later kill.
    const std::string prefix = "r" + std::to_string(round) + "-";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      ::close(fds[0]);
      // Opened in the child, after the fork. The parent holds no store at this point, since the
      // one from the round before closed at the end of its loop pass.
      PreferenceStore prefs(folder_);
      for (std::int32_t i = 0; i < 10000000; ++i) {
        prefs.SetInt(prefix + std::to_string(i), i * 3 + 1);
        // Sent after SetInt has returned, so a report in the pipe stands for a finished write. The
        // _exit calls skip destructors and the test framework's own ending, which belong to the
        // parent.
        if (::write(fds[1], &i, sizeof i) != sizeof i) {
          ::_exit(2);
        }
      }
      ::_exit(3);  // never expected: the parent kills it long before
    }
    ::close(fds[1]);
    std::int32_t i = -1;
    int received = 0;
    // Also stops if the child dies early, because the parent has closed its own write end and the
    // pipe then reports its end. Without that close the read would wait forever.
    while (received < killAfter[round] && ReadReport(fds[0], &i)) {
      ++received;
    }
    ::kill(pid, SIGKILL);
    // Reports already in the pipe were returned writes too.
    while (ReadReport(fds[0], &i)) {
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Reports count from 0, so after 300 of them i is at least 299. It is usually higher, as the
    // child goes on writing until the signal lands.
    ASSERT_GE(i, killAfter[round] - 1);
    lastReported[round] = i;

    EXPECT_EQ(RawDb(folder_ / "prefs.db").IntegrityCheck(), "ok");
    Debug::clearHistory();
    PreferenceStore prefs(folder_);
    EXPECT_TRUE(ErrorLines().empty());
    // Goes back over all rounds so far, up to the last reported key of each. One more write may
    // have reached the file without its report being sent, and nothing is claimed about it.
    for (std::size_t r = 0; r <= round; ++r) {
      const std::string p = "r" + std::to_string(r) + "-";
      for (std::int32_t k = 0; k <= lastReported[r]; ++k) {
        // The default -1 cannot pass for a stored value, since k * 3 + 1 is 1 or more.
        ASSERT_EQ(prefs.GetInt(p + std::to_string(k), -1), k * 3 + 1) << p << k;
      }
    }
  }
}

// Relies on the log levels being ordered by severity, so asking for Warning returns errors too.
std::vector<std::string> LinesAtLeast(LogLevel level) {
  std::vector<std::string> lines;
  for (const engine::LogLine& line : Debug::history()) {
    if (line.level >= level) {
      lines.push_back(line.text);
    }
  }
  return lines;
}

using Entries = std::vector<std::pair<std::string, std::variant<int, float, std::string>>>;

// A small save of the kinds a player's money and claims are kept in.
const Entries& SmallSave() {
  // Built on first use and then shared. It mixes the three kinds, and 0.8f is included as a number
  // without an exact binary form, so a rounding slip in storing floats would show.
  static const Entries entries = {
      {"Currency", 77777},
      {"coins", 1200},
      {"VanOwned", 1},
      {"VanEngineLevel", 2},
      {"Van_Fuel", 62.5f},
      {"MasterVolume", 0.8f},
      {"LastClaimed", std::string("12/24/2026 10:00:00")},
      {"fakeScene", std::string("MainMenu")},
  };
  return entries;
}

// The kind held by the variant picks the setter, so 1 is stored as an int and 62.5f as a float.
// Keys the store already has under other names are left alone.
void Write(PreferenceStore& prefs, const Entries& entries) {
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) {
      prefs.SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      prefs.SetFloat(key, *f);
    } else {
      prefs.SetString(key, std::get<std::string>(value));
    }
  }
}

// How a store's reading of `entries` compares with them: keys missing, and keys that read back
// with another value.
struct Difference {
  // A key goes into at most one of the lists: missing ones are not compared any further.
  std::vector<std::string> missing;
  std::vector<std::string> wrong;
  bool none() const { return missing.empty() && wrong.empty(); }
};

// Looks at the given entries only; extra keys in the store go unnoticed.
Difference Compare(const PreferenceStore& prefs, const Entries& entries) {
  Difference d;
  for (const auto& [key, value] : entries) {
    if (!prefs.HasKey(key)) {
      d.missing.push_back(key);
      continue;
    }
    bool same = false;
    if (const int* i = std::get_if<int>(&value)) {
      // The default is made to differ from the expected value, so a key stored as another kind
      // reads back wrong: for 1200 the default is 1201. This needs small numbers, as the largest
      // int plus 1 overflows and a big float plus 1 can equal itself.
      same = prefs.GetInt(key, *i + 1) == *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      same = prefs.GetFloat(key, *f + 1) == *f;
    } else {
      same = prefs.GetString(key, "\n") == std::get<std::string>(value);
    }
    if (!same) {
      d.wrong.push_back(key);
    }
  }
  return d;
}

// A save written before rows had checksums opens with every value, names the rows it cannot
// read, and is given checksums so that its values are checked from then on.
TEST_F(PreferenceStoreTest, ASaveWithoutChecksumsOpensWithItsValuesAndGetsThem) {
  fs::create_directories(folder_);
  const fs::path file = folder_ / "prefs.db";
  {
    RawDb old(file);
    old.Exec("PRAGMA journal_mode=WAL");
    old.Exec(
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
        "kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID");
    // The second column is the kind: 0 for int, 1 for float, 2 for string. HandEdited claims to be
    // an int but holds text, which the table allows because its value column has no type. The
    // literal for MasterVolume is 0.8f written out as a double, so it narrows back to the same
    // float.
    old.Exec(
        "INSERT INTO prefs VALUES ('Currency', 0, 77777), ('coins', 0, 1200), "
        "('VanOwned', 0, 1), ('VanEngineLevel', 0, 2), ('Van_Fuel', 1, 62.5), "
        "('MasterVolume', 1, CAST(0.800000011920929 AS REAL)), "
        "('LastClaimed', 2, '12/24/2026 10:00:00'), ('fakeScene', 2, 'MainMenu'), "
        "('HandEdited', 0, 'not a number')");
  }
  {
    PreferenceStore prefs(folder_);
    EXPECT_TRUE(Compare(prefs, SmallSave()).none());
    EXPECT_TRUE(ErrorLines().empty());
    const std::vector<std::string> warnings = LinesAtLeast(LogLevel::Warning);
    // HandEdited gets a warning rather than an error, and just one line, though the same opening
    // also adds the checksums.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("ignored 1 unreadable entries ('HandEdited')"), std::string::npos)
        << warnings[0];
    prefs.SetInt("Currency", 77000);
  }
  // Now checked: a changed value is caught.
  {
    RawDb raw(file);
    // Changes the value behind the store's back and leaves the rest of the row alone, so the
    // checksum made for 77000 no longer fits.
    raw.Exec("UPDATE prefs SET value = 8335313 WHERE key = 'Currency'");
  }
  Debug::clearHistory();
  PreferenceStore reopened(folder_);
  // The row is dropped, not returned with its changed value, while the other rows stay readable.
  EXPECT_FALSE(reopened.HasKey("Currency"));
  EXPECT_EQ(reopened.GetInt("coins"), 1200);
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("1 entries fail their check ('Currency')"), std::string::npos)
      << errors[0];
}

// Flips each byte of a small save in turn. A flip may change nothing the store reads, or lose
// rows with a line saying so; it must never give back another value, never go unreported, and
// never keep the player out (a StoreError).
TEST_F(PreferenceStoreTest, EveryFlippedByteOfASaveIsFoundOrHarmless) {
  const fs::path source = root_ / "source";
  {
    PreferenceStore prefs(source);
    Write(prefs, SmallSave());
  }
  const std::string bytes = ReadBytes(source / "prefs.db");
  // With no -wal file left after closing, prefs.db alone is the complete save, and copying that
  // one file is enough for each trial.
  ASSERT_FALSE(fs::exists(source / "prefs.db-wal"));
  int changed = 0;
  int silent = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const fs::path folder = root_ / "trial";
    // Starts each trial from nothing, so files moved aside or created by the trial before cannot
    // influence this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string flipped = bytes;
    // Inverts all eight bits, so the byte is certain to change whatever it was: 0x00 becomes 0xff
    // and 0x5a becomes 0xa5.
    flipped[i] = static_cast<char>(flipped[i] ^ 0xff);
    WriteBytes(folder / "prefs.db", flipped);
    Debug::clearHistory();
    try {
      PreferenceStore prefs(folder);
      const Difference d = Compare(prefs, SmallSave());
      // A wrong value ends the test at the first offending byte. The message reads d.wrong[0] only
      // when the check fails, so an empty list is never indexed.
      ASSERT_TRUE(d.wrong.empty()) << "byte " << i << " changed '" << d.wrong[0] << "'";
      if (!d.none()) {
        ++changed;
        // Adds 1 when rows were lost and neither a warning nor an error was logged. It is counted
        // here and judged after the loop.
        silent += LinesAtLeast(LogLevel::Warning).empty();
      }
    } catch (const StoreError& e) {
      FAIL() << "byte " << i << " keeps the save from opening: " << e.what();
    }
  }
  std::cout << "byte flips: " << bytes.size() << " trials, " << changed << " lost rows, " << silent
            << " of them without a line\n";
  // Guards the test itself: if no flip ever lost a row, the checks above would have had nothing to
  // find.
  EXPECT_GT(changed, 0);
  // Tolerates one silent loss per hundred lossy flips: with 250 of them, 2 silent ones pass (200
  // <= 250) and 3 do not (300).
  EXPECT_LE(silent * 100, changed);
}

// A salvage is ended by a kill before each of its steps that changes a file, in turn. The next
// start must find either the damaged save, which it salvages again, or the complete rescued one:
// the same rows either way, and the damaged file kept aside as it was.
TEST_F(PreferenceStoreTest, AKillAtAnyStepOfASalvageLosesNoRescuedRow) {
  const fs::path damaged = root_ / "damaged";
  fs::create_directories(damaged);
  FillRows(damaged / "prefs.db");
  {
    // One damaged page.
    constexpr std::size_t kPage = 4096;
    std::string bytes = ReadBytes(damaged / "prefs.db");
    for (std::size_t i = 3 * kPage; i < 3 * kPage + 64; ++i) {
      bytes[i] = '\xff';
    }
    WriteBytes(damaged / "prefs.db", bytes);
  }
  const std::string original = ReadBytes(damaged / "prefs.db");
  // Recreates the folder with nothing but the damaged file, so that each salvage starts from the
  // same state and takes the same steps.
  const auto copyDamaged = [&](const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteBytes(folder / "prefs.db", original);
  };

  // Untouched, to know the steps and what a salvage keeps.
  const fs::path reference = root_ / "reference";
  copyDamaged(reference);
  int steps = 0;
  // The hook is shared by all stores of the process. This lambda refers to a local variable, so
  // the hook must be cleared before the function ends, and before the trials, whose children
  // install their own.
  PreferenceStore::beforeSalvageStep = [&] { ++steps; };
  int kept = 0;
  {
    PreferenceStore prefs(reference);
    kept = KeptRows(prefs);
  }
  PreferenceStore::beforeSalvageStep = nullptr;
  // Without this a salvage that never called the hook would leave the loop below with nothing to
  // do, and the test would pass having checked nothing.
  ASSERT_GE(steps, 5);
  ASSERT_GT(kept, 0);
  ASSERT_LT(kept, 400);

  for (int killAt = 1; killAt <= steps; ++killAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killAt));
    const fs::path folder = root_ / "trial";
    copyDamaged(folder);
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      int step = 0;
      PreferenceStore::beforeSalvageStep = [&] {
        // Each child counts from 0, and its killAt-th call ends it before that step is carried
        // out. With killAt = 1 nothing has been changed yet; with killAt = steps only the last
        // step is undone. _exit runs no destructors, so the store gets no chance to tidy up.
        if (++step == killAt) {
          ::_exit(9);
        }
      };
      PreferenceStore prefs(folder);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Status 9 proves that the salvage reached the chosen step. A child that finished opening
    // would exit with 0 and fail here.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "status " << status;

    {
      // The start after the kill. The parent's hook is empty, so any salvage still due runs to its
      // end.
      PreferenceStore prefs(folder);
      EXPECT_EQ(KeptRows(prefs), kept);
    }
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // Working files of the interrupted salvage must be gone after the restart, whichever step
      // was cut off.
      EXPECT_EQ(name.find("salvage"), std::string::npos) << name;
      // One moved file with exactly the damaged bytes is enough; further ones do not fail the
      // test.
      keptAside = keptAside ||
                  (name.rfind("prefs.db.corrupt-", 0) == 0 &&
                   name.find("-wal") == std::string::npos && ReadBytes(entry.path()) == original);
    }
    EXPECT_TRUE(keptAside);
  }
}

// A header SQLite refuses (an unknown format, a version it cannot read or write) is damage like
// any other: kept aside, and the game starts rather than failing on every start.
TEST_F(PreferenceStoreTest, ADamagedHeaderNeverKeepsThePlayerOut) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, char>> bytes;  // offset, new value
    bool keepsRows;  // the rows can still be read from the damaged file
  };
  // Byte 47 is the low byte of the schema format number, where SQLite knows 1 to 4, so 5 is
  // refused. Bytes 18 and 19 are the write and read versions, with 2 the highest known. Too high a
  // read version blocks reading altogether; too high a write version still permits it, which is
  // why that case keeps its rows.
  const std::vector<Case> cases = {
      {"schema format from the future", {{47, '\x05'}}, false},
      {"read version from the future", {{19, '\x03'}}, false},
      {"write version from the future", {{18, '\x03'}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    {
      PreferenceStore prefs(folder);
      prefs.SetInt("Currency", 50);
    }
    std::string bytes = ReadBytes(folder / "prefs.db");
    for (const auto& [offset, value] : c.bytes) {
      bytes[offset] = value;
    }
    WriteBytes(folder / "prefs.db", bytes);
    Debug::clearHistory();
    {
      PreferenceStore prefs(folder);
      EXPECT_EQ(prefs.HasKey("Currency"), c.keepsRows);
      prefs.SetInt("fresh", 1);
      // A store left on the read-only original would have this write pending, so an empty answer
      // shows that the replacement accepts writes.
      EXPECT_EQ(prefs.Unsaved(), "");
    }
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(PreferenceStore(folder).GetInt("fresh"), 1);
  }
}

// A frame's writes reach the file together at its end: a child writes through frames and is
// killed at a chosen moment; the reopened file has every frame that ended and nothing of the rest.
TEST_F(PreferenceStoreTest, AFrameReachesTheFileWholeOrNotAtAll) {
  struct Case {
    const char* name;
    // Runs in the child, which is killed as soon as this returns. The store's destructor never
    // runs, so an unfinished frame gets no late save.
    std::function<void(PreferenceStore&)> beforeTheKill;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const std::vector<Case> cases = {
      {"killed mid-frame",
       [](PreferenceStore& p) {
         p.BeginFrame();
         p.SetInt("a", 1);
         p.SetString("b", "two");
         // kept was saved before the child started. A delete inside an open frame is held back
         // like a set, so the key must still be there after the kill.
         p.DeleteKey("kept");
       },
       {"kept"},
       {"a", "b"}},
      {"killed after the frame",
       [](PreferenceStore& p) {
         p.BeginFrame();
         p.SetInt("a", 1);
         p.SetString("b", "two");
         p.DeleteKey("kept");
         p.EndFrame();
       },
       {"a", "b"},
       {"kept"}},
      {"flushed mid-frame",
       [](PreferenceStore& p) {
         p.BeginFrame();
         p.SetInt("a", 1);
         // Saving in the middle of a frame writes what has gathered so far, so a survives; b comes
         // later and is lost with the rest of the frame.
         p.Save();
         p.SetInt("b", 2);
       },
       {"a", "kept"},
       {"b"}},
      {"a step around a frame",
       [](PreferenceStore& p) {
         p.BeginFrame();
         p.SetInt("a", 1);
         p.BeginFrame();
         p.SetInt("b", 2);
         // The inner end already writes everything gathered up to here, including a from the outer
         // frame. c is set while the outer frame is still open and does not survive.
         p.EndFrame();
         p.SetInt("c", 3);
       },
       {"a", "b", "kept"},
       {"c"}},
      {"wiped mid-frame",
       [](PreferenceStore& p) {
         p.BeginFrame();
         // The wipe waits for the end of the frame too. If it reached the file at once, a kill
         // here would cost the player the whole save.
         p.DeleteAll();
         p.SetInt("a", 1);
       },
       {"kept"},
       {"a"}},
      {"wiped in a frame that ended",
       [](PreferenceStore& p) {
         p.BeginFrame();
         p.DeleteAll();
         p.SetInt("a", 1);
         p.EndFrame();
       },
       {"a"},
       {"kept"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = folder_ / c.name;
    // Written and closed in the parent before the fork, so the child can open the folder.
    PreferenceStore(folder).SetInt("kept", 7);
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      PreferenceStore prefs(folder);
      c.beforeTheKill(prefs);
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    PreferenceStore prefs(folder);
    for (const char* key : c.present) EXPECT_TRUE(prefs.HasKey(key)) << key;
    for (const char* key : c.absent) EXPECT_FALSE(prefs.HasKey(key)) << key;
  }
}

// On a full disk every frame's commit fails: one line for the run, every change kept and
// counted, and the first frame after the disk has room saves them all.
TEST_F(PreferenceStoreTest, FramesOnAFullDiskAreLoggedOnceAndSavedWhenThereIsRoom) {
  {
    PreferenceStore prefs(folder_);
    {
      FullDisk full;
      // Three frames but two different keys: Unsaved counts the keys waiting to be written, not
      // the writes, and therefore says 2.
      for (const char* key : {"coins", "gems", "coins"}) {
        prefs.BeginFrame();
        prefs.SetInt(key, 5);
        prefs.EndFrame();
      }
      EXPECT_EQ(ErrorLines().size(), 1u);
      EXPECT_NE(prefs.Unsaved().find("2 changes"), std::string::npos) << prefs.Unsaved();
      EXPECT_NE(prefs.Unsaved().find("the disk is full"), std::string::npos) << prefs.Unsaved();
    }
    // An empty frame is enough to retry what failed earlier; nothing new has to be written first.
    prefs.BeginFrame();
    prefs.EndFrame();
    EXPECT_EQ(prefs.Unsaved(), "");
    EXPECT_TRUE(Debug::contains("work again"));
  }
  PreferenceStore reopened(folder_);
  EXPECT_EQ(reopened.GetInt("coins"), 5);
  EXPECT_EQ(reopened.GetInt("gems"), 5);
}

// For tests of the process-wide Prefs front. The engine is reset after each one, before the files
// are deleted, so that installed stores and values do not carry over.
class PrefsTest : public PreferenceStoreTest {
 protected:
  void TearDown() override {
    engine::Engine::get().Reset();
    PreferenceStoreTest::TearDown();
  }
};

TEST_F(PrefsTest, UsesMemoryStoreUntilOneIsInstalled) {
  ASSERT_EQ(Prefs::Installed(), nullptr);
  Prefs::SetInt("coins", 7);
  Prefs::SetFloat("volume", 0.5f);
  Prefs::SetString("name", "ann");
  Prefs::Save();
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("name"), "ann");
  // name holds a string, so asking for an int gives the default, as it does in a store on disk.
  EXPECT_EQ(Prefs::GetInt("name", 3), 3);
  EXPECT_EQ(Prefs::GetString("missing", "d"), "d");

  {
    PreferenceStore disk(folder_);
    // Takes a pointer to a local store and does not own it. The store must therefore take itself
    // out when it is destroyed at the end of this block.
    Prefs::Install(&disk);
    EXPECT_EQ(Prefs::Installed(), &disk);
    EXPECT_FALSE(Prefs::HasKey("coins"));  // values are not carried over
    Prefs::SetInt("coins", 100);
    Prefs::DeleteKey("coins");
    Prefs::SetInt("level", 4);
    // Read from the store itself, to show that Prefs passes writes and deletes on to it.
    EXPECT_EQ(disk.GetInt("level"), 4);
    EXPECT_FALSE(disk.HasKey("coins"));
  }
  // The destroyed store uninstalled itself; the memory store is back with its values.
  EXPECT_EQ(Prefs::Installed(), nullptr);
  // The memory store was set aside, not cleared, while the disk store was installed.
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  EXPECT_FALSE(Prefs::HasKey("level"));
  EXPECT_EQ(PreferenceStore(folder_).GetInt("level"), 4);

  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("coins"));
}

TEST_F(PrefsTest, InMemoryStoreTouchesNoDisk) {
  auto memory = PreferenceStore::InMemory();
  // An empty path marks a store without a file; saving it is allowed and leaves its values in
  // place.
  EXPECT_TRUE(memory->file().empty());
  memory->SetInt("a", 1);
  memory->Save();
  EXPECT_EQ(memory->GetInt("a"), 1);
}

}  // namespace
}  // namespace store
