/*
 * Copies recorded operations from one field (parcella) to another. The source grid lists fields,
 * and moving in it refilters the operation list (Table2, ElvMuv.db) to that field's Parckod; the
 * target grid lists only active fields. The two buttons pass the current operation, or every
 * operation of the source field, to the ops copy routines together with the stock-keeping flag.
 * Each button first asks for confirmation and checks that a target field is chosen. Afterwards it
 * reports a stock refusal or any copy cut down to the target's area, and asks whether to go on
 * copying.
 */
#include "Muvmasoloh.h"

#include "copy_operation.h"
#include "core/Isnuminth.h"
#include "platform/db/filter.h"
#include "platform/ui/form_helpers.h"

#include <QFont>

Tmuvmasolo* muvmasolo = nullptr;

namespace {

// The result is true when NumericInt is null, so without that object copies are made as with stock
// keeping on; otherwise it is that object's own setting.
bool StockKeepingEnabled() {
    return NumericInt == nullptr || NumericInt->IsStockKeepingEnabled();
}

// Builds an 18-pixel-high data-bound text on the given field of the source, so each detail in the
// box follows the current row of Table2.
ui::TDBText* AddText(QWidget* parent, db::TDataSource* source, const char* field, int left, int top,
                     int width) {
    auto* text = ui::Make<ui::TDBText>(parent, {left, top, width, 18});
    text->SetDataSource(source);
    text->SetDataField(field);
    return text;
}

} // namespace

