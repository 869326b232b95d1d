#include "stock.h"

#include "platform/db/record_codec.h"
#include "platform/db/table.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/application.h"
#include "register/codes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <unordered_map>

namespace res {

namespace {

// Binary fractions leave a decimal quantity a few units of the last place off (1.1 *
// 1000 is 1100.0000000000002): rounding rules that cut or raise to a whole step treat a
// value this close to the step as on it.
constexpr double kTolerance = 1e-9;

double Slack(double value) {
    return kTolerance * std::max(1.0, std::fabs(value));
}

const std::vector<MaterialKindInfo>& Kinds() {
    static const std::vector<MaterialKindInfo> kinds = {
        {MaterialKind::Fertiliser,
         "Termésnövelő",
         "Tapanyagok",
         "Kod",
         100000,
         "000000",
         {"g", "kg", "t", "ml", "l", "m3"}},
        {MaterialKind::Pesticide,
         "Növényvédő",
         "Novenyvedok",
         "Kod",
         200000,
         "000001",
         {"g", "kg", "t", "ml", "l", "m3", "db"}},
        {MaterialKind::Seed,
         "Vetőmag",
         "Vetomagok",
         "Magkod",
         300000,
         "000002",
         {"g", "kg", "t", "db"}},
    };
    return kinds;
}

} // namespace

const MaterialKindInfo& KindInfo(MaterialKind kind) {
    return Kinds()[static_cast<std::size_t>(kind)];
}

const std::vector<MaterialKind>& MaterialKinds() {
    static const std::vector<MaterialKind> kinds = {MaterialKind::Fertiliser,
                                                    MaterialKind::Pesticide, MaterialKind::Seed};
    return kinds;
}

std::optional<MaterialKind> KindOfCode(std::string_view code) {
    std::optional<std::int32_t> number = sys::tryParseInt(sys::trim(code));
    if (!number || *number < 100000 || *number >= 400000)
        return std::nullopt;
    return static_cast<MaterialKind>(*number / 100000 - 1);
}

std::optional<double> UnitFactor(std::string_view unit) {
    if (unit.empty() || unit == "g" || unit == "ml" || unit == "db")
        return 1.0;
    if (unit == "kg" || unit == "l")
        return 1000.0;
    if (unit == "t" || unit == "m3")
        return 1000000.0;
    return std::nullopt;
}

std::optional<double> EntryUnitFactor(MaterialKind kind, std::string_view unit) {
    const std::vector<std::string>& units = KindInfo(kind).entryUnits;
    if (std::find(units.begin(), units.end(), unit) == units.end())
        return std::nullopt;
    return UnitFactor(unit);
}

std::optional<double> MaterialUnitFactor(MaterialKind kind, std::string_view unit) {
    return unit.empty() ? 1.0 : EntryUnitFactor(kind, unit);
}

double ShownStock(double stock) {
    double thousandths = stock * 1000;
    return std::floor(thousandths + Slack(thousandths)) * 0.001;
}

db::Domain MovementQuantity(std::string label) {
    return db::signedQuantity(std::move(label), 1e9);
}

double BookedQuantity(double baseQuantity, double materialFactor) {
    return std::ceil(baseQuantity - Slack(baseQuantity)) / materialFactor;
}

bool MovementAllowed(double baseQuantity, double baseStock) {
    double after = baseQuantity + baseStock;
    return after >= -Slack(std::max(std::fabs(baseQuantity), std::fabs(baseStock)));
}

namespace {

// The ledger's three columns as stored bytes of its raw records: what the scans below
// compare without decoding a row.
struct LedgerColumns {
    explicit LedgerColumns(const db::TableFile& file)
        : codec(file.codec()), code(file.fieldIndex("Anyagkod")), date(file.fieldIndex("Datum")),
          quantity(file.fieldIndex("Menny")) {}
    std::span<const std::uint8_t> bytes(std::span<const std::uint8_t> raw, int field) const {
        const std::size_t at = static_cast<std::size_t>(codec.offset(field));
        return raw.subspan(at, static_cast<std::size_t>(codec.fields()[field].size));
    }
    // A material code as the ledger stores it.
    std::vector<std::uint8_t> storedCode(const std::string& materialCode) const {
        std::vector<std::uint8_t> probe(static_cast<std::size_t>(codec.recordSize()), 0);
        codec.encode(db::Value(materialCode), code, probe);
        const auto stored = bytes(probe, code);
        return {stored.begin(), stored.end()};
    }
    double quantityOf(std::span<const std::uint8_t> raw) const {
        const db::Value value = codec.decode(raw, quantity);
        const auto* number = std::get_if<double>(&value);
        return number ? *number : 0.0;
    }
    const db::RecordCodec& codec;
    const int code, date, quantity;
};

// Visits the ledger rows dated `day` or earlier (a NULL date is none) of one material, or
// of every material when `materialCode` is null: the code and the day are compared as
// stored bytes (texts padded with zeros, dates big-endian with the sign flipped, so that
// bytes compare in value order; NULL is all zeros), and only the visited rows' quantity
// is decoded. The rows of one material are read through a secondary index whose first
// field is the material code when the ledger has one (the program's own ledger has
// none), otherwise by a scan of raw records, which keeps a look-up over 100 000 rows to
// a few milliseconds. Either way the rows come in key order, so sums come out the same.
void ScanLedger(db::Session& session, std::string_view ledger, const std::string* materialCode,
                sys::DateTime day,
                const std::function<void(std::span<const std::uint8_t> code, double)>& visit,
                bool countPending = false) {
    std::shared_ptr<db::SharedTable> table = session.open(ledger);
    const db::TableFile& file = table->file();
    const LedgerColumns columns(file);
    std::vector<std::uint8_t> probe(static_cast<std::size_t>(columns.codec.recordSize()), 0);
    if (materialCode)
        columns.codec.encode(db::Value(*materialCode), columns.code, probe);
    columns.codec.encode(db::Date{sys::dateTimeToParadoxDays(sys::datePart(day))}, columns.date,
                         probe);
    const auto code = columns.bytes(probe, columns.code);
    const auto last = columns.bytes(probe, columns.date);
    const auto visitRow = [&](std::span<const std::uint8_t> raw) {
        const auto rowCode = columns.bytes(raw, columns.code);
        if (materialCode && !std::ranges::equal(rowCode, code))
            return true;
        const auto date = columns.bytes(raw, columns.date);
        const bool pending = std::ranges::all_of(date, [](std::uint8_t b) { return b == 0; });
        if (pending ? !countPending : std::ranges::lexicographical_compare(last, date))
            return true;
        visit(rowCode, columns.quantityOf(raw));
        return true;
    };
    if (materialCode)
        for (const auto& index : table->indexes())
            if (index->fieldNumbers().front() == columns.code) {
                index->visitEqual(probe, 1, visitRow);
                return;
            }
    file.scan([&](db::RecordPos, std::span<const std::uint8_t> raw) { return visitRow(raw); });
}

} // namespace

double StockOnDate(db::Session& session, std::string_view materialCode, sys::DateTime day,
                   std::string_view ledger, std::optional<sys::DateTime> pendingOn) {
    const std::string code(materialCode);
    double stock = 0;
    ScanLedger(
        session, ledger, &code, day,
        [&](std::span<const std::uint8_t>, double quantity) { stock += quantity; },
        pendingOn && sys::datePart(*pendingOn) <= sys::datePart(day));
    return stock;
}

namespace {

// One day's movement of a material from its first change on: what the ledger holds and
// what the changes add.
struct DayMovement {
    std::int32_t day = 0;
    double ledger = 0;
    double change = 0;
};

struct MaterialLedger {
    std::int32_t from = std::numeric_limits<std::int32_t>::max(); // the first change's day
    double before = 0; // the stock of the day before `from`
    std::vector<DayMovement> movements;
};

std::int32_t DayNumber(sys::DateTime day) {
    return sys::dateTimeToParadoxDays(sys::datePart(day));
}

// Reads every dated row of the materials (and the pending ones, as dated `pendingDay`,
// when given) in one scan of the ledger: those before a material's first change into its
// opening stock, the later ones into its movements.
void ReadMaterialLedgers(db::Session& session, std::map<std::string, MaterialLedger>& materials,
                         std::optional<std::int32_t> pendingDay) {
    std::shared_ptr<db::SharedTable> table = session.open("Raktarmozgas");
    const db::TableFile& file = table->file();
    const LedgerColumns columns(file);
    std::vector<std::pair<std::vector<std::uint8_t>, MaterialLedger*>> codes;
    for (auto& [code, material] : materials)
        codes.emplace_back(columns.storedCode(code), &material);
    file.scan([&](db::RecordPos, std::span<const std::uint8_t> raw) {
        const auto rowCode = columns.bytes(raw, columns.code);
        const auto it = std::ranges::find_if(
            codes, [&](const auto& code) { return std::ranges::equal(code.first, rowCode); });
        if (it == codes.end())
            return true;
        const db::Value date = columns.codec.decode(raw, columns.date);
        const auto* dated = std::get_if<db::Date>(&date);
        if (!dated && !pendingDay)
            return true;
        const std::int32_t day = dated ? dated->days : *pendingDay;
        const double menny = columns.quantityOf(raw);
        MaterialLedger& material = *it->second;
        if (day < material.from)
            material.before += menny;
        else
            material.movements.push_back({day, menny, 0});
        return true;
    });
}

// The first day of one material's ledger that the changes leave below zero while
// lowering it; the stock of that day.
std::optional<std::pair<std::int32_t, double>> FirstDayBelowZero(MaterialLedger& material,
                                                                 bool written) {
    std::ranges::stable_sort(material.movements, {}, &DayMovement::day);
    double stock = material.before;
    double lowered = 0;
    const auto& movements = material.movements;
    for (std::size_t i = 0; i < movements.size();) {
        const std::int32_t day = movements[i].day;
        for (; i < movements.size() && movements[i].day == day; ++i) {
            stock += movements[i].ledger + (written ? 0 : movements[i].change);
            lowered += movements[i].change;
        }
        if (lowered < 0 && !MovementAllowed(lowered, stock - lowered))
            return std::pair(day, stock);
    }
    return std::nullopt;
}

} // namespace

std::optional<StockShortfall> FirstShortfall(db::Session& session,
                                             const std::vector<LedgerChange>& changes, bool written,
                                             std::optional<sys::DateTime> pendingOn) {
    std::map<std::string, MaterialLedger> materials;
    for (const LedgerChange& change : changes) {
        if (change.quantity == 0 || change.materialCode.empty())
            continue;
        MaterialLedger& material = materials[change.materialCode];
        const std::int32_t day = DayNumber(change.day);
        material.from = std::min(material.from, day);
        material.movements.push_back({day, 0, change.quantity});
    }
    if (materials.empty())
        return std::nullopt;
    ReadMaterialLedgers(session, materials,
                        pendingOn ? std::optional(DayNumber(*pendingOn)) : std::nullopt);
    std::optional<StockShortfall> first;
    for (auto& [code, material] : materials) {
        const auto below = FirstDayBelowZero(material, written);
        const sys::DateTime day = below ? sys::paradoxDaysToDateTime(below->first) : 0;
        if (below && (!first || day < first->day))
            first = StockShortfall{code, day, -below->second};
    }
    return first;
}

std::string ShortfallText(db::Session& session, const StockShortfall& shortfall) {
    std::string name = shortfall.materialCode;
    std::string unit;
    if (const auto kind = KindOfCode(shortfall.materialCode)) {
        const MaterialKindInfo& info = KindInfo(*kind);
        db::TTable master(session, "Master");
        master.SetTableName(info.masterTable);
        master.Open();
        if (master.Locate(info.codeField, {db::Value(shortfall.materialCode)})) {
            name = master.FieldByName("Nev").AsString();
            unit = master.FieldByName("Mert").AsString();
        }
    }
    const double missing = -ShownStock(-shortfall.missing);
    return "Nincs ekkora mennyiség készleten! Túl sok kiadás!\n" + name + " készlete " +
           sys::dateToText(shortfall.day) +
           " napon nulla alá csökkenne (hiány: " + sys::floatToText(missing) +
           (unit.empty() ? "" : " " + unit) + ").";
}

bool RefuseShortfall(db::Session& session, const std::optional<StockShortfall>& shortfall) {
    if (shortfall)
        ui::Application->MessageBox(ShortfallText(session, *shortfall), "Sok kiadás", ui::MB_OK);
    return shortfall.has_value();
}

std::map<std::string, double> StocksOnDate(db::Session& session, sys::DateTime day,
                                           std::string_view ledger) {
    // Keyed by the code's stored bytes (six of them: no allocation per row), decoded once
    // per material afterwards.
    std::unordered_map<std::string, double> byBytes;
    ScanLedger(session, ledger, nullptr, day, [&](std::span<const std::uint8_t> code, double q) {
        byBytes[std::string(code.begin(), code.end())] += q;
    });
    std::shared_ptr<db::SharedTable> table = session.open(ledger);
    const db::RecordCodec& codec = table->file().codec();
    const int codeField = table->file().fieldIndex("Anyagkod");
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(codec.recordSize()), 0);
    std::map<std::string, double> stocks;
    for (const auto& [bytes, stock] : byBytes) {
        std::copy(bytes.begin(), bytes.end(), raw.begin() + codec.offset(codeField));
        const db::Value code = codec.decode(raw, codeField);
        const auto* text = std::get_if<std::string>(&code);
        if (text) // the date marker has no code
            stocks[*text] += stock;
    }
    return stocks;
}

