/*
 * Maintains the kotegyter rows through one form: a grid over Query1 and an editor group box laid
 * over that grid. Query1 joins each row to its celprogramok row and leaves out rows whose Deleted
 * flag is set. The list buttons fill the editor either blank, with a proposed serial from
 * reg::NextKetSerial, or from the Table1 row that has the grid's current Id. edited_ remembers
 * which row, if any, is being changed. Saving and deleting write through Table1, never through
 * Query1, and then reopen Query1 so the grid shows the change. While the editor is up the grid is
 * disabled, so its current row cannot move under it.
 */
#include "Ketu.h"

#include "core/Isnuminth.h"
#include "platform/ui/form_helpers.h"

// Global form pointer, null at start; nothing in this file assigns it.
Tket* ket = nullptr;

namespace reg {

// Returns MAX(Sorsz) over all kotegyter rows plus one, so rows flagged Deleted still count. For
// example, serials 3, 7 and a deleted 9 give 10.
int NextKetSerial(db::Session& session) {
    db::TQuery query(session, "Query2");
    query.SQL().Add("SELECT MAX(Sorsz) msorsz FROM kotegyter");
    query.Open();
    int next = 1;
    // MAX over an empty table still yields one row, holding NULL, so the IsNull test is what makes
    // an empty table (or one with only null serials) give 1.
    if (!query.IsEmpty() && !query.FieldByName("msorsz").IsNull())
        next = query.FieldByName("msorsz").AsInteger() + 1;
    query.Close();
    return next;
}

} // namespace reg

namespace {

// The caption sits 4 pixels below the row's top, at x 12 and 150 wide, and the matching edit
// starts at x 170.
ui::TLabel* EditorLabel(QWidget* parent, const std::string& caption, int top) {
    return ui::Make<ui::TLabel>(parent, {12, top + 4, 150, 16}, caption);
}

ui::TEdit* EditorEdit(QWidget* parent, int top, int width = 120) {
    return ui::Make<ui::TEdit>(parent, {170, top, width, 22});
}

// Wraps an id as a 32-bit db::Value, the form Locate takes its key values in.
db::Value IdOf(int id) {
    return db::Value(static_cast<std::int32_t>(id));
}

} // namespace

