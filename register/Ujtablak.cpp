/*
 * Edits or inactivates active land parcels. The grid lists Table1's rows with Aktiv = 1, and
 * clicking or moving in it loads the current row into the panel. loaded_ holds the Tableid of the
 * row the panel shows. Saving locates that row again, checks the numbers and the outer-area rule,
 * and writes the panel and the soil-test type in Tablak2 in one transaction. Inactivating sets
 * Aktiv to 0, which the list's filter then hides. owners_ and branches_ map the owner and
 * cultivation-branch combo positions to their keys.
 */
#include "Ujtablak.h"

#include "Ujtulajok.h"
#include "core/Isnuminth.h"
#include "core/area_rules.h"
#include "platform/db/filter.h"
#include "platform/sys/numbers.h"
#include "platform/ui/form_helpers.h"

TForm2* Form2 = nullptr;

namespace {

// Tablak2 rows are keyed by the land parcel's Tableid held as text in Tablakod.
std::string TableidFilter(const std::string& tableid) {
    return "Tablakod = " + db::quoteFilterText(tableid);
}

} // namespace

TForm2::TForm2(db::Session& session) : session_(session) {
    HoldEdit(session);
    SetCaption("Területek módosítása");
    SetClientSize(820, 470);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("tablak.DB");
    Table1.SetIndexName("Tablakhazmind");
    Table1.SetFilter("Aktiv = 1");
    Table1.SetFiltered(true);
    // Table3 holds one soil-test type per land parcel. It is opened only for the time of one read
    // or write.
    Table3.SetTableName("Tablak2.db");

    DBGrid1 = ui::ListGrid(this, {8, 8, 370, 454}, &DataSource1,
                           {{"Helysz", "Helyrajzi Szám", 110},
                            {"Hazmeg", "Házi Megnevezés", 150},
                            {"Ter", "Terület", 70}});

    // The labels stand left of their controls, 4 pixels lower to align the texts.
    GroupBox1 = ui::Make<ui::TGroupBox>(this, {388, 8, 424, 414}, "Módosítás :");
    const int left = 136;
    Label1 = ui::Make<ui::TLabel>(GroupBox1, {12, 28, 120, 16}, "Helyrajzi szám :");
    Edit1 = ui::Make<ui::TEdit>(GroupBox1, {left, 24, 200, 22});
    Label2 = ui::Make<ui::TLabel>(GroupBox1, {12, 58, 120, 16}, "Házi megnevezés :");
    Edit2 = ui::Make<ui::TEdit>(GroupBox1, {left, 54, 200, 22});
    Label3 = ui::Make<ui::TLabel>(GroupBox1, {12, 88, 120, 16}, "Blokkazonosító :");
    MaskEdit1 = ui::Make<ui::TMaskEdit>(GroupBox1, {left, 84, 120, 22});
    // The mask takes five, one and two characters separated by literal hyphens.
    MaskEdit1->SetEditMask("aaaaa\\-a\\-aa;1;_");
    Label4 = ui::Make<ui::TLabel>(GroupBox1, {12, 118, 120, 16}, "Tulajdonos :");
    ComboBox1 = ui::Make<ui::TComboBox>(GroupBox1, {left, 114, 240, 22}, ui::csDropDownList);
    Button4 = ui::Make<ui::TButton>(GroupBox1, {left + 246, 113, 24, 24}, "+");
    Button4->SetHint("Új tulajdonos bevitele");
    Label5 = ui::Make<ui::TLabel>(GroupBox1, {12, 148, 120, 16}, "Terület (m²) :");
    Edit4 = ui::Make<ui::TEdit>(GroupBox1, {left, 144, 100, 22});
    Label6 = ui::Make<ui::TLabel>(GroupBox1, {12, 178, 120, 16}, "Aranykorona ért. :");
    Edit7 = ui::Make<ui::TEdit>(GroupBox1, {left, 174, 100, 22});
    Label7 = ui::Make<ui::TLabel>(GroupBox1, {12, 208, 120, 16}, "Bérleti díj :");
    Edit3 = ui::Make<ui::TEdit>(GroupBox1, {left, 204, 100, 22});
    ComboBox2 = ui::Make<ui::TComboBox>(GroupBox1, {left + 106, 204, 130, 22});
    ComboBox2->Items().AddStrings(reg::RentUnits());
    Label8 = ui::Make<ui::TLabel>(GroupBox1, {12, 238, 120, 16}, "Művelési ág :");
    ComboBox3 = ui::Make<ui::TComboBox>(GroupBox1, {left, 234, 200, 22}, ui::csDropDownList);
    CheckBox2 = ui::Make<ui::TCheckBox>(GroupBox1, {12, 264, 124, 20}, "Szerződés lejárta");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox1, {left, 264, 130, 22});
    CheckBox1 = ui::Make<ui::TCheckBox>(GroupBox1, {12, 294, 124, 20}, "Öntözhető");
    Label9 = ui::Make<ui::TLabel>(GroupBox1, {12, 328, 120, 16}, "Talajvizsg. típusa :");
    Edit5 = ui::Make<ui::TEdit>(GroupBox1, {left, 324, 200, 22});
    Label10 = ui::Make<ui::TLabel>(GroupBox1, {12, 358, 120, 16}, "Használat alapja:");
    ComboBox4 = ui::Make<ui::TComboBox>(GroupBox1, {left, 354, 240, 22}, ui::csDropDownList);
    ComboBox4->Items().AddStrings(reg::LandUseTexts());

    Button1 = ui::Make<ui::TButton>(this, {388, 432, 100, 27}, "Rögzítés");
    Button2 = ui::Make<ui::TButton>(this, {498, 432, 100, 27}, "Tábla törlése");
    Button3 = ui::Make<ui::TButton>(this, {608, 432, 100, 27}, "Mégsem");
    SetTabOrder({DBGrid1, Edit1, Edit2, MaskEdit1, ComboBox1, Button4, Edit4, Edit7, Edit3,
                 ComboBox2, ComboBox3, CheckBox2, DateTimePicker1, CheckBox1, Edit5, ComboBox4,
                 Button1, Button2, Button3});

    // The popup items run the same handlers as the three buttons, as wired below.
    PopupMenu1 = new ui::TPopupMenu(this);
    N1 = PopupMenu1->Add("Rögzítés           CTRL+R");
    N2 = PopupMenu1->Add("Törlés               CTRL+T");
    N3 = PopupMenu1->Add("Mégsem            CTRL+X");
    SetPopupMenu(PopupMenu1);

    OnActivate = Handler(&TForm2::FormActivate);
    OnShow = Handler(&TForm2::FormShow);
    OnKeyPress = Handler(&TForm2::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    DBGrid1->OnCellClick = [this](ui::TColumn& column) { DBGrid1CellClick(column); };
    // Both key down and key up go to LoadWhenMoved. The second call finds the row already loaded
    // and does nothing.
    DBGrid1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        DBGrid1KeyDown(key, shift);
    };
    DBGrid1->OnKeyUp = [this](int& key, Qt::KeyboardModifiers shift) { DBGrid1KeyUp(key, shift); };
    CheckBox2->OnClick = Handler(&TForm2::CheckBox2Click);
    Button1->OnClick = Handler(&TForm2::Button1Click);
    Button2->OnClick = Handler(&TForm2::Button2Click);
    Button3->OnClick = Handler(&TForm2::Button3Click);
    Button4->OnClick = Handler(&TForm2::Button4Click);
    N1->OnClick = Handler(&TForm2::Button1Click);
    N2->OnClick = Handler(&TForm2::Button2Click);
    N3->OnClick = Handler(&TForm2::Button3Click);
}

