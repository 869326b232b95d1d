/*
 * A modal condition form for the diary reports. The user picks fields in the grid, then a sector,
 * a year range, a field serial range, a start page and an operation date range. Button1Click turns
 * these into an SQL tail with DiaryConditionTail, opens one query and, depending on
 * DiaryReportMode (1 to 5), runs one of RvProject1 to RvProject5. Button4Click instead loads
 * GNParMuvNy's Query1 with the same conditions. The calculated-field handlers fill the texts and
 * amounts the reports print; they share the Lookup table and the caches sheetFields_ and
 * materialNames_, which ReadFieldsOfSheet resets before each sheet.
 */
#include "Gnparszukh.h"

#include "Funch.h"
#include "Gnparcmuvadnyh.h"
#include "core/Isnuminth.h"
#include "diary_conditions.h"
#include "platform/db/exact_filter.h"
#include "platform/db/filter.h"
#include "platform/db/sql/sql.h"
#include "platform/sys/numbers.h"
#include "platform/sys/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/form_helpers.h"

#include <cmath>

TGNParSzuk* GNParSzuk = nullptr;

namespace {

// Shared by every report path that stops on an empty result.
constexpr const char* kEmptyText = "Nincs megjeleníthető művelet!";
constexpr const char* kEmptyCaption = "A szűkítés eredménye üres!";

std::string Text(double value) {
    return sys::floatToText(value);
}

} // namespace

// Each part starts with " AND", so the tail can follow "WHERE (1=1)" or a join condition directly.
// Selected fields are ORed inside one bracket: fields A and B with codeColumn Parckod give " AND
// (Parckod = <A> OR Parckod = <B>)", each code quoted with quoteSqlText. An empty condition set
// gives an empty tail.
std::string DiaryConditionTail(const DiaryFieldConditions& c, const std::string& codeColumn) {
    std::string tail;
    if (!c.fields.empty()) {
        tail += " AND (";
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            tail += (i > 0 ? " OR " : "") + codeColumn + " = " + db::sql::quoteSqlText(c.fields[i]);
        tail += ")";
    }
    if (!c.sector.empty())
        tail += " AND parcellak.Agazat = " + db::sql::quoteSqlText(c.sector);
    // Year texts go through sqlInteger; an empty text adds no bound.
    if (!c.firstYear.empty())
        tail += " AND parcellak.Evj >= " + db::sql::sqlInteger(c.firstYear);
    if (!c.lastYear.empty())
        tail += " AND parcellak.Evj <= " + db::sql::sqlInteger(c.lastYear);
    if (c.serialFrom)
        tail += " AND parcellak.parcsor >= " + std::to_string(*c.serialFrom);
    if (c.serialTo)
        tail += " AND parcellak.parcsor <= " + std::to_string(*c.serialTo);
    if (c.activeOnly)
        tail += " AND Aktiv = 'A'";
    return tail;
}

// Only a text starting with 'X' carries percentages; any other text, or an empty one, gives {0, 0,
// 0}. Three ';'-terminated numbers follow the X: "X10;20;30;" gives {10, 20, 30}. "X10;20;30"
// throws ConversionError on the third value, and any text after the third ';' is ignored.
std::array<double, 3> NutrientPercents(const std::string& felelos) {
    std::array<double, 3> values{0, 0, 0};
    if (felelos.empty() || felelos[0] != 'X')
        return values;
    std::size_t at = 1;
    for (double& value : values) {
        const std::size_t end = felelos.find(';', at);
        if (end == std::string::npos)
            throw sys::ConversionError("'" + felelos + "' nem érvényes tápanyag-összetétel");
        value = sys::parseFloat(felelos.substr(at, end - at));
        at = end + 1;
    }
    return values;
}

// Csira is used only when felelos is empty, so a non-empty felelos without a leading 'X' gives 0
// even if csira has one. For "X12;5;0;", end is 3 and substr(1, 2) reads "12"; with no ';' the
// whole rest after the X is read.
double MarkedNitrogenPercent(const std::string& felelos, const std::string& csira) {
    const std::string& text = felelos.empty() ? csira : felelos;
    if (text.empty() || text[0] != 'X')
        return 0;
    const std::size_t end = text.find(';');
    return sys::parseFloat(text.substr(1, end == std::string::npos ? end : end - 1));
}

