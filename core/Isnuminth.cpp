/*
 * Checks text typed into input boxes and reads option flags from the database. Each validator
 * returns true when it accepts the value; otherwise it shows a message box naming the field label
 * and returns false. The Bound overloads first run the plain parse check, then the sign check on
 * the same text. Table9 is bound to the "Alapadatok" table and holds yes/no option rows keyed by
 * Nev, while Table1 is pointed at "felhanyag" on each read. Every table method closes its table
 * before returning.
 */
#include "core/Isnuminth.h"

#include "core/catalogue.h"
#include "platform/db/exact_filter.h"
#include "platform/sys/datetime.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_helpers.h"

TNumericInt* NumericInt = nullptr;

// Table9 keeps the "Alapadatok" table for its whole life, while Table1 gets its table name on each
// use.
TNumericInt::TNumericInt(db::Session& session)
    : Table9(session, "Table9"), Table1(session, "Table1") {
    Table9.SetTableName("Alapadatok");
}

bool TNumericInt::IsValidReal(const std::string& value, const std::string& fieldLabel) {
    // An empty box is accepted. Only a comma counts as a decimal separator.
    if (value.empty() || sys::tryParseFloat(value, sys::DecimalSeparators::CommaOnly))
        return true;
    ui::Application->MessageBox("A(z) '" + fieldLabel + "' értéke nem szám !", ui::kBadInputCaption,
                                ui::MB_OK);
    return false;
}

bool TNumericInt::IsValidInteger(const std::string& value, const std::string& fieldLabel) {
    if (value.empty() || sys::tryParseInt(value))
        return true;
    ui::Application->MessageBox("Hiba! A(z) '" + fieldLabel + "' értéke nem egész szám !",
                                ui::kBadInputCaption, ui::MB_OK);
    return false;
}

namespace {

// A number out of its bound: the message, and false.
bool InBound(double number, const std::string& fieldLabel, TNumericInt::Bound bound) {
    using Bound = TNumericInt::Bound;
    // Positive needs more than zero and NotNegative needs zero or more; any other bound needs a
    // value other than zero. For example, 0 under Positive is refused with "nulla vagy negatív !".
    const bool in = bound == Bound::Positive      ? number > 0
                    : bound == Bound::NotNegative ? number >= 0
                                                  : number != 0;
    if (in)
        return true;
    const char* const refused = bound == Bound::Positive      ? "nulla vagy negatív !"
                                : bound == Bound::NotNegative ? "negatív !"
                                                              : "nulla !";
    ui::Application->MessageBox("A(z) '" + fieldLabel + "' értéke nem lehet " + refused,
                                ui::kBadInputCaption, ui::MB_OK);
    return false;
}

} // namespace

bool TNumericInt::IsValidReal(const std::string& value, const std::string& fieldLabel,
                              Bound bound) {
    if (!IsValidReal(value, fieldLabel))
        return false;
    // The dereference relies on the plain check above having parsed the same non-empty text with
    // the same separator rule.
    return value.empty() || InBound(*sys::tryParseFloat(value, sys::DecimalSeparators::CommaOnly),
                                    fieldLabel, bound);
}

bool TNumericInt::IsValidInteger(const std::string& value, const std::string& fieldLabel,
                                 Bound bound) {
    if (!IsValidInteger(value, fieldLabel))
        return false;
    return value.empty() || InBound(*sys::tryParseInt(value), fieldLabel, bound);
}

std::optional<int> YearOf(std::string_view text) {
    // Surrounding spaces are trimmed first. " 2014 " gives 2014, while "14" (too short) and "2200"
    // (above 2100) give nothing.
    const std::string_view digits = sys::trim(text);
    if (digits.size() != 4)
        return std::nullopt;
    const std::optional<std::int32_t> year = sys::tryParseInt(digits);
    if (!year || *year < 1900 || *year > 2100)
        return std::nullopt;
    return static_cast<int>(*year);
}

bool TNumericInt::IsValidYear(const std::string& value, const std::string& fieldLabel,
                              bool required) {
    // A blank value passes only when it is not required; otherwise the text must be a four-digit
    // year from 1900 to 2100. The message quotes the raw value.
    if ((!required && sys::trim(value).empty()) || YearOf(value))
        return true;
    ui::MessageDlg("Hiba! A(z) '" + fieldLabel + "' értéke (\"" + value + "\") nem évszám !",
                   ui::mtWarning, ui::mbOK);
    return false;
}

