/*
 * Lists, edits and deletes stored soil-test results. The filter controls feed
 * SoilTestListCondition: the marked land parcels, a year, and whether averages or single samples
 * are wanted. BuildList appends that text to a join of Talajmintak with tablak in Query1, which
 * the result grid shows. Because Query1 is a join, modifying and deleting first find the same
 * result in Table2 by Mintakod, and the edit box writes to Table2 only on Rögzít, after which the
 * list is rebuilt. A sampling place picked in the place box is kept in ChosenPlace and linked to
 * the edited result in the same transaction as the change.
 */
#include "Talajmintalisth.h"

#include "core/Isnuminth.h"
#include "platform/sys/datetime.h"
#include "platform/ui/form_helpers.h"

TTalajmintalist* Talajmintalist = nullptr;

namespace reg {

// Returns a WHERE suffix in which each clause starts with " And ", so it can follow the join
// condition. For example, parcels {3, 7}, year "2021" and averagesOnly give " And (Tablakod = '3'
// Or Tablakod = '7') And (Ev = 2021) And (Mintas = 0)". No parcels or an empty year drops that
// clause. The year is pasted in as written, so the caller checks it first.
std::string SoilTestListCondition(const std::vector<int>& landParcels, const std::string& year,
                                  bool averagesOnly) {
    std::string condition;
    if (!landParcels.empty()) {
        condition += " And (";
        for (std::size_t i = 0; i < landParcels.size(); ++i) {
            if (i > 0)
                condition += " Or ";
            condition += "Tablakod = '" + std::to_string(landParcels[i]) + "'";
        }
        condition += ")";
    }
    if (!year.empty())
        condition += " And (Ev = " + year + ")";
    // Serial 0 marks a parcel average, so the two cases never overlap: ticked shows only averages,
    // unticked only single samples.
    condition += averagesOnly ? " And (Mintas = 0)" : " And (Mintas != 0)";
    return condition;
}
} // namespace reg