Tmuvmasolo::Tmuvmasolo(db::Session& session) : session_(session) {
    SetCaption("Elvégzett művelet másolása");
    SetClientSize(1240, 560);
    SetPosition(ui::poScreenCenter);

    // Table1 and Table3 read the same file in the same order, each starting with only active
    // fields. Only Table1's filter is ever switched (by CheckBox1), so the target list keeps
    // showing active fields only.
    Table1.SetTableName("parcellak.db");
    Table1.SetIndexFieldNames("Evj;Parcsor");
    Table1.SetFilter("Aktiv = 'A'");
    Table1.SetFiltered(true);
    Table2.SetTableName("ElvMuv.db");
    Table2.SetIndexFieldNames("Datum");
    Table3.SetTableName("parcellak.db");
    Table3.SetIndexFieldNames("Evj;Parcsor");
    Table3.SetFilter("Aktiv = 'A'");
    Table3.SetFiltered(true);
    // Read again in FormShow, so a form shown a second time uses the current setting.
    // CopyOperation and Button2Click pass this value to the copy routines.
    stockKeeping_ = StockKeepingEnabled();

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 400, 22}, "Elvégzett művelet másolása");
    Label1->SetBold(true);
    ui::Make<ui::TLabel>(this, {8, 36, 120, 18}, "Forrás tábla :");
    CheckBox1 = ui::Make<ui::TCheckBox>(this, {140, 34, 120, 20}, "Aktív táblák");
    CheckBox1->SetChecked(true);
    DBGrid1 = ui::ListGrid(this, {8, 58, 330, 420}, &DataSource1,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S.sz.", 40},
                            {"Agazat", "Ágazat", 80},
                            {"Ter", "Terület", 60},
                            {"Hazmeg", "Házi megnevezés", 90}});
    ui::Make<ui::TLabel>(this, {346, 36, 300, 18}, "Elvégzett művelet a forrás táblán :");
    DBGrid2 = ui::ListGrid(this, {346, 58, 430, 300}, &DataSource2,
                           {{"Datum", "Dátum", 70},
                            {"Muvnev", "Megnevezés", 110},
                            {"Ter", "Terület", 55},
                            {"Nha", "Nha", 45},
                            {"Gepora", "G.óra", 45},
                            {"Keziora", "K.óra", 45},
                            {"Irany", "Irány", 45}});
    GroupBox1 = ui::Make<ui::TGroupBox>(this, {346, 364, 430, 114}, " kijelölt művelet adatai : ");
    DBText1 = AddText(GroupBox1, &DataSource2, "Muvnev", 8, 20, 200);
    QFont bold = DBText1->font();
    bold.setBold(true);
    DBText1->setFont(bold);
    DBText2 = AddText(GroupBox1, &DataSource2, "Datum", 216, 20, 90);
    DBText3 = AddText(GroupBox1, &DataSource2, "Ter", 314, 20, 70);
    ui::Make<ui::TLabel>(GroupBox1, {386, 20, 30, 18}, "m²");
    ui::Make<ui::TLabel>(GroupBox1, {8, 46, 34, 18}, "Nha:");
    DBText4 = AddText(GroupBox1, &DataSource2, "Nha", 42, 46, 50);
    ui::Make<ui::TLabel>(GroupBox1, {96, 46, 56, 18}, "Gépóra:");
    DBText5 = AddText(GroupBox1, &DataSource2, "Gepora", 152, 46, 40);
    ui::Make<ui::TLabel>(GroupBox1, {196, 46, 60, 18}, "Kézióra:");
    DBText6 = AddText(GroupBox1, &DataSource2, "Keziora", 256, 46, 40);
    ui::Make<ui::TLabel>(GroupBox1, {300, 46, 44, 18}, "Irány:");
    DBText7 = AddText(GroupBox1, &DataSource2, "Irany", 344, 46, 80);
    DBText8 = AddText(GroupBox1, &DataSource2, "Szantm", 8, 74, 90);
    DBText9 = AddText(GroupBox1, &DataSource2, "Hozam", 104, 74, 90);
    DBText10 = AddText(GroupBox1, &DataSource2, "Mellek", 200, 74, 220);

    // Two-line captions keep the buttons narrow, leaving the target grid room for the
    // house name.
    Button1 = ui::Make<ui::TButton>(this, {784, 160, 130, 44}, "kijelölt művelet\nmásolása >");
    Button1->SetHint("Elvégzett művelet kijelölt műveletének másolása a célparcellához.");
    Button2 = ui::Make<ui::TButton>(this, {784, 212, 130, 44}, "összes művelet\nmásolása >>");
    Button2->SetHint("A forrásparcellához tartozó összes művelet másolása a célparcellához.");
    ui::Make<ui::TLabel>(this, {922, 36, 120, 18}, "Cél tábla :");
    DBGrid3 = ui::ListGrid(this, {922, 58, 310, 420}, &DataSource3,
                           {{"Evj", "G. év", 40},
                            {"Parcsor", "S.sz", 35},
                            {"Agazat", "Ágazat", 60},
                            {"Ter", "Terület", 50},
                            {"Hazmeg", "Hazi megnevezés", 105}});
    ui::Make<ui::TLabel>(this, {8, 488, 900, 18},
                         "Figyelem! Másolás esetén az anyagkészletek nincsenek figyelembe véve, "
                         "így a raktárkészlet minuszba is fordulhat!");
    ui::Make<ui::TLabel>(this, {8, 508, 900, 18},
                         "Kikapcsolt készletkezelésnél a másolt műveletek anyagigényei nem "
                         "vonódnak le.");
    Button3 = ui::Make<ui::TButton>(this, {1140, 524, 92, 27}, "Bezárás");

    OnShow = Handler(&Tmuvmasolo::FormShow);
    OnClose = Handler(&Tmuvmasolo::FormClose);
    // Every move in the source grid refills the operation list through Table1AfterScroll.
    Table1.AfterScroll = [this](db::TDataSet& rows) { Table1AfterScroll(rows); };
    CheckBox1->OnClick = Handler(&Tmuvmasolo::CheckBox1Click);
    Button1->OnClick = Handler(&Tmuvmasolo::Button1Click);
    Button2->OnClick = Handler(&Tmuvmasolo::Button2Click);
    Button3->OnClick = Handler(&Tmuvmasolo::Button3Click);
}

void Tmuvmasolo::FormShow(TObject*) {
    Table1.Open();
    Table3.Open();
    // Fills the operation list for the first source field at once, without waiting for a scroll.
    Table1AfterScroll(Table1);
    stockKeeping_ = StockKeepingEnabled();
}

void Tmuvmasolo::FormClose(TObject*, TCloseAction&) {
    Table1.Close();
    Table2.Close();
    Table3.Close();
}

// Returns without touching Table2 while Table1 is closed, for instance when CheckBox1 is clicked
// before the form has been shown.
void Tmuvmasolo::Table1AfterScroll(db::TDataSet&) {
    if (!Table1.Active())
        return;
    // Table2 is closed before its filter changes and reopened afterwards, so that it reads only
    // the operations whose Tablakod equals the source field's Parckod, with the code quoted.
    Table2.Close();
    Table2.SetFilter("Tablakod = " + db::quoteFilterText(Table1.FieldByName("Parckod").AsString()));
    Table2.SetFiltered(true);
    Table2.Open();
}

void Tmuvmasolo::CheckBox1Click(TObject*) {
    // Unticking turns the filter off, so inactive fields are listed as well. The current source
    // row may move, so the operation list is refilled afterwards.
    if (Table1.Active())
        Table1.SetFiltered(CheckBox1->Checked());
    Table1AfterScroll(Table1);
}

