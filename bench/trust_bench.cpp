// A save of one operation on the large farm (bench_tables.h: 190,000 operations in
// ElvMuv, with its three indexes), as every session that saves makes it: the session
// starts (its recovery, the database check), ElvMuv is opened, one operation is posted
// with the engine's Fsync durability, and the session ends, right after the session before
// ended the same way. What it costs depends on whether the indexes the last session left
// are known agreeing with their table or are checked against it.
//
// - Trust/save/local: the farm in $TMPDIR/farm-bench (the machine's own file system).
// - Trust/save/<name>: the farm in each folder FARM_BENCH_TRUST_DIRS names, as
//   "name=folder,name=folder" (say "coarse=/mnt/ext4-128,fuse=/mnt/exfat": a loop-mounted
//   ext4 made with `mkfs.ext4 -I 128`, whose times are whole seconds, and an exFAT
//   mounted through FUSE, which keeps no status-change time). The farm is copied into
//   "<folder>/trust-farm" once per process.
//
// Each iteration times the session's save and its end (not its start); the ratio of a
// folder's time to local's is the figure to read.
//
// - Trust/check: what checking ElvMuv's three indexes against the table costs when
//   nothing vouches for them (no indexes.checked): the open of the table's indexes in a
//   new session, on the large farm in $TMPDIR/farm-bench.

#include "bench_tables.h"
#include "core/fresh_database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/sys/datetime.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace benchtables;

// The farm copied into `parent`/trust-farm (each file as it is, no indexes.checked).
fs::path CopyFarm(const fs::path& parent) {
    const fs::path folder = parent / "trust-farm";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(LargeFarm()))
        if (entry.is_regular_file() && entry.path().filename() != db::Session::kIndexCheckFile)
            fs::copy_file(entry.path(), folder / entry.path().filename());
    return folder;
}

// One session that saves one operation; the seconds of its save and end.
double SaveOne(const fs::path& folder, int code) {
    db::Session session(folder, db::Durability::Fsync);
    session.recoverInterruptedChanges();
    core::PrepareDatabase(session);
    const auto start = std::chrono::steady_clock::now();
    {
        db::TTable table(session);
        table.SetTableName("ElvMuv");
        table.Open();
        table.Append();
        table.FieldByName("Muvkod").SetAsString(std::to_string(code));
        table.FieldByName("Tablakod").SetAsString("100001");
        table.FieldByName("Datum").SetAsDateTime(sys::encodeDate(2024, 3, 5));
        table.FieldByName("Muvnev").SetAsString("Szántás");
        table.FieldByName("Ter").SetAsInteger(10000);
        table.Post();
    }
    return secondsSince(start);
}

void SaveIn(benchmark::State& state, const fs::path& parent) {
    std::unique_ptr<TempDir> local;
    fs::path where = parent;
    if (where.empty()) {
        local = std::make_unique<TempDir>(cacheDir());
        where = local->path();
    }
    const fs::path folder = CopyFarm(where);
    int code = 900000;
    SaveOne(folder, ++code); // the sessions before: one saved and ended
    double seconds = 0;
    for (auto _ : state) {
        const double one = SaveOne(folder, ++code);
        state.SetIterationTime(one);
        seconds += one;
    }
    state.counters["save_ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
    if (!local)
        fs::remove_all(folder);
}

void CheckIndexes(benchmark::State& state) {
    const TempDir parent(cacheDir());
    const fs::path folder = CopyFarm(parent.path());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(folder / db::Session::kIndexCheckFile);
        db::Session session(folder);
        auto table = session.open("ElvMuv");
        state.ResumeTiming();
        table->indexes();
    }
}
BENCHMARK(CheckIndexes)->Name("Trust/check")->Unit(benchmark::kMillisecond)->Iterations(5);

// Registered before main runs the benchmarks: local, then each folder named.
const bool registered = [] {
    const auto add = [](const std::string& name, const fs::path& folder) {
        benchmark::RegisterBenchmark(("Trust/save/" + name).c_str(),
                                     [folder](benchmark::State& state) { SaveIn(state, folder); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(12);
    };
    add("local", {});
    const char* named = std::getenv("FARM_BENCH_TRUST_DIRS");
    std::stringstream list(named ? named : "");
    for (std::string item; std::getline(list, item, ',');)
        if (const auto eq = item.find('='); eq != std::string::npos)
            add(item.substr(0, eq), item.substr(eq + 1));
    return true;
}();

} // namespace
