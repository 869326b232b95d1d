/*
 * Records the materials an operation used, one tab each for fertiliser, pesticide and seed, and
 * posts them for the fields chosen on the operation form Muvadat. Each tab is described by an
 * entry of tabs_ tying together its kind, stock query, dose box, unit box and hidden "total"
 * group. The stock queries list materials with stock up to the operation's day and are rebuilt on
 * the first activation. The OK button reads the active tab through ReadUse, which validates,
 * checks the stock of that day and later days, and fills an ops::MaterialUse that
 * ops::PostMaterialUse writes for all fields at once.
 */
#include "Anyagfelv.h"

#include "Muvadatf.h"
#include "Tovabbiaf.h"
#include "core/Isnuminth.h"
#include "core/farm_row.h"
#include "material_controls.h"
#include "platform/sys/numbers.h"
#include "platform/ui/application.h"
#include "platform/ui/form_helpers.h"
#include "resources/Keszletkezelesu.h"

#include <cmath>

TAnyagfel* Anyagfel = nullptr;

namespace ops {

// Each element is one SQL line. The date filter is written month/day/year and includes that day,
// and the HAVING clause drops materials whose movements sum to zero or less; the tiny threshold
// absorbs rounding.
std::vector<std::string> StockQuerySql(res::MaterialKind kind, sys::DateTime day) {
    const std::string where = "WHERE Raktarmozgas.Datum <= '" + sys::monthDayYearText(day) + "'";
    const std::string having = "HAVING SUM( Raktarmozgas.Menny ) > 0.0000001";
    switch (kind) {
    case res::MaterialKind::Fertiliser:
        return {"SELECT Tapanyagok.Nev, SUM( Raktarmozgas.Menny ) Ossz, Tapanyagok.Mert, "
                "Tapanyagok.Nit, Tapanyagok.Kal, Tapanyagok.Fos, "
                "Tapanyagok.Halmaza,Tapanyagok.Kod,Tapanyagok.Szervestr,Tapanyagok.Higtr",
                "FROM Tapanyagok",
                "INNER JOIN Raktarmozgas",
                "ON (Tapanyagok.Kod = Raktarmozgas.Anyagkod)",
                where,
                "GROUP BY Tapanyagok.Nev, Tapanyagok.Mert, Tapanyagok.Nit, Tapanyagok.Kal, "
                "Tapanyagok.Fos, Tapanyagok.Halmaza, Tapanyagok.Mert,Tapanyagok.Kod,"
                "Tapanyagok.Szervestr,Tapanyagok.Higtr",
                having,
                "ORDER BY Tapanyagok.Nev"};
    case res::MaterialKind::Pesticide:
        return {"SELECT SUM( Raktarmozgas.Menny ) Ossz, Novenyvedok.Nev, Novenyvedok.Mert, "
                "Novenyvedok.Szertip, Novenyvedok.Vido, Novenyvedok.Kod",
                "FROM Novenyvedok",
                "INNER JOIN Raktarmozgas",
                "ON (Raktarmozgas.Anyagkod = Novenyvedok.Kod)",
                where,
                "GROUP BY Novenyvedok.Nev, Novenyvedok.Mert, Novenyvedok.Szertip, "
                "Novenyvedok.Vido, Novenyvedok.Kod",
                having,
                "ORDER BY Novenyvedok.Nev"};
    // Seed leaves the switch and takes the statement after it, which has no ORDER BY.
    case res::MaterialKind::Seed:
        break;
    }
    return {"SELECT SUM( Raktarmozgas.Menny ) Ossz, Vetomagok.Magkod, Vetomagok.Nev, "
            "Vetomagok.Mert, Vetomagok.Magfaj",
            "FROM Raktarmozgas",
            "INNER JOIN Vetomagok",
            "ON (Vetomagok.Magkod = Raktarmozgas.Anyagkod)",
            where,
            "GROUP BY Vetomagok.Magkod, Vetomagok.Nev, Vetomagok.Mert, Vetomagok.Magfaj",
            having};
}

} // namespace ops

