/*
 * Records soil-test lab results for an active land parcel, adding one row to Talajmintak on each
 * save. The user picks the land parcel in the list and types the lab data and analyte values. The
 * result is either the parcel's average (serial 0) or a single sample, whose serial is proposed
 * from Query1 when the average box is unticked. A sampling place can be chosen from Query2 in a
 * pop-up box. Its Id is kept in ChosenPlace, and when set, a link row ties the new result to it in
 * the same transaction as the insert.
 */
#include "Talajmintabevh.h"

#include "core/Isnuminth.h"
#include "platform/sys/datetime.h"
#include "platform/ui/form_helpers.h"
#include "register/codes.h"

TTalajmintabev* Talajmintabev = nullptr;

TTalajmintabev::TTalajmintabev(db::Session& session) : session_(session) {
    SetCaption("Talajminták laboreredményeinek rögzítése");
    SetClientSize(800, 600);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("tablak.DB");
    Table1.SetFilter("Aktiv = 1");
    Table1.SetFiltered(true);
    Table1.SetIndexFieldNames("Helysz");
    Table2.SetTableName("Talajmintak.DB");
    Query1.SQL().Add("SELECT DISTINCT Mintas,Ev");
    Query1.SQL().Add("FROM Talajmintak");
    // Lists each serial and year already used for one land parcel; TakeLandParcel binds the Tkod
    // parameter before each opening.
    Query1.SQL().Add("WHERE Tablakod = :Tkod");
    Query1.SQL().Add("ORDER BY Ev,Mintas");
    Query1.ParamByName("Tkod").SetAsInteger(0);
    reg::SetSamplingPlaceQuery(Query2);

    Label1 = ui::Make<ui::TLabel>(this, {8, 4, 300, 20}, "Laboreredmények rendezése");
    Label1->SetBold(true);
    DBGrid1 = ui::ListGrid(this, {8, 28, 380, 160}, &DataSource1,
                           {{"Helysz", "Helyrajzi szám", 110},
                            {"Hazmeg", "Hazi megnevezés", 150},
                            {"Ter", "Terület", 80}});

    ui::Make<ui::TLabel>(this, {400, 31, 140, 16}, "Dátum :");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(this, {542, 28, 120, 22});
    Edit1 = ui::CaptionedEdit(this, "Vizsgáló labor neve :", 400, 56, 142, 150, 50);
    Edit2 = ui::CaptionedEdit(this, "Minta jele :", 400, 84, 142, 150, 20);
    Edit3 = ui::CaptionedEdit(this, "Mélység :", 400, 112, 142, 150, 20);
    CheckBox1 = ui::Make<ui::TCheckBox>(this, {400, 140, 390, 20},
                                        "A laboreredmény egy tábla átlageredménye");
    ui::Make<ui::TLabel>(this, {420, 160, 360, 16}, "(Ha nem akkor egy tábla mintái közül egy)");
    Label2 = ui::Make<ui::TLabel>(this, {400, 183, 140, 16}, "A minta sorszáma :");
    Edit4 = ui::Make<ui::TEdit>(this, {542, 180, 60, 22});

    AnalyteEdits = reg::MakeAnalyteEdits(this, 8, 240, 5);
    for (std::size_t i = 0; i < AnalyteEdits.size(); ++i)
        ui::FitToFields(session, "Talajmintak", {{AnalyteEdits[i], reg::SoilAnalytes()[i].column}});
    // The totals' heading is wider than their column: it ends where the column ends.
    auto* totals = new ui::TLabel(this, "______összesített_eredmények_____");
    const int totalsWidth = totals->fontMetrics().horizontalAdvance(totals->text()) + 4;
    // The analyte columns end at 8 + 5·130 + 124 = 782, so a heading 204 pixels wide starts at
    // 578.
    totals->SetBounds(8 + 5 * 130 + 124 - totalsWidth, 218, totalsWidth, 16);
    ui::Make<ui::TLabel>(this, {8, 400, 200, 16}, "Ellátottság minősítése:");
    ComboBox1 = reg::SupplyClassBox(this, 8, 420, "Nitrogén :");
    ComboBox2 = reg::SupplyClassBox(this, 200, 420, "Foszfor :");
    ComboBox3 = reg::SupplyClassBox(this, 392, 420, "Kálium :");
    ui::FitToFields(session, "Talajmintak",
                    {{ComboBox1, "Humuszk"},
                     {ComboBox2, "Foszfork"},
                     {ComboBox3, "Kaliumk"},
                     {Edit4, "Mintas"}});

    Button3 = ui::Make<ui::TButton>(this, {8, 560, 150, 27}, "Mintahely megadása");
    Button1 = ui::Make<ui::TButton>(this, {600, 560, 90, 27}, "Rögzítés");
    Button2 = ui::Make<ui::TButton>(this, {700, 560, 90, 27}, "Mégsem");
    PlaceBox = std::make_unique<reg::SamplingPlaceBox>(this, &DataSource2, "OK");

    PopupMenu1 =
        ui::ButtonMenu(this, {{"Rögzítés      CTRL+S", Button1}, {"Mégsem       CTRL+X", Button2}});
    SetPopupMenu(PopupMenu1);

    OnShow = Handler(&TTalajmintabev::FormShow);
    OnActivate = Handler(&TTalajmintabev::FormActivate);
    OnClose = Handler(&TTalajmintabev::FormClose);
    OnKeyPress = Handler(&TTalajmintabev::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    // Set before the click handler is wired, so the form starts in average mode without running
    // CheckBox1Click.
    CheckBox1->SetChecked(true);
    Label2->SetEnabled(false);
    Edit4->SetEnabled(false);
    CheckBox1->OnClick = Handler(&TTalajmintabev::CheckBox1Click);
    DBGrid1->OnCellClick = [this](ui::TColumn&) { TakeLandParcel(); };
    Button1->OnClick = Handler(&TTalajmintabev::Button1Click);
    Button2->OnClick = Handler(&TTalajmintabev::Button2Click);
    Button3->OnClick = Handler(&TTalajmintabev::Button3Click);
    PlaceBox->OkButton->OnClick = Handler(&TTalajmintabev::PlaceOkClick);
    PlaceBox->CancelButton->OnClick = Handler(&TTalajmintabev::PlaceCancelClick);
}

void TTalajmintabev::FormShow(TObject*) {
    Query2.Open();
    // Each showing starts with no sampling place chosen.
    ChosenPlace = -1;
}

void TTalajmintabev::FormActivate(TObject*) {
    // Read before OpenOnFirstActivate opens Table1, so the date default and the empty-table check
    // happen on the first activation only.
    const bool first = !Table1.Active();
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Query2});
    if (!first)
        return;
    DateTimePicker1->SetDate(sys::today());
    if (Table1.IsEmpty()) {
        ui::MessageDlg("Nincsenek táblák rögzítve ! Nem lehetséges talajvizsgálatok rögzítése.",
                       ui::mtWarning, ui::mbOK);
        // With no land parcel, saving is disabled; FormKeyPress honours this for the shortcuts
        // too.
        Button1->SetEnabled(false);
    }
}

