/*
 * Builds the land-use plan. For a chosen KET area and farming year, the user adds plan lines that
 * name a crop group, a crop, an area in hectares and a previous crop, and sees the programme's
 * crop-group shares. Moving in the KET list (Query1) calls KetChanged. KetChanged sums the
 * programme's area into ProgrammeArea, reopens the per-group totals (Query5) whose calculated
 * fields turn that sum into yearly and five-year percentages, refilters the plan lines (Query3)
 * and narrows the crop groups to the programme. Picking an active parcel (Query2) fills in the
 * area and the previous crop. Lines are written to Foldhasznterv.DB and deleted by marking them.
 * Printing covers every KET's lines for the year.
 */
#include "Fhaszntervh.h"

#include "Agazaticsoporth.h"
#include "core/Isnuminth.h"
#include "platform/sys/numbers.h"
#include "platform/ui/form_helpers.h"
#include "register/single_row.h"

#include <cmath>

Tfoldhasznterv* foldhasznterv = nullptr;

namespace reg {

// Gives the share of the programme area taken by a crop group, in percent, rounded up to two
// decimals, with the programme area spread over the given number of years. Example: 3 ha in a 40
// ha programme gives 3/40×10000 = 750, so 7.5 for one year. Over five years it gives 3/200×10000 =
// 150, so 1.5. A programme area of zero or less gives 0 instead of dividing by it.
double CropGroupShare(double groupArea, double programmeArea, int years) {
    if (programmeArea <= 0)
        return 0;
    return std::ceil(groupArea / (programmeArea * years) * 100 * 100) * 0.01;
}
} // namespace reg

