/*
 * Creates a new field for a farming year from land parcels marked in the first grid, with
 * predecessor fields marked in the second grid. Clicking the first grid shows the fields linked
 * through Table8 to the marked land parcels as predecessors and proposes the area still free, and
 * leaving the year edit proposes the next serial. On save, ReadInput checks every input and builds
 * an Input, Button1Click draws a new code and Write stores the field, its links and its side data
 * in one transaction. Rows that side dialogs enter under an empty or "TEMP" code are adopted by
 * Write under the new code, and they are discarded on show and on a close without a save.
 */
#include "Ujparcella.h"

#include "Egyebfajh.h"
#include "Parcinaktiv.h"
#include "Tapanyaggt.h"
#include "codes.h"
#include "core/Isnuminth.h"
#include "form_layout.h"
#include "platform/db/filter.h"
#include "platform/sys/datetime.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/form_helpers.h"

#include <algorithm>
#include <set>

TUjparcellaF* UjparcellaF = nullptr;

namespace {

// Walks the marked rows of a multi-select grid, the grid held still and the cursor back
// where it was afterwards.
template <class Visit>
void ForEachMarked(ui::TDBGrid& grid, db::TDataSet& rows, Visit visit) {
    if (!rows.Active() || rows.IsEmpty())
        return;
    const db::ControlsHeld held(rows);
    for (int i = 0; i < grid.SelectedRows().Count(); ++i) {
        const db::TBookmark& mark = grid.SelectedRows()[i];
        // A bookmark that no longer names a row of the set is skipped, not moved to.
        if (!rows.BookmarkValid(mark))
            continue;
        rows.GotoBookmark(mark);
        visit(rows);
    }
}

// Shown by MissingData when the area, the serial, the year or the marked land parcels are missing.
const char* const kMissingData = "A tábla sorszámát, területét, a gazdasági évet, és a helyrajzi "
                                 "számo(ka)t kérem adja meg!";

} // namespace