namespace {

const char* const kMissing = "Hiányzó Adatok!";
const char* const kNoQuantity = "Mennyiség nélkül a felhasználás nem nyugtázható!";
// A dose of a kind whose list is empty: nothing of it is in stock on the operation's date.
const char* const kNothingInStock = "A művelethez szükséges anyagmennyiség nincsen készleten!";
const char* const kLowStock = "Kevés készlet!";

void Say(const std::string& text, const std::string& caption = kMissing) {
    ui::Application->MessageBox(text, caption);
}

double Number(const std::string& text) {
    // An empty text counts as 0. Any other text goes to parseFloat, so callers check it first.
    return text.empty() ? 0 : sys::parseFloat(text);
}

} // namespace

using ops::Label;
using ops::Lookup;
using ops::StockEdit;
using ops::UnitCombo;
using ops::UnitText;

TAnyagfel::TAnyagfel(db::Session& session) : session_(session) {
    SetCaption("Felhasznált anyagok");
    SetClientSize(640, 470);
    SetPosition(ui::poScreenCenter);
    Table1.SetTableName("Alapadatok.db");
    core::FilterFarmRow(Table1); // "Felelős :" comes from the farm row, not an option row
    Magfajtak.SetTableName("Magfajtak.db");
    Magfajtak.SetIndexName("MagfajtakFIdx");
    for (db::TQuery* query : {&Query1, &Query2, &Query3})
        ops::AddShownStock(*query);

    Label24 = ui::Make<ui::TLabel>(this, {8, 6, 400, 20}, "Művelethez felhasznált anyagok");
    PageControl1 = ui::Make<ui::TPageControl>(this, {8, 30, 624, 390});
    auto* fertiliser = new ui::TTabSheet(PageControl1, "Növekedés elősegítő");
    auto* pesticide = new ui::TTabSheet(PageControl1, "Növényvédő");
    auto* seed = new ui::TTabSheet(PageControl1, "Vetőmag");
    const int x = 170;
    // One layout serves all three tabs; rows is rebuilt for each tab so each starts again at the
    // top.
    const ui::CaptionColumn::Layout column{8, 150, x, 12, 30};

    ui::CaptionColumn rows(fertiliser, column);
    DBLookupComboBox1 =
        Lookup(fertiliser, rows.Next("Megnevezés :", 300), &DataSource1, "Kod", "Nev");
    DBEdit2 = StockEdit(fertiliser, rows.Next("Meglévő mennyiség :", 100), &DataSource1);
    DBText1 = UnitText(fertiliser, {x + 106, rows.Top() + 3, 40, 16}, &DataSource1);
    Edit10 = rows.Edit("Felhasznált mennyiség :", 100);
    ComboBox1 = UnitCombo(fertiliser, {x + 106, rows.Top(), 60, 22},
                          {"g", "kg", "t", "ml", "l", "m3", "db"}, "kg");
    Label(fertiliser, x + 170, rows.Top(), "/ha", 30);
    Button4 = ui::Make<ui::TButton>(fertiliser, {x + 210, 70, 170, 25}, "Összes felhasznált anyag");
    CheckBox1 = ui::Make<ui::TCheckBox>(fertiliser, {8, 104, 200, 20}, "Hatóanyag összetétel :");
    Label(fertiliser, 8, 130, "Nitrogén :", 70);
    Edit8 = ui::Make<ui::TEdit>(fertiliser, {80, 130, 50, 22});
    Label(fertiliser, 140, 130, "Foszfor :", 60);
    Edit9 = ui::Make<ui::TEdit>(fertiliser, {200, 130, 50, 22});
    Label(fertiliser, 260, 130, "Kálium :", 60);
    Edit13 = ui::Make<ui::TEdit>(fertiliser, {320, 130, 50, 22});
    // The nutrient boxes take four characters and stay disabled until the composition box is
    // ticked.
    for (ui::TEdit* edit : {Edit8, Edit9, Edit13}) {
        edit->SetMaxLength(4);
        edit->SetEnabled(false);
    }
    RadioButton1 = ui::Make<ui::TRadioButton>(fertiliser, {8, 164, 150, 20}, "Műtrágya");
    RadioButton2 = ui::Make<ui::TRadioButton>(fertiliser, {8, 188, 150, 20}, "Szervestrágya");
    RadioButton3 = ui::Make<ui::TRadioButton>(fertiliser, {8, 212, 150, 20}, "Híg szervestrágya");
    RadioButton4 =
        ui::Make<ui::TRadioButton>(fertiliser, {8, 236, 200, 20}, "Egyéb trágya féleség");
    // Mineral fertiliser is the preselected type.
    RadioButton1->SetChecked(true);
    CheckBox2 =
        ui::Make<ui::TCheckBox>(fertiliser, {8, 270, 200, 20}, "Talajba művelés időpontja:");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(fertiliser, {220, 268, 110, 22});
    // The incorporation date can be edited only while CheckBox2 is ticked.
    DateTimePicker1->SetEnabled(false);

    rows = ui::CaptionColumn(pesticide, column);
    DBLookupComboBox2 =
        Lookup(pesticide, rows.Next("Megnevezés :", 300), &DataSource2, "Kod", "Nev");
    DBEdit1 = StockEdit(pesticide, rows.Next("Meglévő mennyiség :", 100), &DataSource2);
    DBText2 = UnitText(pesticide, {x + 106, rows.Top() + 3, 40, 16}, &DataSource2);
    Edit12 = rows.Edit("Felhasznált mennyiség :", 100);
    ComboBox2 = UnitCombo(pesticide, {x + 106, rows.Top(), 60, 22},
                          {"g", "kg", "t", "ml", "l", "m3", "db"}, "l");
    Label(pesticide, x + 170, rows.Top(), "/ha", 30);
    Button5 = ui::Make<ui::TButton>(pesticide, {x + 210, 70, 170, 25}, "Összes felhasznált anyag");
    DBEdit6 = rows.Add<ui::TDBEdit>("Alkalmazás :", 250);
    DBEdit6->SetDataSource(&DataSource2);
    DBEdit6->SetDataField("Szertip");
    DBEdit6->SetReadOnly(true);
    Edit14 = rows.Edit("Sorszám :", 60);
    Edit7 = rows.Edit("Várakozási idő :", 60);
    Label(pesticide, x + 66, rows.Top(), "nap", 40);
    Edit2 = rows.Edit("Permetlé mennyisége :", 80);
    Label(pesticide, x + 86, rows.Top(), "l/ha", 40);
    DateTimePicker2 = rows.Add<ui::TDateTimePicker>("Betakarítás időpontja :", 110);
    Edit3 = rows.Edit("Felelős :", 250);

    rows = ui::CaptionColumn(seed, column);
    DBLookupComboBox4 = Lookup(seed, rows.Next("Növény :", 250), &DataSourceM, "Fajkod", "Faj");
    DBLookupComboBox3 = Lookup(seed, rows.Next("Megnevezés :", 300), &DataSource3, "Magkod", "Nev");
    DBLookupComboBox3->SetDropDownRows(16);
    Edit11 = rows.Edit("Felhasznált mennyiség :", 100);
    ComboBox3 = UnitCombo(seed, {x + 106, rows.Top(), 60, 22}, {"g", "kg", "t", "db"}, "kg");
    Label(seed, x + 170, rows.Top(), "/ha", 30);
    Button6 = ui::Make<ui::TButton>(seed, {x + 210, 70, 170, 25}, "Összes felhasznált anyag");
    DBEdit3 = StockEdit(seed, rows.Next("Meglévő mennyiség :", 100), &DataSource3);
    DBText3 = UnitText(seed, {x + 106, rows.Top() + 3, 40, 16}, &DataSource3);
    Edit4 = rows.Edit("Kijuttatott csíraszám :", 100);
    Label(seed, x + 106, rows.Top(), "db/ha", 50);

    // Builds one hidden "Összesen" group and hands its boxes back through the reference
    // parameters.
    auto totalGroup = [this](ui::Bounds at, ui::TEdit*& edit, ui::TComboBox*& unit,
                             std::initializer_list<const char*> units, ui::TButton*& max,
                             ui::TButton*& ok) {
        auto* group = ui::Make<ui::TGroupBox>(this, at, "Összesen");
        edit = ui::Make<ui::TEdit>(group, {8, 22, 90, 22});
        unit = UnitCombo(group, {104, 22, 60, 22}, units, "kg");
        max = ui::Make<ui::TButton>(group, {8, 52, 60, 25}, "Max");
        ok = ui::Make<ui::TButton>(group, {104, 52, 60, 25}, "Ok");
        group->Hide();
        return group;
    };
    GroupBox1 = totalGroup({212, 112, 180, 88}, Edit1, ComboBox4,
                           {"kg", "g", "t", "l", "ml", "m3", "db"}, Button7, Button8);
    GroupBox2 = totalGroup({212, 136, 180, 88}, Edit5, ComboBox5,
                           {"kg", "g", "t", "l", "ml", "m3", "db"}, Button9, Button10);
    GroupBox3 = totalGroup({212, 142, 180, 88}, Edit6, ComboBox6, {"g", "kg", "t", "db"}, Button11,
                           Button12);

    // A dose, a spray volume, a germ count, a spray serial and a date are what the use
    // row's fields may hold; an active-substance share is a percentage, as the fertiliser
    // master keeps it; a total is a quantity of the material, more than nothing.
    ui::FitToFields(session_, "felhanyag",
                    {{Edit10, "Menny"},
                     {Edit12, "Menny"},
                     {Edit11, "Menny"},
                     {ComboBox1, "Mert"},
                     {ComboBox2, "Mert"},
                     {ComboBox3, "Mert"},
                     {ComboBox4, "Mert"},
                     {ComboBox5, "Mert"},
                     {ComboBox6, "Mert"},
                     {DateTimePicker1, "Betido"},
                     {DateTimePicker2, "Betido"},
                     {Edit14, "Sorsz"},
                     {Edit7, "Vido"},
                     {Edit2, "Permetle"},
                     {Edit3, "Felelos"},
                     {Edit4, "Csira"}});
    // All three share boxes are fitted to the Nit column, so they get the same limits.
    ui::FitToFields(session_, "Tapanyagok", {{Edit8, "Nit"}, {Edit9, "Nit"}, {Edit13, "Nit"}});
    db::Domain total;
    total.label = "Megadott mennyiség";
    total.sign = db::Domain::Sign::Positive;
    // A total, when typed, must be above zero.
    for (ui::TEdit* edit : {Edit1, Edit5, Edit6})
        edit->SetDomain(total);

    Button1 = ui::Make<ui::TButton>(this, {8, 430, 110, 30}, "<< Vissza");
    Button3 = ui::Make<ui::TButton>(this, {260, 430, 120, 30}, "Készletkezelés");
    Button2 = ui::Make<ui::TButton>(this, {520, 430, 110, 30}, "Rendben >>");

    tabs_ = {
        Tab{res::MaterialKind::Fertiliser,
            &Query1,
            Edit10,
            ComboBox1,
            GroupBox1,
            Edit1,
            ComboBox4,
            {}},
        Tab{res::MaterialKind::Pesticide,
            &Query2,
            Edit12,
            ComboBox2,
            GroupBox2,
            Edit5,
            ComboBox5,
            {}},
        Tab{res::MaterialKind::Seed, &Query3, Edit11, ComboBox3, GroupBox3, Edit6, ComboBox6, {}}};
    ui::TButton* opens[] = {Button4, Button5, Button6};
    ui::TButton* maxes[] = {Button7, Button9, Button11};
    ui::TButton* oks[] = {Button8, Button10, Button12};
    // The handlers hold pointers to elements of tabs_, so tabs_ must keep its elements in place
    // after this loop.
    for (int i = 0; i < 3; ++i) {
        Tab* tab = &tabs_[static_cast<std::size_t>(i)];
        opens[i]->OnClick = [this, tab](TObject*) { OpenTotal(*tab); };
        maxes[i]->OnClick = [this, tab](TObject*) { TakeMax(*tab); };
        oks[i]->OnClick = [this, tab](TObject*) { ApplyTotal(*tab); };
        // A total counts only while the dose and its unit are the ones it gave.
        tab->dose->OnChange = [tab](TObject*) {
            if (tab->dose->Text() != tab->computedDose)
                tab->total->SetText("");
        };
        // Changing the dose unit away from the total's unit clears the total in the same way.
        tab->doseUnit->OnChange = [tab](TObject*) {
            if (tab->doseUnit->Text() != tab->totalUnit->Text())
                tab->total->SetText("");
        };
    }

    OnShow = Handler(&TAnyagfel::FormShow);
    OnActivate = Handler(&TAnyagfel::FormActivate);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    DBLookupComboBox1->OnClick = Handler(&TAnyagfel::DBLookupComboBox1Click);
    DBLookupComboBox2->OnClick = Handler(&TAnyagfel::DBLookupComboBox2Click);
    DBLookupComboBox4->OnClick = Handler(&TAnyagfel::DBLookupComboBox4Click);
    CheckBox1->OnClick = Handler(&TAnyagfel::CheckBox1Click);
    CheckBox2->OnClick = Handler(&TAnyagfel::CheckBox2Click);
    Button1->OnClick = Handler(&TAnyagfel::Button1Click);
    Button2->OnClick = Handler(&TAnyagfel::Button2Click);
    Button3->OnClick = Handler(&TAnyagfel::Button3Click);
    PageControl1->SetActivePageIndex(0);
}