Tfoldhasznterv::Tfoldhasznterv(db::Session& session) : session_(session) {
    SetCaption("Földhasználati tervkészítés");
    SetClientSize(900, 640);
    SetPosition(ui::poScreenCenter);

    // Lists only KET areas not marked deleted, each joined to its target programme through Akgkod,
    // in serial order.
    Query1.SQL().Add("SELECT kotegyter.Id, kotegyter.Sorsz, kotegyter.Meresij, kotegyter.Ter, "
                     "kotegyter.Akgkod, kotegyter.Hazimen, kotegyter.Akgmuvag, celprogramok.Id, "
                     "celprogramok.Kod, celprogramok.Megnev, kotegyter.Deleted");
    Query1.SQL().Add("FROM kotegyter");
    Query1.SQL().Add("INNER JOIN celprogramok");
    Query1.SQL().Add("ON  (kotegyter.Akgkod = celprogramok.Id)");
    Query1.SQL().Add("WHERE kotegyter.Deleted = False");
    Query1.SQL().Add("ORDER BY kotegyter.Sorsz");
    Query1.AfterScroll = [this](db::TDataSet& rows) { Query1AfterScroll(rows); };
    Query2.SQL().Add("SELECT *");
    Query2.SQL().Add("FROM parcellak");
    // Only active parcels ("A") are offered for the previous crop, ordered by year and serial
    // number.
    Query2.SQL().Add("WHERE Aktiv = 'A'");
    Query2.SQL().Add("ORDER BY Evj,Parcsor");
    Query2.AfterScroll = [this](db::TDataSet& rows) { Query2AfterScroll(rows); };
    Table1.SetTableName("Foldhasznterv.DB");
    Table2.SetTableName("Agazaticsoport.DB");
    Table3.SetTableName("Magfajtak.db");
    Table3.SetIndexName("MagfajtakFIdx");
    // Plan lines come with their crop, crop group and KET rows. The inner joins drop any line
    // whose crop, group or KET row is missing.
    Query3.SQL().Add("SELECT *");
    Query3.SQL().Add("FROM Foldhasznterv");
    Query3.SQL().Add("INNER JOIN Magfajtak");
    Query3.SQL().Add("ON  (Foldhasznterv.Agazatid = Magfajtak.Fajkod)");
    Query3.SQL().Add("INNER JOIN Agazaticsoport");
    Query3.SQL().Add("ON  (Foldhasznterv.Agazcsopid = Agazaticsoport.Id)");
    Query3.SQL().Add("INNER JOIN kotegyter");
    Query3.SQL().Add("ON  (Foldhasznterv.Ketid = kotegyter.Id)");
    Query3.SQL().Add("WHERE Foldhasznterv.Deleted = False");
    // Query4 sums the area of every non-deleted KET in one programme. ProgrammeArea therefore
    // covers all KETs that share the current KET's Akgkod, not the current KET alone.
    Query4.SQL().Add("SELECT SUM(Ter) SumTer");
    Query4.SQL().Add("FROM kotegyter");
    Query4.SQL().Add("WHERE Deleted = false AND Akgkod = :Akgkod");
    // Query5 totals plan-line area per crop group across the programme's KETs, skipping deleted
    // lines and deleted groups. It has no year condition, so it sums over every year.
    Query5.SQL().Add("SELECT SUM(Foldhasznterv.Ter) SumTer, Foldhasznterv.Agazcsopid, "
                     "Agazaticsoport.Nev");
    Query5.SQL().Add("FROM Foldhasznterv");
    Query5.SQL().Add(" INNER JOIN kotegyter");
    Query5.SQL().Add(" ON Foldhasznterv.Ketid = kotegyter.Id");
    Query5.SQL().Add(" INNER JOIN Agazaticsoport");
    Query5.SQL().Add(" ON Foldhasznterv.Agazcsopid = Agazaticsoport.Id");
    Query5.SQL().Add("WHERE Foldhasznterv.Deleted = false AND kotegyter.Akgkod = :Akgkod AND "
                     "Agazaticsoport.Deleted = false");
    Query5.SQL().Add("GROUP BY Foldhasznterv.Agazcsopid, Agazaticsoport.Nev");
    // The two percentage fields are calculated for each row from SumTer and ProgrammeArea, so
    // ProgrammeArea must be set before Query5 is opened.
    Query5.AddCalcField("Agazperc", db::FieldType::Number);
    Query5.AddCalcField("Otagazparc", db::FieldType::Number);
    Query5.OnCalcFields = [this](db::TDataSet& rows) { Query5CalcFields(rows); };
    // The report's single row takes the current programme name (empty when there is no KET), the
    // programme area and the year text at the moment of printing.
    reg::MakeSingleRowConnection(RvCFTerv, {"cepl", "osszter", "ev"}, [this] {
        return std::vector<std::string>{Query1.IsEmpty() ? ""
                                                         : Query1.FieldByName("Megnev").AsString(),
                                        sys::floatToText(ProgrammeArea), ComboBox1->Text()};
    });

    DBGrid1 = ui::ListGrid(this, {8, 8, 540, 150}, &DataSource1,
                           {{"Sorsz", "Sorsz.", 50},
                            {"Hazimen", "Házi megnevezés", 160},
                            {"Ter", "Terület (ha)", 80},
                            {"Kod", "AKG", 60},
                            {"Megnev", "Célprogram", 170}});
    Label1 = ui::Make<ui::TLabel>(this, {556, 8, 336, 40}, "");
    Label1->SetWordWrap(true);
    Label2 = ui::Make<ui::TLabel>(this, {556, 52, 336, 16}, "KET = 0 ha");
    ui::Make<ui::TLabel>(this, {556, 80, 100, 16}, "Gazdasági év :");
    ComboBox1 = ui::Make<ui::TComboBox>(this, {660, 76, 80, 22});
    // The year box is editable, so a year outside 2010–2014 can be typed. YearIsValid checks it
    // before it is used.
    ui::YearBox(ComboBox1);
    for (const char* year : {"2010", "2011", "2012", "2013", "2014"})
        ComboBox1->Items().Add(year);
    ComboBox1->SetText("2010");

    ui::Make<ui::TLabel>(this, {8, 166, 200, 16}, "Elővetemény táblája :");
    DBGrid2 = ui::ListGrid(this, {8, 184, 420, 150}, &DataSource2,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S.sz.", 45},
                            {"Agazat", "Ágazat", 150},
                            {"Ter", "Terület", 80}});

    ui::CaptionColumn rows(this, {440, 160, 600, 184, 28});
    DBLookupComboBox1 = rows.Add<ui::TDBLookupComboBox>("Növénykultúra csoport :", 250);
    DBLookupComboBox1->SetListSource(&DataSource4);
    DBLookupComboBox1->SetKeyField("Id");
    DBLookupComboBox1->SetListField("Nev");
    Button5 = ui::Make<ui::TButton>(this, {856, rows.Top(), 36, 22}, "+");
    DBLookupComboBox2 = rows.Add<ui::TDBLookupComboBox>("Ágazat megnevezése :", 250);
    DBLookupComboBox2->SetListSource(&DataSource5);
    DBLookupComboBox2->SetKeyField("Fajkod");
    DBLookupComboBox2->SetListField("Faj");
    Edit1 = rows.Edit("Terület :", 100);
    ui::FitToFields(session, "Foldhasznterv", {{Edit1, "Ter"}});
    ui::AddLabel(this, "ha", 706, rows.Top(), 30);
    Edit2 = rows.Edit("Elővetemény :", 250, 200);
    Button1 = ui::Make<ui::TButton>(this, {700, 300, 150, 27}, "Küldés a tervbe -->>");

    ui::Make<ui::TLabel>(this, {8, 342, 300, 16}, "KET-hez tartozó terv táblák:");
    DBGrid3 = ui::ListGrid(this, {8, 360, 500, 230}, &DataSource3,
                           {{"Faj", "Ágazat", 150},
                            {"Nev", "Növénykultúra csoport", 150},
                            {"Ter", "Terület (ha)", 80},
                            {"Elovet", "Elővetemény", 110}});
    ui::Make<ui::TLabel>(this, {516, 342, 376, 16},
                         "Növénykultúra csoportok százalékos megoszlása :");
    DBGrid4 = ui::Make<ui::TDBGrid>(this, {516, 360, 376, 230});
    DBGrid4->SetDataSource(&DataSource6);
    DBGrid4->SetReadOnly(true);
    DBGrid4->Columns().Add("Nev", "Növénykultúra csoport", 150);
    DBGrid4->Columns().Add("SumTer", "terület", 70);
    DBGrid4->Columns().Add("Agazperc", "éves %", 65);
    DBGrid4->Columns().Add("Otagazparc", "Ötévi %", 65);

    Button2 = ui::Make<ui::TButton>(this, {8, 602, 90, 27}, "törlés");
    Button3 = ui::Make<ui::TButton>(this, {700, 602, 90, 27}, "nyomtatás");
    Button4 = ui::Make<ui::TButton>(this, {802, 602, 90, 27}, "bezárás");

    OnShow = Handler(&Tfoldhasznterv::FormShow);
    OnClose = Handler(&Tfoldhasznterv::FormClose);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3, Button4, Button5});
    Button1->OnClick = Handler(&Tfoldhasznterv::Button1Click);
    Button2->OnClick = Handler(&Tfoldhasznterv::Button2Click);
    Button3->OnClick = Handler(&Tfoldhasznterv::Button3Click);
    Button4->OnClick = Handler(&Tfoldhasznterv::Button4Click);
    Button5->OnClick = Handler(&Tfoldhasznterv::Button5Click);
}