TTalajmintalist::TTalajmintalist(db::Session& session) : session_(session) {
    SetCaption("Talajvizsgálatok listázása");
    SetClientSize(900, 620);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("tablak.DB");
    Table1.SetFilter("Aktiv = 1");
    Table1.SetFiltered(true);
    Table1.SetIndexFieldNames("Helysz");
    Table2.SetTableName("Talajmintak.DB");
    // Fills the year box with each year that has a stored result.
    Query2.SQL().Add("SELECT DISTINCT Ev");
    Query2.SQL().Add("FROM Talajmintak");
    Query2.SQL().Add("ORDER BY Ev");
    reg::SetSamplingPlaceQuery(Query3);

    Label1 = ui::Make<ui::TLabel>(this, {8, 4, 300, 20}, "Talajvizsgálatok lekérdezése");
    Label1->SetBold(true);
    ui::Make<ui::TLabel>(this, {8, 26, 100, 16}, "Táblák :");
    DBGrid1 = ui::ListGrid(this, {8, 44, 400, 150}, &DataSource1,
                           {{"Helysz", "Helyrajzi szám", 110},
                            {"Hazmeg", "Hazi megnevezés", 160},
                            {"Ter", "Terület", 80}});
    // Several land parcels can be marked at once; together the marks form the parcel filter.
    DBGrid1->SetMultiSelect(true);
    ui::Make<ui::TLabel>(this, {420, 47, 60, 16}, "Év :");
    ComboBox1 = ui::Make<ui::TComboBox>(this, {480, 44, 90, 22});
    ui::YearBox(ComboBox1);
    CheckBox1 = ui::Make<ui::TCheckBox>(this, {420, 74, 150, 20}, "Táblaátlagok :");
    CheckBox1->setToolTip(QString::fromUtf8("Kipipálva csak az átlagok jelennek meg"));
    Button1 = ui::Make<ui::TButton>(this, {420, 104, 120, 27}, "Szűrés");
    Button2 = ui::Make<ui::TButton>(this, {420, 138, 120, 27}, "Szűrők törlése");

    ui::Make<ui::TLabel>(this, {8, 202, 150, 16}, "Laboreredmények :");
    ui::Make<ui::TLabel>(this, {160, 202, 400, 16},
                         "Ha a s.sz. 0 akkor a tábla átlagáról van szó.");
    DBGrid2 = ui::ListGrid(this, {8, 220, 884, 350}, &DataSource2,
                           {{"Helysz", "Helyrajzi szám", 90},
                            {"Datum", "Dátum", 80},
                            {"Ev", "Év", 45},
                            {"Mintas", "Sorsz.", 45},
                            {"Mintajel", "Mintajel", 70},
                            {"Melyseg", "Mélység", 60}});
    // Indexed by analyte position, so the array needs at least kSoilElements entries.
    const char* captions[] = {"pH (kémhatás)",
                              "KA (kötöttség)",
                              "Só",
                              "Mész",
                              "H% (humusz)",
                              "NO3+NO2-N",
                              "P2O5",
                              "K2O",
                              "Mg",
                              "Mn",
                              "Na",
                              "Zn",
                              "Cu",
                              "Fe",
                              "Mo",
                              "B",
                              "SO4 (kén)",
                              "Al",
                              "As",
                              "Cd",
                              "Co",
                              "Cr",
                              "Hg",
                              "Ni",
                              "Pb"};
    // The list gets one column for each of the first kSoilElements analytes.
    for (std::size_t i = 0; i < reg::kSoilElements; ++i)
        DBGrid2->Columns().Add(reg::SoilAnalytes()[i].column, captions[i], 55);
    DBGrid2->Columns().Add("Humuszk", "Nitrogén ellátottság", 110);
    DBGrid2->Columns().Add("Foszfork", "Foszfor ellátottság", 110);
    DBGrid2->Columns().Add("Kaliumk", "Kalium ellátottság", 110);

    auto button = [this](const char* caption, int left) {
        return ui::Make<ui::TButton>(this, {left, 582, 120, 27}, caption);
    };
    Button4 = button("Nyomtatási kép", 8);
    Button3 = button("Nyomtatás", 134);
    Button5 = button("Módosítás", 260);
    Button6 = button("Törlés", 386);
    Button7 = button("Bezárás", 772);

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 8, 884, 400}, "Eredmények módosítása");
    Label2 = ui::Make<ui::TLabel>(GroupBox1, {12, 24, 300, 16}, "Terület (Hrsz):");
    Edit1 = ui::CaptionedEdit(GroupBox1, "Vizsgló labor neve :", 320, 20, 122, 120);
    ui::Make<ui::TLabel>(GroupBox1, {12, 51, 120, 16}, "Dátum :");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox1, {134, 48, 120, 22});
    Edit2 = ui::CaptionedEdit(GroupBox1, "Minta sorszáma :", 12, 76, 122, 120);
    Edit3 = ui::CaptionedEdit(GroupBox1, "Mintajel :", 320, 76, 122, 120);
    Edit4 = ui::CaptionedEdit(GroupBox1, "Mélység :", 600, 76, 122, 120);
    AnalyteEdits = reg::MakeAnalyteEdits(GroupBox1, 12, 110, 0);
    for (std::size_t i = 0; i < AnalyteEdits.size(); ++i)
        ui::FitToFields(session, "Talajmintak", {{AnalyteEdits[i], reg::SoilAnalytes()[i].column}});
    ComboBox2 = reg::SupplyClassBox(GroupBox1, 12, 330, "Nitrogén :");
    ComboBox3 = reg::SupplyClassBox(GroupBox1, 210, 330, "Foszfor :");
    ComboBox4 = reg::SupplyClassBox(GroupBox1, 408, 330, "Kálium :");
    ui::FitToFields(session, "Talajmintak",
                    {{Edit1, "Labor"},
                     {Edit2, "Mintas"},
                     {Edit3, "Mintajel"},
                     {Edit4, "Melyseg"},
                     {ComboBox2, "Humuszk"},
                     {ComboBox3, "Foszfork"},
                     {ComboBox4, "Kaliumk"}});
    Button8 =
        ui::Make<ui::TButton>(GroupBox1, {12, 364, 250, 27}, "Mintahely megadása/megváltoztatása");
    Button9 = ui::Make<ui::TButton>(GroupBox1, {690, 364, 85, 27}, "Mégsem");
    Button10 = ui::Make<ui::TButton>(GroupBox1, {785, 364, 85, 27}, "Rögzít");
    // The edit box starts hidden and is placed over the list; Button5Click fills and shows it.
    GroupBox1->SetVisible(false);
    ui::EditBoxOverList(GroupBox1);
    PlaceBox = std::make_unique<reg::SamplingPlaceBox>(this, &DataSource3, "megváltoztat");

    PopupMenu1 = ui::ButtonMenu(this, {{"Nyomtatás         CTRL+P", Button3},
                                       {"Nyomtatási kép  CTRL+I", Button4},
                                       {"Módosítás           CTRL+M", Button5},
                                       {"Törlés                 CTRL+T", Button6},
                                       {"Bezárás              CTRL+X", Button7}});
    SetPopupMenu(PopupMenu1);

    OnShow = Handler(&TTalajmintalist::FormShow);
    OnActivate = Handler(&TTalajmintalist::FormActivate);
    OnClose = Handler(&TTalajmintalist::FormClose);
    OnKeyPress = Handler(&TTalajmintalist::FormKeyPress);
    SetKeyPreview(true);
    // Enter on the result list modifies (its own handler below).
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3, Button4, Button5, Button6, Button7,
                                Button9, Button10, DBGrid2});
    DBGrid2->OnDblClick = Handler(&TTalajmintalist::Button5Click);
    DBGrid2->OnKeyPress = [this](TObject*, TKey& key) { // Enter on the list modifies
        if (key != ui::keyEnter)
            return;
        // Cleared so that the Enter goes no further than this handler.
        key = ui::keyNone;
        // Modifies only while the button is enabled, as the Ctrl+M shortcut does.
        if (Button5->isEnabled())
            Button5Click(Button5);
    };
    Button1->OnClick = Handler(&TTalajmintalist::Button1Click);
    Button2->OnClick = Handler(&TTalajmintalist::Button2Click);
    Button3->OnClick = Handler(&TTalajmintalist::Button3Click);
    Button4->OnClick = Handler(&TTalajmintalist::Button4Click);
    Button5->OnClick = Handler(&TTalajmintalist::Button5Click);
    Button6->OnClick = Handler(&TTalajmintalist::Button6Click);
    Button7->OnClick = Handler(&TTalajmintalist::Button7Click);
    Button8->OnClick = Handler(&TTalajmintalist::Button8Click);
    Button9->OnClick = Handler(&TTalajmintalist::Button9Click);
    Button10->OnClick = Handler(&TTalajmintalist::Button10Click);
    PlaceBox->OkButton->OnClick = Handler(&TTalajmintalist::PlaceChangeClick);
    PlaceBox->CancelButton->OnClick = Handler(&TTalajmintalist::PlaceCancelClick);
}

