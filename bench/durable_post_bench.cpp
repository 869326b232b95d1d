// One operation posted to ElvMuv of a fresh database per commit, forced to the disk as
// the program saves (Durability::Fsync): the journal, the .db, the .px and the secondary
// indexes the row changes. ms per post; run under `strace -f -y -e trace=fdatasync` to
// count the flushes of each file.

#include "bench_tables.h"
#include "core/fresh_database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/sys/datetime.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void BM_PostOperationDurable(benchmark::State& state) {
    const benchtables::TempDir dir(benchtables::cacheDir());
    db::Session session(dir.path(), db::Durability::Fsync);
    core::PrepareDatabase(session);
    db::TTable table(session);
    table.SetTableName("ElvMuv");
    table.Open();
    int code = 100000;
    for (auto _ : state) {
        table.Append();
        table.FieldByName("Muvkod").SetAsString(std::to_string(++code));
        table.FieldByName("Tablakod").SetAsString("100001");
        table.FieldByName("Datum").SetAsDateTime(sys::encodeDate(2024, 3, 5));
        table.FieldByName("Muvnev").SetAsString("Szántás");
        table.FieldByName("Ter").SetAsInteger(10000);
        table.Post();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostOperationDurable)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
