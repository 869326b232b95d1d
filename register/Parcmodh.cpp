/*
 * Edits one active field of parcellak. A chooser panel lists the active fields, and picking one
 * sets FieldCode and loads its data through the helper methods: predecessor links from Szparcellak
 * into StringGrid1, land-parcel links from Szhelyrajzi into StringGrid3, and the general data into
 * the group box. Each visible grid has a hidden twin that holds the row keys, kept in step by
 * GridPair, and small pick panels append rows to them. Saving checks the input and the area, then
 * writes the field row, the grassland data and any changed links in a single transaction. Closing
 * the field sets its Aktiv to 'N'; the side window Side holds the grassland data.
 */
#include "Parcmodh.h"

#include "Tapanyaggt.h"
#include "cascade_deletes.h"
#include "core/Isnuminth.h"
#include "form_layout.h"
#include "platform/db/filter.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "platform/ui/form_helpers.h"

TParcmod* Parcmod = nullptr;

namespace {

// A visible grid and its hidden twin: headings in row 0, one row per entry from row 1.
struct GridPair {
    ui::TStringGrid* shown;
    ui::TStringGrid* hidden;

    // Goes back to the heading row plus one blank row. The hidden grid gets no headings and only
    // two blank key cells.
    void Clear(const std::vector<std::string>& headings) const {
        shown->SetRowCount(2);
        hidden->SetRowCount(2);
        shown->SetRows(0, headings);
        shown->SetRows(1, std::vector<std::string>(headings.size()));
        hidden->SetRows(1, {"", ""});
    }
    // The last row is reused while it is empty.
    void Append(const std::vector<std::string>& cells, const std::vector<std::string>& keys) const {
        int row = hidden->RowCount() - 1;
        if (!hidden->Cells(0, row).empty()) {
            ++row;
            shown->SetRowCount(row + 1);
            hidden->SetRowCount(row + 1);
        }
        shown->SetRows(row, cells);
        hidden->SetRows(row, keys);
    }
    // Row 0 (the headings) and rows past the end are ignored. The last data row is blanked instead
    // of deleted, so the grids always keep at least two rows.
    void Remove(int row) const {
        if (row < 1 || row >= hidden->RowCount())
            return;
        if (hidden->RowCount() <= 2) {
            shown->SetRows(1,
                           std::vector<std::string>(static_cast<std::size_t>(shown->ColCount())));
            hidden->SetRows(1, {"", ""});
            return;
        }
        shown->DeleteRow(row);
        hidden->DeleteRow(row);
    }
    // The keys of the filled rows.
    std::vector<std::pair<std::string, std::string>> Keys() const {
        std::vector<std::pair<std::string, std::string>> keys;
        for (int row = 1; row < hidden->RowCount(); ++row)
            if (!hidden->Cells(0, row).empty() && !hidden->Cells(1, row).empty())
                keys.emplace_back(hidden->Cells(0, row), hidden->Cells(1, row));
        return keys;
    }
};

// The heading counts, 5 and 3, match the column widths given to MakeGrid for StringGrid1 and
// StringGrid3.
const std::vector<std::string> kPredecessorHeadings{"G. év", "S.Sz.", "Ágazat", "Terület",
                                                    "Házi megnevezés"};
const std::vector<std::string> kParcelHeadings{"Helyrajzi sz.", "Terület", "Házi megnevezés"};

// One column per width entry; two rows, the first of them fixed as the heading row.
ui::TStringGrid* MakeGrid(QWidget* parent, std::vector<int> widths, int left, int top, int width,
                          int height) {
    auto* grid = new ui::TStringGrid(parent);
    grid->SetColCount(static_cast<int>(widths.size()));
    for (std::size_t col = 0; col < widths.size(); ++col)
        grid->SetColWidths(static_cast<int>(col), widths[col]);
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetBounds(left, top, width, height);
    return grid;
}

// A list to pick from, hidden until its button shows it, with its caption on top.
ui::TPanel* PickPanel(QWidget* parent, ui::Bounds bounds, const char* caption, int width = 300) {
    auto* panel = ui::Make<ui::TPanel>(parent, bounds);
    panel->setAutoFillBackground(true);
    panel->hide();
    ui::AddLabel(panel, caption, 8, 2, width);
    return panel;
}

// Both pick panels place their grid at these same bounds.
constexpr ui::Bounds kPickGrid{8, 26, 444, 220};

} // namespace