void Tfoldhasznterv::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Table3, &Query2, &Query1});
    // KetChanged fills in the totals and the plan lines for the current KET once everything is
    // open.
    KetChanged();
}

void Tfoldhasznterv::FormClose(TObject*, TCloseAction&) {
    // The three detail queries are closed when the form closes. KetChanged reopens Query4 and
    // Query5, and also Query3 when the year is valid.
    for (db::TQuery* rows : {&Query3, &Query4, &Query5})
        rows->Close();
}

void Tfoldhasznterv::Query1AfterScroll(db::TDataSet&) {
    // Scrolls that happen before Foldhasznterv.DB is open are ignored; FormShow refreshes once the
    // tables are open.
    if (Table1.Active())
        KetChanged();
}

void Tfoldhasznterv::Query2AfterScroll(db::TDataSet& DataSet) {
    if (DataSet.IsEmpty())
        return;
    Edit2->SetText(DataSet.FieldByName("Agazat").AsString());
    // Parcel area is held in square metres and the plan uses hectares, so 25000 becomes 2.5. Both
    // edits are overwritten on every parcel row reached, and the user can change them afterwards.
    Edit1->SetText(sys::floatToText(DataSet.FieldByName("Ter").AsFloat() * 0.0001));
}

void Tfoldhasznterv::Query5CalcFields(db::TDataSet& DataSet) {
    const double area = DataSet.FieldByName("SumTer").AsFloat();
    DataSet.FieldByName("Agazperc").SetAsFloat(reg::CropGroupShare(area, ProgrammeArea, 1));
    DataSet.FieldByName("Otagazparc").SetAsFloat(reg::CropGroupShare(area, ProgrammeArea, 5));
}

bool Tfoldhasznterv::YearIsValid() {
    // The year must pass both the integer check and the year check. The shown callers rely on this
    // before std::stoi reads the year in FilterPlanLines.
    return NumericInt->IsValidInteger(ComboBox1->Text(), "Gazdasági év") &&
           NumericInt->IsValidYear(ComboBox1->Text(), "Gazdasági év");
}

// The plan lines of the current KET and year, or (for the printout) of every KET.
void Tfoldhasznterv::FilterPlanLines(bool allKets) {
    // Example: KET Id 7 and year "2011" give "Deleted = False AND Ketid = 7 AND Ev = 2011". With
    // no KET the Id is -1, and with an empty year Ev is compared with 0.
    std::string filter = "Deleted = False";
    if (!allKets)
        filter += " AND Ketid = " +
                  std::to_string(Query1.IsEmpty() ? -1 : Query1.FieldByName("Id").AsInteger());
    const std::string year = ComboBox1->Text();
    filter += " AND Ev = " + (year.empty() ? std::string("0") : std::to_string(std::stoi(year)));
    Query3.Close();
    Query3.SetFilter(filter);
    Query3.SetFiltered(true);
    Query3.Open();
}