// The first activation opens the list, fills the choice lists and loads the current land
// parcel into the panel, so that a save always has a loaded land parcel to write. The
// form becomes active again after every dialog in front of it; the panel stays then.
void TForm2::FormActivate(TObject*) {
    if (Table1.Active())
        return;
    ui::OpenOnFirstActivate(this, {&Table1});
    reg::LimitLandParcelEdits(session_, Edit1, Edit2, ComboBox2, Edit5);
    ui::FitToFields(session_, "Tablak", {{Edit4, "Ter"}, {Edit7, "Arany"}, {Edit3, "Berl"}});
    DateTimePicker1->SetDate(sys::today());
    FillOwners();
    branches_ = reg::FillChoices(session_, *ComboBox3, "Muvelesiag.db", "Id", "Id", "Muvag");
    // With an empty list, saving and inactivating are switched off on both the buttons and the
    // menu.
    bool any = !Table1.IsEmpty();
    Button1->SetEnabled(any);
    Button2->SetEnabled(any);
    N1->SetEnabled(any);
    N2->SetEnabled(any);
    if (any)
        LoadCurrentRow();
}

void TForm2::FormShow(TObject*) {
    // The first item is the default. A row whose land-use code maps to no position leaves the
    // combo as it is.
    ComboBox4->SetItemIndex(0);
}