void TTalajmintalist::FormShow(TObject*) {
    Query3.Open();
    ChosenPlace = -1;
}

void TTalajmintalist::FormActivate(TObject*) {
    // Read before the tables are opened, so the set-up below runs on the first activation only.
    const bool first = !Table1.Active();
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Query3});
    if (!first)
        return;
    if (Table1.IsEmpty()) {
        ui::MessageDlg("Nincsenek táblák rögzítve ! Nem lehetséges talajvizsgálatok lekérdezése.",
                       ui::mtWarning, ui::mbOK);
        // With no land parcel there is nothing to list, so print, preview, modify and delete are
        // disabled.
        for (ui::TButton* b : {Button3, Button4, Button5, Button6})
            b->SetEnabled(false);
    }
    Query2.Open();
    ComboBox1->Items().Clear();
    for (Query2.First(); !Query2.Eof(); Query2.Next())
        ComboBox1->Items().Add(Query2.FieldByName("Ev").AsString());
    Query2.Close();
    // An empty year puts no year clause into the condition, so the first list covers all years.
    ComboBox1->SetText("");
    BuildList();
}

void TTalajmintalist::FormClose(TObject*, TCloseAction&) {
    Query1.Close();
}

// Ctrl+P prints, Ctrl+I previews, Ctrl+M modifies,
// Ctrl+T deletes, Ctrl+X closes; a disabled command stays disabled from the keys too.
void TTalajmintalist::FormKeyPress(TObject*, TKey& Key) {
    // While the edit box or the place box is open, keys are ignored, so a shortcut cannot act on a
    // row behind the box.
    if (GroupBox1->isVisible() || PlaceBox->GroupBox->isVisible())
        return;
    auto enabled = [](ui::TButton* button) { return button->isEnabled() ? button : nullptr; };
    ui::Shortcuts(Key, {{'P', enabled(Button3)},
                        {'I', enabled(Button4)},
                        {'M', enabled(Button5)},
                        {'T', enabled(Button6)},
                        {'X', Button7}});
}