TParcmod::TParcmod(db::Session& session) : session_(session), Side(this, session, 80, 128) {
    HoldEdit(session);
    SetCaption("Tábla adatainak módosítása");
    SetClientSize(880, 620);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("parcellak.DB");
    // Only active fields can be chosen, and Locate in the save and close handlers finds only
    // those.
    Table1.SetFilter("Aktiv = 'A'");
    Table1.SetFiltered(true);
    Table1.SetIndexFieldNames("Evj;Parcsor");
    // Its Faj values fill the sector list once, in FormActivate.
    Table2.SetTableName("Magfajtak.DB");
    Table2.SetIndexName("MagfajtakFIdx");
    // This is a second, unfiltered view of parcellak; Button4Click gives it its filter each time.
    Table3.SetTableName("parcellak.DB");
    Table3.SetIndexFieldNames("Evj;Parcsor");
    Table4.SetTableName("tablak.DB");
    // Szparcellak.Parckod is the edited field and Szparckod its predecessor. The second Parckod
    // column comes back as Parckod_1, which LoadGrids reads.
    Query1.SQL().Add("SELECT parcellak.Parcsor, parcellak.Ter, parcellak.Agazat, parcellak.Evj, "
                     "parcellak.Hazmeg, parcellak.Parckod, Szparcellak.Parckod");
    Query1.SQL().Add("FROM parcellak");
    Query1.SQL().Add("INNER JOIN Szparcellak ON Szparcellak.Szparckod = parcellak.Parckod");
    Query1.SQL().Add("WHERE Szparcellak.Parckod = :kod");
    Query1.SQL().Add("ORDER BY parcellak.Evj, parcellak.Parcsor");
    // Szhelyrajzi.Helysz holds the Tableid of a tablak row, which is what links the field to its
    // land parcels.
    Query2.SQL().Add("SELECT Tablak.Helysz, Tablak.Ter, Tablak.Hazmeg, Szhelyrajzi.Parcellakod, "
                     "Tablak.Tableid");
    Query2.SQL().Add("FROM Szhelyrajzi");
    Query2.SQL().Add("INNER JOIN tablak ON Szhelyrajzi.Helysz = tablak.Tableid");
    Query2.SQL().Add("WHERE Szhelyrajzi.Parcellakod = :kod");
    // The list of KET rows not marked deleted. Its current Id is saved when a row has been picked
    // in DBGrid5.
    Query4.SQL().Add("SELECT *");
    Query4.SQL().Add("FROM kotegyter");
    Query4.SQL().Add("   INNER JOIN celprogramok");
    Query4.SQL().Add("   ON  (kotegyter.Akgkod = celprogramok.Id)  ");
    Query4.SQL().Add("WHERE kotegyter.Deleted = false");

    Label1 = ui::Make<ui::TLabel>(this, {8, 4, 400, 18}, "");
    Label1->SetBold(true);
    Label2 = ui::AddLabel(this, "Táblát megelőző táblák :", 8, 24, 300);
    StringGrid1 = MakeGrid(this, {50, 45, 120, 80, 115}, 8, 46, 420, 150);
    // Hidden twin of StringGrid1; its keys are the predecessor's code and the edited field's code.
    StringGrid2 = MakeGrid(this, {60, 60}, 8, 46, 10, 10);
    StringGrid2->hide();
    Button4 = ui::Make<ui::TButton>(this, {8, 200, 130, 25}, "Tábla hozzáadása");
    Button5 = ui::Make<ui::TButton>(this, {146, 200, 100, 25}, "Sor törlése");
    Label3 = ui::AddLabel(this, "Táblát befogadó ingatlan (hrsz):", 8, 230, 300);
    StringGrid3 = MakeGrid(this, {120, 90, 200}, 8, 252, 420, 150);
    // Hidden twin of StringGrid3; its keys are the field's code and the land parcel's Tableid.
    StringGrid4 = MakeGrid(this, {60, 60}, 8, 252, 10, 10);
    StringGrid4->hide();
    Button6 = ui::Make<ui::TButton>(this, {8, 406, 160, 25}, "Más terület hozzáadása");
    Button7 = ui::Make<ui::TButton>(this, {176, 406, 100, 25}, "Sor törlése");

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {436, 24, 436, 550}, "Általános adatok");
    const int l = 8, x = 200;
    ui::CaptionColumn rows(GroupBox1, {l, 150, x, 20, 26});
    Edit3 = rows.Edit("Gazdasági év :", 60, 4);
    Edit4 = rows.Edit("Tábla sorszám :", 60, 5);
    Edit1 = rows.Edit("Házi megnevezés :", 220, 30);
    ComboBox2 = rows.Add<ui::TComboBox>("Ágazat :", 220, ui::csDropDownList);
    Edit8 = rows.Edit("Hasznosítási kód :", 60, 5);
    Edit2 = rows.Edit("Terület (m²) :", 100);
    Edit9 = rows.Edit("Hozamterv (t/ha) :", 80);
    ui::FitToFields(session, "parcellak",
                    {{Edit3, "Evj"}, {Edit4, "Parcsor"}, {Edit2, "Ter"}, {Edit9, "Tervhozam"}});
    ComboBox4 = rows.Add<ui::TComboBox>({"Szaporítóanyag típusa :", 180}, 160);
    ComboBox4->Items().AddStrings({"Palánta", "Vetőmag"});
    ComboBox4->SetMaxLength(40);
    CheckBox2 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 230, 420, 20}, "Másodvetés :");
    CheckBox3 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 252, 420, 20}, "Vis major eset :");
    CheckBox4 =
        ui::Make<ui::TCheckBox>(GroupBox1, {l, 274, 420, 20}, "Tápanyag-gazd. terv teljesült :");
    CheckBox5 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 296, 420, 20},
                                        "Melléktermék/zöldtrágya talajba forgatása :");
    ui::AddLabel(GroupBox1, "Megjegyzés :", l, 320);
    Edit16 = ui::AddEdit(GroupBox1, x, 320, 220, 100);
    CheckBox10 = ui::Make<ui::TCheckBox>(GroupBox1, {l, 348, 300, 20}, "AKG-s tábla (igen/nem)");
    Ket = reg::PlaceKetChoice(GroupBox1, &DataSource5, l, 372, 420, 170, " :");
    DBGrid5 = Ket.grid;
    Panel4 = Ket.panel;
    CheckBox6 = Ket.kat;
    CheckBox7 = Ket.natura;
    CheckBox8 = Ket.nitrate;
    CheckBox9 = Ket.slope;
    Edit17 = Ket.katText;
    Edit18 = Ket.naturaText;

    int bx = 8;
    // bx is captured by reference, so the buttons line up from left to right with 8 pixels between
    // them: the first at 8 with width 100, the next at 116.
    auto command = [&](const std::string& caption, int width) {
        auto* b = ui::Make<ui::TButton>(this, {bx, 584, width, 27}, caption);
        bx += width + 8;
        return b;
    };
    Button12 = command("Másik tábla", 100);
    Button13 = command("Ültetvény- gyep adatok", 160);
    Button31 = command("Tápanyag-gazdálkodási terv", 190);
    Button20 = command("Tábla lezárása", 120);
    Button3 = command("Rögzítés", 100);
    Button2 = command("Bezárás", 100);

    Panel2 = PickPanel(this, {328, 48, 460, 290}, "Parcellák listája :");
    DBGrid2 = ui::ListGrid(Panel2, kPickGrid, &DataSource3,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S.sz.", 50},
                            {"Agazat", "Ágazat", 120},
                            {"Ter", "Terület", 80},
                            {"Hazmeg", "Házimegnevezés", 120}});
    Button8 = ui::Make<ui::TButton>(Panel2, {252, 254, 95, 27}, "Kiválaszt");
    Button10 = ui::Make<ui::TButton>(Panel2, {357, 254, 95, 27}, "Mégsem");
    Panel3 = PickPanel(this, {328, 200, 460, 290}, "Táblák listája :");
    DBGrid3 = ui::ListGrid(Panel3, kPickGrid, &DataSource4,
                           {{"Helysz", "Helyrajzi szám", 100},
                            {"Hazmeg", "Hazi megnevezés", 120},
                            {"Ter", "Terület", 70},
                            {"Blok", "Blokkkazonosító", 80},
                            {"Muvag", "Muvelési ág", 70}});
    Button9 = ui::Make<ui::TButton>(Panel3, {252, 254, 95, 27}, "Kiválaszt");
    Button11 = ui::Make<ui::TButton>(Panel3, {357, 254, 95, 27}, "Mégsem");
    // While a list to pick from is open, nothing beside it runs: "Másik tábla" would
    // otherwise change the field the pick is for.
    ui::EditBoxOverList(Panel2);
    ui::EditBoxOverList(Panel3);

    Panel1 = PickPanel(this, {184, 120, 520, 330}, "Módosítandó parcella kiválasztása.", 400);
    DBGrid1 = ui::ListGrid(Panel1, {8, 26, 504, 260}, &DataSource1,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S.Sz.", 50},
                            {"Ter", "Terület", 80},
                            {"Agazat", "Ágazat", 120},
                            {"Hazmeg", "Hazimegnevezés", 120},
                            {"Masod", "Másodvetés", 70}});
    Button1 = ui::Make<ui::TButton>(Panel1, {412, 294, 100, 27}, "Kiválasztás");

    OnActivate = Handler(&TParcmod::FormActivate);
    OnClose = Handler(&TParcmod::FormClose);
    OnKeyPress = Handler(&TParcmod::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3, Button4, Button5, Button6, Button7,
                                Button8, Button9, Button10, Button11, Button12});
    DBGrid1->OnDblClick = Handler(&TParcmod::Button1Click);
    DBGrid2->OnDblClick = Handler(&TParcmod::Button8Click);
    StringGrid1->OnDblClick = Handler(&TParcmod::Button4Click);
    StringGrid3->OnDblClick = Handler(&TParcmod::Button6Click);
    DBGrid3->OnDblClick = Handler(&TParcmod::Button9Click);
    Button1->OnClick = Handler(&TParcmod::Button1Click);
    Button2->OnClick = Handler(&TParcmod::Button2Click);
    Button3->OnClick = Handler(&TParcmod::Button3Click);
    Button4->OnClick = Handler(&TParcmod::Button4Click);
    Button5->OnClick = Handler(&TParcmod::Button5Click);
    Button6->OnClick = Handler(&TParcmod::Button6Click);
    Button7->OnClick = Handler(&TParcmod::Button7Click);
    Button8->OnClick = Handler(&TParcmod::Button8Click);
    Button9->OnClick = Handler(&TParcmod::Button9Click);
    // Cancelling only hides the panel, and the grids are left unchanged.
    Button10->OnClick = [this](TObject*) { Panel2->hide(); };
    Button11->OnClick = [this](TObject*) { Panel3->hide(); };
    Button12->OnClick = Handler(&TParcmod::Button12Click);
    Button13->OnClick = Handler(&TParcmod::Button13Click);
    Button20->OnClick = Handler(&TParcmod::Button20Click);
    Button31->OnClick = Handler(&TParcmod::Button31Click);
    CheckBox10->OnClick = Handler(&TParcmod::CheckBox10Click);
    // Nothing can be edited until a field has been chosen in Panel1.
    GridPair{StringGrid1, StringGrid2}.Clear(kPredecessorHeadings);
    GridPair{StringGrid3, StringGrid4}.Clear(kParcelHeadings);
    EnableEditing(false);
}