void TAnyagfel::FormShow(TObject*) {
    db::TQuery serial(session_, "Query4");
    serial.SQL().Add("SELECT MAX(Sorsz) sor");
    serial.SQL().Add("FROM felhanyag");
    serial.Open();
    // The proposed spray serial is one above the largest Sorsz in felhanyag.
    Edit14->SetText(sys::intToText(serial.FieldByName("sor").AsInteger() + 1));
    serial.Close();
    if (Planned()) {
        Label24->SetCaption("Tervezett anyagfelhasználás");
        SetCaption("Tervezett anyagfelhasználás");
    }
    // Read once per show; ReadUse and the posting use this value.
    stockKeeping_ = NumericInt->IsStockKeepingEnabled();
}

void TAnyagfel::RebuildStockQueries() {
    // Without the operation form the stock is counted up to today.
    const sys::DateTime day = Muvadat ? Muvadat->DateTimePicker1->Date() : sys::today();
    for (Tab& tab : tabs_) {
        tab.query->Close();
        tab.query->SQL().Clear();
        for (const std::string& line : ops::StockQuerySql(tab.kind, day))
            tab.query->SQL().Add(line);
        tab.query->Open();
    }
}

void TAnyagfel::FormActivate(TObject*) {
    // Only the first activation after the queries were closed sets up the form; returning to it
    // later keeps the user's entries.
    if (Query1.Active())
        return;
    GroupBox1->Hide();
    GroupBox2->Hide();
    Edit1->SetText("");
    DateTimePicker1->SetDate(sys::today());
    RebuildStockQueries();
    ui::OpenOnFirstActivate(this, {&Query1, &Query2, &Query3, &Magfajtak, &Table1});
    res::WriteDateMarker(session_, sys::today(), ops::TablesFor(Planned()).stock);
    // The harvest date starts as 20 June of the current year.
    DateTimePicker2->SetDate(sys::encodeDate(sys::decodeDate(sys::today()).year, 6, 20));
    // The responsible person comes from the farm row's Fnev, empty when there is no such row.
    Edit3->SetText(Table1.IsEmpty() ? std::string() : Table1.FieldByName("Fnev").AsString());
    // The lists show the material the cursor is on, the one a posting would use.
    if (!Query1.IsEmpty())
        DBLookupComboBox1->SetKeyValue(Query1.FieldByName("Kod").AsValue());
    if (!Query2.IsEmpty())
        DBLookupComboBox2->SetKeyValue(Query2.FieldByName("Kod").AsValue());
    // Called directly so the nutrient boxes and waiting time match the preselected materials
    // without a click.
    DBLookupComboBox1Click(DBLookupComboBox1);
    DBLookupComboBox2Click(DBLookupComboBox2);
}

