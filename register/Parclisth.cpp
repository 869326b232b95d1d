/*
 * Shows the fields chosen in the filter dialog ParcListSzuk, with their count, their number of
 * crops and their total area, and prints them as a report. Each activation rebuilds Query1 from
 * ParcListSzuk->FieldWhereTail and then calls OpenCounts, which runs Query2 over the same join and
 * sums the areas by walking Query1. The report's single-row connection calls OpenCounts again and
 * supplies the farm name and the title built by ListTitle from the dialog's YearText and CropText.
 * Calculated fields turn each Evj into a farming-year word and each area into a whole number.
 */
#include "Parclisth.h"

#include "Parclistszukh.h"
#include "core/farm_row.h"
#include "platform/ui/form_helpers.h"
#include "single_row.h"

#include <cmath>

TParcList* ParcList = nullptr;

namespace reg {

// Example: 2024 gives "2023/2024"; any int works, so 0 gives "-1/0".
std::string FarmingYearWord(int year) {
    return std::to_string(year - 1) + "/" + std::to_string(year);
}

} // namespace reg

// Example: year "2024" and crop "Búza" give "2024. évi Búza ágazatának parcellakiosztása". With
// both empty only " parcellakiosztása" is left, leading space included.
std::string TParcList::ListTitle(const std::string& year, const std::string& crop) {
    std::string title;
    if (!year.empty())
        title += year + ". évi ";
    if (!crop.empty())
        title += crop + " ágazatának";
    return title + " parcellakiosztása";
}

TParcList::TParcList(db::Session& session) : session_(session) {
    SetCaption("Táblák listája");
    SetClientSize(720, 460);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("Szhelyrajzi.db");
    Table2.SetTableName("tablak.DB");
    Table3.SetTableName("Szparcellak.db");
    Table4.SetTableName("parcellak.DB");
    // EvjWord is not stored in the table; OnCalcFields fills it for each row from Evj.
    Table4.AddCalcField("EvjWord", db::FieldType::Alpha, 12);
    Table4.OnCalcFields = [](db::TDataSet& rows) {
        rows.FieldByName("EvjWord").SetAsString(
            reg::FarmingYearWord(rows.FieldByName("Evj").AsInteger()));
    };
    FarmTable.SetTableName("Alapadatok.db");
    core::FilterFarmRow(FarmTable);
    // Both fields are computed per row by Query1CalcFields, through the lambda below.
    Query1.AddCalcField("osszter", db::FieldType::Long);
    Query1.AddCalcField("EvjWord", db::FieldType::Alpha, 12);
    Query1.OnCalcFields = [this](db::TDataSet& rows) { Query1CalcFields(rows); };
    // When the report runs it reads the Cim1 and Cim values from here. The callback reruns the
    // counts, takes Nev from the first filtered farm row (or "" when there is none) and closes
    // FarmTable again.
    reg::MakeSingleRowConnection(RvCustomConnection1, {"Cim1", "Cim"}, [this] {
        OpenCounts();
        FarmTable.Open();
        FarmTable.First();
        const std::string farm = FarmTable.Eof() ? "" : FarmTable.FieldByName("Nev").AsString();
        FarmTable.Close();
        return std::vector<std::string>{farm,
                                        ListTitle(ParcListSzuk->YearText, ParcListSzuk->CropText)};
    });

    DBGrid1 = ui::ListGrid(this, {8, 8, 704, 360}, &DataSource1,
                           {{"Parcsor", "S. Sz.", 50},
                            {"Agazat", "Ágazat", 160},
                            {"Evj", "Gazd. év", 70},
                            {"Ter", "Terület", 90},
                            {"Hazmeg", "Házi megnevezés", 160},
                            {"Aktiv", "Aktív", 50},
                            {"Masod", "Másodvetés", 80}});

    ui::Make<ui::TLabel>(this, {8, 380, 110, 16}, "Táblák száma :");
    Edit1 = ui::Make<ui::TEdit>(this, {120, 376, 70, 22});
    Edit1->SetReadOnly(true);
    ui::Make<ui::TLabel>(this, {8, 408, 110, 16}, "Ágazatok száma :");
    Edit2 = ui::Make<ui::TEdit>(this, {120, 404, 70, 22});
    Edit2->SetReadOnly(true);
    ui::Make<ui::TLabel>(this, {210, 380, 90, 16}, "Összterület :");
    Edit3 = ui::Make<ui::TEdit>(this, {300, 376, 110, 22});
    Edit3->SetReadOnly(true);
    ui::Make<ui::TLabel>(this, {414, 380, 30, 16}, "m²");

    Button1 = ui::Make<ui::TButton>(this, {522, 424, 90, 27}, "Nyomtatás");
    Button2 = ui::Make<ui::TButton>(this, {622, 424, 90, 27}, "Vissza");
    SetTabOrder({DBGrid1, Button1, Button2});

    PopupMenu1 = new ui::TPopupMenu(this);
    PopupMenu1->Add("Nyomtatás         CTRL+I")->OnClick = Handler(&TParcList::Button1Click);
    PopupMenu1->Add("Vissza                 CTRL+X")->OnClick = Handler(&TParcList::Button2Click);
    SetPopupMenu(PopupMenu1);

    OnActivate = Handler(&TParcList::FormActivate);
    OnClose = Handler(&TParcList::FormClose);
    OnKeyPress = Handler(&TParcList::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TParcList::Button1Click);
    Button2->OnClick = Handler(&TParcList::Button2Click);
}

