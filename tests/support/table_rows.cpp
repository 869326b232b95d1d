/*
 * Test helpers that read and write rows of a named table through a db::TTable on the given
 * session: listing one field's texts over the rows, counting rows, changing the first row,
 * appending a row with every field filled, and reading one row as field-to-text pairs. Reads go
 * through Open, which applies an optional index and filter before opening.
 */
#include "table_rows.h"

#include "platform/db/table.h"

namespace testenv {

namespace {

// An empty filter or index means none is set, leaving the table's own order and all its rows.
void Open(db::TTable& rows, const std::string& table, const std::string& filter,
          const std::string& index) {
    rows.SetTableName(table);
    if (!index.empty())
        rows.SetIndexFieldNames(index);
    if (!filter.empty()) {
        rows.SetFilter(filter);
        rows.SetFiltered(true);
    }
    rows.Open();
}

} // namespace

std::vector<std::string> ColumnValues(db::Session& session, const std::string& table,
                                      const std::string& field, const std::string& filter,
                                      const std::string& index) {
    db::TTable rows(session, "Check");
    Open(rows, table, filter, index);
    std::vector<std::string> values;
    for (rows.First(); !rows.Eof(); rows.Next())
        values.push_back(rows.FieldByName(field).AsString());
    return values;
}

int RowCount(db::Session& session, const std::string& table, const std::string& filter) {
    db::TTable rows(session, "Count");
    Open(rows, table, filter, {});
    return rows.RecordCount();
}

// Edits the row the unfiltered table stands on once opened. An empty text clears the field rather
// than storing an empty string; unnamed fields keep their values.
void SetFirstRow(db::Session& session, const std::string& table, const RowTexts& values) {
    db::TTable rows(session);
    rows.SetTableName(table);
    rows.Open();
    rows.Edit();
    for (const auto& [field, value] : values) {
        if (value.empty())
            rows.FieldByName(field).Clear();
        else
            rows.FieldByName(field).SetAsString(value);
    }
    rows.Post();
}

// Fills each field from its position i: alpha gets the digit 1 + i % 9 (field 10 gets "2"),
// logical true, date the (1 + i)-th of April 2025, autoincrement nothing, others the integer i +
// 1; the given texts then override.
void InsertFullRow(db::Session& session, const std::string& table, const RowTexts& given) {
    db::TTable rows(session, "Full");
    rows.SetTableName(table);
    rows.Open();
    rows.Append();
    for (int i = 0; i < rows.FieldCount(); ++i) {
        db::TField& f = rows.Fields(i);
        if (f.DataType() == db::FieldType::Alpha)
            f.SetAsString(std::to_string(1 + i % 9));
        else if (f.DataType() == db::FieldType::Logical)
            f.SetAsBoolean(true);
        else if (f.DataType() == db::FieldType::Date)
            f.SetAsDateTime(sys::encodeDate(2025, 4, 1 + i));
        else if (f.DataType() != db::FieldType::AutoInc)
            f.SetAsInteger(i + 1);
    }
    for (const auto& [field, value] : given)
        rows.FieldByName(field).SetAsString(value);
    rows.Post();
}

// Reads the first row the filter leaves; no row gives an empty map. Fields named in except are
// dropped afterwards.
RowTexts RowValues(db::Session& session, const std::string& table, const std::string& filter,
                   const std::vector<std::string>& except) {
    db::TTable rows(session, "Row");
    Open(rows, table, filter, {});
    RowTexts row;
    for (int i = 0; !rows.IsEmpty() && i < rows.FieldCount(); ++i)
        row[rows.Fields(i).FieldName()] = rows.Fields(i).AsString();
    for (const std::string& field : except)
        row.erase(field);
    return row;
}

} // namespace testenv