std::string Tmuvmasolo::CopyOperation(bool planned, const std::string& muvkod,
                                      const std::string& targetParckod, bool* refused) {
    // The copy routine fills lowered with the copies cut down to the target's area, and shortfall
    // with any stock that the copy would overdraw.
    std::vector<ops::LoweredCopy> lowered;
    std::optional<res::StockShortfall> shortfall;
    std::string copy;
    // In the unplanned path both Table2 and Table3 need a current row. Otherwise copy stays empty
    // and no copy is attempted.
    if (planned)
        copy = ops::CopyOperation(session_, true, muvkod, targetParckod, stockKeeping_, &lowered,
                                  &shortfall);
    else if (Table2.Active() && !Table2.IsEmpty() && Table3.Active() && !Table3.IsEmpty())
        copy = ops::CopyOperation(session_, false, Table2.FieldByName("Muvkod").AsString(),
                                  Table3.FieldByName("Parckod").AsString(), stockKeeping_, &lowered,
                                  &shortfall);
    // RefuseShortfall runs on both paths, also when nothing was copied. Its result is the one
    // handed back through refused.
    const bool stockShort = res::RefuseShortfall(session_, shortfall);
    if (refused)
        *refused = stockShort;
    TellLowered(lowered);
    return copy;
}

void Tmuvmasolo::TellLowered(const std::vector<ops::LoweredCopy>& lowered) {
    if (lowered.empty())
        return;
    // Every copy in one call goes to a single target field, so the first entry's area is the
    // field's area. Example: one copy of 12000 m² onto an 8000 m² field reports "(12000 m²)
    // nagyobb, mint a cél tábla területe (8000 m²)".
    const std::string field = std::to_string(lowered.front().area);
    const std::string what =
        lowered.size() == 1 ? "A másolt művelet területe (" +
                                  std::to_string(lowered.front().sourceArea) + " m²) nagyobb"
                            : std::to_string(lowered.size()) + " másolt művelet területe nagyobb";
    ui::MessageDlg(what + ", mint a cél tábla területe (" + field +
                       " m²): a másolat a tábla területét kapta, és anyagait ugyanazzal a "
                       "hektáronkénti adaggal erre a területre vonja le.",
                   ui::mtInformation, ui::mbOK);
}

bool Tmuvmasolo::HasTargetField() {
    // A target counts only when Table3 has a current row and that row's Parckod is not empty.
    if (Table3.Active() && !Table3.IsEmpty() && !Table3.FieldByName("Parckod").AsString().empty())
        return true;
    ui::MessageDlg("Nincs kiválasztott cél tábla, a másolás nem végezhető el!", ui::mtWarning,
                   ui::mbOK);
    return false;
}

void Tmuvmasolo::AskForMore() {
    // Any answer other than Yes, including closing the dialog, closes the form.
    if (ui::MessageDlg("A másolás befejeződött. Kér további másolását?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        Close();
}

void Tmuvmasolo::Button1Click(TObject*) {
    if (ui::MessageDlg("Valóban másolja a kijelölt műveletet a céltábla műveleteihet?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    if (!HasTargetField())
        return;
    bool refused = false;
    // With planned false the two code arguments are not read; the current rows of Table2 and
    // Table3 decide what is copied and where.
    CopyOperation(false, "100000", "100000", &refused);
    // Further copying is offered only when the stock check did not refuse the copy.
    if (!refused)
        AskForMore();
}

void Tmuvmasolo::Button2Click(TObject*) {
    if (ui::MessageDlg("Valóban másolja a kijelölt forrás parcellához tartozó összes műveletet "
                       "a céltábla műveleteihet?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // With no operations listed for the source field, the button returns without any message.
    if (!Table2.Active() || Table2.IsEmpty())
        return;
    if (!HasTargetField())
        return;
    std::vector<ops::LoweredCopy> lowered;
    std::optional<res::StockShortfall> shortfall;
    // Copies every operation of the field at Table1's current row, rather than the rows shown in
    // Table2, onto the current target field.
    ops::CopyAllOperations(session_, Table1.FieldByName("Parckod").AsString(),
                           Table3.FieldByName("Parckod").AsString(), stockKeeping_, &lowered,
                           &shortfall);
    // After a refusal, neither the area message nor the offer to copy more is shown.
    if (res::RefuseShortfall(session_, shortfall))
        return;
    TellLowered(lowered);
    AskForMore();
}

void Tmuvmasolo::Button3Click(TObject*) {
    Close();
}
