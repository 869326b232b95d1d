// Recording an operation on a large farm: 10,000 active fields, 500 materials (200
// fertilisers, 150 pesticides, 150 seed varieties) with 20,000 ledger rows and 20,000
// recorded operations, in a fresh database built once per process.
//
// - Operations/open_entry: the entry form's show and first activation (fields, types,
//   serial, sectors, stale pending rows removed), as the main window opens it.
// - Operations/open_materials: the material dialog's activation: the three stock
//   queries for the operation's date.
// - Operations/save_50_fields_3_materials: the save of an operation on 50 fields whose
//   three materials (150 pending uses with their withdrawals) were posted before.
// - Operations/save_50_fields_3_materials_checked: the same save after the stock test
//   the entry form runs first (the pending withdrawals on the operation's day and every
//   later one), as "Rögzítés" saves.
//
// Nothing here checks timings; the figures are for reading.

#include "bench_tables.h"
#include "core/Isnuminth.h"
#include "core/fresh_database.h"
#include "forms_database.h"
#include "operations/Anyagfelv.h"
#include "operations/Muvadatf.h"
#include "operations/material_posting.h"
#include "operations/operation_records.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

using namespace benchtables;

// Field count for parcellak. The operations below take their Tablakod as n % kFields, so each of
// the 10,000 fields carries two of the 20,000 operations.
constexpr int kFields = 10000;
constexpr int kMovements = 20000;
constexpr int kOperations = 20000;
// All ledger and operation dates count back from this day, by 0 to 999 days. It is also the date
// and end date of the operation that is saved.
const sys::DateTime kDay = sys::encodeDate(2010, 3, 5);

// Opens `rows` itself, then appends `count` rows with consecutive codes starting at `first`, each
// named "Anyag <code>" and given `unit`. For example, first 100000 with count 200 gives codes
// 100000 to 100199.
void AddMaterials(db::TTable& rows, const std::string& codeField, int first, int count,
                  const std::string& unit) {
    rows.Open();
    for (int n = 0; n < count; ++n) {
        rows.Append();
        rows.FieldByName(codeField).SetAsString(std::to_string(first + n));
        rows.FieldByName("Nev").SetAsString("Anyag " + std::to_string(first + n));
        rows.FieldByName("Mert").SetAsString(unit);
        rows.Post();
    }
}

// Built once, inside a single transaction that is committed only after all five tables are filled.
// The NumericInt form is created before the filling and lives as long as the farm.
struct Farm : FormsDatabase {
    Farm() {
        numbers = std::make_unique<ui::OwnedForm<TNumericInt>>(NumericInt, *session);
        db::SessionTransaction transaction(*session);
        db::TTable fields(*session);
        fields.SetTableName("parcellak");
        fields.Open();
        for (int n = 0; n < kFields; ++n) {
            fields.Append();
            fields.FieldByName("Parckod").SetAsString(std::to_string(100000 + n));
            fields.FieldByName("Evj").SetAsInteger(2010);
            fields.FieldByName("Parcsor").SetAsInteger(n + 1);
            fields.FieldByName("Agazat").SetAsString("Ágazat " + std::to_string(n % 30));
            // Areas run from 10,000 to 59,000 in steps of 1,000. For n = 7 the area is 10,000 + 7
            // × 1,000 = 17,000.
            fields.FieldByName("Ter").SetAsFloat(10000 + n % 50 * 1000);
            fields.FieldByName("Aktiv").SetAsString("A");
            fields.Post();
        }
        db::TTable fertilisers(*session), pesticides(*session), seeds(*session);
        fertilisers.SetTableName("Tapanyagok");
        pesticides.SetTableName("Novenyvedok");
        seeds.SetTableName("Vetomagok");
        AddMaterials(fertilisers, "Kod", 100000, 200, "kg");
        AddMaterials(pesticides, "Kod", 200000, 150, "l");
        AddMaterials(seeds, "Magkod", 300000, 150, "kg");
        // A fixed seed, so every process builds the same ledger codes and the same dates.
        std::mt19937 random(7);
        db::TTable ledger(*session);
        ledger.SetTableName("Raktarmozgas");
        ledger.Open();
        for (int n = 0; n < kMovements; ++n) {
            // `kind` chooses the material table through the code 100000 × (kind + 1) + random() %
            // 150. Kind 0 gives fertilisers 100000 to 100149, kind 1 pesticides from 200000, kind
            // 2 seeds from 300000. Only the first 150 of the 200 fertilisers ever get ledger rows.
            const int kind = static_cast<int>(random() % 3);
            ledger.Append();
            ledger.FieldByName("Anyagkod")
                .SetAsString(std::to_string(100000 * (kind + 1) + random() % 150));
            ledger.FieldByName("Datum").SetAsDateTime(kDay - static_cast<int>(random() % 1000));
            ledger.FieldByName("Menny").SetAsFloat(1000000);
            ledger.Post();
        }
        db::TTable operations(*session);
        operations.SetTableName("ElvMuv");
        operations.Open();
        for (int n = 0; n < kOperations; ++n) {
            operations.Append();
            operations.FieldByName("Muvkod").SetAsString(std::to_string(100000 + n));
            // The operation's field cycles over all fields. Operation n = 10,005 lands on field
            // 100005.
            operations.FieldByName("Tablakod").SetAsString(std::to_string(100000 + n % kFields));
            operations.FieldByName("Datum").SetAsDateTime(kDay - static_cast<int>(random() % 1000));
            operations.FieldByName("Sorsz").SetAsInteger(n + 1);
            operations.Post();
        }
        transaction.Commit();
    }
    std::unique_ptr<ui::OwnedForm<TNumericInt>> numbers;
};

