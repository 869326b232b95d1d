/*
 * Lets a form pick one active field of parcellak.db and shows the chosen field's serial, year,
 * sector and area in a header box. The constructor sets up a filtered, ordered table and a hidden
 * pick panel with a grid and a choose button. Find, Current and ShowPanel each open the table on
 * first use, so callers need no separate open step. Find moves the table cursor, and ShowCurrent
 * and Current then read from that same current row.
 */
#include "field_chooser.h"

#include "platform/db/filter.h"
#include "platform/ui/form_helpers.h"

namespace reg {

FieldChooser::FieldChooser(QWidget* form, db::Session& session, int left, int top)
    : Table(session, "Table1") {
    Table.SetTableName("parcellak.db");
    // Only rows with Aktiv 'A' are visible, so Find, Current and the grid see active fields alone.
    Table.SetFilter("Aktiv = 'A'");
    Table.SetFiltered(true);
    // Orders the rows by farming year, then by serial within the year.
    Table.SetIndexFieldNames("Evj;Parcsor");

    Header = ui::Make<ui::TGroupBox>(form, {left, top, 600, 44});
    Serial = ui::Make<ui::TLabel>(Header, {8, 18, 150, 16});
    Year = ui::Make<ui::TLabel>(Header, {160, 18, 130, 16});
    Sector = ui::Make<ui::TLabel>(Header, {292, 18, 180, 16});
    Area = ui::Make<ui::TLabel>(Header, {474, 18, 120, 16});

    Panel = new ui::TPanel(form);
    Panel->setAutoFillBackground(true);
    Panel->SetBounds(0, 0, 560, 300);
    Panel->hide();
    ui::Make<ui::TLabel>(Panel, {8, 6, 300, 16}, "Parcella kiválasztása :");
    Grid = ui::ListGrid(Panel, {8, 26, 544, 230}, &Source,
                        {{"Evj", "G. év", 50},
                         {"Parcsor", "S.Sz.", 50},
                         {"Ter", "Terület", 80},
                         {"Agazat", "Ágazat", 140},
                         {"Hazmeg", "Hazimegnevezés", 140},
                         {"Masod", "Másodvetés", 70}});
    Choose = ui::Make<ui::TButton>(Panel, {452, 264, 100, 27}, "Kiválasztás");
}

bool FieldChooser::Find(const std::string& parckod) {
    if (!Table.Active())
        Table.Open();
    // An empty code counts as not found without a lookup. A miss hides the header, so captions
    // left from an earlier field are not shown.
    bool found = !parckod.empty() && Table.Locate("Parckod", {db::Value(parckod)});
    Header->setVisible(found);
    if (found)
        ShowCurrent();
    return found;
}

std::string FieldChooser::Current() {
    if (!Table.Active())
        Table.Open();
    // An empty table yields an empty code instead of reading a field of no row.
    return Table.IsEmpty() ? std::string() : Table.FieldByName("Parckod").AsString();
}

void FieldChooser::ShowPanel() {
    if (!Table.Active())
        Table.Open();
    Panel->show();
    Panel->raise();
    Grid->setFocus();
}

void FieldChooser::HidePanel() {
    Panel->hide();
}

void FieldChooser::ShowCurrent() {
    if (Table.IsEmpty())
        return;
    auto text = [&](const char* field) { return Table.FieldByName(field).AsString(); };
    Serial->SetCaption("Parcella sorszáma: " + text("Parcsor"));
    Year->SetCaption("Gazdasági év: " + text("Evj"));
    Sector->SetCaption("Ágazat: " + text("Agazat"));
    Area->SetCaption("Terület: " + text("Ter"));
}

} // namespace reg