TUjparcellaF::TUjparcellaF(db::Session& session) : session_(session), Side(this, session, 80, 60) {
    HoldEdit(session);
    SetCaption("Új tábla kialakítása");
    SetClientSize(820, 600);
    SetPosition(ui::poScreenCenter);

    // Table2 feeds the land-parcel grid (Aktiv = 1) and Table3 the predecessor grid (Aktiv = 'A').
    // The two tables store their active flag in different forms.
    Table2.SetTableName("tablak.DB");
    Table2.SetFilter("Aktiv = 1");
    Table2.SetFiltered(true);
    Table2.SetIndexName("TablakHelyszind");
    Table3.SetTableName("parcellak.db");
    Table3.SetFilter("Aktiv = 'A'");
    Table3.SetFiltered(true);
    Table3.SetIndexFieldNames("Parc_id;Parckod");
    // Table8 links land parcels (Helysz) to field codes (Parcellakod). DBGrid1CellClick opens it
    // with a filter and closes it again.
    Table8.SetTableName("Szhelyrajzi.DB");
    Table1.SetTableName("Magfajtak.db");
    Table1.SetIndexName("MagfajtakFIdx");
    // Query2 joins each commitment row that is not deleted to its programme. Its current row's Id
    // becomes the field's ketid in ReadInput.
    Query2.SQL().Add("SELECT *");
    Query2.SQL().Add("FROM kotegyter");
    Query2.SQL().Add("   INNER JOIN celprogramok");
    Query2.SQL().Add("   ON  (kotegyter.Akgkod = celprogramok.Id)  ");
    Query2.SQL().Add("WHERE kotegyter.Deleted = false");

    ui::AddLabel(this, "Helyrajzi számok (CTRL-al több is jelölhető) :", 8, 4, 360);
    DBGrid1 = ui::ListGrid(this, {8, 24, 380, 200}, &DataSource2,
                           {{"Helysz", "Helyrajzi szám", 100},
                            {"Ter", "Terület", 70},
                            {"Hazmeg", "Házi megnevezés", 110},
                            {"Blok", "Blokkazonosító", 90}});
    DBGrid1->SetMultiSelect(true);
    Button4 = ui::Make<ui::TButton>(this, {8, 228, 160, 25}, "Kijelölés visszavonása");
    ui::AddLabel(this, "Megelőző táblák (CTRL-al több is jelölhető) :", 8, 258, 360);
    DBGrid2 = ui::ListGrid(this, {8, 278, 380, 200}, &DataSource3,
                           {{"Evj", "G. év", 45},
                            {"Parcsor", "S.Sz.", 40},
                            {"Agazat", "Ágazat", 110},
                            {"Ter", "Terület", 70},
                            {"Hazmeg", "Házi megnevezés", 100}});
    DBGrid2->SetMultiSelect(true);
    Button5 = ui::Make<ui::TButton>(this, {8, 482, 160, 25}, "Kijelölés visszavonása");

    // l is the left edge of the captions and x the left edge of the controls. The checkboxes and
    // the remark edit below reuse both so that they line up with the caption column.
    const int l = 400, x = 560;
    ui::CaptionColumn rows(this, {l, 150, x, 8, 28});
    Edit4 = rows.Edit("Gazdasági év", 60, 4);
    Edit1 = rows.Edit("Tábla sorszám", 60, 5);
    Edit2 = rows.Edit("Házi megnevezés", 240, 30);
    DBLookupComboBox1 = rows.Add<ui::TDBLookupComboBox>("Ágazat", 210);
    DBLookupComboBox1->SetListSource(&DataSource1);
    DBLookupComboBox1->SetKeyField("Faj");
    DBLookupComboBox1->SetListField("Faj");
    Button3 = ui::Make<ui::TButton>(this, {x + 216, rows.Top() - 1, 24, 24}, "+");
    Edit9 = rows.Edit("Hasznosítási kód", 60, 5);
    Edit3 = rows.Edit("Az új tábla területe (m²)", 100);
    Edit8 = rows.Edit("Hozamterv (t/ha)", 80);
    ui::FitToFields(session, "parcellak",
                    {{Edit4, "Evj"}, {Edit1, "Parcsor"}, {Edit3, "Ter"}, {Edit8, "Tervhozam"}});
    ComboBox2 = rows.Add<ui::TComboBox>("Szaporítóanyag típusa", 160);
    ComboBox2->Items().AddStrings({"Palánta", "Vetőmag"});
    ComboBox2->SetMaxLength(40);
    CheckBox1 = ui::Make<ui::TCheckBox>(this, {l, 232, 180, 20}, "Másodvetés");
    CheckBox2 = ui::Make<ui::TCheckBox>(this, {x + 30, 232, 200, 20}, "Vis major eset");
    CheckBox3 = ui::Make<ui::TCheckBox>(this, {l, 254, 400, 20}, "Tápanyag-gazd. terv teljesült");
    CheckBox4 = ui::Make<ui::TCheckBox>(this, {l, 276, 400, 20},
                                        "Melléktermék/zöldtrágya talajba forgatása");
    ui::AddLabel(this, "Megjegyzés", l, 300);
    Edit16 = ui::AddEdit(this, x, 300, 240, 100);
    CheckBox5 = ui::Make<ui::TCheckBox>(this, {l, 330, 300, 20}, "AKG-s tábla (igen/nem)");
    // The KET block's controls are copied into the form's own members so that the tab order and
    // CheckBox5Click can reach them. Ket.Store later reads them into the field data.
    Ket = reg::PlaceKetChoice(this, &DataSource4, l, 354, 412, 150);
    DBGrid4 = Ket.grid;
    Panel2 = Ket.panel;
    CheckBox6 = Ket.kat;
    CheckBox7 = Ket.natura;
    CheckBox8 = Ket.nitrate;
    CheckBox9 = Ket.slope;
    Edit17 = Ket.katText;
    Edit18 = Ket.naturaText;

    Button6 =
        ui::Make<ui::TButton>(this, {8, 520, 250, 27}, "Tápanyag-gazdálkodási terv készítése");
    Button7 = ui::Make<ui::TButton>(this, {268, 520, 180, 27}, "Ültetvény - gyep adatok");
    Button1 = ui::Make<ui::TButton>(this, {600, 560, 100, 27}, "Rögzítés");
    Button2 = ui::Make<ui::TButton>(this, {712, 560, 100, 27}, "Mégsem");
    SetTabOrder({DBGrid1,   Button4,           DBGrid2,   Button5,   Edit4,     Edit1,
                 Edit2,     DBLookupComboBox1, Button3,   Edit9,     Edit3,     Edit8,
                 ComboBox2, CheckBox1,         CheckBox2, CheckBox3, CheckBox4, Edit16,
                 CheckBox5, DBGrid4,           Button6,   Button7,   Button1,   Button2});

    OnShow = Handler(&TUjparcellaF::FormShow);
    OnActivate = Handler(&TUjparcellaF::FormActivate);
    OnClose = Handler(&TUjparcellaF::FormClose);
    OnKeyPress = Handler(&TUjparcellaF::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button4, Button5});
    DBGrid1->OnCellClick = [this](ui::TColumn& column) { DBGrid1CellClick(column); };
    Edit4->OnExit = Handler(&TUjparcellaF::Edit4Exit);
    DBLookupComboBox1->OnClick = Handler(&TUjparcellaF::DBLookupComboBox1Click);
    CheckBox5->OnClick = Handler(&TUjparcellaF::CheckBox5Click);
    Button1->OnClick = Handler(&TUjparcellaF::Button1Click);
    Button2->OnClick = Handler(&TUjparcellaF::Button2Click);
    Button3->OnClick = Handler(&TUjparcellaF::Button3Click);
    Button4->OnClick = Handler(&TUjparcellaF::Button4Click);
    Button5->OnClick = Handler(&TUjparcellaF::Button5Click);
    Button6->OnClick = Handler(&TUjparcellaF::Button6Click);
    Button7->OnClick = Handler(&TUjparcellaF::Button7Click);
    // A new field starts as an AKG field.
    CheckBox5->SetChecked(true);
}