// Ter is cut toward zero, not rounded: 12.9 becomes 12, and -0.5 becomes 0.
void TParcList::Query1CalcFields(db::TDataSet& DataSet) {
    DataSet.FieldByName("osszter").SetAsInteger(
        static_cast<std::int64_t>(std::trunc(DataSet.FieldByName("Ter").AsFloat())));
    DataSet.FieldByName("EvjWord").SetAsString(
        reg::FarmingYearWord(DataSet.FieldByName("Evj").AsInteger()));
}

// Adds up the truncated areas of every Query1 row; 10.7 and 5.6 give 15, not 16. The loop leaves
// the cursor at Eof, and OpenCounts puts it back on the first row.
long long TParcList::SumFieldArea() {
    const db::ControlsHeld held(Query1); // the grid stays on its row
    long long sum = 0;
    for (Query1.First(); !Query1.Eof(); Query1.Next())
        sum += static_cast<long long>(std::trunc(Query1.FieldByName("Ter").AsFloat()));
    return sum;
}

// Needs a live ParcListSzuk, because its FieldWhereTail is read here. The tail is empty or starts
// with " AND", so it can be joined straight onto the WHERE clause; this way the counts use the
// same conditions as the listed rows.
void TParcList::OpenCounts() {
    Query2.Close();
    Query2.SQL().Clear();
    Query2.SQL().Add("SELECT DISTINCT COUNT(DISTINCT Parckod),COUNT(DISTINCT Agazat)");
    Query2.SQL().Add("FROM parcellak,Szhelyrajzi");
    Query2.SQL().Add("WHERE parcellak.Parckod = Szhelyrajzi.Parcellakod" +
                     ParcListSzuk->FieldWhereTail);
    Query2.Open();
    // Query2 returns a single row: the number of distinct field codes and the number of distinct
    // crops.
    Edit1->SetText(Query2.Fields(0).AsString());
    Edit2->SetText(Query2.Fields(1).AsString());
    Edit3->SetText(std::to_string(SumFieldArea()));
    Query1.First();
}

// Query1 is rebuilt on every activation, so a filter changed in the dialog in between takes
// effect. DISTINCT folds away the identical rows a field gets from being joined to more than one
// land parcel.
void TParcList::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Table3, &Table4});
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add("SELECT DISTINCT Parckod,Parcsor,Ter,Agazat,Evj,Hazmeg,Aktiv,Masod");
    Query1.SQL().Add("FROM parcellak,Szhelyrajzi");
    Query1.SQL().Add("WHERE parcellak.Parckod = Szhelyrajzi.Parcellakod" +
                     ParcListSzuk->FieldWhereTail);
    Query1.SQL().Add("ORDER BY Evj,Parcsor");
    Query1.Open();
    // This must run after Query1 is open, because SumFieldArea walks Query1.
    OpenCounts();
}

// Only the two queries are closed; Table1 to Table4 stay open.
void TParcList::FormClose(TObject*, TCloseAction&) {
    Query1.Close();
    Query2.Close();
}

void TParcList::FormKeyPress(TObject*, TKey& Key) {
    ui::Shortcuts(Key, {{'I', Button1}, {'X', Button2}});
}

void TParcList::Button1Click(TObject*) {
    // An empty list only gets a message, and no report is run.
    if (Query1.IsEmpty()) {
        ui::MessageDlg("Nincs megjeleníthető parcella.", ui::mtConfirmation, ui::mbOK);
        return;
    }
    RvProject1.ExecuteActiveReport();
}

void TParcList::Button2Click(TObject*) {
    Close();
}
