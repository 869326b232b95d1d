#include "copy_operation.h"

#include "operation_change.h"
#include "operation_records.h"
#include "platform/db/filter.h"
#include "platform/db/row_copy.h"
#include "platform/db/table.h"
#include "recorded_uses.h"
#include "register/cascade_deletes.h"
#include "register/codes.h"

#include <algorithm>
#include <vector>

namespace ops {

namespace {

struct SourceTables {
    const char* operations;
    const char* uses;
    const char* stock;
    const char* irrigation;
    const char* workers;
};

const SourceTables& SourceOf(bool planned) {
    static const SourceTables performed{"ElvMuv", "felhanyag", "Raktarmozgas", "Ontozes",
                                        "Munkavegz"};
    static const SourceTables plannedTwins{"Tervelvmuv", "Tervfanyag", "Tervrmozgas", "Tervontozes",
                                           "Tervmunkas"};
    return planned ? plannedTwins : performed;
}

// Appends one target row per source row that the filter shows: every field but the
// `except` ones copied, and those that `fill` sets.
template <class Fill>
void CopyRows(db::Session& session, const std::string& from, const std::string& to,
              const std::string& filter, std::initializer_list<std::string_view> except,
              Fill fill) {
    db::TTable source(session, "Source");
    OpenFiltered(source, from, filter);
    if (source.IsEmpty())
        return;
    db::TTable target(session, "Target");
    target.SetTableName(to);
    target.Open();
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        db::CopyRowFields(source, target, except);
        fill(source, target);
        target.Post();
    }
    target.FlushBuffers();
}

std::string NextMuvkod(db::Session& session) {
    return reg::NextSequentialCode(session, {{"ElvMuv", "Muvkod"}});
}

// The area a copy of an operation of `sourceArea` m² takes on the field: the field's own
// when the field is smaller (an operation covers at most its field); none when the
// source's area fits.
std::optional<long long> AreaOnField(db::Session& session, long long sourceArea,
                                     const std::string& parckod) {
    const std::optional<double> field = FieldArea(session, parckod);
    if (!field || static_cast<double>(sourceArea) <= *field)
        return std::nullopt;
    return static_cast<long long>(*field);
}

// The withdrawal of the use in the current row of `use` over `area` m², at its dose per
// hectare, as an area change books it; none when its material is gone from its master.
std::optional<double> LoweredWithdrawal(db::Session& session, db::TTable& use, long long area) {
    const auto unit = MaterialMasterUnit(session, use.FieldByName("Anyagkod").AsString());
    if (!unit)
        return std::nullopt;
    return RecordedWithdrawal(use.FieldByName("Menny").AsFloat(),
                              use.FieldByName("Mert").AsString(), static_cast<double>(area), *unit);
}

// The stock movement of one use: the first ledger row booked by the source use; its
// quantity `withdrawal` when the copy's area is not the source's.
void CopyStockMovement(db::Session& session, const SourceTables& tables,
                       const std::string& sourceFelhkod, const std::string& newFelhkod,
                       std::optional<double> withdrawal, std::vector<res::LedgerChange>& booked) {
    db::TTable source(session, "Source");
    OpenFiltered(source, tables.stock, db::filterEquals("Felhanykod", sourceFelhkod));
    if (source.IsEmpty())
        return;
    source.First();
    db::TTable target(session, "Target");
    target.SetTableName("Raktarmozgas");
    target.Open();
    target.Append();
    db::CopyRowFields(source, target, {"Felhanykod"});
    target.FieldByName("Felhanykod").SetAsString(newFelhkod);
    if (withdrawal)
        target.FieldByName("Menny").SetAsFloat(*withdrawal);
    if (!target.FieldByName("Datum").IsNull())
        booked.push_back({target.FieldByName("Anyagkod").AsString(),
                          target.FieldByName("Datum").AsDateTime(),
                          target.FieldByName("Menny").AsFloat()});
    target.Post();
    target.FlushBuffers();
}

// The material uses of the source operation, in Felhkod order, under consecutive new
// codes, each describing its material as the source does; each use's stock movement is
// copied when stock keeping is on, booked for `loweredArea` when the copy takes one.
void CopyMaterialUses(db::Session& session, const SourceTables& tables,
                      const std::string& sourceMuvkod, const std::string& newMuvkod,
                      const std::string& targetParckod, bool stockKeeping,
                      std::optional<long long> loweredArea,
                      std::vector<res::LedgerChange>& booked) {
    db::TTable source(session, "Source");
    source.SetIndexFieldNames("Felhkod");
    OpenFiltered(source, tables.uses, db::filterEquals("Muvkod", sourceMuvkod));
    if (source.IsEmpty())
        return;
    long long next = std::stoll(reg::NextSequentialCode(session, {{"felhanyag", "Felhkod"}}));
    db::TTable target(session, "Target");
    target.SetTableName("felhanyag");
    target.Open();
    // The rows are read first: a copy onto the performed table must not meet its own rows.
    std::vector<db::TBookmark> rows;
    for (source.First(); !source.Eof(); source.Next())
        rows.push_back(source.GetBookmark());
    for (const db::TBookmark& row : rows) {
        source.GotoBookmark(row);
        const std::string newFelhkod = std::to_string(next++);
        if (stockKeeping)
            CopyStockMovement(session, tables, source.FieldByName("Felhkod").AsString(), newFelhkod,
                              loweredArea ? LoweredWithdrawal(session, source, *loweredArea)
                                          : std::nullopt,
                              booked);
        target.Append();
        db::CopyRowFields(source, target, {"Felhkod", "Muvkod", "Tablakod"});
        target.FieldByName("Felhkod").SetAsString(newFelhkod);
        target.FieldByName("Muvkod").SetAsString(newMuvkod);
        target.FieldByName("Tablakod").SetAsString(targetParckod);
        target.Post();
    }
    target.FlushBuffers();
}

// The copy of one operation (CopyOperation) inside the caller's transaction, its
// withdrawals added to `booked`, not yet tested against the stock.
std::string CopyOne(db::Session& session, bool planned, const std::string& muvkod,
                    const std::string& targetParckod, bool stockKeeping,
                    std::vector<LoweredCopy>* lowered, std::vector<res::LedgerChange>& booked) {
    if (muvkod.empty() || targetParckod.empty())
        return {};
    const SourceTables& tables = SourceOf(planned);
    db::TTable source(session, "Source");
    OpenFiltered(source, tables.operations, db::filterEquals("Muvkod", muvkod));
    if (source.IsEmpty())
        return {};
    source.First();
    const long long sourceArea = source.FieldByName("Ter").AsInteger();
    const std::optional<long long> loweredArea = AreaOnField(session, sourceArea, targetParckod);

    db::SessionTransaction transaction(session);
    const std::string newMuvkod = NextMuvkod(session);
    {
        db::TTable target(session, "Target");
        target.SetTableName("ElvMuv");
        target.Open();
        target.Append();
        db::CopyRowFields(source, target, {"Muvkod", "Tablakod"});
        target.FieldByName("Muvkod").SetAsString(newMuvkod);
        target.FieldByName("Tablakod").SetAsString(targetParckod);
        if (loweredArea) {
            // The normal hectares follow the area at the type's factor.
            target.FieldByName("Ter").SetAsInteger(*loweredArea);
            if (!source.FieldByName("Nha").IsNull())
                target.FieldByName("Nha").SetAsFloat(source.FieldByName("Nha").AsFloat() *
                                                     static_cast<double>(*loweredArea) /
                                                     static_cast<double>(sourceArea));
        }
        target.Post();
        target.FlushBuffers();
    }
    const std::string byCode = db::filterEquals("Muvkod", muvkod);
    CopyRows(session, tables.irrigation, "Ontozes", byCode, {"Muvkod", "Parckod"},
             [&](db::TTable&, db::TTable& row) {
                 row.FieldByName("Muvkod").SetAsString(newMuvkod);
                 row.FieldByName("Parckod").SetAsString(targetParckod);
             });
    CopyRows(
        session, tables.workers, "Munkavegz", byCode, {"Muvkod"},
        [&](db::TTable&, db::TTable& row) { row.FieldByName("Muvkod").SetAsString(newMuvkod); });
    CopyMaterialUses(session, tables, muvkod, newMuvkod, targetParckod, stockKeeping, loweredArea,
                     booked);
    transaction.Commit();
    if (loweredArea && lowered)
        lowered->push_back({newMuvkod, sourceArea, *loweredArea});
    return newMuvkod;
}

// Whether the withdrawals the copies booked (written in the open transaction) keep every
// day's stock; the shortfall goes to `shortfall` when asked for.
bool StockKept(db::Session& session, const std::vector<res::LedgerChange>& booked,
               std::optional<res::StockShortfall>* shortfall) {
    auto first = res::FirstShortfall(session, booked, true);
    if (shortfall)
        *shortfall = first;
    return !first;
}

} // namespace

