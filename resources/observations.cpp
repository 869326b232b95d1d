/*
 * Reads the next observation serial and copies an observation with its pest row to another field.
 * The copy opens its own tables on the session.
 */
#include "observations.h"

#include "platform/db/query.h"
#include "platform/db/row_copy.h"
#include "platform/db/session.h"
#include "platform/db/table.h"

namespace res {

std::int64_t NextObservationSerial(db::Session& session) {
    db::TQuery query(session, "Query1");
    query.SQL().Add("SELECT MAX(Sorsz) sor");
    query.SQL().Add("FROM Novvedmegf");
    query.Open();
    const db::TField& max = query.FieldByName("sor");
    // MAX over an empty table gives one NULL row, which counts as 0. For example, a largest Sorsz
    // of 41 gives 42, and an empty table gives 1.
    return (query.IsEmpty() || max.IsNull() ? 0 : max.AsInteger()) + 1;
}

int CopyObservation(db::Session& session, int sourceId, const std::string& targetParckod) {
    db::TTable source(session, "Source");
    source.SetTableName("Novvedmegf.db");
    source.Open();
    // If no observation has this Id, nothing is written and 0 is returned.
    if (!source.Locate("Id", {db::Value(static_cast<std::int32_t>(sourceId))}))
        return 0;
    db::TTable pests(session, "Table5");
    pests.SetTableName("Novvedmeg2.db");
    pests.SetFilter("Megfid = " + std::to_string(sourceId));
    pests.SetFiltered(true);
    pests.Open();

    // Both inserts sit inside one transaction, which is committed only after the pest row.
    db::SessionTransaction transaction(session);
    db::TTable Table4(session, "Table4");
    Table4.SetTableName("Novvedmegf.db");
    Table4.Open();
    Table4.Insert();
    // Every field is copied except those two. The target field's code is then written into
    // Parc_id.
    db::CopyRowFields(source, Table4, {"Parc_id", "Agrotechsorsz"});
    Table4.FieldByName("Parc_id").SetAsString(targetParckod);
    Table4.Post();
    // Id is read after Post, so it is the new row's Id, which the pest row and the return value
    // use.
    const int copyId = Table4.FieldByName("Id").AsInteger();
    // Only the pest row under the cursor is copied, which after Open is the first matching row.
    if (!pests.IsEmpty()) {
        db::TTable Table6(session, "Table6");
        Table6.SetTableName("Novvedmeg2.db");
        Table6.Open();
        Table6.Insert();
        db::CopyRowFields(pests, Table6, {"Megfid"});
        // The copied pest row is pointed at the new observation instead of its source.
        Table6.FieldByName("Megfid").SetAsInteger(copyId);
        Table6.Post();
    }
    transaction.Commit();
    return copyId;
}

} // namespace res