TGNParSzuk::TGNParSzuk(db::Session& session) : session_(session) {
    SetCaption("Listázandó táblák szűkítése");
    SetClientSize(620, 560);
    SetPosition(ui::poScreenCenter);

    // Table2 holds the grid's rows, Query3 the sectors for ComboBox1 and Query1 the years;
    // FormActivate opens them and reads them.
    SetUpConditionSets(Table2, Query3, Query1);
    // Sorted by Datum, so First and Last in ShowOperationDates give the earliest and latest
    // operation.
    Query6.SQL().Add("SELECT Datum");
    Query6.SQL().Add("FROM ElvMuv");
    Query6.SQL().Add("ORDER BY Datum");
    Table14.SetTableName("kotegyter.db");
    Table14.SetFilter("Deleted = false");
    Table1.SetTableName("Tapterv.db");
    Table3.SetTableName("Parcteny.db");
    Table5.SetTableName("Parckiegadat.db");
    Table7.SetTableName("ElvMuv.db");
    Table7.SetIndexFieldNames("Datum");
    // Every row is accepted here; Table7 is narrowed only by the date filter string that mode 3
    // sets.
    Table7.OnFilterRecord = [](db::TDataSet&, bool& accept) { accept = true; };
    Table8.SetTableName("felhanyag.db");
    Table9.SetTableName("Tapanyagok.db");
    Table10.SetTableName("Novenyvedok.db");
    Table11.SetTableName("Vetomagok.db");
    Table12.SetTableName("felhanyag.db");
    Table13.SetTableName("vizkivet.DB");
    Table13.SetFilter("Deleted = false");
    Table13.SetFiltered(true);
    for (db::TDataSet* rows : std::initializer_list<db::TDataSet*>{&Table14, &Lookup})
        db::CompareWholeValues(*rows);

    for (const char* name : {"elag", "elve", "elho", "utag", "utve", "utho", "Fajta"})
        Query2.AddCalcField(name, db::FieldType::Alpha, 40);
    Query2.AddCalcField("Hozam", db::FieldType::Alpha, 20);
    // Oldal is the page number Query2CalcFields gives each field row.
    Query2.AddCalcField("Oldal", db::FieldType::Long);
    Query2.AddCalcField("Sor", db::FieldType::Long);
    Query2.OnCalcFields = [this](db::TDataSet& rows) { Query2CalcFields(rows); };
    Table1.AddCalcField("Tapnev", db::FieldType::Alpha, 24);
    Table1.AddCalcField("MainP", db::FieldType::Alpha, 6);
    Table1.OnCalcFields = [this](db::TDataSet& rows) { Table1CalcFields(rows); };
    Table5.AddCalcField("Faj", db::FieldType::Alpha, 40);
    Table5.AddCalcField("Alanynev", db::FieldType::Alpha, 40);
    Table5.AddCalcField("Reszarany", db::FieldType::Alpha, 20);
    Table5.AddCalcField("Hozam", db::FieldType::Alpha, 20);
    Table5.OnCalcFields = [this](db::TDataSet& rows) { Table5CalcFields(rows); };
    Table7.AddCalcField("TerHa", db::FieldType::Alpha, 20);
    Table7.AddCalcField("Text1", db::FieldType::Alpha, 60);
    for (const char* name : {"Text2", "Text3", "Text4"})
        Table7.AddCalcField(name, db::FieldType::Alpha, 40);
    Table7.AddCalcField("Bido", db::FieldType::Alpha, 30);
    Table7.AddCalcField("Bnev", db::FieldType::Alpha, 50);
    Table7.OnCalcFields = [this](db::TDataSet& rows) { Table7CalcFields(rows); };
    Table8.AddCalcField("Anyagnev", db::FieldType::Alpha, 50);
    Table8.OnCalcFields = [this](db::TDataSet& rows) { Table8CalcFields(rows); };
    Query4.AddCalcField("Terha", db::FieldType::Alpha, 20);
    Query4.OnCalcFields = [this](db::TDataSet& rows) { Query4CalcFields(rows); };
    Table12.AddCalcField("BrMenny", db::FieldType::Alpha, 20);
    Table12.AddCalcField("NPKhata", db::FieldType::Alpha, 50);
    // felhanyag.db keeps a Nitr column of its own: the calculated nitrogen is presented as
    // Nitr_1, as a second column of one name is.
    for (const char* name : {"Nitr_1", "Fosf", "Kali"})
        Table12.AddCalcField(name, db::FieldType::Number);
    Table12.OnCalcFields = [this](db::TDataSet& rows) { Table12CalcFields(rows); };
    Query5.AddCalcField("NitTart", db::FieldType::Alpha, 15);
    Query5.AddCalcField("Talajm", db::FieldType::Alpha, 20);
    for (const char* name : {"Muvter", "Parcter", "Istmenny", "Higmenny", "Mutrmenny", "Egytrmenny",
                             "Nkgph", "Pkgph", "Kkgph"})
        Query5.AddCalcField(name, db::FieldType::Number);
    Query5.AddCalcField("Mutrmegnev", db::FieldType::Alpha, 40);
    Query5.AddCalcField("Egytrnev", db::FieldType::Alpha, 50);
    Query5.AddCalcField("Egytrme", db::FieldType::Alpha, 10);
    Query5.AddCalcField("KetSorsz", db::FieldType::Alpha, 10);
    Query5.OnCalcFields = [this](db::TDataSet& rows) { Query5CalcFields(rows); };

    const DiaryFieldChoice fields = MakeDiaryFieldChoice(this, &DataSource1, 140, true);
    Label1 = fields.heading;
    DBGrid1 = fields.grid;
    CheckBox1 = fields.active;
    CheckBox3 = ui::Make<ui::TCheckBox>(this, {220, 280, 392, 20},
                                        "A gazdálkodási éven belüli összes művelet megjelenítése");
    CheckBox3->SetChecked(true);
    ui::Make<ui::TLabel>(this, {8, 312, 200, 16}, "Ágazat :");
    ComboBox1 = ui::Make<ui::TComboBox>(this, {220, 308, 200, 22});
    ui::FitToFields(session, "parcellak", {{ComboBox1, "Agazat"}});
    ui::Make<ui::TLabel>(this, {8, 340, 210, 16}, "Első gazdasági év (parcella) :");
    ComboBox2 = ui::Make<ui::TComboBox>(this, {220, 336, 100, 22});
    ui::YearBox(ComboBox2);
    ui::Make<ui::TLabel>(this, {8, 368, 210, 16}, "Utolsó gazdasági év (parcella) :");
    ComboBox3 = ui::Make<ui::TComboBox>(this, {220, 364, 100, 22});
    ui::YearBox(ComboBox3);
    Label7 = ui::Make<ui::TLabel>(this, {8, 396, 210, 16}, "Első művelet dátuma :");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(this, {220, 392, 120, 22});
    Label8 = ui::Make<ui::TLabel>(this, {8, 424, 210, 16}, "Utolsó művelet dátuma :");
    DateTimePicker2 = ui::Make<ui::TDateTimePicker>(this, {220, 420, 120, 22});
    // The date controls start disabled; FormShow enables them for modes 3 to 5.
    for (ui::TControl* control :
         std::initializer_list<ui::TControl*>{Label7, Label8, DateTimePicker1, DateTimePicker2})
        control->SetEnabled(false);
    CheckBox2 = ui::Make<ui::TCheckBox>(this, {8, 452, 200, 20}, "Tábla sorszám :");
    Edit2 = ui::Make<ui::TEdit>(this, {220, 450, 60, 22});
    ui::Make<ui::TLabel>(this, {284, 454, 30, 16}, "-tól");
    Edit3 = ui::Make<ui::TEdit>(this, {320, 450, 60, 22});
    ui::Make<ui::TLabel>(this, {384, 454, 30, 16}, "-ig");
    // The serial range edits are enabled only while CheckBox2 is checked, and ReadConditions reads
    // them only then.
    Edit2->SetEnabled(false);
    Edit3->SetEnabled(false);
    Label4 = ui::Make<ui::TLabel>(this, {8, 484, 200, 16}, "Kezdő oldal:");
    Edit1 = ui::Make<ui::TEdit>(this, {220, 480, 60, 22});
    Edit1->SetText("1");
    ui::FitToFields(session, "parcellak", {{Edit2, "Parcsor"}, {Edit3, "Parcsor"}});
    db::Domain page; // a page number
    page.sign = db::Domain::Sign::Positive;
    page.whole = true;
    Edit1->SetDomain(page);
    // The start page is disabled until FormShow enables it for modes 1 to 3.
    Label4->SetEnabled(false);
    Edit1->SetEnabled(false);

    Button2 = ui::Make<ui::TButton>(this, {8, 522, 150, 27}, "Feltételek törlése");
    Button3 = ui::Make<ui::TButton>(this, {422, 522, 90, 27}, "Mégsem");
    Button1 = ui::Make<ui::TButton>(this, {522, 522, 90, 27}, "Nyomtatás");
    SetTabOrder({DBGrid1, CheckBox1, ComboBox1, ComboBox2, ComboBox3, DateTimePicker1,
                 DateTimePicker2, CheckBox2, Edit2, Edit3, Edit1, Button1, Button2, Button3});

    PopupMenu1 = new ui::TPopupMenu(this);
    // The captions name the keys that do what the items do.
    PopupMenu1->Add("Nyomtatási kép     CTRL+T", Button1);
    // This item runs Button4Click, which fills GNParMuvNy's operation query instead of running one
    // of this form's projects.
    PopupMenu1->Add("Nyomtatás")->OnClick = Handler(&TGNParSzuk::Button4Click);
    PopupMenu1->Add("Feltételek törlése  CTRL+I", Button2);
    PopupMenu1->Add("Mégsem                CTRL+X", Button3);
    Aktivparcellak1 = PopupMenu1->Add("Aktív parcellák      CTRL+A");
    Aktivparcellak1->SetChecked(true);
    Aktivparcellak1->OnClick = Handler(&TGNParSzuk::Aktivparcellak1Click);
    SetPopupMenu(PopupMenu1);

    OnShow = Handler(&TGNParSzuk::FormShow);
    OnActivate = Handler(&TGNParSzuk::FormActivate);
    OnClose = Handler(&TGNParSzuk::FormClose);
    OnKeyPress = Handler(&TGNParSzuk::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3});
    Button1->OnClick = Handler(&TGNParSzuk::Button1Click);
    Button2->OnClick = Handler(&TGNParSzuk::Button2Click);
    Button3->OnClick = Handler(&TGNParSzuk::Button3Click);
    CheckBox1->OnClick = Handler(&TGNParSzuk::CheckBox1Click);
    CheckBox2->OnClick = Handler(&TGNParSzuk::CheckBox2Click);
}

