// The parcel summary GN 03 of a large farm run from its form to the page model: 10,000
// active agri-environment fields of 2008 with 200,000 operations (20 a field), each field
// on its land parcel and every fifth on a second one (a date mark and a remark row),
// every other field continuing the one before it and carrying a soil-test record, in a
// fresh database.
//
// - ParcelSummary/GN03/active:0: the year 2008 chosen; active:1: every active field.
//   `pages` = pages made, `remarks` = remark rows.
//
// Nothing here checks timings; the figures are for reading.

#include "bench_tables.h"
#include "core/Isnuminth.h"
#include "forms_database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/report/layouts.h"
#include "platform/report/output.h"
#include "platform/ui/form.h"
#include "reports/Alapadatok1h.h"
#include "reports/Funch.h"
#include "reports/commands.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace benchtables;

// With 20 operations per field this gives 200,000 rows in ElvMuv.
constexpr int kFields = 10000;
constexpr int kOperationsPerField = 20;

// The key that ties a field's rows in parcellak, Szhelyrajzi, Szparcellak, Parclellak02 and ElvMuv
// together. n = 0 gives "100000".
std::string Code(int n) {
    return std::to_string(100000 + n);
}

// Report layouts are registered and written into the farm's folder before the tables are filled.
// The NumericInt and Func forms are made after the filling and live as long as the farm.
struct SummaryFarm : FormsDatabase {
    SummaryFarm() {
        RegisterReportLayouts();
        report::WriteBuiltInLayouts(dir.path());
        Fill();
        numbers = std::make_unique<ui::OwnedForm<TNumericInt>>(NumericInt, *session);
        lookups = std::make_unique<ui::OwnedForm<TFunc>>(Func, *session);
    }

    void Fill() {
        db::TTable fields(*session);
        fields.SetTableName("parcellak");
        fields.Open();
        db::TTable parcels(*session);
        parcels.SetTableName("Tablak");
        parcels.Open();
        db::TTable links(*session);
        links.SetTableName("Szhelyrajzi");
        links.Open();
        db::TTable rotation(*session);
        rotation.SetTableName("Szparcellak");
        rotation.Open();
        db::TTable soil(*session);
        soil.SetTableName("Parclellak02");
        soil.Open();
        // Appends one Tablak row and a Szhelyrajzi row that links field n to it. Parcella is "B"
        // when n is a multiple of 3 and "SZ" otherwise, and Blok cycles through 500 values.
        const auto parcel = [&](int n, const std::string& helysz) {
            parcels.Append();
            parcels.FieldByName("Helysz").SetAsString(helysz);
            parcels.FieldByName("Parcella").SetAsString(n % 3 ? "SZ" : "B");
            parcels.FieldByName("Ter").SetAsInteger(10000 + n);
            parcels.FieldByName("Blok").SetAsString("K" + std::to_string(n % 500) + "-C-09");
            parcels.FieldByName("Muvagid").SetAsInteger(1 + n % 4);
            parcels.FieldByName("Aktiv").SetAsInteger(1);
            parcels.Post();
            links.Append();
            links.FieldByName("Parcellakod").SetAsString(Code(n));
            // Tableid is read after Post, so the link takes the value the table gave the row just
            // posted.
            links.FieldByName("Helysz").SetAsInteger(parcels.FieldByName("Tableid").AsInteger());
            links.Post();
        };
        for (int n = 0; n < kFields; ++n) {
            fields.Append();
            fields.FieldByName("Parckod").SetAsString(Code(n));
            fields.FieldByName("Evj").SetAsInteger(2008);
            fields.FieldByName("Parcsor").SetAsInteger(n + 1);
            fields.FieldByName("Ter").SetAsFloat(10000 + n);
            fields.FieldByName("Agazat").SetAsString(n % 2 ? "Őszi búza" : "Kukorica");
            fields.FieldByName("Aktiv").SetAsString("A");
            fields.FieldByName("Masod").SetAsString("NEM");
            fields.FieldByName("Agrkor").SetAsBoolean(true);
            fields.FieldByName("Tertam").SetAsBoolean(n % 2 == 0);
            fields.FieldByName("Celp").SetAsString("Integrált szántóföldi");
            fields.Post();
            // Every field gets lot "<100+n>/1", and every fifth field (n % 5 == 0) also gets "/2".
            // That makes 2,000 second parcels, 12,000 Tablak rows in all.
            parcel(n, std::to_string(100 + n) + "/1");
            if (n % 5 == 0)
                parcel(n, std::to_string(100 + n) + "/2");
            // Odd fields continue the field before them (n − 1) and carry a soil-test row, giving
            // 5,000 rows in each table.
            if (n % 2 == 1) {
                rotation.Append();
                rotation.FieldByName("Parckod").SetAsString(Code(n));
                rotation.FieldByName("Szparckod").SetAsString(Code(n - 1));
                rotation.Post();
                soil.Append();
                soil.FieldByName("Parckod").SetAsString(Code(n));
                soil.FieldByName("Tvizsgtip").SetAsString("bővített");
                soil.Post();
            }
        }
        db::TTable operations(*session);
        operations.SetTableName("ElvMuv");
        operations.Open();
        // Runs from 0 to 199,999 across both loops, so every Muvkod differs.
        int code = 0;
        for (int n = 0; n < kFields; ++n)
            for (int k = 0; k < kOperationsPerField; ++k, ++code) {
                operations.Append();
                operations.FieldByName("Muvkod").SetAsString(std::to_string(100000 + code));
                operations.FieldByName("Tablakod").SetAsString(Code(n));
                // The day stays at 20 or below, so every month is valid. For example, k = 13 gives
                // 14 February 2008 and k = 19 gives 20 August.
                operations.FieldByName("Datum").SetAsDateTime(
                    sys::encodeDate(2008, 1 + k % 12, 1 + k));
                operations.FieldByName("Muvnev").SetAsString("Művelet " + std::to_string(k));
                operations.FieldByName("Muvid").SetAsString("100000");
                operations.FieldByName("Ter").SetAsInteger(10000);
                operations.Post();
            }
    }

