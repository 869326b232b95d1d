/*
 * Gives the later fields' operations of multi-field entries stored the old way a copy of the first
 * field's worker rows, once per database. SpreadEntryWorkers checks the "munkavegz" setting, then
 * does the work and writes the setting in one transaction. FieldsWithoutWorkers walks ElvMuv in
 * Muvkod order and pairs each later field's code with the code of its entry's first operation. It
 * uses CodesWithWorkers to know which codes already have workers and EntryColumns to compare
 * neighbouring rows. CopyWorkerRows then appends the copies under the new codes.
 */
#include "core/operation_workers.h"

#include "core/Settings.h"
#include "platform/db/filter.h"
#include "platform/db/row_copy.h"
#include "platform/db/table.h"
#include "platform/sys/text.h"

#include <charconv>
#include <optional>
#include <set>
#include <utility>

namespace core {

namespace {

// The columns in which the operations of one entry differ field by field.
constexpr const char* kFieldColumns[] = {"Muvkod", "Tablakod", "Ter",  "Nha",
                                         "Gepora", "Keziora",  "Hozam"};

// Matched without regard to letter case, so a field column spelt in another case is still left out
// of the comparison.
bool IsFieldColumn(const std::string& name) {
    for (const char* column : kFieldColumns)
        if (sys::equalsNoCase(name, column))
            return true;
    return false;
}

// Every column of the current row but the field columns, as one text.
std::string EntryColumns(db::TTable& row) {
    std::string text;
    for (int i = 0; i < row.FieldCount(); ++i) {
        db::TField& field = row.Fields(i);
        if (IsFieldColumn(field.FieldName()))
            continue;
        // A null column gives \x1e and every column ends with \x1f, so a null differs from an
        // empty text, and the columns "ab","c" differ from "a","bc".
        text += field.IsNull() ? std::string("\x1e") : field.AsString();
        text += '\x1f';
    }
    return text;
}

std::optional<long long> CodeNumber(const std::string& code) {
    long long number = 0;
    // Only a code that is a whole number with nothing after it counts: "12" gives 12, while "12a"
    // and "" give nothing, and such a row neither follows nor is followed.
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
    if (error != std::errc() || end != code.data() + code.size())
        return std::nullopt;
    return number;
}

std::set<std::string> CodesWithWorkers(db::Session& session, const std::string& workers) {
    db::TTable rows(session, "Workers");
    rows.SetTableName(workers);
    rows.Open();
    std::set<std::string> codes;
    for (rows.First(); !rows.Eof(); rows.Next())
        codes.insert(rows.FieldByName("Muvkod").AsString());
    return codes;
}

// An entry's serial number: a row without one (entered by another path) is joined to none.
bool HasSerial(db::TTable& row) {
    db::TField* serial = row.FindField("Sorsz");
    return serial && !serial->IsNull();
}

// The later fields' operations of the entries stored the old way, each with the code of
// its entry's first operation, which holds the workers.
std::vector<std::pair<std::string, std::string>> FieldsWithoutWorkers(db::Session& session) {
    const std::set<std::string> staffed = CodesWithWorkers(session, "Munkavegz");
    std::vector<std::pair<std::string, std::string>> found;
    // With no worker row anywhere there is nothing to copy from, so ElvMuv is not read.
    if (staffed.empty())
        return found;
    db::TTable rows(session, "Operations");
    rows.SetTableName("ElvMuv");
    rows.SetIndexFieldNames("Muvkod");
    rows.Open();
    std::string first, previous;
    std::optional<long long> previousNumber;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const std::string code = rows.FieldByName("Muvkod").AsString();
        const std::optional<long long> number = CodeNumber(code);
        std::string columns = EntryColumns(rows);
        const bool own = staffed.count(code) > 0;
        // Example: 10 with workers, then 11 and 12 with equal entry columns and Sorsz set, give
        // (11,10) and (12,10). The variable first stays 10 across the whole run.
        const bool follows = number && previousNumber && *number == *previousNumber + 1 &&
                             HasSerial(rows) && columns == previous;
        if (!own && follows && !first.empty())
            found.emplace_back(code, first);
        else
            first = own ? code : std::string();
        previous = std::move(columns);
        previousNumber = number;
    }
    return found;
}

} // namespace

void CopyWorkerRows(db::Session& session, const std::string& table, const std::string& muvkod,
                    const std::vector<std::string>& codes) {
    // With no target code, or no worker row under muvkod below, nothing is opened for writing.
    if (codes.empty())
        return;
    db::TTable source(session, "Source");
    source.SetTableName(table);
    source.SetFilter(db::filterEquals("Muvkod", muvkod));
    source.SetFiltered(true);
    source.Open();
    if (source.IsEmpty())
        return;
    db::TTable target(session, "Target");
    target.SetTableName(table);
    target.Open();
    // Codes form the outer loop and source rows the inner, so every row is copied once per code:
    // two codes and three worker rows append six rows.
    for (const std::string& code : codes)
        for (source.First(); !source.Eof(); source.Next()) {
            target.Append();
            db::CopyRowFields(source, target, {"Muvkod"});
            target.FieldByName("Muvkod").SetAsString(code);
            target.Post();
        }
    target.FlushBuffers();
}

void SpreadEntryWorkers(db::Session& session) {
    // A database already marked returns before any transaction is opened.
    if (ReadSetting(session, "munkavegz") == "mezonkent")
        return;
    db::SessionTransaction transaction(session);
    if (session.exists("ElvMuv") && session.exists("Munkavegz"))
        for (const auto& [code, first] : FieldsWithoutWorkers(session))
            CopyWorkerRows(session, "Munkavegz", first, {code});
    // Written even when either table is missing, so the spread is attempted only once.
    WriteSetting(session, "munkavegz", "mezonkent");
    transaction.Commit();
}

} // namespace core
