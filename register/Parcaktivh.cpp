/*
 * Creates a new field row in parcellak from an existing active one and closes the old one in the
 * same transaction. The grid lists Table1's active rows, and clicking a row offers that row's year
 * and the next three as target years. Button2Click checks the inputs, takes a new code from
 * reg::NextFieldCode and calls Carry. Carry copies the old row's data with the form's changes,
 * picks a serial that is free in the target year, links land parcels and the predecessor, copies
 * plantation and variety rows, records the soil test type, adopts the rows the plan and factor
 * dialogs saved under "TEMP", and marks the old row inactive. saved_ tells FormClose whether those
 * TEMP rows must still be discarded, and the new code is left in CreatedFieldCode.
 */
#include "Parcaktivh.h"

#include "Egyebfajh.h"
#include "Parcbeftenyh.h"
#include "Tapanyaggt.h"
#include "codes.h"
#include "core/Isnuminth.h"
#include "field_rows.h"
#include "form_layout.h"
#include "platform/db/filter.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/form_helpers.h"
#include "side_data.h"

#include <algorithm>

// Global form pointer, null at start; nothing in this file assigns it.
TParcAktiv* ParcAktiv = nullptr;

namespace reg {

// Items 0 and 1 map to "SZ" and "B". Any other index gives "T", including -1 when no item is
// selected, the same as the third item.
std::string SoilTestTypeCode(int itemIndex) {
    switch (itemIndex) {
    case 0:
        return "SZ";
    case 1:
        return "B";
    default:
        return "T";
    }
}

// Keeps the old serial when SerialTaken reports it free in year evj. Otherwise it returns one
// above the highest Parcsor of that year, and inactive rows count too, since the filter is only on
// Evj. For example, serial 4 taken in a year whose serials run 1 to 9 gives 10.
int CarriedSerial(db::Session& session, int evj, int parcsor) {
    if (!SerialTaken(session, evj, parcsor))
        return parcsor;
    db::TTable fields(session, "Table7");
    fields.SetTableName("parcellak.db");
    fields.SetFilter("Evj = " + std::to_string(evj));
    fields.SetFiltered(true);
    fields.Open();
    // Starting from parcsor keeps the result above the old serial even when the year's own serials
    // are all lower.
    int highest = parcsor;
    for (fields.First(); !fields.Eof(); fields.Next())
        highest = std::max(highest, fields.FieldByName("Parcsor").AsInteger());
    return highest + 1;
}

} // namespace reg

namespace {

// Copies the old field's plantation rows, each with its variety rows, to the new field.
void CopyPlantations(db::Session& session, const std::string& from, const std::string& to) {
    db::TTable old(session, "Table8");
    old.SetTableName("Parckiegadat.db");
    old.SetFilter("Parckod = " + db::quoteFilterText(from));
    old.SetFiltered(true);
    old.Open();
    // Inserts go through a second cursor, so old's position in its loop is not disturbed by new
    // rows in the same table.
    db::TTable copy(session, "Table9");
    copy.SetTableName("Parckiegadat.db");
    copy.Open();
    db::TTable varieties(session, "Table10");
    varieties.SetTableName("Ultkieg02.db");
    db::TTable varietyCopy(session, "Table11");
    varietyCopy.SetTableName("Ultkieg02.db");
    varietyCopy.Open();
    for (old.First(); !old.Eof(); old.Next()) {
        copy.Insert();
        copy.FieldByName("Parckod").SetAsString(to);
        for (const char* field : {"Tokedb", "Sort", "Fajta", "Tot", "Teve", "Tereve", "Muvmod"})
            copy.FieldByName(field).SetAsValue(old.FieldByName(field).AsValue());
        copy.Post();
        // Kiegid is read after Post, so it is the new plantation row's key. The copied variety
        // rows get it as Ultkod; for example, old Kiegid 17 becomes Ultkod 40 when the copy
        // received 40.
        int kiegid = copy.FieldByName("Kiegid").AsInteger();
        // The variety cursor is closed and refiltered once for each plantation row, so it only
        // ever holds that row's varieties.
        varieties.Close();
        varieties.SetFilter("Ultkod = " + old.FieldByName("Kiegid").AsString());
        varieties.SetFiltered(true);
        varieties.Open();
        for (varieties.First(); !varieties.Eof(); varieties.Next()) {
            varietyCopy.Insert();
            varietyCopy.FieldByName("Parckod").SetAsString(to);
            varietyCopy.FieldByName("Ultkod").SetAsInteger(kiegid);
            for (const char* field : {"Alanynev", "Reszarany", "Faj", "Hozam"})
                varietyCopy.FieldByName(field).SetAsValue(varieties.FieldByName(field).AsValue());
            varietyCopy.Post();
        }
    }
    copy.FlushBuffers();
    varietyCopy.FlushBuffers();
}

} // namespace