// Puts the earliest and latest ElvMuv date into the two pickers. With no operations, both pickers
// get 0.
void TGNParSzuk::ShowOperationDates() {
    Query6.Close();
    Query6.Open();
    Query6.First();
    DateTimePicker1->SetDate(Query6.IsEmpty() ? 0 : Query6.FieldByName("Datum").AsDateTime());
    Query6.Last();
    DateTimePicker2->SetDate(Query6.IsEmpty() ? 0 : Query6.FieldByName("Datum").AsDateTime());
    Query6.Close();
}

void TGNParSzuk::FormShow(TObject*) {
    ShowOperationDates();
    // Mode 3 uses both the start page and the date range, mode 1 and 2 only the page, and modes 4
    // and 5 only the dates.
    const bool pages = DiaryReportMode >= 1 && DiaryReportMode <= 3;
    Edit1->SetEnabled(pages);
    Label4->SetEnabled(pages);
    const bool dates = DiaryReportMode >= 3 && DiaryReportMode <= 5;
    for (ui::TControl* control :
         std::initializer_list<ui::TControl*>{Label7, Label8, DateTimePicker1, DateTimePicker2})
        control->SetEnabled(dates);
}

void TGNParSzuk::AddYears() {
    // Tells the helper whether this is the first activation.
    ShowConditionYears(Query1, *ComboBox2, *ComboBox3, !activated_);
}

