// Preference store costs: reads come from memory (aim ~100 ns), writes outside a frame go to
// SQLite in WAL mode before returning (aim: median 50 us or less), a frame's writes are one
// commit at its end (aim: 50 cars' fuel every frame within 0.05 ms of a frame without them).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per benchmark run, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("drivetown-store-bench-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A store shaped like a real save: a few hundred settings and progress keys.
void Fill(store::PreferenceStore& prefs) {
  for (int i = 0; i < 500; ++i) {
    prefs.SetInt("progress.track" + std::to_string(i), i);
    prefs.SetFloat("settings.slider" + std::to_string(i), static_cast<float>(i) * 0.01f);
  }
}

void BM_ReadPresentKey(benchmark::State& state) {
  TempFolder folder("read");
  store::PreferenceStore prefs(folder.path());
  Fill(prefs);
  const std::string key = "progress.track250";
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.GetInt(key, -1));
  }
}
BENCHMARK(BM_ReadPresentKey)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadMissingKey(benchmark::State& state) {
  TempFolder folder("miss");
  store::PreferenceStore prefs(folder.path());
  Fill(prefs);
  const std::string key = "progress.track-none";
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.GetInt(key, -1));
  }
}
BENCHMARK(BM_ReadMissingKey)->Repetitions(5)->ReportAggregatesOnly(true);

// Times every write on its own so the median and tail of single writes are reported, not only
// the mean (a checkpoint now and then makes the mean misleading).
template <typename Write>
void TimeWrites(benchmark::State& state, Write write) {
  TempFolder folder("write" + std::to_string(state.thread_index()));
  store::PreferenceStore prefs(folder.path());
  Fill(prefs);
  std::vector<double> micros;
  micros.reserve(1 << 16);
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    write(prefs, i++);
    const auto stop = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

void BM_WriteInt(benchmark::State& state) {
  TimeWrites(state, [](store::PreferenceStore& p, int i) { p.SetInt("progress.coins", i); });
}
BENCHMARK(BM_WriteInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WriteString(benchmark::State& state) {
  const std::string value(64, 'n');
  TimeWrites(state, [&](store::PreferenceStore& p, int) { p.SetString("profile.name", value); });
}
BENCHMARK(BM_WriteString)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame's commit with `cars` fuel levels written in it (0: a frame that writes nothing), on a
// save in the temporary folder, which is on disk here.
void BM_FrameOfFuelWrites(benchmark::State& state) {
  TempFolder folder("frame");
  store::PreferenceStore prefs(folder.path());
  Fill(prefs);
  const int cars = static_cast<int>(state.range(0));
  std::vector<std::string> keys;
  for (int car = 0; car < cars; ++car) keys.push_back("Car" + std::to_string(car) + "_Fuel");
  float fuel = 100;
  double ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    prefs.BeginFrame();
    fuel -= 0.001f;
    for (const std::string& key : keys) prefs.SetFloat(key, fuel);
    prefs.EndFrame();
    ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_frame"] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameOfFuelWrites)->Arg(0)->Arg(50)->Repetitions(5)->ReportAggregatesOnly(true);

// Start-up cost: integrity check plus loading every key.
void BM_OpenFilledStore(benchmark::State& state) {
  TempFolder folder("open");
  {
    store::PreferenceStore prefs(folder.path());
    Fill(prefs);
  }
  for (auto _ : state) {
    store::PreferenceStore prefs(folder.path());
    benchmark::DoNotOptimize(prefs.HasKey("progress.track0"));
  }
}
BENCHMARK(BM_OpenFilledStore)->Unit(benchmark::kMicrosecond);

// A save with `rows` keys in the schema from before checksums, written in one transaction
// (through the store it would take minutes); the store's first open gives it checksums.
void FillRaw(const fs::path& folder, int rows) {
  fs::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open((folder / store::PreferenceStore::kFileName).c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK "
               "(kind IN (0, 1, 2)), value) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, 0, ?2)", -1, &put, nullptr);
  for (int i = 0; i < rows; ++i) {
    const std::string key = "progress.track" + std::to_string(i);
    sqlite3_bind_text(put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(put, 2, i);
    sqlite3_step(put);
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Start-up cost of a large save: the open-time check plus loading every key and checking its
// checksum (aim: 50 ms or less at 100,000 rows). The first open, which adds the checksums to a
// save from before them, is timed on its own.
void BM_OpenSave(benchmark::State& state) {
  TempFolder folder("open-save");
  FillRaw(folder.path(), static_cast<int>(state.range(0)));
  const auto first = std::chrono::steady_clock::now();
  { store::PreferenceStore migrate(folder.path()); }
  state.counters["ms_to_add_checksums"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
  double ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    store::PreferenceStore prefs(folder.path());
    benchmark::DoNotOptimize(prefs.HasKey("progress.track0"));
    ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_open"] = ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenSave)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