// Rows left with an empty or "TEMP" code by a form that never ended belong to no field:
// they go, so that this field does not adopt them.
void TUjparcellaF::FormShow(TObject*) {
    // The option flag decides whether the form opens maximized.
    SetWindowState(NumericInt->GetOptionFlag("_UjParcState") ? ui::wsMaximized : ui::wsNormal);
    reg::DiscardProvisionalRows(session_);
    ui::OpenOnFirstActivate(this, {&Table2, &Table3, &Table8, &Table1, &Query2});
    // The side window gets an empty field code, because the new field has no code until it is
    // saved.
    Side.SetField("");
    DBGrid2->SelectedRows().Clear();
}

// The first activation only: the form becomes active again after every dialog.
void TUjparcellaF::FormActivate(TObject*) {
    if (activated_)
        return;
    activated_ = true;
    Side.ComboBox1->SetItemIndex(-1);
    Side.ComboBox3->SetItemIndex(-1);
    Side.ComboBox3->SetText("");
    // Setting the text does not run Edit4Exit, so no serial is proposed until the user leaves the
    // year edit.
    Edit4->SetText(std::to_string(sys::decodeDate(sys::today()).year));
    DBGrid2->SelectedRows().Clear();
    // With no active land parcel, a field cannot be linked to anything, so saving and the side
    // window are switched off.
    if (Table2.IsEmpty()) {
        ui::MessageDlg("Nincsenek táblák rögzítve! Táblák nélkül nem lehet parcellát létrhozni!",
                       ui::mtError, ui::mbOK);
        Button1->SetEnabled(false);
        Button7->SetEnabled(false);
    }
}

void TUjparcellaF::FormClose(TObject*, TCloseAction&) {
    // Without a save, the rows entered by the side and plan dialogs under a provisional code are
    // removed here.
    if (!saved_)
        reg::DiscardProvisionalRows(session_);
    Side.Close();
}

void TUjparcellaF::FormKeyPress(TObject*, TKey& Key) {
    // Ctrl+R saves and Ctrl+X cancels through the buttons' own handlers.
    ui::Shortcuts(Key, {{'R', Button1}, {'X', Button2}});
}