std::vector<int> TTalajmintalist::MarkedLandParcels() {
    std::vector<int> ids;
    const db::ControlsHeld held(Table1); // the grid stays on its row
    ui::TBookmarkList& marks = DBGrid1->SelectedRows();
    for (int i = 0; i < marks.Count(); ++i) {
        // Each bookmark moves Table1's cursor. The ids come in the order of the marks; no marks
        // give an empty vector and so no parcel filter.
        Table1.GotoBookmark(marks[i]);
        ids.push_back(Table1.FieldByName("Tableid").AsInteger());
    }
    return ids;
}

bool TTalajmintalist::BuildList() {
    const std::string year = ComboBox1->Text();
    // An invalid year leaves the current list as it is, and the method returns false.
    if (!NumericInt->IsValidInteger(year, "Év") || !NumericInt->IsValidYear(year, "Év"))
        return false;
    // Closed before its SQL text is replaced; the text is rebuilt from scratch on every call.
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add("SELECT *");
    Query1.SQL().Add("FROM Talajmintak,tablak");
    // The join brings in the land parcel's Helysz for the list's column and its ordering.
    Query1.SQL().Add("WHERE (Talajmintak.Tablakod = tablak.Tableid)" +
                     reg::SoilTestListCondition(MarkedLandParcels(), year, CheckBox1->Checked()));
    Query1.SQL().Add("ORDER BY Helysz,Datum,Mintas");
    Query1.Open();
    return true;
}

void TTalajmintalist::Button1Click(TObject*) {
    BuildList();
}

void TTalajmintalist::Button2Click(TObject*) {
    // Only the controls are reset; the list keeps its rows until the next Szűrés.
    DBGrid1->SelectedRows().Clear();
    ComboBox1->SetText("");
    CheckBox1->SetChecked(true);
}

void TTalajmintalist::Button3Click(TObject*) {
    BuildList();
}

void TTalajmintalist::Button4Click(TObject*) {
    RvProject1.ExecuteActiveReport();
}

bool TTalajmintalist::LocateCurrentResult() {
    // Query1 joins two tables, so the result is found in Table2 by its code. Returns false when
    // there is no list, the list is empty or no row matches.
    if (!Query1.Active() || Query1.IsEmpty())
        return false;
    return Table2.Locate("Mintakod", {db::Value(Query1.FieldByName("Mintakod").AsString())});
}

// The box shows the located result; what is typed is written only by "Rögzít".
void TTalajmintalist::Button5Click(TObject*) {
    if (!LocateCurrentResult())
        return;
    // The code is kept because Button10Click locates the row again by it before writing.
    editedCode_ = Table2.FieldByName("Mintakod").AsString();
    Label2->SetCaption("Terület (Hrsz): " + Query1.FieldByName("Helysz").AsString());
    Edit1->SetText(Table2.FieldByName("Labor").AsString());
    DateTimePicker1->SetDate(Table2.FieldByName("Datum").AsDateTime());
    Edit2->SetText(Table2.FieldByName("Mintas").AsString());
    // An average (serial 0) keeps its serial: the box is disabled, and Button10Click then does not
    // require it.
    Edit2->SetEnabled(Table2.FieldByName("Mintas").AsInteger() != 0);
    Edit3->SetText(Table2.FieldByName("Mintajel").AsString());
    Edit4->SetText(Table2.FieldByName("Melyseg").AsString());
    const auto& analytes = reg::SoilAnalytes();
    for (std::size_t i = 0; i < analytes.size(); ++i)
        AnalyteEdits[i]->SetText(Table2.FieldByName(analytes[i].column).AsString());
    ComboBox2->SetText(Table2.FieldByName("Humuszk").AsString());
    ComboBox3->SetText(Table2.FieldByName("Foszfork").AsString());
    ComboBox4->SetText(Table2.FieldByName("Kaliumk").AsString());
    GroupBox1->Show();
    GroupBox1->BringToFront();
}