// Saving and inactivating need a land parcel in the list.
void TForm2::FormKeyPress(TObject*, TKey& Key) {
    // A null button gives the key no action, so Ctrl+R and Ctrl+T do nothing while the list is
    // empty or closed.
    const bool any = Table1.Active() && !Table1.IsEmpty();
    ui::Shortcuts(Key,
                  {{'R', any ? Button1 : nullptr}, {'T', any ? Button2 : nullptr}, {'X', Button3}});
}

void TForm2::FillOwners() {
    // owners_ keeps the mapping from list positions to Tulkod and is refilled after a new owner is
    // added.
    owners_ = reg::FillChoices(session_, *ComboBox1, "tulaj.db", "Tulkod", "Tulkod", "Tulnev");
}

void TForm2::DBGrid1CellClick(ui::TColumn&) {
    LoadCurrentRow();
}

void TForm2::DBGrid1KeyDown(int&, Qt::KeyboardModifiers) {
    LoadWhenMoved();
}

void TForm2::DBGrid1KeyUp(int&, Qt::KeyboardModifiers) {
    LoadWhenMoved();
}

// A key in the grid loads the row it moved to; the panel's edits of the row still
// current stay.
void TForm2::LoadWhenMoved() {
    if (Table1.IsEmpty())
        return;
    // The panel is reloaded only when the cursor stands on another Tableid than the one loaded. A
    // key that does not move keeps the user's edits.
    if (!loaded_ || *loaded_ != Table1.FieldByName("Tableid").AsInteger())
        LoadCurrentRow();
}

void TForm2::LoadCurrentRow() {
    if (Table1.IsEmpty())
        return;
    MaskEdit1->SetText(Table1.FieldByName("Blok").AsString());
    Edit1->SetText(Table1.FieldByName("Helysz").AsString());
    Edit2->SetText(Table1.FieldByName("Hazmeg").AsString());
    ComboBox1->SetItemIndex(owners_.PositionOf(Table1.FieldByName("Tulkod").AsString()));
    ComboBox3->SetItemIndex(branches_.PositionOf(Table1.FieldByName("Muvagid").AsString()));
    std::string tableid = Table1.FieldByName("Tableid").AsString();
    // The soil-test type is read from Tablak2, and Table3 is closed again at once.
    Table3.SetFilter(TableidFilter(tableid));
    Table3.SetFiltered(true);
    Table3.Open();
    Edit5->SetText(Table3.IsEmpty() ? "" : Table3.FieldByName("Talajtip").AsString());
    Table3.Close();
    Edit7->SetText(Table1.FieldByName("Arany").AsString());
    Edit3->SetText(Table1.FieldByName("Berl").AsString());
    ComboBox2->SetText(Table1.FieldByName("Bmert").AsString());
    // A code with no position leaves ComboBox4 on its current item.
    if (auto position = reg::LandUsePosition(Table1.FieldByName("Parcella").AsString()))
        ComboBox4->SetItemIndex(*position);
    reg::ShowExpiry(Table1.FieldByName("Berveg"), *CheckBox2, *DateTimePicker1);
    Edit4->SetText(Table1.FieldByName("Ter").AsString());
    CheckBox1->SetChecked(Table1.FieldByName("Ont").AsInteger() != 0);
    // loaded_ is set last; Button1Click relies on it to find the row to save.
    loaded_ = Table1.FieldByName("Tableid").AsInteger();
}

void TForm2::CheckBox2Click(TObject*) {
    reg::ExpiryBoxChanged(*CheckBox2, *DateTimePicker1);
}

bool TForm2::NumbersValid() {
    // The checks stop at the first one that fails.
    return NumericInt->IsValidFor(Edit7->Text(), "Aranykorona érték", "Tablak", "Arany") &&
           NumericInt->IsValidInteger(Edit4->Text(), "Terület", TNumericInt::Bound::Positive) &&
           NumericInt->IsValidFor(Edit3->Text(), "Bérleti díj", "Tablak", "Berl");
}