// Collects the Tableid of each marked land parcel and sums their integer Ter. Two marked parcels
// of 1200 and 800 give an area of 2000.
TUjparcellaF::Marked TUjparcellaF::MarkedParcels() {
    Marked marked;
    ForEachMarked(*DBGrid1, Table2, [&](db::TDataSet& row) {
        marked.tableids.push_back(row.FieldByName("Tableid").AsInteger());
        marked.area += row.FieldByName("Ter").AsInteger();
    });
    return marked;
}

// The marked predecessors; only those of the chosen sector when `sameSector`.
std::vector<std::string> TUjparcellaF::MarkedPredecessors(bool sameSector) {
    std::vector<std::string> codes;
    // Predecessors are compared to the sector by the lookup's text against Agazat.
    std::string sector = DBLookupComboBox1->Text();
    ForEachMarked(*DBGrid2, Table3, [&](db::TDataSet& row) {
        if (!sameSector || row.FieldByName("Agazat").AsString() == sector)
            codes.push_back(row.FieldByName("Parckod").AsString());
    });
    return codes;
}

// The predecessors offered are the active fields on the marked land parcels (on any land
// parcel when none is marked); the area proposed is what the fields of the year leave.
void TUjparcellaF::DBGrid1CellClick(ui::TColumn&) {
    // Tableids 3 and 7 give the filter "Helysz = 3 OR Helysz = 7". With none marked, the filter is
    // empty and unfiltered, so every linked field is offered.
    Marked marked = MarkedParcels();
    std::string parcels;
    for (int tableid : marked.tableids)
        parcels += (parcels.empty() ? "" : " OR ") + ("Helysz = " + std::to_string(tableid));
    Table8.Close();
    Table8.SetFilter(parcels);
    Table8.SetFiltered(!parcels.empty());
    Table8.Open();
    // A set drops duplicates when one field lies on several marked land parcels.
    std::set<std::string> fields;
    for (Table8.First(); !Table8.Eof(); Table8.Next())
        fields.insert(Table8.FieldByName("Parcellakod").AsString());
    Table8.Close();
    std::string filter;
    for (const std::string& code : fields)
        filter += (filter.empty() ? "" : " OR ") + ("Parckod = " + db::quoteFilterText(code));
    // The old selection is cleared because its bookmarks belong to the rows of the previous
    // filter.
    DBGrid2->SelectedRows().Clear();
    Table3.Close();
    double used = 0;
    // With no linked field, Table3 stays closed, the predecessor grid is empty and nothing counts
    // as used.
    if (!fields.empty()) {
        Table3.SetFilter("Aktiv = 'A' AND (" + filter + ")");
        Table3.Open();
        const db::ControlsHeld held(Table3, db::ControlsHeld::KeepRow::No); // shown on the first
        for (Table3.First(); !Table3.Eof(); Table3.Next())
            if (Table3.FieldByName("Evj").AsString() == sys::trim(Edit4->Text()))
                used += Table3.FieldByName("Ter").AsFloat();
        Table3.First();
    }
    // Marked 2000 with 1500 used by the year's fields proposes 500. When the fields use 2000 or
    // more, or nothing is marked, "0" is proposed.
    double left = static_cast<double>(marked.area) - used;
    Edit3->SetText(left > 0 ? sys::floatToText(left) : "0");
}

// The serial proposed is one above the year's highest.
void TUjparcellaF::Edit4Exit(TObject*) {
    std::string year(sys::trim(Edit4->Text()));
    // An invalid or empty year leaves the serial as it is.
    if (!NumericInt->IsValidInteger(year, "gazdasági év") || year.empty())
        return;
    // The table is not filtered on Aktiv, so inactive fields of the year count too. The last row
    // in the Parcsorszind order supplies the highest serial, so a highest serial of 14 proposes
    // 15.
    db::TTable fields(session_, "Table7");
    fields.SetTableName("parcellak.DB");
    fields.SetIndexName("Parcsorszind");
    fields.SetFilter("Evj = " + year);
    fields.SetFiltered(true);
    fields.Open();
    if (fields.IsEmpty()) {
        Edit1->SetText("1");
        return;
    }
    fields.Last();
    Edit1->SetText(std::to_string(fields.FieldByName("Parcsor").AsInteger() + 1));
}