// Query1 feeds the grid, while Table1 is the kotegyter table that every save and soft delete goes
// through. Table2 and Table3 open the celprogramok and Akgmuvag tables.
Tket::Tket(db::Session& session) : session_(session) {
    SetCaption("KET (kötelezettségvállalással érintett egybefüggő területek) kezelése");
    SetClientSize(780, 470);
    SetPosition(ui::poScreenCenter);

    Query1.SQL().Add("SELECT *");
    Query1.SQL().Add("FROM kotegyter");
    Query1.SQL().Add("INNER JOIN celprogramok");
    Query1.SQL().Add("ON  (kotegyter.Akgkod = celprogramok.Id)");
    // The inner join drops any kotegyter row whose Akgkod matches no celprogramok Id. The Deleted
    // filter hides soft-deleted rows while they stay in the table.
    Query1.SQL().Add("WHERE kotegyter.Deleted = false");
    Table1.SetTableName("kotegyter.db");
    Table2.SetTableName("celprogramok.db");
    Table3.SetTableName("Akgmuvag.db");

    // The column names must match fields of the joined result, because the grid reads them from
    // DataSource1.
    DBGrid1 = ui::ListGrid(this, {8, 8, 764, 410}, &DataSource1,
                           {{"Sorsz", "KET sorsz.", 70},
                            {"Hazimen", "Hazi megn.", 160},
                            {"Ter", "Terület", 70},
                            {"Kod", "AKG Kód", 70},
                            {"Megnev", "AKG Célprogram", 220},
                            {"Meresij", "Mérési jegyzőkönyv sorsz.", 150}});
    Button1 = ui::Make<ui::TButton>(this, {8, 430, 100, 27}, "új KET");
    Button2 = ui::Make<ui::TButton>(this, {118, 430, 100, 27}, "módosítás");
    Button3 = ui::Make<ui::TButton>(this, {228, 430, 100, 27}, "törlés");
    Button4 = ui::Make<ui::TButton>(this, {672, 430, 100, 27}, "bezárás");

    // The editor starts hidden; ShowEditor raises it over the grid, and save or cancel hides it
    // again.
    GroupBox1 = new ui::TGroupBox(this, "Új KET létrehozása");
    GroupBox1->setAutoFillBackground(true);
    GroupBox1->SetBounds(8, 48, 560, 400);
    GroupBox1->hide();
    ui::EditBoxOverList(GroupBox1);
    EditorLabel(GroupBox1, "AKG célprogram :", 24);
    // Both lookup boxes store the Id of the chosen row as their key value. That Id is what
    // Button5Click writes into Akgkod and Akgmuvag.
    DBLookupComboBox1 = ui::Make<ui::TDBLookupComboBox>(GroupBox1, {170, 24, 380, 22});
    DBLookupComboBox1->SetListSource(&DataSource2);
    DBLookupComboBox1->SetKeyField("Id");
    DBLookupComboBox1->SetListField("Megnev");
    EditorLabel(GroupBox1, "KET házi megnevezése :", 54);
    Edit1 = EditorEdit(GroupBox1, 54, 300);
    Edit1->SetMaxLength(100);
    EditorLabel(GroupBox1, "KET sorsz. :", 84);
    Edit2 = EditorEdit(GroupBox1, 84, 60);
    EditorLabel(GroupBox1, "Mérési jegyzőkönyv :", 114);
    Edit3 = EditorEdit(GroupBox1, 114, 200);
    Edit3->SetMaxLength(50);
    EditorLabel(GroupBox1, "Terület (ha) :", 144);
    Edit4 = EditorEdit(GroupBox1, 144, 80);
    CheckBox1 = ui::Make<ui::TCheckBox>(GroupBox1, {12, 174, 250, 20}, "natúra2000 (igen/nem)");
    CheckBox2 = ui::Make<ui::TCheckBox>(GroupBox1, {280, 174, 270, 20},
                                        "nitrátérzékeny terület (igen/nem)");
    CheckBox3 = ui::Make<ui::TCheckBox>(GroupBox1, {12, 198, 250, 20}, "12%-os lejtő (igen/nem)");
    CheckBox4 = ui::Make<ui::TCheckBox>(GroupBox1, {280, 198, 270, 20}, "KAT (igen/nem)");
    EditorLabel(GroupBox1, "AKG művelési ág :", 226);
    DBLookupComboBox2 = ui::Make<ui::TDBLookupComboBox>(GroupBox1, {170, 226, 200, 22});
    DBLookupComboBox2->SetListSource(&DataSource3);
    DBLookupComboBox2->SetKeyField("Id");
    DBLookupComboBox2->SetListField("Megnev");
    EditorLabel(GroupBox1, "terület (változás1) (ha) :", 256);
    Edit5 = EditorEdit(GroupBox1, 256, 80);
    EditorLabel(GroupBox1, "terület (változás2) (ha) :", 286);
    Edit6 = EditorEdit(GroupBox1, 286, 80);
    // These are the four edits whose text Button5Click checks against the same kotegyter fields
    // before writing them.
    ui::FitToFields(session, "kotegyter",
                    {{Edit2, "Sorsz"}, {Edit4, "Ter"}, {Edit5, "Ter2"}, {Edit6, "Ter3"}});
    EditorLabel(GroupBox1, "blokk (változás1) :", 316);
    MaskEdit1 = ui::Make<ui::TMaskEdit>(GroupBox1, {170, 316, 110, 22});
    MaskEdit1->SetEditMask("aaaaa\\-a\\-aa;1;_");
    EditorLabel(GroupBox1, "blokk (változás2) :", 346);
    MaskEdit2 = ui::Make<ui::TMaskEdit>(GroupBox1, {170, 346, 110, 22});
    MaskEdit2->SetEditMask("aaaaa\\-a\\-aa;1;_");
    Button5 = ui::Make<ui::TButton>(GroupBox1, {340, 362, 100, 27}, "rögzítés");
    Button6 = ui::Make<ui::TButton>(GroupBox1, {450, 362, 100, 27}, "mégsem");

    OnActivate = Handler(&Tket::FormActivate);
    OnKeyPress = Handler(&Tket::FormKeyPress);
    // Key preview lets FormKeyPress see letters before the focused control does, so the shortcuts
    // below work from any field.
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    Button1->OnClick = Handler(&Tket::Button1Click);
    Button2->OnClick = Handler(&Tket::Button2Click);
    Button3->OnClick = Handler(&Tket::Button3Click);
    Button4->OnClick = Handler(&Tket::Button4Click);
    Button5->OnClick = Handler(&Tket::Button5Click);
    Button6->OnClick = Handler(&Tket::Button6Click);
}