void WriteDateMarker(db::Session& session, sys::DateTime day, std::string_view ledger) {
    db::TTable table(session, "DateMarker");
    table.SetTableName(std::string(ledger));
    table.SetFilter("Anyagkod = ''");
    table.SetFiltered(true);
    db::SessionTransaction transaction(session);
    table.Open();
    // The day's marker, alone, stays as it is: a form opened again writes nothing.
    if (table.RecordCount() == 1 && !table.FieldByName("Datum").IsNull() &&
        table.FieldByName("Datum").AsDateTime() == sys::datePart(day))
        return;
    while (!table.IsEmpty())
        table.Delete();
    table.SetFiltered(false);
    table.Append();
    table.FieldByName("Datum").SetAsDateTime(sys::datePart(day));
    table.Post();
    transaction.Commit();
    table.Close();
}

void BookMovement(db::Session& session, std::string_view materialCode, sys::DateTime day,
                  double quantity) {
    db::TTable table(session, "Movement");
    table.SetTableName("Raktarmozgas");
    table.Open();
    table.Append();
    table.FieldByName("Anyagkod").SetAsString(materialCode);
    table.FieldByName("Datum").SetAsDateTime(sys::datePart(day));
    table.FieldByName("Menny").SetAsFloat(quantity);
    table.Post();
    table.Close();
}

std::string NextMaterialCode(db::Session& session, MaterialKind kind) {
    const MaterialKindInfo& info = KindInfo(kind);
    return reg::NextSequentialCode(session, {{info.masterTable, info.codeField}}, info.firstCode);
}

} // namespace res