void TAnyagfel::DBLookupComboBox1Click(TObject*) {
    if (Query1.IsEmpty())
        return;
    Edit8->SetText(sys::floatToText(Query1.FieldByName("Nit").AsFloat()));
    Edit9->SetText(sys::floatToText(Query1.FieldByName("Kal").AsFloat()));
    Edit13->SetText(sys::floatToText(Query1.FieldByName("Fos").AsFloat()));
}

void TAnyagfel::DBLookupComboBox2Click(TObject*) {
    if (!Query2.IsEmpty())
        Edit7->SetText(Query2.FieldByName("Vido").AsString());
}

void TAnyagfel::DBLookupComboBox4Click(TObject*) {
    if (Magfajtak.IsEmpty())
        return;
    // Only seeds of the species that Magfajtak's current row holds stay listed.
    Query3.SetFilter("Magfaj =" + db::quoteFilterText(Magfajtak.FieldByName("Fajkod").AsString()));
    Query3.SetFiltered(true);
}

void TAnyagfel::CheckBox1Click(TObject*) {
    for (ui::TEdit* edit : {Edit8, Edit9, Edit13})
        edit->SetEnabled(CheckBox1->Checked());
}

void TAnyagfel::CheckBox2Click(TObject*) {
    DateTimePicker1->SetEnabled(CheckBox2->Checked());
}

