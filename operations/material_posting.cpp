/*
 * Turns a material use into rows of the uses table and, when stock keeping is on, undated
 * withdrawals in the stock table, one of each per field. Quantities are computed exactly: amounts
 * become 128-bit billionths times a whole unit factor and area over a whole per-area divisor, and
 * are rounded only once, by ceiling division. The dose unit and the material unit each give a
 * factor (DoseUnitFactor, MaterialFactor), so the stock is kept in the material's own unit.
 * PostMaterialUse computes every withdrawal before its transaction opens, then writes all rows and
 * commits them together.
 */
#include "material_posting.h"

#include "operation_records.h"
#include "platform/db/filter.h"
#include "platform/db/table.h"
#include "platform/sys/numbers.h"
#include "register/codes.h"

#include <algorithm>
#include <cmath>

namespace ops {

namespace {

bool OneOf(const std::string& unit, std::initializer_list<const char*> units) {
    return std::any_of(units.begin(), units.end(), [&](const char* u) { return unit == u; });
}

} // namespace

// Optional members of the use are written only when present, so an absent value leaves the new
// row's field as Append made it.
void AppendUseRow(db::TTable& row, const MaterialUse& use, const std::string& code,
                  const std::string& parckod, std::optional<double> fogya) {
    row.Append();
    row.FieldByName("Felhkod").SetAsString(code);
    if (!use.muvkod.empty())
        row.FieldByName("Muvkod").SetAsString(use.muvkod);
    row.FieldByName("Anyagkod").SetAsString(use.materialCode);
    row.FieldByName("Anyagtip").SetAsString(res::KindInfo(use.kind).useType);
    row.FieldByName("Tablakod").SetAsString(parckod);
    row.FieldByName("Menny").SetAsFloat(use.dose);
    row.FieldByName("Mert").SetAsString(use.doseUnit);
    if (use.betido)
        row.FieldByName("Betido").SetAsDateTime(*use.betido);
    if (use.felelos)
        row.FieldByName("Felelos").SetAsString(*use.felelos);
    // The four nutrient flags are written only for a fertiliser; other kinds leave them untouched.
    if (use.kind == res::MaterialKind::Fertiliser) {
        row.FieldByName("Mutr").SetAsBoolean(use.mutr);
        row.FieldByName("Egyebtr").SetAsBoolean(use.egyebtr);
        row.FieldByName("Szervestr").SetAsBoolean(use.szervestr);
        row.FieldByName("Higtr").SetAsBoolean(use.higtr);
    }
    if (fogya)
        row.FieldByName("Fogya").SetAsFloat(*fogya);
    if (use.vido)
        row.FieldByName("Vido").SetAsString(*use.vido);
    if (use.permetle)
        row.FieldByName("Permetle").SetAsString(sys::floatToText(*use.permetle));
    if (use.sorsz)
        row.FieldByName("Sorsz").SetAsInteger(*use.sorsz);
    if (use.csira)
        row.FieldByName("Csira").SetAsString(*use.csira);
    row.Post();
}

// A withdrawal is written with the sign the caller gives it; PostMaterialUse passes no day, so its
// rows stay undated and are the ones AvailableBase adds up.
void AppendWithdrawal(db::TTable& stock, const std::string& materialCode,
                      const std::string& felhkod, double menny, std::optional<sys::DateTime> day) {
    stock.Append();
    stock.FieldByName("Menny").SetAsFloat(menny);
    stock.FieldByName("Anyagkod").SetAsString(materialCode);
    stock.FieldByName("Felhanykod").SetAsString(felhkod);
    if (day)
        stock.FieldByName("Datum").SetAsDateTime(*day);
    stock.Post();
}

namespace {

__extension__ using Wide = __int128;

// A base quantity as the exact fraction billionths / perArea x 10^-9 (perArea > 0).
struct ExactBase {
    Wide billionths = 0;
    Wide perArea = 1;
};

constexpr Wide kBillion = 1000000000;

// A value held within +-bound (the largest a farm records lie far inside), 0 when not
// finite, so that the products below stay within 128 bits.
double Bounded(double value, double bound) {
    return std::isfinite(value) ? std::clamp(value, -bound, bound) : 0;
}

// The amount in billionths: exact for a decimal typed with up to nine decimals.
Wide Billionths(double amount) {
    const double bounded = Bounded(amount, 1e12);
    // Floor keeps the fraction non-negative: -2.5 gives whole -3 and fraction 0.5, so -3e9 + 5e8 =
    // -2.5e9.
    const double whole = std::floor(bounded);
    return static_cast<Wide>(whole) * kBillion +
           static_cast<Wide>(std::llround((bounded - whole) * 1e9));
}

// Rounds to the nearest integer after bounding, so a fractional unit factor or area loses its
// fraction.
Wide Whole(double value, double bound) {
    return static_cast<Wide>(std::llround(Bounded(value, bound)));
}

// A per-area divisor that rounds to zero or below gives the zero base (0 over 1). Within the
// bounds the product stays below about 1e37, inside 128 bits.
ExactBase Exact(double amount, double unitFactor, double area, double perArea) {
    const Wide per = Whole(perArea, 1e10);
    if (per <= 0)
        return {};
    return {Billionths(amount) * Whole(unitFactor, 1e6) * Whole(area, 1e10), per};
}

// Integer division truncates toward zero, which is already the ceiling for a negative numerator; a
// positive one with a remainder gets one more: 7/2 gives 4, -7/2 gives -3. It assumes den > 0,
// which Exact guarantees.
Wide CeilDiv(Wide num, Wide den) {
    const Wide quotient = num / den;
    return quotient + (num % den != 0 && num > 0 ? 1 : 0);
}

} // namespace

// With amount 2.5, unit factor 1000, area 3 and perArea 1, billionths are 2.5e9 x 1000 x 3 =
// 7.5e12, and dividing by 1 x 1e9 gives 7500.
double BaseUnits(double amount, double unitFactor, double area, double perArea) {
    const ExactBase base = Exact(amount, unitFactor, area, perArea);
    return static_cast<double>(static_cast<long double>(base.billionths) /
                               static_cast<long double>(base.perArea * kBillion));
}

double Withdrawal(double amount, double unitFactor, double area, double materialFactor,
                  WithdrawalCut cut, double perArea) {
    const ExactBase base = Exact(amount, unitFactor, area, perArea);
    // Both cuts give a negative quantity in the material's unit. For a base of 7500.2, WholeUnit
    // takes ceil 7501 and returns -7501/materialFactor; Thousandth takes ceil(-7500200) = -7500200
    // and returns -7500.2/materialFactor.
    if (cut == WithdrawalCut::WholeUnit)
        return -static_cast<double>(CeilDiv(base.billionths, base.perArea * kBillion)) /
               materialFactor;
    // ceil(-base x 1000): toward zero for a withdrawal.
    const Wide thousandths = CeilDiv(-base.billionths, base.perArea * 1000000);
    return static_cast<double>(thousandths) / (1000 * materialFactor);
}

// A pesticide with an unknown unit counts as factor 1; a seed accepts only g, db, kg and t; a
// fertiliser takes whatever res::UnitFactor gives.
std::optional<double> DoseUnitFactor(res::MaterialKind kind, const std::string& unit) {
    switch (kind) {
    case res::MaterialKind::Pesticide:
        return res::UnitFactor(unit).value_or(1);
    case res::MaterialKind::Seed:
        if (!OneOf(unit, {"g", "db", "kg", "t"}))
            return std::nullopt;
        return res::UnitFactor(unit);
    case res::MaterialKind::Fertiliser:
        break;
    }
    return res::UnitFactor(unit);
}

// Seed stock in kg or t is scaled by that unit's factor and any other seed unit by 1; a
// fertiliser's stock unit must be one of the six listed, or there is no factor.
std::optional<double> MaterialFactor(res::MaterialKind kind, const std::string& unit) {
    switch (kind) {
    case res::MaterialKind::Pesticide:
        return res::UnitFactor(unit).value_or(1);
    case res::MaterialKind::Seed:
        return OneOf(unit, {"kg", "t"}) ? *res::UnitFactor(unit) : 1.0;
    case res::MaterialKind::Fertiliser:
        break;
    }
    if (!OneOf(unit, {"g", "ml", "kg", "l", "t", "m3"}))
        return std::nullopt;
    return res::UnitFactor(unit);
}

double NeededBase(const MaterialUse& use, double operationArea) {
    return BaseUnits(use.dose, DoseUnitFactor(use.kind, use.doseUnit).value_or(1), operationArea);
}

// Undated rows of the material are withdrawals not yet given a day. Their Menny is negative as
// written, so adding them lowers the shown stock before it is scaled to base units.
double AvailableBase(db::Session& session, const MaterialUse& use, double shownStock,
                     bool planned) {
    const double factor = MaterialFactor(use.kind, use.materialUnit).value_or(1);
    db::TTable pending(session, "Pending");
    pending.SetTableName(TablesFor(planned).stock);
    pending.SetFilter("Datum = NULL AND Anyagkod = " + db::quoteFilterText(use.materialCode));
    pending.SetFiltered(true);
    pending.Open();
    double booked = 0;
    for (pending.First(); !pending.Eof(); pending.Next())
        booked += pending.FieldByName("Menny").AsFloat();
    return (res::ShownStock(shownStock) + booked) * factor;
}

// With a total, the total is spread over the fields in proportion to field area over
// operationArea; without one, each field withdraws the dose over its own area. The result is in
// the same order as fields.
std::vector<double> FieldWithdrawals(const MaterialUse& use, const std::vector<UseField>& fields,
                                     double operationArea) {
    const double materialFactor = MaterialFactor(use.kind, use.materialUnit).value_or(1);
    const double doseFactor = DoseUnitFactor(use.kind, use.doseUnit).value_or(1);
    std::vector<double> withdrawals;
    for (const UseField& field : fields)
        withdrawals.push_back(use.total ? Withdrawal(use.total->amount, use.total->unitFactor,
                                                     field.area, materialFactor,
                                                     WithdrawalCut::Thousandth, operationArea)
                                        : Withdrawal(use.dose, doseFactor, field.area,
                                                     materialFactor, WithdrawalCut::Thousandth));
    return withdrawals;
}

std::string NextUseCode(db::Session& session, bool planned) {
    return reg::NextSequentialCode(session, {{TablesFor(planned).uses, "Felhkod"}});
}

std::vector<std::string> PostMaterialUse(db::Session& session, const MaterialUse& use,
                                         const std::vector<UseField>& fields, double operationArea,
                                         bool stockKeeping, bool planned) {
    const OperationTables& tables = TablesFor(planned);
    // Every value is computed before the transaction opens, so no failure in the arithmetic can
    // leave it half written.
    const double materialFactor = MaterialFactor(use.kind, use.materialUnit).value_or(1);
    const double needed = NeededBase(use, operationArea);
    const std::vector<double> withdrawals = FieldWithdrawals(use, fields, operationArea);

    db::SessionTransaction transaction(session);
    db::TTable uses(session, "Uses");
    uses.SetTableName(tables.uses);
    uses.Open();
    db::TTable stock(session, "Stock");
    stock.SetTableName(tables.stock);
    if (stockKeeping)
        stock.Open();

    // Codes follow on from the next free Felhkod, one per field, in field order; the same codes
    // key the stock rows and are returned.
    std::vector<std::string> codes;
    std::int64_t code = sys::parseInt(NextUseCode(session, planned));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string text = sys::intToText(code++);
        codes.push_back(text);
        // Fogya is the whole operation's need in the material's unit, so every field row gets the
        // same value; fertiliser rows get none.
        const std::optional<double> fogya = use.kind == res::MaterialKind::Fertiliser
                                                ? std::nullopt
                                                : std::optional<double>(needed / materialFactor);
        AppendUseRow(uses, use, text, fields[i].parckod, fogya);
        if (stockKeeping)
            AppendWithdrawal(stock, use.materialCode, text, withdrawals[i], std::nullopt);
    }
    uses.FlushBuffers();
    if (stockKeeping)
        stock.FlushBuffers();
    transaction.Commit();
    return codes;
}

void DescribeByMaster(db::Session& session, MaterialUse& use) {
    db::TTable master(session, "Master");
    OpenFiltered(master, "Tapanyagok", db::filterEquals("Kod", use.materialCode));
    if (master.IsEmpty())
        return;
    auto flag = [&](const char* name) { return master.FieldByName(name).AsBoolean(); };
    // In the order "Hatóanyag mód." reads them.
    use.szervestr = !flag("Mutr") && flag("Szervestr");
    use.higtr = use.szervestr && flag("Higtr");
    use.egyebtr = !flag("Mutr") && !use.szervestr && flag("Egyebtr");
    use.mutr = !use.szervestr && !use.egyebtr;
    auto percent = [&](const char* name) {
        return sys::floatToText(master.FieldByName(name).AsFloat());
    };
    // The master keeps phosphorus in Kal and potassium in Fos.
    use.felelos = NutrientPercentText(percent("Nit"), percent("Kal"), percent("Fos"));
}

// Texts "10", "5" and "8" give "X10;5;8;".
std::string NutrientPercentText(const std::string& n, const std::string& p, const std::string& k) {
    return "X" + n + ";" + p + ";" + k + ";";
}

} // namespace ops