// The first activation opens the data sets and shows the chooser; the form becomes
// active again after every dialog and form in front of it, and keeps its state then.
void TParcmod::FormActivate(TObject*) {
    if (activated_)
        return;
    activated_ = true;
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Table3, &Table4, &Query4});
    Side.Open();
    // A form with no active field to edit closes right after showing its message.
    if (Table1.IsEmpty()) {
        ui::MessageDlg("Nincs módosítható parcella !", ui::mtError, ui::mbOK);
        Close();
        return;
    }
    // The species are read only once and reused each time a field is loaded.
    for (Table2.First(); !Table2.Eof(); Table2.Next())
        species_.push_back(Table2.FieldByName("Faj").AsString());
    Button12Click(nullptr);
}

void TParcmod::FormClose(TObject*, TCloseAction&) {
    Side.Close();
    Query1.Close();
    Query2.Close();
}

void TParcmod::FormKeyPress(TObject*, TKey& Key) {
    // While the chooser is up, no shortcut runs at all.
    if (Panel1->isVisible())
        return;
    // Ctrl+A adds to and Ctrl+T removes from the grid that has the focus.
    if (ActiveControl() == StringGrid1 && ui::Shortcuts(Key, {{'A', Button4}, {'T', Button5}}))
        return;
    if (ActiveControl() == StringGrid3 && ui::Shortcuts(Key, {{'A', Button6}, {'T', Button7}}))
        return;
    // R saves, X closes and O opens the chooser for another field.
    ui::Shortcuts(Key, {{'R', Button3}, {'X', Button2}, {'O', Button12}});
}