void TTalajmintabev::FormClose(TObject*, TCloseAction&) {
    Query1.Close();
}

// Ctrl+S saves, Ctrl+X closes; an Enter character that reaches the form saves as well.
void TTalajmintabev::FormKeyPress(TObject*, TKey& Key) {
    // While saving is disabled, M and S are bound to no button.
    ui::TButton* save = Button1->isEnabled() ? Button1 : nullptr;
    ui::Shortcuts(Key, {{'M', save}, {'S', save}, {'X', Button2}});
}

// The serials are those of the land parcel current when the proposal is made.
void TTalajmintabev::TakeLandParcel() {
    // Closed because its parameter changes; CheckBox1Click reopens it for the proposal.
    Query1.Close();
    Query1.ParamByName("Tkod").SetAsInteger(
        Table1.IsEmpty() ? 0 : Table1.FieldByName("Tableid").AsInteger());
}

void TTalajmintabev::CheckBox1Click(TObject*) {
    if (CheckBox1->Checked()) {
        Label2->SetEnabled(false);
        Edit4->SetEnabled(false);
        // An average result always carries serial 0.
        Edit4->SetText("0");
        return;
    }
    TakeLandParcel();
    Query1.Open();
    Label2->SetEnabled(true);
    Edit4->SetEnabled(true);
    if (Query1.IsEmpty()) {
        Edit4->SetText("1");
    } else {
        // Rows are ordered by year, then serial, so the last row holds the highest serial of the
        // latest year. For example, rows (2020, 3), (2021, 1), (2021, 2) propose 3.
        Query1.Last();
        Edit4->SetText(std::to_string(Query1.FieldByName("Mintas").AsInteger() + 1));
    }
    Query1.Close();
}