TAnyagfel::Tab& TAnyagfel::ActiveTab() {
    // With no active page (-1) the first tab is used.
    return tabs_[static_cast<std::size_t>(std::max(0, PageControl1->ActivePageIndex()))];
}

void TAnyagfel::OpenTotal(Tab& tab) {
    tab.group->Show();
    tab.group->BringToFront();
    // The pages are locked while the group is open; ApplyTotal unlocks them, so every open must
    // end there.
    PageControl1->SetEnabled(false);
}

void TAnyagfel::TakeMax(Tab& tab) {
    if (tab.query->IsEmpty())
        return;
    // Max puts the material's whole listed stock and its unit into the total.
    tab.total->SetText(sys::floatToText(tab.query->FieldByName("Kossz").AsFloat()));
    tab.totalUnit->SetText(tab.query->FieldByName("Mert").AsString());
}

void TAnyagfel::ApplyTotal(Tab& tab) {
    const double area = OperationArea();
    // With an empty or refused total, or no positive area, the group just closes and the dose
    // stays as it was.
    if (!tab.total->Text().empty() && ui::TypedValuesValid(*tab.total) && area > 0) {
        // Example: total 500 and area 25000 give 500 / 25000 × 10000 × 1000 = 200000. The 1e6
        // rounding removes floating noise before floor, and × 0.001 gives the dose 200, cut (not
        // rounded) to three decimals.
        const double perHa =
            std::round(Number(tab.total->Text()) / area * 10000 * 1000 * 1e6) / 1e6;
        // computedDose is set before the dose box, so the dose's change handler sees its own value
        // and keeps the total.
        tab.computedDose = sys::floatToText(std::floor(perHa) * 0.001);
        // The total is saved and written back after the dose and unit change, so neither change
        // handler can leave it cleared.
        const std::string total = tab.total->Text();
        tab.dose->SetText(tab.computedDose);
        tab.doseUnit->SetText(tab.totalUnit->Text());
        tab.total->SetText(total);
    }
    tab.group->Hide();
    PageControl1->SetEnabled(true);
}