void Tket::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Query1, &Table2, &Table3});
}

// The shortcut set depends on the view that is up. In the editor, R saves and X cancels; over the
// list, T deletes and X closes. New and modify have no key.
void Tket::FormKeyPress(TObject*, TKey& Key) {
    if (GroupBox1->isVisible())
        ui::Shortcuts(Key, {{'R', Button5}, {'X', Button6}});
    else
        ui::Shortcuts(Key, {{'T', Button3}, {'X', Button4}});
}

// Gives the Id of the grid's current row, or nothing when Query1 is closed or empty. The buttons
// use it to find the same row in Table1.
std::optional<int> Tket::CurrentId() {
    if (!Query1.Active() || Query1.IsEmpty())
        return std::nullopt;
    return Query1.FieldByName("Id").AsInteger();
}

// Closing and reopening re-runs the query, so rows changed through Table1 show up. With keep set,
// the cursor is moved back to that Id, and the result of Locate is not checked.
void Tket::ReloadList(std::optional<int> keep) {
    Query1.Close();
    Query1.Open();
    if (keep)
        Query1.Locate("Id", {IdOf(*keep)});
}

void Tket::ShowEditor(const std::string& caption) {
    GroupBox1->SetCaption(caption);
    GroupBox1->show();
    GroupBox1->raise();
    // Disabling the grid keeps Query1's current row fixed while the editor is open. Button5Click
    // and Button6Click enable it again.
    DBGrid1->SetEnabled(false);
}

