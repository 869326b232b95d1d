// Posting a material use: its rows, the withdrawal of each field, the stock test, the
// stock queries of the dialog.

#include "operations/Anyagfelv.h"
#include "operations/material_posting.h"
#include "operations/operation_records.h"
#include "operations_fixture.h"
#include "platform/db/query.h"
#include "platform/sys/numbers.h"
#include "register/cascade_deletes.h"

#include <gtest/gtest.h>

namespace opstest {
namespace {

// The 5 March 2010 that the stock query must write as '3/5/2010'.
const sys::DateTime kDay = sys::encodeDate(2010, 3, 5);

// Sums the text values of a column, as Column returns them.
double Sum(const std::vector<std::string>& texts) {
    double sum = 0;
    for (const auto& text : texts)
        sum += sys::parseFloat(text);
    return sum;
}

ops::MaterialUse Fertiliser(double dose, const std::string& unit = "kg") {
    ops::MaterialUse use;
    use.kind = res::MaterialKind::Fertiliser;
    use.materialCode = "100000";
    // The material is always kept in kg; only the dose unit varies.
    use.materialUnit = "kg";
    use.dose = dose;
    use.doseUnit = unit;
    use.mutr = true;
    return use;
}

// Every withdrawal, exact in decimal: the entry cuts it toward zero at a thousandth of a
// base unit, a change after the fact raises it to a whole base unit.
TEST(Withdrawal, IsTheDoseOverTheAreaCutAsItsPathSays) {
    using ops::WithdrawalCut;
    auto both = [](double dose, double factor, double area, double materialFactor) {
        return std::pair{
            ops::Withdrawal(dose, factor, area, materialFactor, WithdrawalCut::Thousandth),
            ops::Withdrawal(dose, factor, area, materialFactor, WithdrawalCut::WholeUnit)};
    };
    // 1234.5678 × 1 over 10000 m² is 1234.5678 base units: cut at a thousandth it is 1234.567,
    // /1000 = 1.234567; raised to a whole unit it is 1235, /1000 = 1.235.
    EXPECT_EQ(both(1234.5678, 1, 10000, 1000), std::pair(-1.234567, -1.235));
    EXPECT_EQ(both(0.3, 1000, 10000, 1000), std::pair(-0.3, -0.3));
    EXPECT_EQ(both(90, 1000, 12000, 1000), std::pair(-108.0, -108.0));
    EXPECT_EQ(both(180, 1000, 12345, 1000), std::pair(-222.21, -222.21));
    // 1.2 base units stay 1.2 at a thousandth (0.0012) but rise to 2 as a whole unit (0.002).
    EXPECT_EQ(both(0.0012, 1000, 10000, 1000), std::pair(-0.0012, -0.002));
    EXPECT_EQ(both(0.2, 1000000, 10000, 1000), std::pair(-200.0, -200.0));
    // A total of 0.75 t shared by area: the field of 20000 m² of 30000 m².
    EXPECT_EQ(ops::Withdrawal(0.75, 1000000, 20000, 1000, WithdrawalCut::Thousandth, 30000), -500);
    EXPECT_EQ(ops::BaseUnits(90, 1000, 12000), 108000);
}

TEST(UnitFactors, TheTabsUnits) {
    EXPECT_EQ(ops::DoseUnitFactor(res::MaterialKind::Fertiliser, "kg"), 1000);
    EXPECT_EQ(ops::DoseUnitFactor(res::MaterialKind::Fertiliser, ""), 1);
    // A unit the kind doesn't know gives no factor rather than a default.
    EXPECT_EQ(ops::DoseUnitFactor(res::MaterialKind::Fertiliser, "zsák"), std::nullopt);
    EXPECT_EQ(ops::DoseUnitFactor(res::MaterialKind::Pesticide, "zsák"), 1);
    EXPECT_EQ(ops::DoseUnitFactor(res::MaterialKind::Seed, "l"), std::nullopt);
    EXPECT_EQ(ops::MaterialFactor(res::MaterialKind::Seed, "zsák"), 1);
    EXPECT_EQ(ops::MaterialFactor(res::MaterialKind::Fertiliser, "db"), std::nullopt);
}

class PostingTest : public OperationsTest {};

TEST_F(PostingTest, ThreeFieldsGetThreeUsesEachWithItsOwnWithdrawal) {
    AddFertiliser(session, "100000", "Pétisó", "kg");
    Buy(session, "100000", 600, kDay);
    const std::vector<ops::UseField> fields{{"100001", 10000}, {"100002", 10000}, {"100003", 5000}};
    const auto use = Fertiliser(200);
    // 200 kg is 200 × 1000 base units per 10000 m², so 25000 m² needs 500000.
    EXPECT_DOUBLE_EQ(ops::NeededBase(use, 25000), 500000);
    EXPECT_DOUBLE_EQ(ops::AvailableBase(session, use, 600, false), 600000);
    const auto codes = ops::PostMaterialUse(session, use, fields, 25000, true, false);
    // The returned codes are the new use codes, one per field, in the order of the fields.
    EXPECT_EQ(codes, (std::vector<std::string>{"100000", "100001", "100002"}));
    EXPECT_EQ(Column("felhanyag", "Menny"), (std::vector<std::string>{"200", "200", "200"}));
    EXPECT_EQ(Column("felhanyag", "Mert"), (std::vector<std::string>{"kg", "kg", "kg"}));
    EXPECT_EQ(Column("felhanyag", "Muvkod"), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(Column("Raktarmozgas", "Felhanykod", "Datum = NULL"), codes);
    // 10000 m² take 200 kg each, the 5000 m² field half of that.
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Datum = NULL"),
              (std::vector<std::string>{"-200", "-200", "-100"}));
    EXPECT_DOUBLE_EQ(Sum(Column("Raktarmozgas", "Menny", "Datum = NULL")), -500);

    // The save dates them with the operation.
    ops::OperationEntry entry;
    entry.fields = {{"100001", 10000}, {"100002", 10000}, {"100003", 5000}};
    entry.type = {"100000", "műtrágyaszórás", 0, 0};
    entry.date = entry.endDate = kDay;
    // Saving the operation dates each pending withdrawal with its day and writes a Muvkod into
    // each use row.
    ops::SaveOperation(session, entry, false);
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod <> ''"),
              std::vector<std::string>(3, sys::dateToText(kDay)));
    EXPECT_EQ(Column("felhanyag", "Muvkod"),
              (std::vector<std::string>{"100000", "100001", "100002"}));
    // 600 bought less 500 withdrawn.
    EXPECT_NEAR(res::StockOnDate(session, "100000", kDay), 100, 1e-9);
}

TEST_F(PostingTest, DeletingOneFieldsUseReturnsOnlyItsQuantity) {
    AddFertiliser(session, "100000", "Pétisó", "kg");
    Buy(session, "100000", 600, kDay);
    ops::PostMaterialUse(session, Fertiliser(200), {{"100001", 10000}, {"100002", 15000}}, 25000,
                         true, false);
    // Only the use coded "100000", the 10000 m² field's -200, goes; the dated purchase is kept.
    reg::DeleteStockMovements(session, "100000", false);
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Datum = NULL"), std::vector<std::string>{"-300"});
}

TEST_F(PostingTest, ATotalIsSharedByArea) {
    auto use = Fertiliser(33.333);
    // With a total the dose plays no part: 750000 base units shared 2 : 1 by area give 500 and
    // 250.
    use.total = {0.75, 1000000}; // t
    ops::PostMaterialUse(session, use, {{"100001", 20000}, {"100002", 10000}}, 30000, true, false);
    EXPECT_EQ(Column("Raktarmozgas", "Menny"), (std::vector<std::string>{"-500", "-250"}));
}

TEST_F(PostingTest, ASecondUseIsTestedAgainstTheStockLessThePendingWithdrawals) {
    AddFertiliser(session, "100000", "Pétisó", "kg");
    Buy(session, "100000", 600, kDay);
    ops::PostMaterialUse(session, Fertiliser(500), {{"100001", 10000}}, 10000, true, false);
    // 600 kg less the 500 kg still pending leaves 100 kg, 100000 base units.
    EXPECT_DOUBLE_EQ(ops::AvailableBase(session, Fertiliser(200), 600, false), 100000);
}

TEST_F(PostingTest, StockKeepingOffWritesNoWithdrawal) {
    // The fifth argument off: the use row is written, no movement.
    ops::PostMaterialUse(session, Fertiliser(200), {{"100001", 10000}}, 10000, false, false);
    EXPECT_EQ(Count("felhanyag"), 1);
    EXPECT_EQ(Count("Raktarmozgas"), 0);
}

TEST_F(PostingTest, PesticideRowsCarryTheWholeOperationsQuantity) {
    ops::MaterialUse use;
    use.kind = res::MaterialKind::Pesticide;
    use.materialCode = "200000";
    use.materialUnit = "l";
    use.dose = 2;
    use.doseUnit = "l";
    use.felelos = "Kiss Péter";
    use.permetle = 300;
    use.sorsz = 7;
    use.vido = "30";
    // The last argument true writes the planning tables, and only them.
    ops::PostMaterialUse(session, use, {{"100001", 10000}, {"100002", 5000}}, 15000, true, true);
    // 2 l over 15000 m² is 3 l, written on each field's row; the withdrawals split it as 2 and 1.
    EXPECT_EQ(Column("Tervfanyag", "Fogya"), (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(Column("Tervfanyag", "Anyagtip"), (std::vector<std::string>{"000001", "000001"}));
    EXPECT_EQ(Column("Tervfanyag", "Sorsz"), (std::vector<std::string>{"7", "7"}));
    EXPECT_EQ(Column("Tervrmozgas", "Menny"), (std::vector<std::string>{"-2", "-1"}));
    EXPECT_EQ(Count("felhanyag") + Count("Raktarmozgas"), 0);
}

TEST(NutrientPercentText, XThenTheThreePercentages) {
    EXPECT_EQ(ops::NutrientPercentText("34", "0", "0"), "X34;0;0;");
}

TEST(StockQuerySql, MonthDayYearLiteralAndTheThreshold) {
    for (auto kind : res::MaterialKinds()) {
        const auto lines = ops::StockQuerySql(kind, kDay);
        // The day goes in month/day/year order, and only balances above the threshold are offered.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "WHERE Raktarmozgas.Datum <= '3/5/2010'"),
                  lines.end());
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "HAVING SUM( Raktarmozgas.Menny ) > 0.0000001"),
            lines.end());
    }
}