// Built on the first call and shared by every benchmark in the process, so rows written by an
// earlier benchmark's saves are still there for the later ones.
Farm& TheFarm() {
    static Farm farm;
    return farm;
}

// Each iteration makes a new entry form and runs its show and then its activation, in that order,
// as the main window does.
void Operations_open_entry(benchmark::State& state) {
    Farm& farm = TheFarm();
    for (auto _ : state) {
        ui::OwnedForm<TMuvadat> form(Muvadat, *farm.session);
        form->FormShow(form.get());
        form->FormActivate(form.get());
        benchmark::DoNotOptimize(form->Table8.RecordCount());
    }
}
BENCHMARK(Operations_open_entry)->Unit(benchmark::kMillisecond);

void Operations_open_materials(benchmark::State& state) {
    Farm& farm = TheFarm();
    // The entry form stays open for the whole run with its date set to kDay. The dialogs made in
    // the loop open while it exists, so they have an operation date to query for.
    ui::OwnedForm<TMuvadat> entry(Muvadat, *farm.session);
    entry->DateTimePicker1->SetDate(kDay);
    int rows = 0;
    for (auto _ : state) {
        ui::OwnedForm<TAnyagfel> dialog(Anyagfel, *farm.session);
        dialog->FormShow(dialog.get());
        dialog->FormActivate(dialog.get());
        rows = dialog->Query1.RecordCount() + dialog->Query2.RecordCount() +
               dialog->Query3.RecordCount();
    }
    // Taken from the last iteration only: the three queries' row counts added together.
    state.counters["rows"] = rows;
}
BENCHMARK(Operations_open_materials)->Unit(benchmark::kMillisecond);

// Fifty fields, every seventh code from 100000 to 100343, each with 10,000 as its area. The same
// codes go into both the operation and the material uses. Each iteration posts its materials with
// timing paused, then times only the optional stock test and the save.
void SaveWithMaterials(benchmark::State& state, bool checked) {
    Farm& farm = TheFarm();
    db::Session& session = *farm.session;
    ops::OperationEntry entry;
    std::vector<ops::UseField> fields;
    for (int n = 0; n < 50; ++n) {
        entry.fields.push_back({std::to_string(100000 + n * 7), 10000});
        fields.push_back({entry.fields.back().parckod, 10000});
    }
    entry.type = {"100000", "műtrágyaszórás", 1, 0};
    entry.date = entry.endDate = kDay;
    entry.machineHours = 40;
    for (auto _ : state) {
        state.PauseTiming();
        // These codes fall in the fertiliser range that the ledger stocks. Three materials on 50
        // fields make the 150 pending uses that each timed save meets.
        for (const char* code : {"100001", "100002", "100003"}) {
            ops::MaterialUse use;
            use.materialCode = code;
            use.materialUnit = "kg";
            use.dose = 100;
            use.doseUnit = "kg";
            ops::PostMaterialUse(session, use, fields, 500000, true, false);
        }
        state.ResumeTiming();
        // The shortfall is computed only so it cannot be optimised away. The save runs whatever
        // the test finds.
        if (checked)
            benchmark::DoNotOptimize(
                res::FirstShortfall(session, ops::PendingWithdrawals(session, entry.date)));
        ops::SaveOperation(session, entry, false);
    }
}

void Operations_save_50_fields_3_materials(benchmark::State& state) {
    SaveWithMaterials(state, false);
}
// A fixed ten iterations, because each one writes into the shared farm that later runs also read.
BENCHMARK(Operations_save_50_fields_3_materials)->Unit(benchmark::kMillisecond)->Iterations(10);

void Operations_save_50_fields_3_materials_checked(benchmark::State& state) {
    SaveWithMaterials(state, true);
}
BENCHMARK(Operations_save_50_fields_3_materials_checked)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
