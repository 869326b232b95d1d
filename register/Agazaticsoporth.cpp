/*
 * A form that lists the non-deleted rows of Agazaticsoport, each joined to its celprogramok row.
 * It adds a row from a typed name and a chosen programme, and deletes a row by setting its Deleted
 * flag. Query1 feeds the grid through DataSource1, Table1 takes every write, and DataSource2 feeds
 * the programme list. Each write is followed by Reload, so the grid shows it. The entry panel is a
 * group box that stays hidden until Button1 is clicked.
 */
#include "Agazaticsoporth.h"

#include "platform/ui/form_helpers.h"
#include "unique_names.h"

TAgazatcsoportok* Agazatcsoportok = nullptr;

TAgazatcsoportok::TAgazatcsoportok(db::Session& session) : session_(session) {
    SetCaption("Ágazati csoportok bővítése");
    SetClientSize(620, 400);
    SetPosition(ui::poScreenCenter);

    // The inner join drops any group whose Celpid matches no programme, so such a row never shows
    // in the list.
    Query1.SQL().Add("SELECT Agazaticsoport.Id,Agazaticsoport.Nev, celprogramok.Megnev, "
                     "celprogramok.Kod, Agazaticsoport.Deleted");
    Query1.SQL().Add("FROM Agazaticsoport");
    Query1.SQL().Add("INNER JOIN celprogramok");
    Query1.SQL().Add("ON  (Agazaticsoport.Celpid = celprogramok.Id)");
    Query1.SQL().Add("WHERE Agazaticsoport.Deleted = False");
    Table1.SetTableName("Agazaticsoport.DB");
    Table2.SetTableName("celprogramok.db");

    DBGrid1 = ui::ListGrid(
        this, {8, 8, 500, 384}, &DataSource1,
        {{"Nev", "Csoportnév", 180}, {"Megnev", "Célprogram", 230}, {"Kod", "Kód", 60}});
    Button1 = ui::Make<ui::TButton>(this, {518, 8, 94, 27}, "új");
    Button2 = ui::Make<ui::TButton>(this, {518, 42, 94, 27}, "törlés");
    Button3 = ui::Make<ui::TButton>(this, {518, 365, 94, 27}, "bezárás");

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 8, 500, 170}, "Új csoport rögzítése");
    ui::Make<ui::TLabel>(GroupBox1, {12, 28, 300, 16}, "Csoport megnevezése :");
    Edit1 = ui::Make<ui::TEdit>(GroupBox1, {12, 46, 476, 22});
    Edit1->SetMaxLength(150);
    ui::Make<ui::TLabel>(GroupBox1, {12, 76, 400, 16},
                         "AKG célprogram, melybe a csoport tartozik :");
    DBLookupComboBox1 = ui::Make<ui::TDBLookupComboBox>(GroupBox1, {12, 94, 476, 22});
    DBLookupComboBox1->SetListSource(&DataSource2);
    DBLookupComboBox1->SetKeyField("Id");
    DBLookupComboBox1->SetListField("Megnev");
    Button4 = ui::Make<ui::TButton>(GroupBox1, {308, 130, 85, 27}, "rögzítés");
    Button5 = ui::Make<ui::TButton>(GroupBox1, {403, 130, 85, 27}, "mégsem");
    GroupBox1->SetVisible(false);
    ui::EditBoxOverList(GroupBox1);

    OnShow = Handler(&TAgazatcsoportok::FormShow);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3, Button4, Button5});
    Button1->OnClick = Handler(&TAgazatcsoportok::Button1Click);
    Button2->OnClick = Handler(&TAgazatcsoportok::Button2Click);
    Button3->OnClick = Handler(&TAgazatcsoportok::Button3Click);
    Button4->OnClick = Handler(&TAgazatcsoportok::Button4Click);
    Button5->OnClick = Handler(&TAgazatcsoportok::Button5Click);
}

void TAgazatcsoportok::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Query1});
}

void TAgazatcsoportok::Reload() {
    // Closing and reopening re-runs the SELECT, which is how the grid picks up a row written
    // through Table1.
    Query1.Close();
    Query1.Open();
}

void TAgazatcsoportok::Button1Click(TObject*) {
    Edit1->Clear();
    GroupBox1->Show();
    GroupBox1->BringToFront();
    Edit1->SetFocus();
}

// A group needs its name and programme.
void TAgazatcsoportok::Button4Click(TObject*) {
    const db::Value programme = DBLookupComboBox1->KeyValue();
    // Both a name and a picked programme are required; a null KeyValue means no programme was
    // picked.
    if (Edit1->Text().empty() || db::isNull(programme)) {
        ui::MessageDlg("Kérem adja meg a csoport nevét és célprogramját!", ui::mtWarning, ui::mbOK);
        return;
    }
    // The duplicate-name check runs before Insert, so a taken name leaves the table untouched.
    if (reg::NameTaken(session_, "Agazaticsoport", "Nev", Edit1->Text())) {
        ui::MessageDlg("Ilyen nevű ágazati csoport már van!", ui::mtWarning, ui::mbOK);
        return;
    }
    Table1.Insert();
    Table1.FieldByName("Nev").SetAsString(Edit1->Text());
    Table1.FieldByName("Celpid").SetAsValue(programme);
    // New rows get Deleted false explicitly, which matches Query1's WHERE, so they appear after
    // Reload.
    Table1.FieldByName("Deleted").SetAsBoolean(false);
    Table1.Post();
    Table1.FlushBuffers();
    GroupBox1->Hide();
    Reload();
}

void TAgazatcsoportok::Button5Click(TObject*) {
    GroupBox1->Hide();
}

void TAgazatcsoportok::Button2Click(TObject*) {
    if (Query1.IsEmpty())
        return;
    // The grid row comes from the query, so Table1 is moved by Id to the same row before editing;
    // if Locate fails, nothing is written.
    if (!Table1.Locate("Id", {db::Value(Query1.FieldByName("Id").AsInteger())}))
        return;
    Table1.Edit();
    // Deletion only flags the row; Query1's WHERE hides it after Reload.
    Table1.FieldByName("Deleted").SetAsBoolean(true);
    Table1.Post();
    Table1.FlushBuffers();
    Reload();
}

void TAgazatcsoportok::Button3Click(TObject*) {
    Close();
}