// The lists are filled on the first activation; later ones (a report or a message closing
// in front of the form) only set the two year texts again.
void TGNParSzuk::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table2, &Table14, &Query1, &Query3});
    // The sector list is filled only on the first activation, so a later activation does not add
    // the same items again.
    if (!activated_)
        for (Query3.First(); !Query3.Eof(); Query3.Next())
            ComboBox1->Items().Add(Query3.FieldByName("Agazat").AsString());
    AddYears();
    activated_ = true;
}

void TGNParSzuk::FormClose(TObject*, TCloseAction&) {}

void TGNParSzuk::FormKeyPress(TObject*, TKey& Key) {
    if (Key == 1) { // Ctrl+A
        Aktivparcellak1->Click();
        Key = 0;
        return;
    }
    // T prints, I clears, P and X close.
    ui::Shortcuts(Key, {{'T', Button1}, {'I', Button2}, {'P', Button3}, {'X', Button3}});
}

void TGNParSzuk::CheckBox1Click(TObject*) {
    ActiveFieldBoxClicked(*CheckBox1, *Aktivparcellak1, Table2);
}

void TGNParSzuk::Aktivparcellak1Click(TObject*) {
    ActiveFieldItemChosen(*Aktivparcellak1, *CheckBox1);
}

void TGNParSzuk::CheckBox2Click(TObject*) {
    // Checking the box only enables the edits; their values are read when printing.
    Edit2->SetEnabled(CheckBox2->Checked());
    Edit3->SetEnabled(CheckBox2->Checked());
}

void TGNParSzuk::Button2Click(TObject*) {
    if (DBGrid1->Focused())
        Button2->SetFocus();
    ComboBox1->SetText("");
    // Clearing also resets the pickers to the full span of the operation dates and refills the
    // year boxes.
    ShowOperationDates();
    DBGrid1->SelectedRows().Clear();
    AddYears();
}

void TGNParSzuk::Button3Click(TObject*) {
    Close();
}

std::vector<std::string> TGNParSzuk::SelectedFields() {
    // The codes of the grid's selected rows, read through Table2.
    return SelectedCodes(*DBGrid1, Table2);
}

// Returns false, and nothing prints, when a year text fails the integer or year check; the order
// of checks means the first bad value stops the rest. Button4Click passes withSerials false, so
// the serial range never limits its query. An empty serial edit leaves that end of the range open.
bool TGNParSzuk::ReadConditions(DiaryFieldConditions& c, bool withSerials) {
    c.firstYear = ComboBox2->Text();
    c.lastYear = ComboBox3->Text();
    if (!NumericInt->IsValidInteger(c.firstYear, "Első gazdasági év") ||
        !NumericInt->IsValidYear(c.firstYear, "Első gazdasági év") ||
        !NumericInt->IsValidInteger(c.lastYear, "Utolsó gazdasági év") ||
        !NumericInt->IsValidYear(c.lastYear, "Utolsó gazdasági év"))
        return false;
    c.fields = SelectedFields();
    c.sector = ComboBox1->Text();
    c.activeOnly = CheckBox1->Checked();
    if (withSerials && CheckBox2->Checked()) {
        // A range that is no number stops the print: printing every field instead would
        // hand the user a sheet they did not ask for.
        if (!NumericInt->IsValidFor(Edit2->Text(), "intervallum kezdete", "parcellak", "Parcsor") ||
            !NumericInt->IsValidFor(Edit3->Text(), "intervallum vége", "parcellak", "Parcsor"))
            return false;
        if (!Edit2->Text().empty())
            c.serialFrom = sys::parseInt(Edit2->Text());
        if (!Edit3->Text().empty())
            c.serialTo = sys::parseInt(Edit3->Text());
    }
    return true;
}