// The close button is switched back on after the loop, so the form can be closed even while
// editing is off.
void TParcmod::EnableEditing(bool on) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             StringGrid1, StringGrid3, Label2, Label3, GroupBox1, Button2, Button13, Button12,
             Button3, Button20, Button31, Button4, Button5, Button6, Button7})
        control->setEnabled(on);
    Button2->setEnabled(true);
}

// The keys come out in the same layout as Button8Click and Button9Click write them: (Parckod,
// Parckod_1) for predecessors and (Parcellakod, Tableid) for land parcels.
void TParcmod::LoadGrids() {
    GridPair predecessors{StringGrid1, StringGrid2};
    predecessors.Clear(kPredecessorHeadings);
    Query1.Close();
    Query1.ParamByName("kod").SetAsString(FieldCode);
    Query1.Open();
    for (Query1.First(); !Query1.Eof(); Query1.Next()) {
        auto text = [&](const char* field) { return Query1.FieldByName(field).AsString(); };
        predecessors.Append(
            {text("Evj"), text("Parcsor"), text("Agazat"), text("Ter"), text("Hazmeg")},
            {text("Parckod"), text("Parckod_1")});
    }
    GridPair parcels{StringGrid3, StringGrid4};
    parcels.Clear(kParcelHeadings);
    Query2.Close();
    Query2.ParamByName("kod").SetAsString(FieldCode);
    Query2.Open();
    for (Query2.First(); !Query2.Eof(); Query2.Next()) {
        auto text = [&](const char* field) { return Query2.FieldByName(field).AsString(); };
        parcels.Append({text("Helysz"), text("Ter"), text("Hazmeg")},
                       {text("Parcellakod"), text("Tableid")});
    }
}