double TAnyagfel::OperationArea() const {
    const auto area = Muvadat ? sys::tryParseFloat(Muvadat->Edit5->Text()) : std::nullopt;
    // Gives 0 when there is no operation form or its area does not parse; ApplyTotal then changes
    // nothing.
    return area.value_or(0);
}

std::vector<ops::UseField> TAnyagfel::Fields() const {
    std::vector<ops::UseField> fields;
    if (!Muvadat)
        return fields;
    // Codes and areas are paired by index over the first SelectedFieldCount entries of each.
    for (int i = 0; i < Muvadat->SelectedFieldCount; ++i)
        fields.push_back({Muvadat->SelectedFieldCodes[static_cast<std::size_t>(i)],
                          Muvadat->SelectedFieldAreas[static_cast<std::size_t>(i)]});
    return fields;
}

// A total refused by the number check counts as none: the dose gives the withdrawal.
std::optional<ops::MaterialUse::Total> TAnyagfel::TotalOf(Tab& tab) {
    if (tab.total->Text().empty() || !ui::TypedValuesValid(*tab.total))
        return std::nullopt;
    // A total in an unknown unit counts with factor 1.
    return ops::MaterialUse::Total{Number(tab.total->Text()),
                                   res::UnitFactor(tab.totalUnit->Text()).value_or(1)};
}