    std::unique_ptr<ui::OwnedForm<TNumericInt>> numbers;
    std::unique_ptr<ui::OwnedForm<TFunc>> lookups;
};

SummaryFarm& farm() {
    static SummaryFarm f;
    return f;
}

void Gn03(benchmark::State& state) {
    SummaryFarm& f = farm();
    // The project file is named relative to the folder, where the built-in layouts were written.
    // The working directory is restored after the loop.
    const fs::path working = fs::current_path();
    fs::current_path(f.dir.path());
    // The capture collects every document the form makes for as long as `use` is in scope.
    report::CaptureOutput output;
    report::ScopedOutput use(output);
    ui::OwnedForm<TAlapadatok1> form(Alapadatok1, *f.session);
    form->RvProject1.SetProjectFile("GN03Parcellak.rav");
    form->GroupBox3->SetVisible(true);
    form->Query3.ParamByName("AKG").SetAsBoolean(true);
    form->Activate();
    // Range 0 leaves the box unchecked, which selects the year 2008. Range 1 checks it, which
    // selects every active field.
    form->CheckBox1->SetChecked(state.range(0) != 0);
    std::size_t pages = 0;
    int remarks = 0;
    for (auto _ : state) {
        form->Button3->Click();
        // The pages of the last document made, or 0 when the press made none.
        pages = output.documents.empty() ? 0 : output.documents.back().pages.size();
        for (const report::Document& document : output.documents)
            WritePageDigests(document);
        // The grid's first row is not counted as a remark.
        remarks = form->StringGrid1->RowCount() - 1;
        // Cleared after each press so that back() and the digests see only that press's documents.
        output.documents.clear();
    }
    fs::current_path(working);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["remarks"] = remarks;
}

// One iteration for each of the two arguments.
BENCHMARK(Gn03)
    ->Name("ParcelSummary/GN03")
    ->ArgName("active")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