// A new KET: the serial proposed is one above every serial ever given.
void Tket::Button1Click(TObject*) {
    // An empty edited_ makes the next save an insert and makes a cancel reload the list without
    // relocating.
    edited_.reset();
    for (ui::TEdit* edit : {Edit1, Edit3, Edit4, Edit5, Edit6})
        edit->Clear();
    for (ui::TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        box->SetChecked(false);
    MaskEdit1->Clear();
    MaskEdit2->Clear();
    DBLookupComboBox1->SetKeyValue(db::Null{});
    DBLookupComboBox2->SetKeyValue(db::Null{});
    // The serial is computed when the editor opens. Button5Click writes whatever Edit2 holds at
    // save time and does not recompute it.
    Edit2->SetText(std::to_string(reg::NextKetSerial(session_)));
    ShowEditor("Új KET létrehozása");
}

void Tket::Button2Click(TObject*) {
    std::optional<int> id = CurrentId();
    // Query1's rows come from a join, so the row to change is looked up in Table1 by Id. If that
    // Id is not found, the click does nothing.
    if (!id || !Table1.Locate("Id", {IdOf(*id)}))
        return;
    // Kept so the save edits this same row and a cancel puts the list back on it.
    edited_ = id;
    auto text = [&](const char* field) { return Table1.FieldByName(field).AsString(); };
    // The lookup boxes take the stored Id values, while the edits take the fields as text.
    DBLookupComboBox1->SetKeyValue(Table1.FieldByName("Akgkod").AsValue());
    Edit1->SetText(text("Hazimen"));
    Edit2->SetText(text("Sorsz"));
    Edit3->SetText(text("Meresij"));
    Edit4->SetText(text("Ter"));
    CheckBox1->SetChecked(Table1.FieldByName("Nat2000").AsBoolean());
    CheckBox2->SetChecked(Table1.FieldByName("Nit").AsBoolean());
    CheckBox3->SetChecked(Table1.FieldByName("12szaz").AsBoolean());
    CheckBox4->SetChecked(Table1.FieldByName("Kat").AsBoolean());
    DBLookupComboBox2->SetKeyValue(Table1.FieldByName("Akgmuvag").AsValue());
    Edit5->SetText(text("Ter2"));
    Edit6->SetText(text("Ter3"));
    MaskEdit1->SetText(text("Blokk1"));
    MaskEdit2->SetText(text("Blokk2"));
    ShowEditor("KET módosítása");
}

// The KET stays in the table for the fields, plan lines and sampling places naming it.
void Tket::Button3Click(TObject*) {
    std::optional<int> id = CurrentId();
    if (!id || !Table1.Locate("Id", {IdOf(*id)}))
        return;
    // Only the Deleted flag changes. The row then fails Query1's filter, so the list is reloaded
    // without trying to return to it.
    Table1.Edit();
    Table1.FieldByName("Deleted").SetAsBoolean(true);
    Table1.Post();
    Table1.FlushBuffers();
    ReloadList(std::nullopt);
}

void Tket::Button4Click(TObject*) {
    Close();
}

// Every number is checked before the row is written.
void Tket::Button5Click(TObject*) {
    // The checks stop at the first failure. For example, a bad Sorsz leaves the three area fields
    // unchecked, and the message comes from NumericInt. The name, the report number and the masked
    // block fields are not checked here.
    if (!NumericInt->IsValidFor(Edit2->Text(), "KET sorsz.", "kotegyter", "Sorsz") ||
        !NumericInt->IsValidFor(Edit4->Text(), "Terület", "kotegyter", "Ter") ||
        !NumericInt->IsValidFor(Edit5->Text(), "terület (változás1)", "kotegyter", "Ter2") ||
        !NumericInt->IsValidFor(Edit6->Text(), "terület (változás2)", "kotegyter", "Ter3"))
        return;
    // The list shows a KET with its programme: one without it could not be found again.
    if (db::isNull(DBLookupComboBox1->KeyValue())) {
        ui::MessageDlg("Kérem, válassza ki az AKG célprogramot! Célprogram nélkül a KET nem "
                       "rögzíthető.",
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // edited_ chooses between changing the remembered row and inserting a new one. If the
    // remembered row cannot be found, nothing is written and the editor stays open.
    if (edited_) {
        if (!Table1.Locate("Id", {IdOf(*edited_)}))
            return;
        Table1.Edit();
    } else {
        Table1.Insert();
    }
    auto set = [&](const char* field, const std::string& text) {
        Table1.FieldByName(field).SetAsString(text);
    };
    Table1.FieldByName("Akgkod").SetAsValue(DBLookupComboBox1->KeyValue());
    set("Hazimen", Edit1->Text());
    set("Sorsz", Edit2->Text());
    set("Meresij", Edit3->Text());
    set("Ter", Edit4->Text());
    ui::WriteCheck(Table1.FieldByName("Nat2000"), CheckBox1->Checked());
    ui::WriteCheck(Table1.FieldByName("Nit"), CheckBox2->Checked());
    ui::WriteCheck(Table1.FieldByName("12szaz"), CheckBox3->Checked());
    ui::WriteCheck(Table1.FieldByName("Kat"), CheckBox4->Checked());
    Table1.FieldByName("Akgmuvag").SetAsValue(DBLookupComboBox2->KeyValue());
    set("Ter2", Edit5->Text());
    set("Ter3", Edit6->Text());
    ui::WriteMasked(Table1.FieldByName("Blokk1"), *MaskEdit1);
    ui::WriteMasked(Table1.FieldByName("Blokk2"), *MaskEdit2);
    // The flag is set to false on inserts as well as edits. A new row needs it, because Query1's
    // condition Deleted = false does not match a NULL.
    Table1.FieldByName("Deleted").SetAsBoolean(false);
    Table1.Post();
    Table1.FlushBuffers();
    // The Id is read after Post, so a newly inserted row's Id is available to put the list back on
    // it.
    int id = Table1.FieldByName("Id").AsInteger();
    GroupBox1->hide();
    DBGrid1->SetEnabled(true);
    ReloadList(id);
}

// Nothing is written. The list returns to the row being edited, or, for a new KET, only reloads.
void Tket::Button6Click(TObject*) {
    GroupBox1->hide();
    DBGrid1->SetEnabled(true);
    ReloadList(edited_);
}