// A code that a link row still names (of a result deleted elsewhere) is not given again.
std::string TTalajmintabev::NextResultCode() {
    return reg::NextSequentialCode(session_,
                                   {{"Talajmintak", "Mintakod"}, {"mitak_helyek", "Miid"}});
}

void TTalajmintabev::Button1Click(TObject*) {
    const auto& analytes = reg::SoilAnalytes();
    for (std::size_t i = 0; i < analytes.size(); ++i)
        if (!NumericInt->IsValidFor(AnalyteEdits[i]->Text(), analytes[i].label, "Talajmintak",
                                    analytes[i].column))
            return;
    if (!NumericInt->IsValidFor(Edit4->Text(), "mintasorszám", "Talajmintak", "Mintas"))
        return;
    // The serial box is enabled only for a single sample, so its state decides between the typed
    // serial and 0.
    const bool single = Edit4->isEnabled();
    if (single && Edit4->Text().empty()) {
        ui::MessageDlg("Kérem adja meg a minta sorszámát!", ui::mtWarning, ui::mbOK);
        return;
    }
    if (Table1.IsEmpty())
        return;

    const sys::DateTime day = DateTimePicker1->Date();
    // Taken before the transaction opens. The same code goes into the result and, when a place is
    // chosen, into the link row.
    const std::string code = NextResultCode();
    db::SessionTransaction transaction(session_); // the result and its link row
    Table2.Insert();
    Table2.FieldByName("Mintakod").SetAsString(code);
    Table2.FieldByName("Datum").SetAsDateTime(day);
    Table2.FieldByName("Tablakod").SetAsInteger(Table1.FieldByName("Tableid").AsInteger());
    Table2.FieldByName("Labor").SetAsString(Edit1->Text());
    // Ev is the year of the chosen date, not of today.
    Table2.FieldByName("Ev").SetAsInteger(sys::decodeDate(day).year);
    for (std::size_t i = 0; i < analytes.size(); ++i)
        Table2.FieldByName(analytes[i].column).SetAsString(AnalyteEdits[i]->Text());
    Table2.FieldByName("Mintajel").SetAsString(Edit2->Text());
    Table2.FieldByName("Melyseg").SetAsString(Edit3->Text());
    Table2.FieldByName("Humuszk").SetAsString(ComboBox1->Text());
    Table2.FieldByName("Foszfork").SetAsString(ComboBox2->Text());
    Table2.FieldByName("Kaliumk").SetAsString(ComboBox3->Text());
    // The text has already passed the Mintas check above; in average mode the serial is 0.
    const int serial = single ? std::stoi(Edit4->Text()) : 0;
    Table2.FieldByName("Mintas").SetAsInteger(serial);
    Table2.Post();
    if (ChosenPlace != -1)
        reg::LinkResultToPlace(session_, code, ChosenPlace);
    transaction.Commit();
    Table2.FlushBuffers();
    // The next serial is offered for the next sample: after saving 4, the box shows 5.
    if (single)
        Edit4->SetText(std::to_string(serial + 1));
    // Answering no closes the form; yes keeps the typed values for entering the next result.
    if (ui::Application->MessageBox("Következő minta felvitele?", "További eredmények?",
                                    ui::MB_YESNO) != ui::IDYES)
        Close();
}

void TTalajmintabev::Button2Click(TObject*) {
    Close();
}

void TTalajmintabev::Button3Click(TObject*) {
    PlaceBox->Show(8, 28);
}

void TTalajmintabev::PlaceOkClick(TObject*) {
    // With no sampling places, OK only hides the box and leaves ChosenPlace as it was.
    if (!Query2.IsEmpty()) {
        ChosenPlace = Query2.FieldByName("Id").AsInteger();
        // The place's first sampling date, mark and depth fill the date, sample mark and depth
        // boxes, which can still be edited.
        DateTimePicker1->SetDate(Query2.FieldByName("Elsominatido").AsDateTime());
        Edit2->SetText(Query2.FieldByName("Jele").AsString());
        Edit3->SetText(reg::SamplingDepth(Query2));
    }
    PlaceBox->GroupBox->Hide();
}

void TTalajmintabev::PlaceCancelClick(TObject*) {
    ChosenPlace = -1;
    PlaceBox->GroupBox->Hide();
}