// HoldEdit here pairs with the KeepEdit call in Button2Click.
TParcAktiv::TParcAktiv(db::Session& session) : session_(session) {
    HoldEdit(session);
    SetCaption("Új tábla meglévő tábla alapján");
    SetClientSize(820, 480);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("parcellak.db");
    // Only rows with Aktiv 'A' can be used as a template, listed by year and then serial.
    Table1.SetFilter("Aktiv = 'A'");
    Table1.SetFiltered(true);
    Table1.SetIndexFieldNames("Evj;Parcsor");
    Table2.SetTableName("Magfajtak.db");
    Table2.SetIndexFieldNames("Faj");

    DBGrid1 = ui::ListGrid(this, {8, 8, 380, 420}, &DataSource1,
                           {{"Evj", "G. év", 45},
                            {"Parcsor", "S.Sz.", 40},
                            {"Agazat", "Ágazat", 110},
                            {"Ter", "Terület", 70},
                            {"Hazmeg", "Házi megnevezés", 100}});

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {396, 8, 416, 420}, "Általános adatok");
    const int l = 10, x = 190;
    ui::CaptionColumn rows(GroupBox1, {l, 150, x, 24, 30});
    // Key field and list field are both Faj, so the box's text is the Faj value that Carry stores
    // as agazat.
    DBLookupComboBox1 = rows.Add<ui::TDBLookupComboBox>("Ágazat :", 180);
    DBLookupComboBox1->SetListSource(&DataSource2);
    DBLookupComboBox1->SetKeyField("Faj");
    DBLookupComboBox1->SetListField("Faj");
    // The "+" button opens the dialog for adding a kind and then refreshes this list.
    Button3 = ui::Make<ui::TButton>(GroupBox1, {x + 186, rows.Top() - 1, 24, 24}, "+");
    ComboBox1 = rows.Add<ui::TComboBox>("Gazdasági év :", 80);
    ui::YearBox(ComboBox1);
    ComboBox1->SetMaxLength(4);
    Edit1 = rows.Edit("Házi megnevezés :", 210, 30);
    Edit2 = rows.Edit("Hasznosítási kód :", 60, 5);
    ComboBox2 = rows.Add<ui::TComboBox>({"Talajvizsgálat típusa :", 170}, 120);
    ComboBox2->Items().AddStrings({"szűkített", "bővített", "teljes"});
    ComboBox2->SetText("teljes");
    ComboBox2->SetMaxLength(20); // Parclellak02.db Tvizsgtip
    ComboBox3 = rows.Add<ui::TComboBox>({"Szaporítóanyag típusa :", 170}, 120);
    ComboBox3->Items().AddStrings({"Palánta", "Vetőmag"});
    ComboBox3->SetMaxLength(40);
    Edit3 = rows.Edit("Hozamterv :", 80);
    ui::FitToFields(session, "parcellak", {{Edit3, "Tervhozam"}});
    ui::AddLabel(GroupBox1, "t/ha", x + 86, rows.Top(), 40);
    CheckBox1 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 234, 390, 20}, "Másodvetés :");
    CheckBox2 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 256, 390, 20}, "Vis major eset :");
    CheckBox3 =
        ui::Make<ui::TCheckBox>(GroupBox1, {l, 278, 390, 20}, "Tápanyag-gazd. terv teljesült :");
    CheckBox4 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 300, 390, 20},
                                        "Melléktermék/zöldtrágya talajba forgatása :");
    ui::AddLabel(GroupBox1, "Megjegyzés :", l, 326);
    Edit4 = ui::AddEdit(GroupBox1, x, 326, 210, 100);
    Button4 = ui::Make<ui::TButton>(GroupBox1, {l, 370, 190, 27}, "Tápanyag-gazdálkodási terv");
    Button5 =
        ui::Make<ui::TButton>(GroupBox1, {206, 370, 200, 27}, "Termelést befolyásoló tényezők");
    Button2 = ui::Make<ui::TButton>(this, {600, 440, 100, 27}, "Rögzítés");
    Button1 = ui::Make<ui::TButton>(this, {712, 440, 100, 27}, "Mégsem");

    auto* popup = new ui::TPopupMenu(this);
    popup->Add("Rögzítés      CTRL+S")->OnClick = Handler(&TParcAktiv::Button2Click);
    popup->Add("Mégsem       CTRL+X")->OnClick = Handler(&TParcAktiv::Button1Click);
    SetPopupMenu(popup);

    OnActivate = Handler(&TParcAktiv::FormActivate);
    OnClose = Handler(&TParcAktiv::FormClose);
    OnKeyPress = Handler(&TParcAktiv::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    DBGrid1->OnCellClick = [this](ui::TColumn& column) { DBGrid1CellClick(column); };
    // Moving through the grid by keyboard refreshes the year list just as a click does; the column
    // passed in is not used.
    DBGrid1->OnKeyUp = [this](int&, Qt::KeyboardModifiers) {
        DBGrid1CellClick(DBGrid1->Columns()[0]);
    };
    Button1->OnClick = Handler(&TParcAktiv::Button1Click);
    Button2->OnClick = Handler(&TParcAktiv::Button2Click);
    Button3->OnClick = Handler(&TParcAktiv::Button3Click);
    Button4->OnClick = Handler(&TParcAktiv::Button4Click);
    Button5->OnClick = Handler(&TParcAktiv::Button5Click);
}