TEST_F(PostingTest, TheStockQueryOffersOnlyMaterialsInStockOnTheDay) {
    AddFertiliser(session, "100000", "Ammónium-nitrát", "kg");
    AddFertiliser(session, "100001", "Kálisó", "kg");
    AddFertiliser(session, "100002", "Szuperfoszfát", "kg");
    Buy(session, "100000", 10, kDay);
    // A purchase exactly at the threshold is not above it, so it is left out.
    Buy(session, "100001", 0.0000001, kDay);
    // Bought the day after, so its movement falls outside Datum <= the day.
    Buy(session, "100002", 50, kDay + 1);
    // An undated withdrawal fails the date test, so the 10 bought stay whole in the sum.
    AddPendingUse(session, "100000", "100001", "100000", -10);
    db::TQuery query(session, "Query1");
    for (const auto& line : ops::StockQuerySql(res::MaterialKind::Fertiliser, kDay))
        query.SQL().Add(line);
    query.Open();
    std::vector<std::string> names;
    for (query.First(); !query.Eof(); query.Next())
        names.push_back(query.FieldByName("Nev").AsString() + " " +
                        query.FieldByName("Ossz").AsString());
    EXPECT_EQ(names, std::vector<std::string>{"Ammónium-nitrát 10"});
}

} // namespace
} // namespace opstest