std::optional<ops::MaterialUse>
TAnyagfel::ReadUse(Tab& tab, const std::vector<ops::UseField>& fields, double area) {
    ops::MaterialUse use;
    use.kind = tab.kind;
    use.doseUnit = tab.doseUnit->Text();
    const std::string dose = tab.dose->Text();
    // Refusals collected in refused are told but let the checks go on, so one click may show
    // several messages before the read fails. A failed number check returns at once.
    bool refused = false;
    switch (tab.kind) {
    case res::MaterialKind::Fertiliser:
        // The nutrient shares are checked only while the composition box is ticked.
        if (!NumericInt->IsValidReal(dose, "Vásárolt mennyiség", TNumericInt::Bound::Positive) ||
            (CheckBox1->Checked() &&
             (!NumericInt->IsValidReal(Edit8->Text(), "Nitrogén",
                                       TNumericInt::Bound::NotNegative) ||
              !NumericInt->IsValidReal(Edit9->Text(), "Foszfor", TNumericInt::Bound::NotNegative) ||
              !NumericInt->IsValidReal(Edit13->Text(), "Kálium", TNumericInt::Bound::NotNegative))))
            return std::nullopt;
        if (dose.empty() || Query1.IsEmpty()) {
            // An empty dose is told as a missing quantity, an empty material list as nothing in
            // stock.
            dose.empty() ? Say(kNoQuantity) : Say(kNothingInStock, kLowStock);
            return std::nullopt;
        }
        break;
    case res::MaterialKind::Pesticide:
        if (!NumericInt->IsValidReal(dose, "Felhasznált mennyiség", TNumericInt::Bound::Positive) ||
            !NumericInt->IsValidReal(Edit2->Text(), "Permetlé mennyisége",
                                     TNumericInt::Bound::Positive) ||
            !NumericInt->IsValidInteger(Edit14->Text(), "Sorszám"))
            return std::nullopt;
        if (dose.empty() || Query2.IsEmpty()) {
            dose.empty() ? Say(kNoQuantity) : Say(kNothingInStock, kLowStock);
            return std::nullopt;
        }
        // A missing spray volume and a missing responsible person are each told, both on the same
        // click if both are empty.
        if (Edit2->Text().empty()) {
            Say("Permetlé mennyiség nélkül a felhasználás nem nyugtázható!");
            refused = true;
        }
        if (Edit3->Text().empty()) {
            Say("Kérem adja meg a felelőst!");
            refused = true;
        }
        break;
    case res::MaterialKind::Seed:
        if (!NumericInt->IsValidReal(dose, "Felhasznált mennyiség", TNumericInt::Bound::Positive) ||
            !NumericInt->IsValidReal(Edit4->Text(), "Kijuttatott csíraszám",
                                     TNumericInt::Bound::NotNegative))
            return std::nullopt;
        // A seed dose with no seed in stock stops at once.
        if (Query3.IsEmpty() && !dose.empty()) {
            Say(kNothingInStock, kLowStock);
            return std::nullopt;
        }
        // No seed chosen is refused but not yet returned, so the empty-dose message below is not
        // repeated.
        if (db::isNull(DBLookupComboBox3->KeyValue()) || Query3.IsEmpty()) {
            Say(kNoQuantity);
            refused = true;
        }
        if (dose.empty()) {
            // Only when the line above has not already said it.
            if (!refused)
                Say(kNoQuantity);
            return std::nullopt;
        }
        break;
    }
    // Every box of the tab within what its field may hold (a serial, a share, a date).
    if (!ui::TypedValuesValid(*tab.dose->parentWidget()))
        return std::nullopt;
    if (!ops::DoseUnitFactor(tab.kind, use.doseUnit)) {
        Say("Ismeretlen mértékegység: " + use.doseUnit);
        return std::nullopt;
    }
    db::TQuery& material = *tab.query;
    if (!material.IsEmpty()) {
        // Seeds are keyed by Magkod, the other kinds by Kod.
        use.materialCode =
            material.FieldByName(tab.kind == res::MaterialKind::Seed ? "Magkod" : "Kod").AsString();
        use.materialUnit = material.FieldByName("Mert").AsString();
        if (!ops::MaterialFactor(tab.kind, use.materialUnit)) {
            Say("Az anyag mértékegysége ismeretlen: " + use.materialUnit);
            return std::nullopt;
        }
    }
    use.dose = Number(dose);
    // Tested against the stock less what this entry already withdrew of the material.
    if (stockKeeping_ && !material.IsEmpty() &&
        ops::AvailableBase(session_, use, material.FieldByName("Kossz").AsFloat(), Planned()) <
            ops::NeededBase(use, area) - 1e-9) {
        switch (tab.kind) {
        case res::MaterialKind::Fertiliser:
            Say("A felhasznált mennyiség nogyobb mint a rendelkezésre álló!");
            break;
        case res::MaterialKind::Pesticide:
            Say("A kijuttatott mennyiséghez kevés anyag van készleten!", "Kevés anyag készleten!");
            break;
        case res::MaterialKind::Seed:
            Say(kNothingInStock, kLowStock);
            break;
        }
        refused = true;
    }
    if (refused)
        return std::nullopt;
    use.total = TotalOf(tab);
    // The later-day check runs only for actual (not planned) entries while stock is kept.
    if (stockKeeping_ && !Planned() && !material.IsEmpty() && LaterDaysShort(use, fields, area))
        return std::nullopt;
    switch (tab.kind) {
    case res::MaterialKind::Fertiliser:
        if (CheckBox2->Checked())
            use.betido = DateTimePicker1->Date();
        if (CheckBox1->Checked()) {
            // Blank shares become 0 before they are joined into one text, which is stored in the
            // felelos field.
            for (ui::TEdit* edit : {Edit8, Edit9, Edit13})
                if (edit->Text().empty())
                    edit->SetText("0");
            use.felelos = ops::NutrientPercentText(Edit8->Text(), Edit9->Text(), Edit13->Text());
        }
        use.mutr = RadioButton1->Checked();
        use.egyebtr = RadioButton4->Checked();
        // Both organic kinds set szervestr; the liquid one also sets higtr.
        use.szervestr = RadioButton2->Checked() || RadioButton3->Checked();
        use.higtr = RadioButton3->Checked();
        break;
    case res::MaterialKind::Pesticide:
        use.betido = DateTimePicker2->Date();
        use.felelos = Edit3->Text();
        use.vido = Edit7->Text();
        use.permetle = Number(Edit2->Text());
        // An empty serial leaves sorsz unset.
        if (!Edit14->Text().empty())
            use.sorsz = sys::parseInt(Edit14->Text());
        break;
    case res::MaterialKind::Seed:
        use.csira = Edit4->Text();
        break;
    }
    return use;
}