// Reads the row Table1's cursor is on, which Button1Click has just chosen. The caption reads, for
// example, "12/2024 parcella módosítása".
void TParcmod::LoadGeneralData() {
    reg::FieldData d = reg::ReadFieldData(Table1);
    Label1->SetCaption(d.parcsor + "/" + d.evj + " parcella módosítása");
    Edit3->SetText(d.evj);
    Edit4->SetText(d.parcsor);
    Edit1->SetText(d.hazmeg);
    // A sector no longer among the species is offered too, as the field holds it.
    ComboBox2->Items().Clear();
    ComboBox2->Items().AddStrings(species_);
    if (!d.agazat.empty() && ComboBox2->Items().IndexOf(d.agazat) < 0)
        ComboBox2->Items().Add(d.agazat);
    // With an empty sector IndexOf gives -1, so no item is selected.
    ComboBox2->SetItemIndex(ComboBox2->Items().IndexOf(d.agazat));
    Edit8->SetText(d.hasznkod);
    Edit2->SetText(d.ter);
    Edit9->SetText(d.tervhozam);
    ComboBox4->SetText(d.szaporitotip);
    CheckBox2->SetChecked(d.masod);
    CheckBox3->SetChecked(d.vismajor);
    CheckBox4->SetChecked(d.tapanytelj);
    CheckBox5->SetChecked(d.talajbaszantas);
    Edit16->SetText(d.megjegyzes);
    CheckBox10->SetChecked(d.agrkor);
    // Shows or hides the KET controls to match the loaded AKG box.
    CheckBox10Click(nullptr);
    Ket.Load(d);
    // Kept so that saving can fall back on the stored KET.
    ketid_ = d.ketid;
    // A KET the list no longer offers (deleted) shows no row chosen, and stays the field's.
    DBGrid5->ShowStored("Id",
                        d.ketid ? db::Value(static_cast<std::int32_t>(*d.ketid)) : db::Value{});
}