// Caches Agazat and Ter by Parckod for Table5CalcFields and Table7CalcFields; a repeated Parckod
// keeps the last row's values. The material name cache is cleared here too, so each print reads
// names afresh.
void TGNParSzuk::ReadFieldsOfSheet() {
    sheetFields_.clear();
    materialNames_.clear();
    for (Query2.First(); !Query2.Eof(); Query2.Next())
        sheetFields_[Query2.FieldByName("Parckod").AsString()] = {
            Query2.FieldByName("Agazat").AsString(), Query2.FieldByName("Ter").AsFloat()};
    // The cursor goes back to the first row so the report starts there.
    Query2.First();
}

// Shows the empty-result message instead of running the project, and returns whether the report
// ran.
bool TGNParSzuk::RunIfNotEmpty(db::TQuery& query, TRvProject& project) {
    if (query.IsEmpty()) {
        ui::Application->MessageBox(kEmptyText, kEmptyCaption, ui::MB_OK);
        return false;
    }
    project.ExecuteActiveReport();
    return true;
}

void TGNParSzuk::Button1Click(TObject*) {
    DiaryFieldConditions c;
    if (!ReadConditions(c, true))
        return;
    ConditionTail = DiaryConditionTail(c, "Parckod");
    // An empty start page is page 1, as is one that is no number (after its message).
    const std::string start = Edit1->Text();
    StartPage = !start.empty() && ui::TypedValuesValid(*Edit1) ? sys::parseInt(start) : 1;
    // Query2CalcFields counts up from 0 for this print.
    PageCounter = 0;
    // A mode outside 1 to 5 reads and checks the conditions but prints nothing.
    if (DiaryReportMode < 1 || DiaryReportMode > 5)
        return;
    const sys::DateTime first = DateTimePicker1->Date();
    const sys::DateTime last = DateTimePicker2->Date();
    if (DiaryReportMode <= 3) {
        // The routines read the yields and seed names as they are now.
        GNParMuvNy->Refresh();
        Query2.Close();
        Query2.SQL().Clear();
        Query2.SQL().Add("SELECT *");
        Query2.SQL().Add("FROM parcellak");
        // "(1=1)" lets the tail, which starts with AND, follow directly.
        Query2.SQL().Add("WHERE (1=1)" + ConditionTail);
        Query2.SQL().Add("ORDER BY Evj,Parcsor");
        Query2.Open();
        ReadFieldsOfSheet();
        // Modes 1 and 2 run their report without checking for an empty Query2.
        if (DiaryReportMode == 1) {
            RvProject1.ExecuteActiveReport();
        } else if (DiaryReportMode == 2) {
            RvProject2.ExecuteActiveReport();
        } else {
            Table7.Close();
            // Mode 3 narrows Table7's operations to the picked date range, but the empty check
            // below is on Query2's fields, not on those operations.
            Table7.SetFilter("(Datum >= '" + sys::filterDateText(first) + "' And Datum <= '" +
                             sys::filterDateText(last) + "')");
            Table7.SetFiltered(true);
            RunIfNotEmpty(Query2, RvProject3);
        }
        // Query2 is closed only after the report, because its calculated fields are read while the
        // report runs.
        Query2.Close();
        return;
    }
    // Modes 4 and 5 limit operations by date in the SQL itself, with both bounds in month/day/year
    // text.
    ConditionTail += " AND Datum >= '" + sys::monthDayYearText(first) + "'" + " AND Datum <= '" +
                     sys::monthDayYearText(last) + "'";
    // Mode 4 joins operations with Ontozes. Table13 stays open only while its report runs.
    if (DiaryReportMode == 4) {
        Table13.Open();
        Query4.Close();
        Query4.SQL().Clear();
        for (const char* line :
             {"SELECT *", "FROM ElvMuv", "   INNER JOIN parcellak",
              "   ON  (ElvMuv.Tablakod = parcellak.Parckod)", "   INNER JOIN Ontozes",
              "   ON  (ElvMuv.Muvkod = Ontozes.Muvkod)"})
            Query4.SQL().Add(line);
        Query4.SQL().Add("WHERE (ElvMuv.Evj = 1)" + ConditionTail);
        Query4.SQL().Add("ORDER BY Datum");
        Query4.Open();
        RunIfNotEmpty(Query4, RvProject4);
        Query4.Close();
        Table13.Close();
        return;
    }
    // Mode 5 joins operations with the materials used (felhanyag) and their Tapanyagok rows.
    Query5.Close();
    Query5.SQL().Clear();
    for (const char* line :
         {"SELECT *", "FROM ElvMuv", "   INNER JOIN parcellak",
          "   ON  (ElvMuv.Tablakod = parcellak.Parckod)", "   INNER JOIN felhanyag",
          "   ON  (ElvMuv.Muvkod = felhanyag.Muvkod)", "   INNER JOIN Tapanyagok",
          "   ON  (felhanyag.Anyagkod = Tapanyagok.Kod)"})
        Query5.SQL().Add(line);
    Query5.SQL().Add("WHERE (1=1)" + ConditionTail);
    Query5.SQL().Add("ORDER BY Parcsor, Datum, Muvkod");
    // The batch lives until the end of the call, so it spans the query's opening and the report,
    // during which Query5CalcFields calls Func->IncorporationDate.
    TFunc::Batch incorporation(*Func);
    Query5.Open();
    RunIfNotEmpty(Query5, RvProject5);
    Query5.Close();
}