bool TNumericInt::IsYearChosen(const std::string& value, bool anyYear,
                               const std::string& fieldLabel) {
    // With anyYear set, a blank value is not caught here and reaches IsValidYear as required,
    // which refuses it with the not-a-year message.
    if (!anyYear && sys::trim(value).empty()) {
        ui::MessageDlg("Még nincs gazdasági év: előbb rögzítsen egy táblát!", ui::mtWarning,
                       ui::mbOK);
        return false;
    }
    return IsValidYear(value, fieldLabel, true);
}

bool TNumericInt::IsValidFor(const std::string& value, const std::string& fieldLabel,
                             std::string_view table, std::string_view field) {
    // The allowed values come from the catalogue's domain for table.field, and the message text is
    // built from the refusal kind.
    const db::Domain& domain = core::FieldDomain(table, field);
    const db::Refusal refusal = db::checkText(domain, value);
    if (refusal == db::Refusal::None)
        return true;
    ui::Application->MessageBox(db::refusalText(refusal, domain, fieldLabel), ui::kBadInputCaption,
                                ui::MB_OK);
    return false;
}

namespace {

// Tells a refusal of the box `fieldLabel` by another value of the save (`bound`).
bool RefusedBy(db::Refusal refusal, const std::string& fieldLabel, std::string_view table,
               std::string_view field, const std::string& bound) {
    ui::Application->MessageBox(
        db::refusalText(refusal, core::FieldDomain(table, field), fieldLabel, bound),
        ui::kBadInputCaption, ui::MB_OK);
    return false;
}

} // namespace

bool TNumericInt::IsNotAbove(double value, double bound, const std::string& fieldLabel,
                             std::string_view table, std::string_view field) {
    // On refusal, the message shows the bound converted to text.
    return db::checkNotAbove(value, bound) == db::Refusal::None ||
           RefusedBy(db::Refusal::AboveBound, fieldLabel, table, field, sys::floatToText(bound));
}

bool TNumericInt::IsNotBefore(double end, double start, const std::string& fieldLabel,
                              std::string_view table, std::string_view field) {
    // Only the date parts are compared, so an end at 10:00 on the same day as a start at 14:00 is
    // accepted.
    return sys::datePart(end) >= sys::datePart(start) ||
           RefusedBy(db::Refusal::Before, fieldLabel, table, field, sys::dateToText(start));
}

void TNumericInt::OpenOptionRow(const std::string& name) {
    // Closes first, so the table is reopened under the new filter and left on its first row.
    Table9.Close();
    db::FilterExactly(Table9, "Nev", name);
    Table9.Open();
    Table9.First();
}

bool TNumericInt::IsStockKeepingEnabled() {
    OpenOptionRow("_kesz");
    // A missing "_kesz" row counts as on, and so does any Cim value except "no".
    const bool on = Table9.IsEmpty() || Table9.FieldByName("Cim").AsString() != "no";
    Table9.Close();
    return on;
}

bool TNumericInt::GetOptionFlag(const std::string& name) {
    OpenOptionRow(name);
    // Unlike stock keeping, a missing row counts as off.
    const bool on = !Table9.IsEmpty() && Table9.FieldByName("Cim").AsString() != "no";
    Table9.Close();
    return on;
}

void TNumericInt::SetOptionFlag(const std::string& name, bool on) {
    OpenOptionRow(name);
    // A missing row is created with its Nev, so a name keeps a single row after the first write.
    if (Table9.IsEmpty()) {
        Table9.Insert();
        Table9.FieldByName("Nev").SetAsString(name);
    } else {
        Table9.Edit();
    }
    // Only "yes" or "no" is written; the readers treat anything but "no" as on.
    Table9.FieldByName("Cim").SetAsString(on ? "yes" : "no");
    Table9.Post();
    Table9.Close();
}

double TNumericInt::ReadUsedMaterialMarkedValue(const std::string& felhkod) {
    Table1.Close();
    // The table name is set on every call, since Table1 is left closed between calls.
    Table1.SetTableName("felhanyag");
    db::FilterExactly(Table1, "Felhkod", felhkod);
    Table1.Open();
    Table1.First();
    std::string text;
    // Felelos is read first, and Csira is used only when Felelos is empty.
    if (!Table1.IsEmpty()) {
        text = Table1.FieldByName("Felelos").AsString();
        if (text.empty())
            text = Table1.FieldByName("Csira").AsString();
    }
    Table1.Close();
    // Only a text starting with 'X' carries a number; anything else, including an empty text or no
    // row, gives 0.
    if (text.empty() || text.front() != 'X')
        return 0;
    const std::size_t end = text.find(';'); // none: the number runs to the end of the text
    // Takes the characters between the leading X and the first ';'. For "X12;abc", end is 3 and
    // substr(1, 2) gives "12"; without a ';', everything after the X is parsed.
    return sys::parseFloat(text.substr(1, end == std::string::npos ? end : end - 1));
}