// Rows a form that never ended left with "TEMP" belong to no field: they go first.
void TParcAktiv::FormActivate(TObject*) {
    // The guard makes the discard run once per form, not each time focus returns. Returning from
    // the plan or factor dialog would otherwise throw away the TEMP rows just entered there.
    if (activated_)
        return;
    activated_ = true;
    reg::DiscardProvisionalRows(session_);
    ui::OpenOnFirstActivate(this, {&Table1, &Table2});
    // With no active field to start from, saving is disabled.
    if (Table1.IsEmpty()) {
        ui::Application->MessageBox("Nem léteznek meglévő aktív parcellák !",
                                    "Nincsenek parcellák !", ui::MB_OK);
        Button2->SetEnabled(false);
    }
}

void TParcAktiv::FormClose(TObject*, TCloseAction&) {
    // After a cancel, TEMP rows entered through the plan or factor dialogs are dropped, so a later
    // field does not adopt them.
    if (!saved_)
        reg::DiscardProvisionalRows(session_);
}

void TParcAktiv::FormKeyPress(TObject*, TKey& Key) {
    ui::Shortcuts(Key, {{'S', Button2}, {'X', Button1}});
}

// The years offered are the selected field's own and the three after it.
void TParcAktiv::DBGrid1CellClick(ui::TColumn&) {
    if (Table1.IsEmpty())
        return;
    int evj = Table1.FieldByName("Evj").AsInteger();
    ComboBox1->Items().Clear();
    // For example, a row of year 2023 offers 2023 to 2026 and preselects 2023.
    for (int year = evj; year <= evj + 3; ++year)
        ComboBox1->Items().Add(std::to_string(year));
    ComboBox1->SetText(std::to_string(evj));
}

void TParcAktiv::Button1Click(TObject*) {
    Close();
}