void TUjparcellaF::DBLookupComboBox1Click(TObject*) {
    // Proposes the usage code of Table1's current species row.
    if (!Table1.IsEmpty())
        Edit9->SetText(Table1.FieldByName("Hasznkod").AsString());
}

void TUjparcellaF::CheckBox5Click(TObject*) {
    // The KET choice controls show only while the AKG box is checked.
    Ket.ShowFor(CheckBox5->Checked());
}

void TUjparcellaF::MissingData() {
    ui::Application->MessageBox(kMissingData, "Hiányzó adatok!", ui::MB_OK);
}

// Every input is read and checked before anything is written.
std::optional<TUjparcellaF::Input> TUjparcellaF::ReadInput() {
    std::string area(sys::trim(Edit3->Text()));
    std::string year(sys::trim(Edit4->Text()));
    std::string serial(sys::trim(Edit1->Text()));
    // The area's integer check runs first, so an empty area falls through it to the missing-data
    // message.
    if (!NumericInt->IsValidInteger(area, "Terület", TNumericInt::Bound::Positive))
        return std::nullopt;
    if (area.empty()) {
        MissingData();
        return std::nullopt;
    }
    if (!NumericInt->IsValidInteger(year, "Gazdasági év") ||
        !NumericInt->IsValidYear(year, "Gazdasági év"))
        return std::nullopt;
    Marked marked = MarkedParcels();
    // The area is checked against the marked land parcels only when a year is given. A failure
    // ends the save there.
    if (!year.empty() && !reg::AreaFitsLandParcels(session_, sys::parseInt(area), marked.tableids))
        return std::nullopt;
    if (serial.empty() || year.empty() || marked.tableids.empty()) {
        MissingData();
        return std::nullopt;
    }
    if (!NumericInt->IsValidFor(serial, "Tábla sorszám", "parcellak", "Parcsor") ||
        !NumericInt->IsValidFor(Edit8->Text(), "Hozamterv", "parcellak", "Tervhozam"))
        return std::nullopt;
    Input in;
    in.evj = sys::parseInt(year);
    in.parcsor = sys::parseInt(serial);
    // A serial already used in the year is cleared so that the user types another.
    if (reg::SerialTaken(session_, in.evj, in.parcsor)) {
        ui::Application->MessageBox("Ez a tábla sorszám már létezik az adott gazdasági évben!",
                                    " Tábla sorszám ütközés!", ui::MB_OK);
        Edit1->Clear();
        return std::nullopt;
    }
    // A marked predecessor of the same sector asks for confirmation, and Cancel stops the save.
    if (!MarkedPredecessors(true).empty() &&
        ui::Application->MessageBox(
            "Figyelem ! Monokultúra kialakulásának veszéje áll fenn! Folytatja ?", "Monokultúra !",
            ui::MB_OKCANCEL) != ui::IDOK)
        return std::nullopt;

    // The year and serial are stored in their parsed form, so a value such as "007" is written as
    // "7".
    reg::FieldData& d = in.data;
    d.evj = std::to_string(in.evj);
    d.parcsor = std::to_string(in.parcsor);
    d.ter = area;
    d.tervhozam = Edit8->Text();
    d.agazat = DBLookupComboBox1->Text();
    d.hazmeg = Edit2->Text();
    d.hasznkod = Edit9->Text();
    d.szaporitotip = ComboBox2->Text();
    d.megjegyzes = Edit16->Text();
    d.masod = CheckBox1->Checked();
    d.vismajor = CheckBox2->Checked();
    d.tapanytelj = CheckBox3->Checked();
    d.talajbaszantas = CheckBox4->Checked();
    d.agrkor = CheckBox5->Checked();
    // A field under no commitment belongs to no KET; the flags stand for it instead.
    if (d.agrkor && Query2.Active() && !Query2.IsEmpty())
        d.ketid = Query2.FieldByName("Id").AsInteger();
    Ket.Store(d);
    in.parcels = marked.tableids;
    // Every marked predecessor is linked, whatever its sector.
    in.predecessors = MarkedPredecessors(false);
    in.grass = reg::ReadGrassland(*Side.ComboBox1, *Side.ComboBox3);
    // The species code is kept only when Table1's current row is the species chosen as sector.
    // Write uses it to update that species' usage code.
    if (!d.agazat.empty() && !Table1.IsEmpty() && Table1.FieldByName("Faj").AsString() == d.agazat)
        in.speciesCode = Table1.FieldByName("Fajkod").AsString();
    return in;
}

