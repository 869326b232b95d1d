#pragma once
// What a test reads back from a table: one field of its rows as text, or how many rows
// there are; a filter narrows both, an index orders the rows.

#include "platform/db/session.h"

#include <map>
#include <string>
#include <vector>

namespace testenv {

std::vector<std::string> ColumnValues(db::Session& session, const std::string& table,
                                      const std::string& field, const std::string& filter = {},
                                      const std::string& index = {});
int RowCount(db::Session& session, const std::string& table, const std::string& filter = {});

// One row's values as texts, by column name.
using RowTexts = std::map<std::string, std::string>;
// Appends a row with a value in every stored column: `given` as texts, the rest by type
// (a digit in a text, as some texts hold numbers; a date a day later per column).
void InsertFullRow(db::Session& session, const std::string& table, const RowTexts& given);
// Sets fields of a table's first row from texts, past every form ("" leaves one unset).
void SetFirstRow(db::Session& session, const std::string& table, const RowTexts& values);
// Every column of the first row the filter shows but `except`; empty when none shows.
RowTexts RowValues(db::Session& session, const std::string& table, const std::string& filter,
                   const std::vector<std::string>& except = {});

} // namespace testenv
