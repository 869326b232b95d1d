/*
 * Saves the edit of one recorded operation and carries the change over to the rows that hang on
 * it. SaveOperationChange finds the operation row by its code in the performed table and reads the
 * stored field, date and area before rewriting the row. It then updates the irrigation row, the
 * observation link, the field of the material uses and the date of their withdrawals, and last the
 * area-driven withdrawals, all inside one transaction. Optional values are written by setting the
 * field when a value is given and clearing it otherwise.
 */
#include "operation_change.h"

#include "core/area_rules.h"
#include "platform/db/exact_filter.h"
#include "platform/db/filter.h"
#include "platform/db/table.h"
#include "platform/ui/form_helpers.h"

#include <set>

namespace ops {

// Passes the field's code and the performed operation table to core::RoomFor and returns its
// result as it stands.
std::optional<double> FieldArea(db::Session& session, const std::string& parckod) {
    return core::RoomFor(session, "ElvMuv", parckod);
}

namespace {

// With no value the field is cleared rather than left alone, so a value removed in the dialog does
// not survive in the stored row.
template <class T, class Set>
void SetOrClear(db::TField& field, const std::optional<T>& value, Set set) {
    if (value)
        set(field, *value);
    else
        field.Clear();
}

void SetNumber(db::TField& field, const std::optional<double>& value) {
    SetOrClear(field, value, [](db::TField& f, double v) { f.SetAsFloat(v); });
}

void SetDate(db::TField& field, const std::optional<sys::DateTime>& value) {
    SetOrClear(field, value, [](db::TField& f, sys::DateTime v) { f.SetAsDateTime(v); });
}

// A picked type records only its own kind of extra value: what the former type recorded
// (a depth, a yield, a by-product) goes, or a ploughing would keep a harvest's yield on the
// diary sheets and in the field's yield, and a harvest a ploughing's depth.
void ClearValuesOfOtherKinds(db::TTable& row, int extraKind) {
    if (extraKind != 1)
        row.FieldByName("Szantm").Clear();
    if (extraKind != 2 && extraKind != 3)
        row.FieldByName("Hozam").Clear();
    if (extraKind != 2)
        row.FieldByName("Mellek").Clear();
}

// Steps 3, 4 and 6 to 8 of the save: the operation row's own fields. The normal hectares
// are computed afresh only for a new area or a picked type; otherwise they stay as stored,
// however they were computed when the operation was recorded.
void WriteOperationFields(db::TTable& row, const OperationChange& change, bool newHectares) {
    // The name and type code change only when a new type was picked; otherwise the stored ones
    // stay.
    if (change.newType) {
        row.FieldByName("Muvnev").SetAsString(change.newType->muv);
        row.FieldByName("Muvid").SetAsString(change.newType->kod);
    }
    row.FieldByName("Tablakod").SetAsString(change.field);
    row.FieldByName("Irany").SetAsString(change.direction);
    row.FieldByName("Datum").SetAsDateTime(change.date);
    SetDate(row.FieldByName("Muvveg"), change.endDate);
    SetNumber(row.FieldByName("Gepora"), change.machineHours);
    SetNumber(row.FieldByName("Keziora"), change.manualHours);
    row.FieldByName("Erogepkod").SetAsString(change.tractor);
    row.FieldByName("Munkagepkod").SetAsString(change.implement);
    SetOrClear(row.FieldByName("Sorsz"), change.serial,
               [](db::TField& f, int v) { f.SetAsInteger(v); });
    row.FieldByName("Tajkotmegnev").SetAsString(change.notifiedName);
    row.FieldByName("Megjegyzes").SetAsString(change.remark);
    ui::WriteCheck(row.FieldByName("Bejelkot"), change.notifiable);
    SetDate(row.FieldByName("Bejelido"), change.notifiedOn);
    // An irrigation sets Evj to 1 and writes its water-source id, or 0 when none is given. Without
    // irrigation only Evj is cleared.
    if (change.irrigation) {
        row.FieldByName("Evj").SetAsInteger(1);
        row.FieldByName("Vizkivid").SetAsInteger(change.irrigation->vizkivid.value_or(0));
    } else {
        row.FieldByName("Evj").Clear();
    }
    // Nha needs both a reason to recompute and a factor; without a factor the stored value stays
    // even when the area changed. Example: 12 000 m² at factor 1.5 gives 1.8.
    if (newHectares && change.factor)
        row.FieldByName("Nha").SetAsFloat(
            NormalHectares(static_cast<double>(change.area), *change.factor));
    row.FieldByName("Ter").SetAsInteger(change.area);
    // Other kinds' values are cleared only for a picked type; under the same type the switch below
    // simply overwrites the type's own value.
    if (change.newType)
        ClearValuesOfOtherKinds(row, change.extraKind);
    switch (change.extraKind) {
    case 1:
        row.FieldByName("Szantm").SetAsString(change.depth);
        break;
    case 2:
        row.FieldByName("Mellek").SetAsString(change.byProduct);
        // A kind-2 type writes its by-product and then, by falling through, the yield that kind 3
        // also writes.
        [[fallthrough]];
    case 3:
        SetNumber(row.FieldByName("Hozam"), change.yield);
        break;
    default:
        break;
    }
}

// Step 5: the irrigation row follows the operation, or goes when it is no irrigation.
void WriteIrrigation(db::Session& session, const OperationChange& change) {
    db::TTable rows(session, "Irrigation");
    OpenFiltered(rows, TablesFor(false).irrigation, db::filterEquals("Muvkod", change.muvkod));
    if (!change.irrigation) {
        // Each Delete removes the current row, and the loop runs until the filter shows none.
        while (!rows.IsEmpty())
            rows.Delete();
        return;
    }
    // The row the filter shows is edited in place; a missing one is appended.
    if (rows.IsEmpty())
        rows.Append();
    else
        rows.Edit();
    FillIrrigationRow(rows, *change.irrigation, change.muvkod, change.field);
    rows.Post();
}

// Step 10: the chosen observation replaces the operation's link.
void WriteObservationLink(db::Session& session, const std::string& muvkod, int observation) {
    db::TTable links(session, "Links");
    OpenFiltered(links, TablesFor(false).observationLinks, db::filterEquals("Muvid", muvkod));
    // Every link of the operation is removed first, so after this step the operation links only to
    // `observation`.
    while (!links.IsEmpty())
        links.Delete();
    links.Append();
    links.FieldByName("Muvid").SetAsString(muvkod);
    links.FieldByName("Megfid").SetAsInteger(observation);
    links.Post();
}

} // namespace

void MoveMaterialUses(db::Session& session, const std::string& muvkod, const std::string& parckod) {
    // An empty code is skipped because the filter would then select the pending uses (empty
    // Muvkod) of an entry in progress.
    if (muvkod.empty())
        return;
    db::TTable uses(session, "Uses");
    OpenFiltered(uses, TablesFor(false).uses, db::filterEquals("Muvkod", muvkod));
    // Changing Tablakod keeps the row inside the Muvkod filter, so Next walks on normally. Rows
    // already on the new field are not rewritten.
    for (uses.First(); !uses.Eof(); uses.Next()) {
        if (uses.FieldByName("Tablakod").AsString() == parckod)
            continue;
        uses.Edit();
        uses.FieldByName("Tablakod").SetAsString(parckod);
        uses.Post();
    }
}

void RedateWithdrawals(db::Session& session, const std::string& muvkod, sys::DateTime day) {
    if (muvkod.empty())
        return;
    // A set gathers each non-empty use code once, so each code's withdrawals are visited once.
    std::set<std::string> useCodes;
    db::TTable uses(session, "Uses");
    OpenFiltered(uses, TablesFor(false).uses, db::filterEquals("Muvkod", muvkod));
    for (uses.First(); !uses.Eof(); uses.Next())
        if (const std::string code = uses.FieldByName("Felhkod").AsString(); !code.empty())
            useCodes.insert(code);
    db::TTable stock(session, "Stock");
    stock.SetTableName(TablesFor(false).stock);
    stock.SetIndexName("RaktarFelhanykodInd");
    stock.Open();
    for (const std::string& code : useCodes) {
        stock.SetFilter(db::filterEquals("Felhanykod", code));
        stock.SetFiltered(true);
        for (stock.First(); !stock.Eof(); stock.Next()) {
            // A withdrawal already dated `day` is left alone. A pending one (null Datum) is dated
            // too and so stops being pending.
            if (!stock.FieldByName("Datum").IsNull() &&
                stock.FieldByName("Datum").AsDateTime() == day)
                continue;
            stock.Edit();
            stock.FieldByName("Datum").SetAsDateTime(day);
            stock.Post();
        }
    }
}

bool SaveOperationChange(db::Session& session, const OperationChange& change) {
    db::SessionTransaction transaction(session);
    db::TTable operation(session, "Operation");
    operation.SetTableName(TablesFor(false).operations);
    operation.SetIndexName("ElvMuvMuvkodind");
    operation.Open();
    // An empty or unknown code returns false before anything is written and before Commit.
    if (change.muvkod.empty() || !operation.FindKey({db::Value(change.muvkod)}))
        return false;
    // The stored field, date and area are read before Edit, because the write below replaces them
    // and the later steps compare against them.
    const std::string oldField = operation.FieldByName("Tablakod").AsString();
    const bool dated = !operation.FieldByName("Datum").IsNull();
    const sys::DateTime oldDate = dated ? operation.FieldByName("Datum").AsDateTime() : 0;
    // A null Ter counts as a new area. Example: stored 12 000, change.area 12 500, so newArea is
    // true and Nha is recomputed.
    const bool newArea = operation.FieldByName("Ter").IsNull() ||
                         operation.FieldByName("Ter").AsFloat() != static_cast<double>(change.area);
    operation.Edit();
    WriteOperationFields(operation, change, newArea || change.newType.has_value());
    operation.Post();
    WriteIrrigation(session, change);
    // Without a chosen observation the existing link is kept.
    if (change.observation)
        WriteObservationLink(session, change.muvkod, *change.observation);
    if (oldField != change.field)
        MoveMaterialUses(session, change.muvkod, change.field);
    if (!dated || oldDate != change.date)
        RedateWithdrawals(session, change.muvkod, change.date);
    RewriteAreaWithdrawals(session, change.withdrawals);
    transaction.Commit();
    return true;
}

} // namespace ops