// Uses Tablakod as the code column and no serial range, and orders by Evj before Parcsor. The
// query belongs to GNParMuvNy, whose datasets are opened only when the query has rows.
void TGNParSzuk::Button4Click(TObject*) {
    DiaryFieldConditions c;
    if (!ReadConditions(c, false))
        return;
    ConditionTail = DiaryConditionTail(c, "Tablakod");
    db::TQuery& operations = GNParMuvNy->Query1;
    operations.Close();
    operations.SQL().Clear();
    operations.SQL().Add("SELECT *");
    operations.SQL().Add("FROM parcellak,ElvMuv,Erogepek,Munkagepek,Normalhektar");
    operations.SQL().Add("WHERE (Elvmuv.Tablakod = parcellak.Parckod) AND (ElvMuv.Erogepkod = "
                         "Erogepek.Gepkod)AND (Normalhektar.Kod = ElvMuv.Muvid) AND "
                         "(ElvMuv.Munkagepkod = Munkagepek.Gepkod)" +
                         ConditionTail);
    operations.SQL().Add("ORDER BY Evj,Parcsor,Datum,Muvkod");
    operations.Open();
    if (operations.IsEmpty())
        ui::Application->MessageBox(kEmptyText, kEmptyCaption, ui::MB_OK);
    else
        GNParMuvNy->OpenGNDatasets();
}

// Returns the field from the first row matching the filter, or an empty text when none matches.
// Lookup is shared by several calculated-field handlers and is closed after each call, so every
// call reopens it with its own table and filter.
std::string TGNParSzuk::LookupText(const std::string& table, const std::string& filter,
                                   const std::string& field) {
    Lookup.Close();
    Lookup.SetTableName(table);
    Lookup.SetFilter(filter);
    Lookup.SetFiltered(true);
    Lookup.Open();
    Lookup.First();
    const std::string text = Lookup.IsEmpty() ? "" : Lookup.FieldByName(field).AsString();
    Lookup.Close();
    return text;
}

// The crop lists come from GNParMuvNy and are cut to 40 characters, the yield to 20.
void TGNParSzuk::Query2CalcFields(db::TDataSet& DataSet) {
    const std::string code = DataSet.FieldByName("Parckod").AsString();
    const CropLists before = GNParMuvNy->GetPredecessorCrop(code);
    DataSet.FieldByName("elag").SetAsString(sys::firstLetters(before.sectors, 40));
    DataSet.FieldByName("elve").SetAsString(sys::firstLetters(before.seedNames, 40));
    DataSet.FieldByName("elho").SetAsString(sys::firstLetters(before.yields, 40));
    const CropLists after = GNParMuvNy->GetSecondCrops(code);
    DataSet.FieldByName("utag").SetAsString(sys::firstLetters(after.sectors, 40));
    DataSet.FieldByName("utve").SetAsString(sys::firstLetters(after.seedNames, 40));
    DataSet.FieldByName("utho").SetAsString(sys::firstLetters(after.yields, 40));
    DataSet.FieldByName("Fajta").SetAsString(
        sys::firstLetters(GNParMuvNy->GetParcelSeedNames(code), 40));
    DataSet.FieldByName("Hozam").SetAsString(sys::firstLetters(
        GNParMuvNy->GetParcelYield(code, DataSet.FieldByName("Ter").AsFloat()), 20));
    // The field's page follows its place in the sheet, so a row calculated again keeps it.
    DataSet.FieldByName("Oldal").SetAsInteger(StartPage + DataSet.RecNo() - 1);
    // Counts every calculation, so a row calculated again is counted again.
    ++PageCounter;
}

// The nutrient's name from Tapanyagok.db by the row's Anyagkod, cut to 24 characters.
void TGNParSzuk::Table1CalcFields(db::TDataSet& DataSet) {
    const std::string name = LookupText(
        "Tapanyagok.db", "Kod = " + db::quoteFilterText(DataSet.FieldByName("Anyagkod").AsString()),
        "Nev");
    DataSet.FieldByName("Tapnev").SetAsString(sys::firstLetters(name, 24));
}

void TGNParSzuk::Table5CalcFields(db::TDataSet& DataSet) {
    const int kiegid = DataSet.FieldByName("Kiegid").AsInteger();
    // A zero Kiegid, or no matching Ultkieg02.DB row, leaves all four fields blank.
    if (kiegid == 0)
        return;
    Lookup.Close();
    Lookup.SetTableName("Ultkieg02.DB");
    Lookup.SetFilter("Ultkod = " + std::to_string(kiegid));
    Lookup.SetFiltered(true);
    Lookup.Open();
    Lookup.First();
    if (!Lookup.IsEmpty()) {
        DataSet.FieldByName("Faj").SetAsString(
            sys::firstLetters(Lookup.FieldByName("Faj").AsString(), 40));
        DataSet.FieldByName("Alanynev")
            .SetAsString(sys::firstLetters(Lookup.FieldByName("Alanynev").AsString(), 40));
        DataSet.FieldByName("Reszarany").SetAsString(Lookup.FieldByName("Reszarany").AsString());
        std::string yield = Lookup.FieldByName("Hozam").AsString();
        // An empty yield falls back to GNParMuvNy's yield for the field, using the cached area; a
        // field missing from sheetFields_ passes area 0.
        if (yield.empty()) {
            const std::string code = DataSet.FieldByName("Parckod").AsString();
            auto field = sheetFields_.find(code);
            yield = GNParMuvNy->GetParcelYield(
                code, field == sheetFields_.end() ? 0 : field->second.second);
        }
        DataSet.FieldByName("Hozam").SetAsString(sys::firstLetters(yield, 20));
    }
    Lookup.Close();
}