// Whether the use, with the withdrawals the entry has pending, would leave the stock of a
// day after the operation's below zero (its own day the check above has tested); told.
// The use counts with the withdrawals its posting books, field by field, so that the
// entry's save, which tests those, finds what this found.
bool TAnyagfel::LaterDaysShort(const ops::MaterialUse& use,
                               const std::vector<ops::UseField>& fields, double area) {
    const sys::DateTime day = Muvadat ? Muvadat->DateTimePicker1->Date() : sys::today();
    std::vector<res::LedgerChange> changes = ops::PendingWithdrawals(session_, day);
    // Each field's withdrawal is added as a change on the operation's day, next to the entry's
    // pending ones.
    for (const double withdrawal : ops::FieldWithdrawals(use, fields, area))
        changes.push_back({use.materialCode, day, withdrawal});
    return res::RefuseShortfall(session_, res::FirstShortfall(session_, changes));
}

void TAnyagfel::Button1Click(TObject*) {
    Close();
}

void TAnyagfel::Button2Click(TObject*) {
    // Reset first, so a refusal or an empty field list leaves it false.
    MaterialsPosted = false;
    const auto fields = Fields();
    const double area = OperationArea();
    Tab& tab = ActiveTab();
    // Every field would run the same checks on the same inputs: they run once, and all
    // fields get their row or none does; a refusal is told once.
    std::optional<ops::MaterialUse> use;
    // With no selected field nothing is read, told or posted.
    if (!fields.empty())
        use = ReadUse(tab, fields, area);
    if (!use)
        return;
    ops::PostMaterialUse(session_, *use, fields, area, stockKeeping_, Planned());
    MaterialsPosted = true;
    // Asked after posting. The serial is refreshed whether or not another material follows.
    const bool more = ui::ShowModalForm(Tovabbia) == ui::mrYes;
    db::TQuery serial(session_, "Query4");
    serial.SQL().Add("SELECT MAX(Sorsz) sor");
    serial.SQL().Add("FROM felhanyag");
    serial.Open();
    Edit14->SetText(sys::intToText(serial.FieldByName("sor").AsInteger() + 1));
    if (!more)
        Close();
}

// The stock movements form counts the withdrawals this entry has pending as booked on the
// operation's day (a planned entry's are no stock).
void TAnyagfel::Button3Click(TObject*) {
    const std::optional<sys::DateTime> pendingOn =
        Planned() || !Muvadat ? std::nullopt : std::optional(Muvadat->DateTimePicker1->Date());
    ui::ShowModalForm(keszletkezeles, session_, pendingOn);
    // Reopened so that stock changed in that form shows in the lists.
    for (db::TDataSet* rows :
         std::initializer_list<db::TDataSet*>{&Query1, &Query2, &Query3, &Magfajtak}) {
        rows->Close();
        rows->Open();
    }
}