// Every input is checked before the old field is touched; the old field is closed only
// together with the new field's save.
void TParcAktiv::Button2Click(TObject*) {
    std::string year(sys::trim(ComboBox1->Text()));
    // The year is trimmed first, so a year made only of blanks counts as missing.
    if (DBLookupComboBox1->Text().empty() || year.empty()) {
        ui::Application->MessageBox("Ágazat és a gazdasági év kötelező !", "Hiányzó adatok !",
                                    ui::MB_OK);
        return;
    }
    if (!NumericInt->IsValidInteger(year, "Gazdasági év") ||
        !NumericInt->IsValidYear(year, "Gazdasági év") ||
        !NumericInt->IsValidFor(Edit3->Text(), "Hozamterv", "parcellak", "Tervhozam"))
        return;
    if (Table1.IsEmpty())
        return;
    // The new code is taken before Carry, so every row Carry writes uses the same code.
    std::string code = reg::NextFieldCode(session_);
    const int oldSerial = Table1.FieldByName("Parcsor").AsInteger();
    const int serial = Carry(code, sys::parseInt(year));
    // When KeepEdit fails, the method returns before saved_ is set, and the form stays open.
    if (!KeepEdit())
        return;
    // Shown only when Carry had to move the serial, e.g. old serial 4 taken, so the new field got
    // 10.
    if (serial != oldSerial)
        ui::MessageDlg("A(z) " + year + ". évben a(z) " + std::to_string(oldSerial) +
                           ". sorszám már foglalt: az új tábla a(z) " + std::to_string(serial) +
                           ". sorszámot kapta.",
                       ui::mtInformation, ui::mbOK);
    saved_ = true;
    CreatedFieldCode = code;
    Close();
}

int TParcAktiv::Carry(const std::string& code, int evj) {
    // The old code and data are read from Table1's current row before anything is written.
    std::string old = Table1.FieldByName("Parckod").AsString();
    reg::FieldData field = reg::ReadFieldData(Table1);
    // The old row's serial is the starting proposal for the target year.
    const int serial = reg::CarriedSerial(session_, evj, sys::parseInt(field.parcsor));
    field.parcsor = std::to_string(serial);
    field.evj = std::to_string(evj);
    field.agazat = DBLookupComboBox1->Text();
    field.hazmeg = Edit1->Text();
    field.hasznkod = Edit2->Text();
    field.szaporitotip = ComboBox3->Text();
    field.tervhozam = Edit3->Text();
    field.megjegyzes = Edit4->Text();
    field.masod = CheckBox1->Checked();
    field.vismajor = CheckBox2->Checked();
    field.tapanytelj = CheckBox3->Checked();
    field.talajbaszantas = CheckBox4->Checked();
    // These two fields are cleared, so they do not carry over to the new field.
    field.kattam.clear();
    field.nattam.clear();

    // Every write from here to Commit is inside this one transaction.
    db::SessionTransaction transaction(session_);
    // The new field on the old one's land parcels, continuing it.
    reg::InsertLandParcelLinks(session_, code, reg::LandParcelsOf(session_, old));
    reg::InsertPredecessorLinks(session_, code, {old});
    CopyPlantations(session_, old, code);
    // The insert goes through its own cursor, so Table1's cursor is not moved.
    db::TTable fields(session_, "Table1");
    fields.SetTableName("parcellak.db");
    fields.Open();
    fields.Insert();
    fields.FieldByName("Parckod").SetAsString(code);
    fields.FieldByName("Aktiv").SetAsString("A");
    reg::WriteFieldData(fields, field);
    fields.Post();
    fields.FlushBuffers();
    reg::InsertSoilTestType(session_, code, reg::SoilTestTypeCode(ComboBox2->ItemIndex()));
    // The plan items and factors entered for it.
    reg::AdoptProvisionalRows(session_, code);
    // The old field is closed last, so that a save that fails leaves it open.
    if (Table1.Locate("Parckod", {db::Value(old)})) {
        Table1.Edit();
        Table1.FieldByName("Aktiv").SetAsString("N");
        Table1.Post();
        Table1.FlushBuffers();
    }
    transaction.Commit();
    return serial;
}

void TParcAktiv::Button3Click(TObject*) {
    {
        // The inner block ends the dialog's lifetime before Table2 is refreshed, so a kind added
        // there appears in the lookup.
        ui::OwnedForm<TEgyebFaj> dialog(EgyebFaj, session_);
        dialog->ShowModal();
    }
    Table2.Refresh();
}

void TParcAktiv::Button4Click(TObject*) {
    ui::OwnedForm<TTapterv> plan(Tapterv, session_);
    // Plan rows are saved under "TEMP" until Carry adopts them for the new code, or FormClose
    // discards them after a cancel.
    plan->FieldCode = "TEMP";
    plan->ShowModal();
}

void TParcAktiv::Button5Click(TObject*) {
    ui::OwnedForm<TParcBefTeny> factors(ParcBefTeny, session_);
    factors->FieldCode = "TEMP";
    factors->ShowModal();
}