void TGNParSzuk::Table7CalcFields(db::TDataSet& DataSet) {
    // Ter is multiplied by 0.0001, so 25000 becomes 2.5 (square metres to hectares).
    DataSet.FieldByName("TerHa").SetAsString(Text(DataSet.FieldByName("Ter").AsFloat() * 0.0001));
    const std::string depth = DataSet.FieldByName("Szantm").AsString();
    if (!depth.empty() && depth != "0") {
        DataSet.FieldByName("Text2").SetAsString("Mélység:");
        DataSet.FieldByName("Text3").SetAsString(depth);
        DataSet.FieldByName("Text4").SetAsString("cm");
    }
    const double yield = DataSet.FieldByName("Hozam").AsFloat();
    // When a row has both depth and yield, the yield texts overwrite the depth texts because they
    // are set later. An empty Mellek is replaced by the field's cached Agazat.
    if (yield != 0) {
        std::string what = DataSet.FieldByName("Mellek").AsString();
        if (what.empty()) {
            auto field = sheetFields_.find(DataSet.FieldByName("Tablakod").AsString());
            what = field == sheetFields_.end() ? "" : field->second.first;
        }
        DataSet.FieldByName("Text2").SetAsString(sys::firstLetters(what, 40));
        DataSet.FieldByName("Text3").SetAsString(Text(yield));
        DataSet.FieldByName("Text4").SetAsString("t/ha");
    }
    // Bido is empty when Bejelido is null.
    if (DataSet.FieldByName("Bejelkot").AsBoolean()) {
        const db::TField& when = DataSet.FieldByName("Bejelido");
        DataSet.FieldByName("Bido").SetAsString(when.IsNull() ? ""
                                                              : sys::dateToText(when.AsDateTime()));
        DataSet.FieldByName("Bnev").SetAsString(DataSet.FieldByName("Tajkotmegnev").AsString());
    }
}

// The name of the material of a use, from the master table its code's first digit names.
void TGNParSzuk::Table8CalcFields(db::TDataSet& DataSet) {
    const std::string code = DataSet.FieldByName("Anyagkod").AsString();
    auto known = materialNames_.find(code);
    // Each code is looked up once per print, and an empty name is cached as well. A code starting
    // with anything other than 1, 2 or 3, or an empty code, gets an empty name.
    if (known == materialNames_.end()) {
        const char kind = code.empty() ? ' ' : code[0];
        const std::string filterOf = db::quoteFilterText(code);
        std::string name;
        if (kind == '1')
            name = LookupText("Tapanyagok.db", "Kod = " + filterOf, "Nev");
        else if (kind == '2')
            name = LookupText("Novenyvedok.db", "Kod = " + filterOf, "Nev");
        else if (kind == '3')
            name = LookupText("Vetomagok.db", "Magkod = " + filterOf, "Nev");
        known = materialNames_.emplace(code, name).first;
    }
    DataSet.FieldByName("Anyagnev").SetAsString(sys::firstLetters(known->second, 50));
}

void TGNParSzuk::Query4CalcFields(db::TDataSet& DataSet) {
    DataSet.FieldByName("Terha").SetAsString(Text(DataSet.FieldByName("Ter").AsFloat() * 0.0001));
}

void TGNParSzuk::Table12CalcFields(db::TDataSet& DataSet) {
    const std::array<double, 3> percents =
        NutrientPercents(DataSet.FieldByName("Felelos").AsString());
    const std::string unit = DataSet.FieldByName("Mert").AsString();
    // The scale turns the dose into the unit the percentages apply to. For example, Felelos
    // "X10;5;0;", Menny 2 and Mert "t" give N = 10×0.01×2×1000 = 200, P = 100 and K = 0, named
    // "Nitrogén Foszfor".
    const double scale = unit == "t" || unit == "m3"                   ? 1000
                         : unit == "g" || unit == "ml" || unit == "db" ? 0.001
                                                                       : 1;
    const double dose = DataSet.FieldByName("Menny").AsFloat();
    std::array<double, 3> amounts{};
    for (std::size_t i = 0; i < 3; ++i)
        amounts[i] = percents[i] * 0.01 * dose * scale;
    std::string names;
    if (amounts[0] > 0)
        names += "Nitrogén";
    if (amounts[1] > 0)
        names += " Foszfor";
    if (amounts[2] > 0)
        names += " Kálium";
    DataSet.FieldByName("Nitr_1").SetAsFloat(amounts[0]);
    DataSet.FieldByName("Fosf").SetAsFloat(amounts[1]);
    DataSet.FieldByName("Kali").SetAsFloat(amounts[2]);
    // The nutrient names are joined directly with Egyhatoany and cut to 50 characters.
    DataSet.FieldByName("NPKhata").SetAsString(
        sys::firstLetters(names + DataSet.FieldByName("Egyhatoany").AsString(), 50));
}