// The expiry picker is read before the row is put in edit: it throws on a typed day that
// is no date, and a refused save leaves the row as it was.
void TForm2::WritePanel() {
    const std::string expiry = reg::ExpiryText(CheckBox2->Checked(), DateTimePicker1->Date());
    Table1.Edit();
    Table1.FieldByName("Helysz").SetAsString(Edit1->Text());
    Table1.FieldByName("Hazmeg").SetAsString(Edit2->Text());
    Table1.FieldByName("Arany").SetAsString(Edit7->Text());
    // With no branch chosen, the branch name is stored empty and its id as "0".
    int branch = ComboBox3->ItemIndex();
    Table1.FieldByName("Muvag").SetAsString(branch < 0 ? "" : ComboBox3->Text());
    Table1.FieldByName("Muvagid").SetAsString(branch < 0 ? "0" : branches_.KeyAt(branch));
    // An owner the list no longer offers stays the land parcel's until another is chosen.
    if (ComboBox1->ItemIndex() >= 0)
        Table1.FieldByName("Tulkod").SetAsString(owners_.KeyAt(ComboBox1->ItemIndex()));
    Table1.FieldByName("Ter").SetAsString(Edit4->Text());
    Table1.FieldByName("Berl").SetAsString(Edit3->Text());
    Table1.FieldByName("Bmert").SetAsString(ComboBox2->Text());
    // With no land use chosen, the stored Parcella code stays.
    if (ComboBox4->ItemIndex() >= 0)
        Table1.FieldByName("Parcella").SetAsString(reg::LandUseCode(ComboBox4->ItemIndex()));
    Table1.FieldByName("Berveg").SetAsString(expiry);
    Table1.FieldByName("Blok").SetAsString(MaskEdit1->Text());
    Table1.FieldByName("Ont").SetAsString(CheckBox1->Checked() ? "1" : "0");
    Table1.Post();
}

void TForm2::WriteSoilType(const std::string& tableid) {
    // Inserts the soil-test row when the land parcel has none, and edits the existing row
    // otherwise.
    Table3.SetFilter(TableidFilter(tableid));
    Table3.SetFiltered(true);
    Table3.Open();
    if (Table3.IsEmpty()) {
        Table3.Insert();
        Table3.FieldByName("Tablakod").SetAsString(tableid);
    } else {
        Table3.Edit();
    }
    Table3.FieldByName("Talajtip").SetAsString(Edit5->Text());
    Table3.Post();
    Table3.Close();
}

// Saves the panel into the land parcel it was loaded from.
void TForm2::Button1Click(TObject*) {
    // Locate moves Table1 back onto the row the panel was loaded from. A row that no longer passes
    // the filter cannot be saved.
    if (!loaded_ || !Table1.Locate("Tableid", {db::Value(static_cast<std::int32_t>(*loaded_))})) {
        ui::MessageDlg("Kérem válasszon ki egy táblát a listából!", ui::mtWarning, ui::mbOK);
        return;
    }
    if (!NumbersValid())
        return;
    // The land parcel holds the fields lying on it; an area emptied holds none of them.
    const db::TField& storedField = Table1.FieldByName("Ter");
    // A null stored area becomes no value rather than zero.
    const std::optional<double> stored =
        storedField.IsNull() ? std::nullopt : std::optional(storedField.AsFloat());
    const std::optional<double> area = sys::tryParseFloat(Edit4->Text());
    // The rule is skipped only when neither the typed nor the stored area has a value. Text that
    // does not parse is checked as 0 against the stored area.
    if ((area || stored) &&
        !core::OuterAreaMayBe(session_, "Tablak", Table1.FieldByName("Tableid").AsString(),
                              area.value_or(0), stored))
        return;
    {
        // The inner scope commits before KeepEdit and Close run.
        db::SessionTransaction transaction(session_);
        WritePanel();
        WriteSoilType(Table1.FieldByName("Tableid").AsString());
        transaction.Commit();
    }
    if (!KeepEdit())
        return;
    Close();
}

// Inactivates the land parcel: it drops out of every list, and keeps its row, owner,
// soil-test type and the fields lying on it.
void TForm2::Button2Click(TObject*) {
    if (Table1.IsEmpty())
        return;
    if (ui::MessageDlg("Valóban törölni szeretné a kijelölt táblát (inaktiválás) ?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The row stays in the table, and the Aktiv = 1 filter takes it out of the list.
    Table1.Edit();
    Table1.FieldByName("Aktiv").SetAsInteger(0);
    Table1.Post();
    if (!KeepEdit())
        return;
    Close();
}

void TForm2::Button3Click(TObject*) {
    Close();
}

// A new owner is chosen at once; a cancelled dialog keeps the owner chosen before.
void TForm2::Button4Click(TObject*) {
    // The owner chosen before the dialog is remembered, so a cancelled dialog can restore it after
    // FillOwners refills the list.
    std::string chosen = owners_.KeyAt(ComboBox1->ItemIndex());
    std::string created;
    {
        ui::OwnedForm<Tujtulaj> dialog(ujtulaj, session_);
        dialog->ShowModal();
        // The new owner's name is kept on the form for later reading.
        NewOwnerName = dialog->CreatedOwnerName;
        created = dialog->CreatedOwnerCode;
    }
    FillOwners();
    ComboBox1->SetItemIndex(owners_.PositionOf(created.empty() ? chosen : created));
}