// Choosing the field under the chooser's cursor loads all it has.
void TParcmod::Button1Click(TObject*) {
    // FieldCode is set first, because Side, the grassland loader and both queries all use it.
    if (Table1.IsEmpty())
        return;
    FieldCode = Table1.FieldByName("Parckod").AsString();
    DBGrid1->SetEnabled(false);
    Side.SetField(FieldCode);
    reg::LoadGrassland(session_, FieldCode, *Side.ComboBox1, *Side.ComboBox3);
    LoadGrids();
    LoadGeneralData();
    EnableEditing(true);
    Panel1->hide();
}

// Also run with a null sender from FormActivate. It drops the grids and hides the side window, but
// leaves the edit boxes to be overwritten by the next choice.
void TParcmod::Button12Click(TObject*) {
    EnableEditing(false);
    DBGrid1->SetEnabled(true);
    GridPair{StringGrid1, StringGrid2}.Clear(kPredecessorHeadings);
    GridPair{StringGrid3, StringGrid4}.Clear(kParcelHeadings);
    Side.HideWindow();
    Panel1->show();
    Panel1->raise();
    DBGrid1->setFocus();
}

// Every value is checked before the field is written.
std::optional<reg::FieldData> TParcmod::ReadGeneralData() {
    std::string year(sys::trim(Edit3->Text()));
    std::string serial(sys::trim(Edit4->Text()));
    if (!NumericInt->IsValidInteger(year, "Gazdasági év") ||
        !NumericInt->IsValidYear(year, "Gazdasági év") ||
        !NumericInt->IsValidFor(serial, "Tábla sorszám", "parcellak", "Parcsor") ||
        !NumericInt->IsValidFor(Edit2->Text(), "Terület", "parcellak", "Ter") ||
        !NumericInt->IsValidFor(Edit9->Text(), "Hozamterv", "parcellak", "Tervhozam"))
        return std::nullopt;
    if (year.empty() || serial.empty()) {
        ui::Application->MessageBox("A tábla sorszámát és a gazdasági évet kérem adja meg!",
                                    "Hiányzó adatok!", ui::MB_OK);
        return std::nullopt;
    }
    if (reg::SerialTaken(session_, sys::parseInt(year), sys::parseInt(serial), FieldCode)) {
        ui::Application->MessageBox("Ez a tábla sorszám már létezik az adott gazdasági évben!",
                                    " Tábla sorszám ütközés!", ui::MB_OK);
        return std::nullopt;
    }
    reg::FieldData d = reg::ReadFieldData(Table1);
    d.evj = year;
    d.parcsor = serial;
    d.hazmeg = Edit1->Text();
    // When no sector is selected, the stored sector is kept.
    if (ComboBox2->ItemIndex() >= 0)
        d.agazat = ComboBox2->Text();
    d.hasznkod = Edit8->Text();
    d.ter = Edit2->Text();
    d.tervhozam = Edit9->Text();
    d.szaporitotip = ComboBox4->Text();
    d.masod = CheckBox2->Checked();
    d.vismajor = CheckBox3->Checked();
    d.tapanytelj = CheckBox4->Checked();
    d.talajbaszantas = CheckBox5->Checked();
    d.megjegyzes = Edit16->Text();
    d.agrkor = CheckBox10->Checked();
    Ket.Store(d);
    // A KET the list does not show stays the field's until another is chosen.
    d.ketid = ketid_;
    if (DBGrid5->RowPicked() && Query4.Active() && !Query4.IsEmpty())
        d.ketid = Query4.FieldByName("Id").AsInteger();
    return d;
}