void TGNParSzuk::Query5CalcFields(db::TDataSet& DataSet) {
    DataSet.FieldByName("Muvter").SetAsFloat(DataSet.FieldByName("Ter").AsFloat() * 0.0001);
    DataSet.FieldByName("Parcter").SetAsFloat(DataSet.FieldByName("Ter_1").AsFloat() * 0.0001);
    const std::string unit = DataSet.FieldByName("Mert").AsString();
    // The dose is converted to tonnes: 500 with unit "kg" gives 0.5. Units other than g, ml, kg
    // and l are taken as already in tonnes.
    const double divisor = unit == "g" || unit == "ml"   ? 1000000
                           : unit == "kg" || unit == "l" ? 1000
                                                         : 1;
    const double dose = DataSet.FieldByName("Menny").AsFloat();
    const double tonnes = dose / divisor;
    // An organic fertilizer's tonnes go to Higmenny when Higtr is set, otherwise to Istmenny.
    if (DataSet.FieldByName("Szervestr").AsBoolean())
        DataSet.FieldByName(DataSet.FieldByName("Higtr").AsBoolean() ? "Higmenny" : "Istmenny")
            .SetAsFloat(tonnes);
    const std::string name = DataSet.FieldByName("Nev").AsString();
    if (DataSet.FieldByName("Mutr").AsBoolean()) {
        DataSet.FieldByName("Mutrmegnev").SetAsString(sys::firstLetters(name, 40));
        DataSet.FieldByName("Mutrmenny").SetAsFloat(tonnes);
    }
    if (DataSet.FieldByName("Egyebtr").AsBoolean()) {
        DataSet.FieldByName("Egytrnev").SetAsString(sys::firstLetters(name, 50));
        // The other-fertilizer amount keeps the raw dose and its unit per hectare, not tonnes.
        DataSet.FieldByName("Egytrmenny").SetAsFloat(dose);
        DataSet.FieldByName("Egytrme").SetAsString(sys::firstLetters(unit + "/ha", 10));
    }
    const std::array<double, 3> percents =
        NutrientPercents(DataSet.FieldByName("Felelos").AsString());
    // Kilograms per hectare: 0.5 t with 10 % nitrogen gives 0.5×1000×10×0.01 = 50.
    DataSet.FieldByName("Nkgph").SetAsFloat(tonnes * 1000 * percents[0] * 0.01);
    DataSet.FieldByName("Pkgph").SetAsFloat(tonnes * 1000 * percents[1] * 0.01);
    DataSet.FieldByName("Kkgph").SetAsFloat(tonnes * 1000 * percents[2] * 0.01);
    // The use's marked nitrogen percentage, read from the row itself (the use it names).
    const double nitrogen = MarkedNitrogenPercent(DataSet.FieldByName("Felelos").AsString(),
                                                  DataSet.FieldByName("Csira").AsString());
    // For example, 12 % of a dose of 250 gives 30, printed as "30" followed by the unit. A result
    // that formats as "0" prints blank.
    const std::string content = Text(sys::roundUp(nitrogen * dose * 0.01, 4));
    DataSet.FieldByName("NitTart").SetAsString(
        content == "0" ? "" : sys::firstLetters(content + " " + unit, 15));
    DataSet.FieldByName("Talajm").SetAsString(sys::firstLetters(
        Func->IncorporationDate(DataSet.FieldByName("Felhid").AsString(), 2), 20));
    // KetSorsz comes from the matching non-deleted kotegyter.db row, found by Ketid.
    if (DataSet.FieldByName("Agrkor").AsBoolean()) {
        const std::string serial =
            LookupText("kotegyter.db",
                       "Id = " + std::to_string(DataSet.FieldByName("Ketid").AsInteger()) +
                           " AND Deleted = false",
                       "Sorsz");
        DataSet.FieldByName("KetSorsz").SetAsString(sys::firstLetters(serial, 10));
    }
}

// The mode is set before ShowModal because FormShow reads it. projectFile replaces the layout only
// for modes 3 to 5; modes 1 and 2, and an empty projectFile, leave the projects unchanged.
void OpenDiaryParcelConditions(db::Session& session, int mode, const std::string& projectFile) {
    ui::OwnedForm<TGNParSzuk> form(GNParSzuk, session);
    form->DiaryReportMode = mode;
    if (!projectFile.empty()) {
        TRvProject* project = mode == 3   ? &form->RvProject3
                              : mode == 4 ? &form->RvProject4
                              : mode == 5 ? &form->RvProject5
                                          : nullptr;
        if (project)
            project->SetProjectFile(projectFile);
    }
    form->ShowModal();
}
