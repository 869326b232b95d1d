// The 2009-2014 diary's grazing log (GN-08) of a large farm, from the selector's button to
// the page model: 10,000 fields in 200 KET areas, 20,000 grazing rows (two a field, every
// tenth one deleted), 5 animal species with 4 age groups each, in a fresh database.
//
// - Diary0914/grazing_log: one press of "Legeltetési napló"; `pages` = pages made.
//
// Nothing here checks timings; the figures are for reading.

#include "bench_tables.h"
#include "forms_database.h"
#include "platform/db/table.h"
#include "platform/report/layouts.h"
#include "platform/report/output.h"
#include "platform/ui/form.h"
#include "reports/Gn0914valasztou.h"
#include "reports/commands.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchtables;

constexpr int kFields = 10000;
constexpr int kKetAreas = 200;
constexpr int kSpecies = 5;
// Age groups total kSpecies * kAgeGroups, 20; Kor_id below ranges over them.
constexpr int kAgeGroups = 4;

struct GrazingFarm : FormsDatabase {
    GrazingFarm() {
        // The report layouts are written into the database's folder before the tables are filled.
        RegisterReportLayouts();
        report::WriteBuiltInLayouts(dir.path());
        Fill();
    }

    // Unlike AppendRows, each row is posted with no enclosing transaction.
    void Append(const char* table, const std::function<void(db::TTable&)>& fill, int rows) {
        db::TTable t(*session);
        t.SetTableName(table);
        t.Open();
        for (int n = 0; n < rows; ++n) {
            t.Append();
            fill(t);
            t.Post();
        }
    }

    void Fill() {
        // One counter shared by every fill below; it is set back to 0 before each table that
        // numbers its rows.
        int n = 0;
        Append(
            "celprogramok",
            [&](db::TTable& t) {
                t.FieldByName("Id").SetAsInteger(9000);
                t.FieldByName("Kod").SetAsString("GY01");
                t.FieldByName("Megnev").SetAsString("Extenzív gyepgazdálkodás");
            },
            1);
        Append(
            "kotegyter",
            [&](db::TTable& t) {
                // Areas numbered 1 to 200, all under the single program with Id 9000 made just
                // above.
                t.FieldByName("Sorsz").SetAsInteger(++n);
                t.FieldByName("Akgkod").SetAsInteger(9000);
                t.FieldByName("Deleted").SetAsBoolean(false);
            },
            kKetAreas);
        n = 0;
        Append(
            "Allatfajok",
            [&](db::TTable& t) {
                t.FieldByName("Megnev").SetAsString("Faj " + std::to_string(++n));
            },
            kSpecies);
        n = 0;
        Append(
            "Korcsoport",
            [&](db::TTable& t) {
                // n % kSpecies is taken before ++n, so groups 1 to 20 go to species 1,2,3,4,5,1,…
                // and each species gets four.
                t.FieldByName("Allid").SetAsInteger(1 + n % kSpecies);
                t.FieldByName("Korcs").SetAsString("Korcsoport " + std::to_string(++n));
            },
            kSpecies * kAgeGroups);
        n = 0;
        Append(
            "parcellak",
            [&](db::TTable& t) {
                // Keys 100000 to 109999; Agrkor is false for every third field, and Ketid 1 + n %
                // 200 puts 50 fields in each area.
                t.FieldByName("Parckod").SetAsString(std::to_string(100000 + n));
                t.FieldByName("Evj").SetAsInteger(2010);
                t.FieldByName("Parcsor").SetAsInteger(n + 1);
                t.FieldByName("Agazat").SetAsString("Gyep");
                t.FieldByName("Ter").SetAsFloat(50000);
                t.FieldByName("Agrkor").SetAsBoolean(n % 3 != 0);
                t.FieldByName("Ketid").SetAsInteger(1 + n % kKetAreas);
                ++n;
            },
            kFields);
        n = 0;
        Append(
            "legnaplo",
            [&](db::TTable& t) {
                // n % kFields gives each field two rows, n and n + 10000. Months run April to
                // September and days 1 to 28. Every tenth row (n % 10 == 9), 2000 in all, is
                // deleted.
                t.FieldByName("Parcid").SetAsString(std::to_string(100000 + n % kFields));
                t.FieldByName("Legkezd").SetAsDateTime(
                    sys::encodeDate(2010, 4 + n % 6, 1 + n % 28));
                t.FieldByName("Ter").SetAsInteger(12345 + n);
                t.FieldByName("Darab").SetAsString("40");
                t.FieldByName("Napok").SetAsInteger(14);
                t.FieldByName("Ae").SetAsFloat(6);
                t.FieldByName("Allid").SetAsInteger(1 + n % kSpecies);
                t.FieldByName("Kor_id").SetAsInteger(1 + n % (kSpecies * kAgeGroups));
                t.FieldByName("Legmod").SetAsString("szakaszos legeltetés");
                t.FieldByName("Deleted").SetAsBoolean(n % 10 == 9);
                ++n;
            },
            2 * kFields);
    }
};

void GrazingLog(benchmark::State& state) {
    // Static, so the farm is built once, at the first run, and its building is not timed.
    static GrazingFarm farm;
    const fs::path working = fs::current_path();
    // The form's print is run from the farm's folder; the old directory is restored after the
    // loop.
    fs::current_path(farm.dir.path());
    report::CaptureOutput output;
    report::ScopedOutput use(output);
    ui::OwnedForm<TGN200914> form(GN200914, *farm.session);
    // The form's show handler runs once before the presses.
    form->FormShow(nullptr);
    std::size_t pages = 0;
    for (auto _ : state) {
        form->Button14->Click();
        // The page count comes from the last captured document, or 0 when the press made none.
        pages = output.documents.empty() ? 0 : output.documents.back().pages.size();
        for (const report::Document& document : output.documents)
            WritePageDigests(document);
        output.documents.clear();
    }
    fs::current_path(working);
    state.counters["pages"] = static_cast<double>(pages);
}

// A single press.
BENCHMARK(GrazingLog)->Name("Diary0914/grazing_log")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