std::string CopyOperation(db::Session& session, bool planned, const std::string& muvkod,
                          const std::string& targetParckod, bool stockKeeping,
                          std::vector<LoweredCopy>* lowered,
                          std::optional<res::StockShortfall>* shortfall) {
    std::vector<LoweredCopy> copied;
    std::vector<res::LedgerChange> booked;
    db::SessionTransaction transaction(session);
    std::string newMuvkod =
        CopyOne(session, planned, muvkod, targetParckod, stockKeeping, &copied, booked);
    if (!StockKept(session, booked, shortfall))
        return {};
    transaction.Commit();
    if (lowered)
        lowered->insert(lowered->end(), copied.begin(), copied.end());
    return newMuvkod;
}

int CopyAllOperations(db::Session& session, const std::string& sourceParckod,
                      const std::string& targetParckod, bool stockKeeping,
                      std::vector<LoweredCopy>* lowered,
                      std::optional<res::StockShortfall>* shortfall) {
    if (sourceParckod.empty() || targetParckod.empty())
        return 0;
    // The codes are taken before the first copy, so copies onto the same field stay out.
    std::vector<std::string> codes;
    {
        db::TTable operations(session, "Operations");
        OpenFiltered(operations, "ElvMuv", db::filterEquals("Tablakod", sourceParckod));
        for (operations.First(); !operations.Eof(); operations.Next())
            codes.push_back(operations.FieldByName("Muvkod").AsString());
    }
    auto number = [](const std::string& code) {
        try {
            return std::stoll(code);
        } catch (const std::exception&) {
            return 0LL;
        }
    };
    std::stable_sort(codes.begin(), codes.end(), [&](const std::string& a, const std::string& b) {
        return number(a) < number(b);
    });
    std::vector<LoweredCopy> taken;
    std::vector<res::LedgerChange> booked;
    db::SessionTransaction transaction(session);
    int copied = 0;
    for (const std::string& code : codes)
        if (!CopyOne(session, false, code, targetParckod, stockKeeping, &taken, booked).empty())
            ++copied;
    if (!StockKept(session, booked, shortfall))
        return 0;
    transaction.Commit();
    if (lowered)
        lowered->insert(lowered->end(), taken.begin(), taken.end());
    return copied;
}

std::string RealisePlannedOperation(db::Session& session, const std::string& muvkod,
                                    bool stockKeeping, std::vector<LoweredCopy>* lowered,
                                    std::optional<res::StockShortfall>* shortfall) {
    if (muvkod.empty())
        return {};
    std::string field;
    {
        db::TTable plan(session, "Plan");
        OpenFiltered(plan, "Tervelvmuv", db::filterEquals("Muvkod", muvkod));
        if (plan.IsEmpty())
            return {};
        plan.First();
        field = plan.FieldByName("Tablakod").AsString();
    }
    std::vector<LoweredCopy> taken;
    std::vector<res::LedgerChange> booked;
    db::SessionTransaction transaction(session);
    std::string newMuvkod = CopyOne(session, true, muvkod, field, stockKeeping, &taken, booked);
    if (newMuvkod.empty() || !StockKept(session, booked, shortfall))
        return {};
    reg::DeleteOperationRows(session, muvkod, true);
    transaction.Commit();
    if (lowered)
        lowered->insert(lowered->end(), taken.begin(), taken.end());
    return newMuvkod;
}

} // namespace ops