void TParcmod::Button3Click(TObject*) {
    // Locate both puts Table1 on the edited field and fails when the field is no longer active,
    // since the table shows active rows only.
    if (FieldCode.empty() || !Table1.Locate("Parckod", {db::Value(FieldCode)}))
        return;
    if (ui::MessageDlg("Valóban mentsem a módosításokat ?", ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    std::optional<reg::FieldData> general = ReadGeneralData();
    if (!general)
        return;
    std::vector<std::string> predecessors;
    // The first key of each filled row is the predecessor's code.
    for (const auto& [predecessor, field] : GridPair{StringGrid1, StringGrid2}.Keys())
        predecessors.push_back(predecessor);
    std::vector<int> parcels;
    // A Tableid that does not parse as a number is skipped.
    for (const auto& [field, tableid] : GridPair{StringGrid3, StringGrid4}.Keys())
        if (auto id = sys::tryParseInt(tableid))
            parcels.push_back(*id);
    // No larger than the land parcels it lies on, no smaller than what lies in it (an area
    // emptied holds nothing).
    const db::TField& storedField = Table1.FieldByName("Ter");
    const std::optional<double> stored =
        storedField.IsNull() ? std::nullopt : std::optional(storedField.AsFloat());
    // The check is skipped only when the area is left empty and none is stored. An empty entry
    // with an area stored is checked as 0, which passes only when nothing lies in the field.
    if ((!general->ter.empty() || stored) &&
        !reg::FieldAreaMayBe(session_, FieldCode,
                             general->ter.empty() ? 0 : sys::parseFloat(general->ter), stored,
                             parcels))
        return;
    reg::Grassland grass = reg::ReadGrassland(*Side.ComboBox1, *Side.ComboBox3);
    std::string code = FieldCode;

    // The field row, the grassland data and the links are written inside this one transaction,
    // committed at the end.
    db::SessionTransaction transaction(session_);
    Table1.Edit();
    reg::WriteFieldData(Table1, *general);
    Table1.Post();
    Table1.FlushBuffers();
    reg::WriteGrassland(session_, code, grass);
    // The links are written again only when they changed: they keep their numbers.
    if (!reg::SameItems(predecessors, reg::PredecessorLinks(session_, code))) {
        reg::DeleteRows(session_, "Szparcellak", "Parckod = " + db::quoteFilterText(code));
        reg::InsertPredecessorLinks(session_, code, predecessors);
    }
    if (!reg::SameItems(parcels, reg::LandParcelsOf(session_, code))) {
        reg::DeleteRows(session_, "Szhelyrajzi", "Parcellakod = " + db::quoteFilterText(code));
        reg::InsertLandParcelLinks(session_, code, parcels);
    }
    transaction.Commit();
    // The form closes only when KeepEdit() returns true; otherwise it stays open on the saved
    // field.
    if (!KeepEdit())
        return;
    Close();
}

void TParcmod::Button2Click(TObject*) {
    Close();
}

// Closes the field as stored; edits not saved are not written.
void TParcmod::Button20Click(TObject*) {
    if (FieldCode.empty() || !Table1.Locate("Parckod", {db::Value(FieldCode)}))
        return;
    if (ui::MessageDlg("Valóban zároljam az aktuális táblát ? Ebben az esetben a tábla nem lesz "
                       "aktív, műveletet és módosítást nem lehet rajta végrehajtani.",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // No transaction or FlushBuffers is used here. Because of the 'A' filter, the closed field
    // drops out of Table1 and the chooser.
    Table1.Edit();
    Table1.FieldByName("Aktiv").SetAsString("N");
    Table1.Post();
    if (!KeepEdit())
        return;
    Close();
}

void TParcmod::Button31Click(TObject*) {
    ui::OwnedForm<TTapterv> plan(Tapterv, session_);
    // The nutrient plan form gets the edited field's code before it is shown.
    plan->FieldCode = FieldCode;
    plan->ShowModal();
}

// The active fields not yet listed, the edited one neither.
void TParcmod::Button4Click(TObject*) {
    // Each predecessor already listed adds one more exclusion, so the same link cannot be picked
    // twice.
    std::string filter = "Aktiv = 'A' AND Parckod <> " + db::quoteFilterText(FieldCode);
    for (int row = 1; row < StringGrid2->RowCount(); ++row)
        if (!StringGrid2->Cells(0, row).empty())
            filter += " AND Parckod <> " + db::quoteFilterText(StringGrid2->Cells(0, row));
    Table3.Close();
    Table3.SetFilter(filter);
    Table3.SetFiltered(true);
    Table3.Open();
    if (Table3.IsEmpty()) {
        ui::MessageDlg("Nincs a listához hozzáadható parcella!", ui::mtWarning, ui::mbOK);
        return;
    }
    Panel2->show();
    Panel2->raise();
    DBGrid2->setFocus();
}

void TParcmod::Button5Click(TObject*) {
    // Removes the row under the grid's cursor; the heading row is never removed.
    GridPair{StringGrid1, StringGrid2}.Remove(StringGrid1->Row());
}

void TParcmod::Button6Click(TObject*) {
    // Active land parcels only, leaving out every Tableid already listed; cells that are not
    // numbers add no exclusion.
    std::string filter = "Aktiv = 1";
    for (int row = 1; row < StringGrid4->RowCount(); ++row)
        if (auto id = sys::tryParseInt(StringGrid4->Cells(1, row)))
            filter += " AND Tableid <> " + std::to_string(*id);
    Table4.Close();
    Table4.SetFilter(filter);
    Table4.SetFiltered(true);
    Table4.Open();
    if (Table4.IsEmpty()) {
        ui::MessageDlg("Nincs a listához hozzáadható parcella!", ui::mtWarning, ui::mbOK);
        return;
    }
    Panel3->show();
    Panel3->raise();
    DBGrid3->setFocus();
}

void TParcmod::Button7Click(TObject*) {
    GridPair{StringGrid3, StringGrid4}.Remove(StringGrid3->Row());
}

void TParcmod::Button8Click(TObject*) {
    if (Table3.IsEmpty())
        return;
    auto text = [&](const char* field) { return Table3.FieldByName(field).AsString(); };
    // The row under the pick grid's cursor is appended with the keys (predecessor code, edited
    // field code), the same layout LoadGrids uses.
    GridPair{StringGrid1, StringGrid2}.Append(
        {text("Evj"), text("Parcsor"), text("Agazat"), text("Ter"), text("Hazmeg")},
        {text("Parckod"), FieldCode});
    Panel2->hide();
}

void TParcmod::Button9Click(TObject*) {
    if (Table4.IsEmpty())
        return;
    auto text = [&](const char* field) { return Table4.FieldByName(field).AsString(); };
    // Keys (edited field code, Tableid), matching what LoadGrids reads from Szhelyrajzi.
    GridPair{StringGrid3, StringGrid4}.Append({text("Helysz"), text("Ter"), text("Hazmeg")},
                                              {FieldCode, text("Tableid")});
    Panel3->hide();
}

void TParcmod::Button13Click(TObject*) {
    // Shows Side's window, which holds the grassland boxes read when saving.
    Side.ShowWindow();
}

void TParcmod::CheckBox10Click(TObject*) {
    Ket.ShowFor(CheckBox10->Checked());
}