void TUjparcellaF::Write(const Input& in, const std::string& code) {
    // Every write below happens inside one transaction, and nothing is committed unless Commit is
    // reached.
    db::SessionTransaction transaction(session_);
    // Land-parcel and predecessor links.
    reg::InsertLandParcelLinks(session_, code, in.parcels);
    reg::InsertPredecessorLinks(session_, code, in.predecessors);
    // The field itself.
    db::TTable fields(session_, "Table4");
    fields.SetTableName("parcellak.db");
    fields.Open();
    fields.Insert();
    fields.FieldByName("Parckod").SetAsString(code);
    fields.FieldByName("Aktiv").SetAsString("A");
    reg::WriteFieldData(fields, in.data);
    fields.Post();
    // The new field row is flushed before provisional rows are adopted under its code.
    fields.FlushBuffers();
    // The side rows, plan items and factors entered for it; its grassland use.
    reg::AdoptProvisionalRows(session_, code);
    if (!in.grass.Empty())
        reg::WriteGrassland(session_, code, in.grass);
    // The usage code typed becomes the species' own.
    if (!in.speciesCode.empty() && !in.data.hasznkod.empty() &&
        Table1.Locate("Fajkod", {db::Value(in.speciesCode)}) &&
        Table1.FieldByName("Hasznkod").AsString() != in.data.hasznkod) {
        Table1.Edit();
        Table1.FieldByName("Hasznkod").SetAsString(in.data.hasznkod);
        Table1.Post();
        Table1.FlushBuffers();
    }
    reg::InsertSoilTestType(session_, code, "");
    transaction.Commit();
}

void TUjparcellaF::Button1Click(TObject*) {
    std::optional<Input> input = ReadInput();
    if (!input)
        return;
    // A code is drawn only after the input has passed every check.
    std::string code = reg::NextFieldCode(session_);
    Write(*input, code);
    // If KeepEdit fails, the form stays open and saved_ stays false.
    if (!KeepEdit())
        return;
    saved_ = true;
    CreatedFieldCode = code;
    // The fields just succeeded are offered for inactivation in a modal dialog before the form
    // closes.
    if (!input->predecessors.empty()) {
        ui::OwnedForm<TParcinak> inactivate(Parcinak, session_);
        inactivate->Predecessors = input->predecessors;
        inactivate->ShowModal();
        if (!KeepEdit())
            return;
    }
    Close();
}

void TUjparcellaF::Button2Click(TObject*) {
    Close();
}

void TUjparcellaF::Button3Click(TObject*) {
    {
        ui::OwnedForm<TEgyebFaj> dialog(EgyebFaj, session_);
        dialog->ShowModal();
    }
    Table1.Refresh();
}

void TUjparcellaF::Button4Click(TObject*) {
    DBGrid1->SelectedRows().Clear();
}

void TUjparcellaF::Button5Click(TObject*) {
    DBGrid2->SelectedRows().Clear();
}

void TUjparcellaF::Button6Click(TObject*) {
    ui::OwnedForm<TTapterv> plan(Tapterv, session_);
    // The plan is entered under the provisional code "TEMP", which Write turns into the new
    // field's code.
    plan->FieldCode = "TEMP";
    plan->ShowModal();
}

void TUjparcellaF::Button7Click(TObject*) {
    Side.ShowWindow();
}