void TTalajmintalist::Button6Click(TObject*) {
    if (!LocateCurrentResult())
        return;
    const std::string code = Table2.FieldByName("Mintakod").AsString();
    if (ui::MessageDlg("Valóban tötöljem a kiválasztott laboreredményt?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // Located again by the kept code, so the row deleted is the one confirmed.
    if (!Table2.Locate("Mintakod", {db::Value(code)}))
        return;
    {
        // The result and its sampling-place links are removed in one transaction.
        db::SessionTransaction transaction(session_);
        Table2.Delete();
        reg::UnlinkResult(session_, code);
        transaction.Commit();
    }
    Table2.FlushBuffers();
    // Refreshing and rebuilding the list removes the deleted row from the grid.
    Table2.Refresh();
    BuildList();
}

void TTalajmintalist::Button7Click(TObject*) {
    Close();
}

void TTalajmintalist::Button8Click(TObject*) {
    PlaceBox->Show(8, 8);
}

// "Mégsem" drops what was typed and the sampling place chosen for this result.
void TTalajmintalist::Button9Click(TObject*) {
    ChosenPlace = -1;
    GroupBox1->Hide();
}

void TTalajmintalist::Button10Click(TObject*) {
    const auto& analytes = reg::SoilAnalytes();
    for (std::size_t i = 0; i < analytes.size(); ++i)
        if (!NumericInt->IsValidFor(AnalyteEdits[i]->Text(), analytes[i].label, "Talajmintak",
                                    analytes[i].column))
            return;
    if (!NumericInt->IsValidFor(Edit2->Text(), "mintasorszám", "Talajmintak", "Mintas"))
        return;
    if (Edit2->isEnabled() && Edit2->Text().empty()) {
        ui::MessageDlg("Kérem adja meg a minta sorszámát!", ui::mtWarning, ui::mbOK);
        return;
    }
    const sys::DateTime day = DateTimePicker1->Date();
    // If the result no longer exists, the box closes and nothing is written.
    if (!Table2.Locate("Mintakod", {db::Value(editedCode_)})) {
        GroupBox1->Hide(); // the result is gone
        ChosenPlace = -1;
        return;
    }
    {
        db::SessionTransaction transaction(session_);
        // The place link is written in the same transaction as the changed fields.
        if (ChosenPlace != -1)
            reg::LinkResultToPlace(session_, editedCode_, ChosenPlace);
        Table2.Edit();
        // The year filter, the list and the diary sheets read Ev: it follows the date.
        Table2.FieldByName("Datum").SetAsDateTime(day);
        Table2.FieldByName("Ev").SetAsInteger(sys::decodeDate(day).year);
        Table2.FieldByName("Labor").SetAsString(Edit1->Text());
        // Written as text; for an average, the disabled box still holds its 0.
        Table2.FieldByName("Mintas").SetAsString(Edit2->Text());
        Table2.FieldByName("Mintajel").SetAsString(Edit3->Text());
        Table2.FieldByName("Melyseg").SetAsString(Edit4->Text());
        for (std::size_t i = 0; i < analytes.size(); ++i)
            Table2.FieldByName(analytes[i].column).SetAsString(AnalyteEdits[i]->Text());
        Table2.FieldByName("Humuszk").SetAsString(ComboBox2->Text());
        Table2.FieldByName("Foszfork").SetAsString(ComboBox3->Text());
        Table2.FieldByName("Kaliumk").SetAsString(ComboBox4->Text());
        Table2.Post();
        transaction.Commit();
    }
    Table2.FlushBuffers();
    // A place choice applies to one edit only.
    ChosenPlace = -1;
    Table2.Refresh();
    BuildList();
    GroupBox1->Hide();
}

void TTalajmintalist::PlaceChangeClick(TObject*) {
    // Unlike the entry form, choosing a place here only records its Id. The date, mark and depth
    // stay as typed, and Rögzít writes the link.
    if (!Query3.IsEmpty())
        ChosenPlace = Query3.FieldByName("Id").AsInteger();
    PlaceBox->GroupBox->Hide();
}

void TTalajmintalist::PlaceCancelClick(TObject*) {
    ChosenPlace = -1;
    PlaceBox->GroupBox->Hide();
}
