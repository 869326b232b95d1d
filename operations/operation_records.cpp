/*
 * Records a newly entered operation as one row per chosen field and settles the rows left pending
 * while it was entered. Uses and workers are pending while Muvkod is empty, and withdrawals while
 * Datum is null. In one transaction, SaveOperation dates the withdrawals and gives each field's
 * pending uses, and all pending workers, the new codes. It then writes each field's irrigation
 * row, observation link and operation row. TablesFor picks the performed tables or their planned
 * twins, and DropPendingRows discards what an abandoned entry left pending.
 */
#include "operation_records.h"

#include "core/operation_workers.h"
#include "platform/db/filter.h"
#include "platform/db/table.h"
#include "platform/sys/numbers.h"
#include "register/cascade_deletes.h"
#include "register/codes.h"

#include <cmath>
#include <map>

namespace ops {

namespace {

// These filters select only rows not yet tied to an operation: uses and workers with an empty
// Muvkod, withdrawals with a null Datum.
const char* const kPendingUse = "Muvkod = ''";
const char* const kPendingStock = "Datum = NULL";

// Gives every row the filter shows the value `set` writes; the rows leave the filter.
template <class Set>
void UpdateAll(db::Session& session, const std::string& table, const std::string& filter, Set set) {
    db::TTable rows(session, "Pending");
    OpenFiltered(rows, table, filter);
    // The loop returns to the first row each time and stops only when the filter is empty. So
    // `set` must take each row out of the filter, or the same row is edited forever.
    for (rows.First(); !rows.IsEmpty(); rows.First()) {
        rows.Edit();
        set(rows);
        rows.Post();
    }
    rows.FlushBuffers();
}

// Gives each pending use of a chosen field that field's code; a pending use of another
// field stays pending.
void CommitPendingUses(db::Session& session, const std::string& table,
                       const std::map<std::string, std::string>& codeOfField) {
    db::TTable rows(session, "Pending");
    OpenFiltered(rows, table, kPendingUse);
    // Skipped rows stay in the filter and a committed row leaves it. First then MoveBy(skipped)
    // lands on the first row not yet looked at. Example: A (field not chosen) and B (chosen): A is
    // skipped (1), B is committed, First lands on A, and MoveBy(1) moves past it.
    int skipped = 0;
    for (rows.First(); !rows.Eof();) {
        auto code = codeOfField.find(rows.FieldByName("Tablakod").AsString());
        if (code == codeOfField.end()) {
            rows.Next();
            ++skipped;
            continue;
        }
        rows.Edit();
        rows.FieldByName("Muvkod").SetAsString(code->second);
        rows.Post();
        rows.First();
        rows.MoveBy(skipped);
    }
    rows.FlushBuffers();
}

void WriteOperationRow(db::TTable& row, const OperationEntry& entry, const FieldPick& field,
                       const std::string& code, double totalArea) {
    row.Append();
    row.FieldByName("Muvkod").SetAsString(code);
    row.FieldByName("Tablakod").SetAsString(field.parckod);
    row.FieldByName("Datum").SetAsDateTime(entry.date);
    row.FieldByName("Muvveg").SetAsDateTime(entry.endDate);
    row.FieldByName("Megjegyzes").SetAsString(entry.remark);
    row.FieldByName("Sorsz").SetAsInteger(entry.serial);
    if (entry.notifiable) {
        row.FieldByName("Tajkotmegnev").SetAsString(entry.notifiedName);
        row.FieldByName("Bejelido").SetAsDateTime(entry.notifiedOn);
    }
    row.FieldByName("Bejelkot").SetAsBoolean(entry.notifiable);
    row.FieldByName("Muvnev").SetAsString(entry.type.muv);
    row.FieldByName("Muvid").SetAsString(entry.type.kod);
    // With one field the entry's own area is written; with several, each field's area.
    const long long area = entry.fields.size() > 1 ? field.area : entry.singleArea;
    row.FieldByName("Ter").SetAsInteger(area);
    row.FieldByName("Nha").SetAsFloat(NormalHectares(static_cast<double>(area), entry.type.nha));
    // The service flag is stored as the text IGEN or NEM.
    row.FieldByName("Szolg").SetAsString(entry.serviceProvider ? "IGEN" : "NEM");
    if (entry.type.extra == 1)
        row.FieldByName("Szantm").SetAsString(entry.extraValue);
    // A yield is parsed only when text was given; otherwise Hozam stays empty.
    if ((entry.type.extra == 2 || entry.type.extra == 3) && !entry.extraValue.empty())
        row.FieldByName("Hozam").SetAsFloat(sys::parseFloat(entry.extraValue));
    if (entry.type.extra == 2)
        row.FieldByName("Mellek").SetAsString(entry.byProduct);
    row.FieldByName("Munkagepkod").SetAsString(entry.implement);
    row.FieldByName("Erogepkod").SetAsString(entry.tractor);
    const auto fieldArea = static_cast<double>(field.area);
    // Machine and manual hours are split by the field's share of the total area, each rounded up
    // to a hundredth.
    row.FieldByName("Gepora").SetAsFloat(
        MachineHoursShare(entry.machineHours, totalArea, fieldArea));
    row.FieldByName("Keziora").SetAsFloat(
        MachineHoursShare(entry.manualHours, totalArea, fieldArea));
    row.FieldByName("Irany").SetAsString(entry.direction);
    if (entry.irrigation) {
        row.FieldByName("Evj").SetAsInteger(1);
        // Vizkivid is written only when an id is given.
        if (entry.irrigation->vizkivid)
            row.FieldByName("Vizkivid").SetAsInteger(*entry.irrigation->vizkivid);
    }
    row.Post();
}

} // namespace

void OpenFiltered(db::TTable& table, const std::string& name, const std::string& filter) {
    table.SetTableName(name);
    // The filter is set before Open, so the table opens showing only the filtered rows.
    table.SetFilter(filter);
    table.SetFiltered(true);
    table.Open();
}

double NormalHectares(double area, double factor) {
    // Area in m² times the per-hectare factor, over 10 000: 12 000 m² at 1.5 gives 1.8.
    return area * factor * 0.0001;
}

void FillIrrigationRow(db::TTable& row, const Irrigation& irrigation, const std::string& code,
                       const std::string& parckod) {
    row.FieldByName("Muvkod").SetAsString(code);
    row.FieldByName("Parckod").SetAsString(parckod);
    row.FieldByName("Ko").SetAsString(irrigation.ko);
    row.FieldByName("Kp").SetAsString(irrigation.kp);
    row.FieldByName("Vo").SetAsString(irrigation.vo);
    row.FieldByName("Vp").SetAsString(irrigation.vp);
    row.FieldByName("Uora").SetAsFloat(irrigation.uora);
    row.FieldByName("Menny").SetAsFloat(irrigation.menny);
    row.FieldByName("Megj").SetAsString(irrigation.megj);
}

const OperationTables& TablesFor(bool planned) {
    // The planned twins name no observation-link table, so SaveOperation writes no links for a
    // planned entry.
    static const OperationTables performed{"ElvMuv",    "felhanyag", "Raktarmozgas",
                                           "Munkavegz", "Ontozes",   "muv_novmegf"};
    static const OperationTables plannedTwins{"Tervelvmuv", "Tervfanyag",  "Tervrmozgas",
                                              "Tervmunkas", "Tervontozes", nullptr};
    return planned ? plannedTwins : performed;
}

double MachineHoursShare(double hours, double totalArea, double fieldArea) {
    // With no area to share by, the share is 0 hours.
    if (totalArea <= 0)
        return 0;
    // The product is taken to 1e-9 first, so that 375.0000000001 does not round up to 3.76.
    const double hundredths = std::round(hours / totalArea * fieldArea * 100 * 1e9) / 1e9;
    // Example: 10 h over 30 000 m² on a 10 000 m² field is 333.33… hundredths, raised to 334,
    // giving 3.34 h.
    return std::ceil(hundredths) * 0.01;
}

void DropPendingRows(db::Session& session, bool planned, bool workers) {
    const OperationTables& tables = TablesFor(planned);
    // All the deletes share one transaction, so pending uses, withdrawals and workers go together.
    db::SessionTransaction transaction(session);
    reg::DeleteRows(session, tables.uses, kPendingUse);
    reg::DeleteRows(session, tables.stock, kPendingStock);
    if (workers)
        reg::DeleteRows(session, tables.workers, kPendingUse);
    transaction.Commit();
}

bool HasPendingUses(db::Session& session, bool planned) {
    db::TTable uses(session, "Pending");
    OpenFiltered(uses, TablesFor(planned).uses, kPendingUse);
    return !uses.IsEmpty();
}

std::vector<res::LedgerChange> PendingWithdrawals(db::Session& session, sys::DateTime day) {
    std::vector<res::LedgerChange> changes;
    db::TTable stock(session, "Pending");
    // Always reads the performed ledger. Each pending withdrawal becomes a change of its material
    // dated `day`, carrying its Menny as stored.
    OpenFiltered(stock, TablesFor(false).stock, kPendingStock);
    for (stock.First(); !stock.Eof(); stock.Next())
        changes.push_back(
            {stock.FieldByName("Anyagkod").AsString(), day, stock.FieldByName("Menny").AsFloat()});
    return changes;
}

std::string NextOperationCode(db::Session& session, bool planned) {
    return reg::NextSequentialCode(session, {{TablesFor(planned).operations, "Muvkod"}});
}

std::vector<std::string> SaveOperation(db::Session& session, const OperationEntry& entry,
                                       bool planned) {
    const OperationTables& tables = TablesFor(planned);
    double totalArea = 0;
    // The sum of all picked fields' areas, the base of each field's share of the hours.
    for (const FieldPick& field : entry.fields)
        totalArea += static_cast<double>(field.area);

    db::SessionTransaction transaction(session);
    // The pending withdrawals take the operation's date.
    UpdateAll(session, tables.stock, kPendingStock,
              [&](db::TTable& row) { row.FieldByName("Datum").SetAsDateTime(entry.date); });

    db::TTable operations(session, "Operations");
    operations.SetTableName(tables.operations);
    operations.Open();
    db::TTable irrigation(session, "Irrigation");
    irrigation.SetTableName(tables.irrigation);
    // The irrigation table is opened only for an irrigation, the only case in which it is written.
    if (entry.irrigation)
        irrigation.Open();
    db::TTable links(session, "Links");
    const bool linked = entry.observation && tables.observationLinks;
    if (linked) {
        links.SetTableName(tables.observationLinks);
        links.Open();
    }

    std::vector<std::string> codes;
    std::map<std::string, std::string> codeOfField;
    // Codes run consecutively from the next free one, one per field in pick order. Example: with
    // next code 100, three fields get 100, 101 and 102.
    std::int64_t code = sys::parseInt(NextOperationCode(session, planned));
    for (const FieldPick& field : entry.fields) {
        codes.push_back(sys::intToText(code++));
        // emplace keeps the first code for a field picked twice, so its pending uses go to that
        // first operation.
        codeOfField.emplace(field.parckod, codes.back());
    }
    // Each field's pending uses take that field's code.
    CommitPendingUses(session, tables.uses, codeOfField);
    // Every field's operation names the pending workers: the later fields take copies,
    // the first field the rows themselves.
    if (!codes.empty()) {
        // Copies are made while the rows still carry the empty code, before UpdateAll gives them
        // the first code. The guard keeps codes.begin() + 1 valid and leaves the workers pending
        // when no field is picked.
        core::CopyWorkerRows(session, tables.workers, "", {codes.begin() + 1, codes.end()});
        UpdateAll(session, tables.workers, kPendingUse,
                  [&](db::TTable& row) { row.FieldByName("Muvkod").SetAsString(codes.front()); });
    }
    // For each field, an irrigation row and an observation link are written under its code when
    // they apply, then its operation row.
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        const FieldPick& field = entry.fields[i];
        const std::string& text = codes[i];
        if (entry.irrigation) {
            irrigation.Append();
            FillIrrigationRow(irrigation, *entry.irrigation, text, field.parckod);
            irrigation.Post();
        }
        if (linked) {
            links.Append();
            links.FieldByName("Muvid").SetAsString(text);
            links.FieldByName("Megfid").SetAsInteger(*entry.observation);
            links.Post();
        }
        WriteOperationRow(operations, entry, field, text, totalArea);
    }
    operations.FlushBuffers();
    transaction.Commit();
    return codes;
}

} // namespace ops