void Tfoldhasznterv::KetChanged() {
    // -1 stands for "no KET" and goes into the parameters and the group filter below.
    const int programme = Query1.IsEmpty() ? -1 : Query1.FieldByName("Akgkod").AsInteger();
    Label1->SetCaption(Query1.IsEmpty() ? "" : Query1.FieldByName("Megnev").AsString());
    Query4.Close();
    Query4.ParamByName("Akgkod").SetAsInteger(programme);
    Query4.Open();
    // ProgrammeArea is read before Query5 is reopened, because Query5's calculated percentages
    // divide by it.
    ProgrammeArea = Query4.FieldByName("SumTer").AsFloat();
    Query4.Close();
    Label2->SetCaption("KET = " + sys::floatToText(ProgrammeArea) + " ha");
    Query5.Close();
    Query5.ParamByName("Akgkod").SetAsInteger(programme);
    Query5.Open();
    // With an invalid year, the plan lines keep their previous filter.
    if (YearIsValid())
        FilterPlanLines(false);
    // Only crop groups of the current KET's programme are offered in the group box.
    Table2.SetFilter("Celpid = " + std::to_string(programme) + " AND Deleted = False");
    Table2.SetFiltered(true);
}

// Adds the line to the plan of the current KET and year; a line names its crop group and
// crop, and its area is a number.
void Tfoldhasznterv::Button1Click(TObject*) {
    if (Query1.IsEmpty() || !YearIsValid() ||
        !NumericInt->IsValidFor(Edit1->Text(), "Terület", "Foldhasznterv", "Ter"))
        return;
    const db::Value group = DBLookupComboBox1->KeyValue();
    const db::Value crop = DBLookupComboBox2->KeyValue();
    if (db::isNull(group) || db::isNull(crop) || ComboBox1->Text().empty()) {
        ui::MessageDlg("Kérem válassza ki a növénykultúra csoportot, az ágazatot és az évet!",
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // Each line is tied to the current KET by its Id. After the post, KetChanged recomputes the
    // group totals and percentages and relists the lines.
    Table1.Insert();
    Table1.FieldByName("Agazcsopid").SetAsValue(group);
    Table1.FieldByName("Agazatid").SetAsValue(crop);
    Table1.FieldByName("Ter").SetAsString(Edit1->Text());
    Table1.FieldByName("Deleted").SetAsBoolean(false);
    Table1.FieldByName("Ev").SetAsString(ComboBox1->Text());
    Table1.FieldByName("Elovet").SetAsString(Edit2->Text());
    Table1.FieldByName("Ketid").SetAsInteger(Query1.FieldByName("Id").AsInteger());
    Table1.Post();
    Table1.FlushBuffers();
    // Only the previous crop is cleared; the area, group and crop stay for the next line.
    Edit2->Clear();
    KetChanged();
}

// Deletes (marks deleted) the plan line selected in the list.
void Tfoldhasznterv::Button2Click(TObject*) {
    // Nothing is deleted when the plan list is closed or empty, or when its line is not found in
    // Foldhasznterv.DB.
    if (!Query3.Active() || Query3.IsEmpty())
        return;
    if (!Table1.Locate("Id", {db::Value(Query3.FieldByName("Id").AsInteger())}))
        return;
    Table1.Edit();
    // The line is only marked deleted. Every query here filters on Deleted, so the line drops out
    // of the lists and totals.
    Table1.FieldByName("Deleted").SetAsBoolean(true);
    Table1.Post();
    Table1.FlushBuffers();
    KetChanged();
}

void Tfoldhasznterv::Button3Click(TObject*) {
    if (!YearIsValid())
        return;
    // The report shows every KET's lines for the chosen year; afterwards the current KET's filter
    // is put back.
    FilterPlanLines(true);
    RvProject1.ExecuteActiveReport();
    FilterPlanLines(false);
}

void Tfoldhasznterv::Button4Click(TObject*) {
    Close();
}

void Tfoldhasznterv::Button5Click(TObject*) {
    ui::ShowModalForm(Agazatcsoportok, session_);
    // Groups added in the dialog are read back, and KetChanged reapplies the programme filter and
    // recomputes the percentages.
    Table2.Refresh();
    KetChanged();
}
