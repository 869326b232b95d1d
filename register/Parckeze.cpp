/*
 * Lists the closed fields (Aktiv = 'N') of parcellak.db by year and serial, and lets the user
 * reopen or physically delete the one under the grid's cursor. Reopening first asks
 * reg::ReactivatedFieldFits whether the field's area still fits its land parcels, then writes 'A'
 * into the row. Deleting goes through reg::DeleteField and then refreshes the table. The three
 * other Delete wrappers only forward to the reg functions with the form's session. Table1 is
 * opened when the form activates, and the delete button opens it itself if it is not yet active.
 */
#include "Parckeze.h"

#include "cascade_deletes.h"
#include "field_rows.h"
#include "platform/ui/form_helpers.h"

TParckezeles* Parckezeles = nullptr;

TParckezeles::TParckezeles(db::Session& session) : session_(session) {
    SetCaption("Tábla kezelés");
    SetClientSize(760, 420);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("parcellak.db");
    // Only closed fields pass this filter, and the index sorts them by year and then by serial.
    Table1.SetFilter("Aktiv = 'N'");
    Table1.SetFiltered(true);
    Table1.SetIndexFieldNames("Evj;Parcsor");

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 400, 18}, "Tábla aktiválás / törlés");
    Label1->SetBold(true);
    DBGrid1 = ui::ListGrid(this, {8, 32, 744, 340}, &DataSource1,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S. Sz.", 50},
                            {"Agazat", "Ágazat", 130},
                            {"Ter", "Terület", 80},
                            {"Hazmeg", "Házi megnevezés", 150},
                            {"Masod", "Másodvetés", 70},
                            {"Celp", "Célprogram", 120},
                            {"Hasznkod", "Haszn.", 60}});
    Button2 = ui::Make<ui::TButton>(this, {8, 384, 120, 27}, "Újraaktiválás");
    Button3 = ui::Make<ui::TButton>(this, {138, 384, 120, 27}, "Törlés");
    Button1 = ui::Make<ui::TButton>(this, {632, 384, 120, 27}, "Bezárás");
    SetTabOrder({DBGrid1, Button2, Button3, Button1});

    OnActivate = Handler(&TParckezeles::FormActivate);
    OnKeyPress = Handler(&TParckezeles::FormKeyPress);
    // Key preview sends each key to FormKeyPress before the focused control sees it, which is what
    // makes the shortcuts work anywhere on the form.
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    Button1->OnClick = Handler(&TParckezeles::Button1Click);
    Button2->OnClick = Handler(&TParckezeles::Button2Click);
    Button3->OnClick = Handler(&TParckezeles::Button3Click);
}

// Forwards to reg with this form's session; unlike DeleteField it leaves Table1 alone, so the grid
// is not refreshed.
void TParckezeles::DeleteOperation(const std::string& muvkod, bool planned) {
    reg::DeleteOperation(session_, muvkod, planned);
}

void TParckezeles::DeleteMaterialUses(const std::string& muvkod, bool planned) {
    reg::DeleteMaterialUses(session_, muvkod, planned);
}

void TParckezeles::DeleteStockMovements(const std::string& felhkod, bool planned) {
    reg::DeleteStockMovements(session_, felhkod, planned);
}

void TParckezeles::DeleteField(const std::string& parckod) {
    reg::DeleteField(session_, parckod);
    // Refreshing only an open table makes the deleted row drop out of the grid; a closed table has
    // nothing shown to refresh.
    if (Table1.Active())
        Table1.Refresh();
}

void TParckezeles::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1});
}

void TParckezeles::FormKeyPress(TObject*, TKey& Key) {
    // The X shortcut presses the close button.
    ui::Shortcuts(Key, {{'X', Button1}});
}

void TParckezeles::Button1Click(TObject*) {
    Close();
}

// The reactivated field leaves the list; nothing else of it changes. A field its land
// parcels no longer hold (lowered while it was closed) stays closed.
void TParckezeles::Button2Click(TObject*) {
    // The question comes before the emptiness check, so it is asked even when nothing is listed;
    // only a Yes answer goes on.
    if (ui::MessageDlg("Biztosan újraaktiválja a kijelölt parcellát?", ui::mtWarning,
                       ui::mbYesNo) != ui::mrYes)
        return;
    if (!Table1.Active() || Table1.IsEmpty())
        return;
    if (!reg::ReactivatedFieldFits(session_, Table1.FieldByName("Parckod").AsString(),
                                   Table1.FieldByName("Ter").AsFloat()))
        return;
    // The status is written straight into the current row. FlushBuffers after Post pushes it out
    // to the table file, and because of the 'N' filter the row then leaves the grid.
    Table1.Edit();
    Table1.FieldByName("Aktiv").SetAsString("A");
    Table1.Post();
    Table1.FlushBuffers();
}

void TParckezeles::Button3Click(TObject*) {
    // Opening the table here lets a delete work even if the form never got its activation.
    if (!Table1.Active())
        Table1.Open();
    if (ui::MessageDlg("Egy tábla fizikai törlése egyéb következményekkel jár! pl.: műveletek "
                       "törlődése, felhasznált anyagok raktárba visszakerülése, vetésforgó lánc "
                       "megszakadása stb... Biztosan törölni szeretné a kiválasztott parcellát?",
                       ui::mtWarning, ui::mbYesNo) != ui::mrYes)
        return;
    if (Table1.IsEmpty())
        return;
    // The field is deleted by its code, Parckod, not by its position; the cascade the warning
    // describes is done inside reg::DeleteField.
    DeleteField(Table1.FieldByName("Parckod").AsString());
}
