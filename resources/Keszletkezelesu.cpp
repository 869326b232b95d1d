/*
 * Books stock purchases and sales of fertilisers, pesticides and seeds, with one tab for each
 * material kind. The seed varieties are filtered by the species chosen from Table4. ActiveTab
 * gathers the current tab's table, quantity edit, unit combo and stock label into a Tab, and both
 * ShowStock and Button1Click work on it. Stock is computed for stockDay_ from the Raktarmozgas
 * ledger, and pendingOn_ is passed unchanged to every stock query. Each activation resets the day
 * to today. Booking validates the quantity, converts it through the entry unit and the material
 * unit, checks a sale against the day and every later day, and writes one row. The add buttons
 * open modal dialogs, then refresh their tables and redisplay.
 */
#include "Keszletkezelesu.h"

#include "Egyebnovvedh.h"
#include "Egyebternovh.h"
#include "Egyebvetmagh.h"
#include "core/Isnuminth.h"
#include "material_dialogs.h"
#include "platform/sys/numbers.h"
#include "platform/ui/form_helpers.h"
#include "register/Egyebfajh.h"
#include "stock.h"

Tkeszletkezeles* keszletkezeles = nullptr;

namespace {

// Used both as the edit's domain caption and in the messages, so every quantity error names the
// same field.
const char* const kQuantityLabel = "Vásárlás, eladás";

// A data-aware text field placed 3 pixels below the row's top, next to a label at that top.
ui::TDBText* FieldText(QWidget* parent, db::TDataSource* source, const std::string& field, int left,
                       int top, int width) {
    auto* text = ui::Make<ui::TDBText>(parent, {left, top + 3, width, 16});
    text->SetDataSource(source);
    text->SetDataField(field);
    return text;
}

// A lookup that lists `list` values and selects by `key` from `source`; `rows` sets the drop-down
// height.
ui::TDBLookupComboBox* Lookup(QWidget* parent, db::TDataSource* source, const std::string& key,
                              const std::string& list, int rows, int left, int top) {
    auto* lookup = ui::Make<ui::TDBLookupComboBox>(parent, {left, top, 300, 22});
    lookup->SetListSource(source);
    lookup->SetKeyField(key);
    lookup->SetListField(list);
    lookup->SetDropDownRows(rows);
    return lookup;
}

// The quantity edit, its unit combo and the stock line of a tab, at `top`.
void QuantityLine(QWidget* page, int top, ui::TEdit*& edit, ui::TComboBox*& units,
                  const std::vector<std::string>& items, ui::TLabel*& stock) {
    ui::AddLabel(page, "Vásárlás, eladás(-) :", 12, top);
    edit = ui::Make<ui::TEdit>(page, {170, top, 110, 22});
    // The edit's domain carries the same caption the validation messages use.
    edit->SetDomain(res::MovementQuantity(kQuantityLabel));
    units = res::UnitCombo(page, items);
    units->SetBounds(286, top, 60, 22);
    ui::AddLabel(page, "Raktáron lévő mennyiség :", 12, top + 32, 185);
    // Bold; ShowStock writes the stock of the active tab here and clears it on the other tabs.
    stock = ui::Make<ui::TLabel>(page, {200, top + 35, 200, 16});
    stock->SetBold(true);
}

} // namespace

// True only when the user answers Yes.
bool AskForFurtherStockChange() {
    return ui::Application->MessageBox("További készletmódosítás ?", "További készlet.",
                                       ui::MB_YESNO) == ui::IDYES;
}

void OfferFurtherStockChange() {
    // Closes the form when the answer is No and the global pointer is set. With a null pointer the
    // question is still asked, but nothing closes.
    if (!AskForFurtherStockChange() && keszletkezeles)
        keszletkezeles->Close();
}

Tkeszletkezeles::Tkeszletkezeles(db::Session& session, std::optional<sys::DateTime> pendingOn)
    : session_(session), pendingOn_(pendingOn) {
    SetCaption("Raktármozgások kezelése");
    SetHelpContext(25);
    SetClientSize(560, 420);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("Tapanyagok.DB");
    Table1.SetIndexName("TapanyID");
    Table2.SetTableName("Novenyvedok.DB");
    Table2.SetIndexName("NovvedokID");
    Table3.SetTableName("Vetomagok.DB");
    Table3.SetIndexName("VetMagNevInd");
    Table4.SetTableName("Magfajtak.db");
    Table4.SetIndexName("MagfajtakFIdx");
    // Moving through a table, by lookup or by key, redisplays the lookups, the state and the
    // stock.
    Table1.AfterScroll = [this](db::TDataSet& d) { Table1AfterScroll(d); };
    Table2.AfterScroll = [this](db::TDataSet& d) { Table2AfterScroll(d); };
    Table3.AfterScroll = [this](db::TDataSet& d) { Table3AfterScroll(d); };
    // The species filter applies to Table3 whenever the table is filtered; DBLookupComboBox4Click
    // switches it on.
    Table3.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
        Table3FilterRecord(d, accept);
    };

    Label1 = ui::Make<ui::TLabel>(this, {12, 8, 300, 22}, "Készletkezelés");
    Label1->SetBold(true);
    PageControl1 = ui::Make<ui::TPageControl>(this, {8, 36, 544, 300});
    BuildFertiliserTab();
    BuildPesticideTab();
    BuildSeedTab();

    ui::AddLabel(this, "Készletváltozás dátuma :", 16, 346, 160);
    DateTimePicker4 = ui::Make<ui::TDateTimePicker>(this, {180, 346, 130, 22});
    ui::FitToFields(session, "Raktarmozgas", {{DateTimePicker4, "Datum"}});
    Button1 = ui::Make<ui::TButton>(this, {300, 384, 140, 27}, "Változás rögzítése ");
    Button2 = ui::Make<ui::TButton>(this, {450, 384, 100, 27}, "Mégsem");
    SetTabOrder({PageControl1, DBLookupComboBox1, Edit10, ComboBox3, Button3, DBLookupComboBox2,
                 Edit12, ComboBox1, Button4, DBLookupComboBox4, DBLookupComboBox3, Edit13,
                 ComboBox2, Button6, Button5, DateTimePicker4, Button1, Button2});

    OnShow = Handler(&Tkeszletkezeles::FormShow);
    OnActivate = Handler(&Tkeszletkezeles::FormActivate);
    // With key preview on, Enter moves focus to the next control in the tab order set above.
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    PageControl1->OnChange = Handler(&Tkeszletkezeles::PageControl1Change);
    DateTimePicker4->OnExit = Handler(&Tkeszletkezeles::DateTimePicker4Exit);
    DBLookupComboBox1->OnClick = Handler(&Tkeszletkezeles::DBLookupComboBox1Click);
    DBLookupComboBox4->OnClick = Handler(&Tkeszletkezeles::DBLookupComboBox4Click);
    Button1->OnClick = Handler(&Tkeszletkezeles::Button1Click);
    Button2->OnClick = Handler(&Tkeszletkezeles::Button2Click);
    Button3->OnClick = Handler(&Tkeszletkezeles::Button3Click);
    Button4->OnClick = Handler(&Tkeszletkezeles::Button4Click);
    Button5->OnClick = Handler(&Tkeszletkezeles::Button5Click);
    Button6->OnClick = Handler(&Tkeszletkezeles::Button6Click);
}

void Tkeszletkezeles::BuildFertiliserTab() {
    TabSheet1 = new ui::TTabSheet(PageControl1, "Termésnövelő");
    ui::AddLabel(TabSheet1, "Megnevezés :", 12, 16);
    DBLookupComboBox1 = Lookup(TabSheet1, &DataSource1, "Kod", "Nev", 12, 170, 16);
    ui::AddLabel(TabSheet1, "Hatóanyag összetétel :", 12, 52);
    // Each pair of label and field gets a column 110 pixels wide starting at 170. For i = 2 the
    // label is at 390, the field at 416 and "%" at 468.
    const std::pair<const char*, const char*> nutrients[] = {
        {"N :", "Nit"}, {"P :", "Kal"}, {"K :", "Fos"}};
    ui::TDBText** texts[] = {&DBText1, &DBText2, &DBText3};
    for (int i = 0; i < 3; ++i) {
        const int left = 170 + i * 110;
        ui::AddLabel(TabSheet1, nutrients[i].first, left, 52, 24);
        *texts[i] = FieldText(TabSheet1, &DataSource1, nutrients[i].second, left + 26, 52, 50);
        ui::AddLabel(TabSheet1, "%", left + 78, 52, 16);
    }
    RadioButton1 = ui::Make<ui::TRadioButton>(TabSheet1, {170, 84, 160, 20}, "Szilárd, granulált");
    RadioButton2 = ui::Make<ui::TRadioButton>(TabSheet1, {340, 84, 120, 20}, "Folyékony");
    // Display only: ShowState checks one of them from the current fertiliser's Halmaza.
    RadioButton1->SetEnabled(false);
    RadioButton2->SetEnabled(false);
    QuantityLine(TabSheet1, 130, Edit10, ComboBox3,
                 res::KindInfo(res::MaterialKind::Fertiliser).entryUnits, StockText1);
    Button3 = ui::Make<ui::TButton>(TabSheet1, {12, 226, 200, 27}, "Egyéb termésnövelő anyag");
}

void Tkeszletkezeles::BuildPesticideTab() {
    TabSheet2 = new ui::TTabSheet(PageControl1, "Növényvédő");
    ui::AddLabel(TabSheet2, "Megnevezés :", 12, 16);
    DBLookupComboBox2 = Lookup(TabSheet2, &DataSource2, "Kod", "Nev", 12, 170, 16);
    DBLookupComboBox2->SetHint("SIHIFT+ key -> keresés");
    ui::AddLabel(TabSheet2, "Alkalmazás :", 12, 52);
    DBText4 = FieldText(TabSheet2, &DataSource2, "Szertip", 170, 52, 300);
    ui::AddLabel(TabSheet2, "Hatóanyag :", 12, 80);
    DBText5 = FieldText(TabSheet2, &DataSource2, "Hata", 170, 80, 300);
    QuantityLine(TabSheet2, 130, Edit12, ComboBox1,
                 res::KindInfo(res::MaterialKind::Pesticide).entryUnits, StockText2);
    Button4 = ui::Make<ui::TButton>(TabSheet2, {12, 226, 200, 27}, "Egyéb növényvédőszer");
}

void Tkeszletkezeles::BuildSeedTab() {
    TabSheet3 = new ui::TTabSheet(PageControl1, "Vetőmag");
    ui::AddLabel(TabSheet3, "Növényfaj :", 12, 16);
    DBLookupComboBox4 = Lookup(TabSheet3, &DataSource4, "Fajkod", "Faj", 20, 170, 16);
    ui::AddLabel(TabSheet3, "Fajta :", 12, 52);
    DBLookupComboBox3 = Lookup(TabSheet3, &DataSource3, "Magkod", "Nev", 16, 170, 52);
    QuantityLine(TabSheet3, 130, Edit13, ComboBox2,
                 res::KindInfo(res::MaterialKind::Seed).entryUnits, StockText3);
    Button6 = ui::Make<ui::TButton>(TabSheet3, {12, 226, 150, 27}, "Egyéb növényfaj");
    Button5 = ui::Make<ui::TButton>(TabSheet3, {172, 226, 150, 27}, "Egyéb fajta");
}

// Page 1 is pesticides and page 2 is seeds; any other index, including no page, falls back to
// fertilisers.
Tkeszletkezeles::Tab Tkeszletkezeles::ActiveTab() {
    switch (PageControl1->ActivePageIndex()) {
    case 1:
        return {res::MaterialKind::Pesticide, &Table2, Edit12, ComboBox1, StockText2};
    case 2:
        return {res::MaterialKind::Seed, &Table3, Edit13, ComboBox2, StockText3};
    default:
        return {res::MaterialKind::Fertiliser, &Table1, Edit10, ComboBox3, StockText1};
    }
}

void Tkeszletkezeles::FormShow(TObject*) {
    // The tables open first, so ShowCurrent finds rows to show.
    ui::OpenOnFirstActivate(this, {&Table1, &Table2, &Table3, &Table4});
    ShowCurrent();
}

// Every activation, also after an add dialog closes: one date marker dated today, and
// the stock of today.
void Tkeszletkezeles::FormActivate(TObject*) {
    const sys::DateTime today = sys::today();
    res::WriteDateMarker(session_, today);
    DateTimePicker4->SetDate(today);
    // A date picked earlier is dropped here, for example on returning from an add dialog, and the
    // stock is shown again for today.
    stockDay_ = today;
    ShowStock();
}

// What is shown follows the choice, by mouse or by key.
void Tkeszletkezeles::Table1AfterScroll(db::TDataSet&) {
    ShowCurrent();
}

void Tkeszletkezeles::Table2AfterScroll(db::TDataSet&) {
    ShowCurrent();
}

void Tkeszletkezeles::Table3AfterScroll(db::TDataSet&) {
    ShowCurrent();
}

void Tkeszletkezeles::ShowCurrent() {
    if (!PageControl1)
        return; // still being built
    const std::pair<db::TTable*, ui::TDBLookupComboBox*> boxes[] = {
        {&Table1, DBLookupComboBox1}, {&Table2, DBLookupComboBox2}, {&Table3, DBLookupComboBox3}};
    // Each lookup is set to the key of its table's current row, or to an empty value when the
    // table is closed or empty, so it shows the row the table is on.
    for (const auto& [table, box] : boxes) {
        const bool none = !table->Active() || table->IsEmpty();
        box->SetKeyValue(none ? db::Value{} : table->FieldByName(box->KeyField()).AsValue());
    }
    ShowState();
    ShowStock();
}

void Tkeszletkezeles::PageControl1Change(TObject*) {
    // Only the stock is recomputed for the newly shown tab.
    ShowStock();
}

void Tkeszletkezeles::DateTimePicker4Exit(TObject*) {
    // The stock day follows the picker only when the picker loses focus; until then stockDay_
    // keeps its previous value.
    stockDay_ = DateTimePicker4->Date();
    ShowStock();
}

void Tkeszletkezeles::ShowStock() {
    if (!PageControl1)
        return;
    Tab tab = ActiveTab();
    // All three lines are cleared and stock_ is reset to zero, so only the active tab shows a
    // value, and a closed or empty table leaves no stale stock.
    for (ui::TLabel* line : {StockText1, StockText2, StockText3})
        line->SetCaption("");
    stock_ = 0;
    if (!tab.table->Active() || tab.table->IsEmpty())
        return;
    const res::MaterialKindInfo& info = res::KindInfo(tab.kind);
    // The material code is read from the field that KindInfo names for the kind. The caption is
    // the shown stock followed by the material's own unit from Mert.
    stock_ = res::StockOnDate(session_, tab.table->FieldByName(info.codeField).AsString(),
                              stockDay_, "Raktarmozgas", pendingOn_);
    tab.stock->SetCaption(sys::floatToText(res::ShownStock(stock_)) + " " +
                          tab.table->FieldByName("Mert").AsString());
}

void Tkeszletkezeles::ShowState() {
    // Solid only when a current fertiliser row has Halmaza "S"; any other value, and an empty or
    // closed table, checks "Folyékony".
    const bool solid =
        Table1.Active() && !Table1.IsEmpty() && Table1.FieldByName("Halmaza").AsString() == "S";
    RadioButton1->SetChecked(solid);
    RadioButton2->SetChecked(!solid);
}

void Tkeszletkezeles::DBLookupComboBox1Click(TObject*) {
    ShowState();
}

// The variety list shows the chosen species' varieties until another is chosen; a species
// without a code has none.
void Tkeszletkezeles::DBLookupComboBox4Click(TObject*) {
    // Takes the current species code, or an empty code when Table4 has no rows. Switching the
    // filter off and on makes Table3 re-evaluate every row with the new code. With an empty code
    // the filter rejects every row.
    speciesCode_ = Table4.IsEmpty() ? "" : Table4.FieldByName("Fajkod").AsString();
    Table3.SetFiltered(false);
    Table3.SetFiltered(true);
    ShowCurrent();
}

void Tkeszletkezeles::Table3FilterRecord(db::TDataSet& DataSet, bool& Accept) {
    Accept = !speciesCode_.empty() && DataSet.FieldByName("Magfaj").AsString() == speciesCode_;
}

// Books the movement of the active tab: the quantity checked and converted to base
// units, a sale checked against the stock of its day and of every later day, the row in
// the material's unit.
void Tkeszletkezeles::Button1Click(TObject*) {
    Tab tab = ActiveTab();
    const res::MaterialKindInfo& info = res::KindInfo(tab.kind);
    const std::string text = tab.quantity->Text();
    // The quantity must be a nonzero real, must not be empty, and both the quantity and the date
    // must pass the typed-value checks.
    if (!NumericInt->IsValidReal(text, kQuantityLabel, TNumericInt::Bound::NotZero) ||
        text.empty() || !ui::TypedValuesValid(*tab.quantity) ||
        !ui::TypedValuesValid(*DateTimePicker4))
        return;
    if (tab.table->IsEmpty()) {
        ui::MessageDlg("Kérem válassza ki az anyagot!", ui::mtWarning, ui::mbOK);
        return;
    }
    // Two factors are needed: the entry factor of the unit chosen in the combo, and the factor of
    // the unit the material is kept in. Either one being unknown stops the booking.
    const std::optional<double> entered = res::EntryUnitFactor(tab.kind, tab.units->Text());
    if (!entered) {
        ui::MessageDlg("Ismeretlen mértékegység: '" + tab.units->Text() +
                           "'. Kérem válasszon a listából!",
                       ui::mtWarning, ui::mbOK);
        return;
    }
    const std::string unit = tab.table->FieldByName("Mert").AsString();
    const std::optional<double> kept = res::MaterialUnitFactor(tab.kind, unit);
    if (!kept) {
        ui::MessageDlg("Az anyag mértékegysége ('" + unit +
                           "') ismeretlen, a készlete nem számolható!",
                       ui::mtWarning, ui::mbOK);
        return;
    }
    const std::string code = tab.table->FieldByName(info.codeField).AsString();
    // For example, typing -2.5 in an entry unit with factor 1000 gives a base of -2500.
    const double base = sys::parseFloat(text) * *entered;
    const sys::DateTime day = DateTimePicker4->Date();
    // stock_ is in the material's unit, so it is multiplied by the kept factor before the
    // comparison. With kept 1000, base -2500 and stock_ 1.5, the shortfall is -(-2.5 + 1.5) = 1
    // material unit.
    stock_ = res::StockOnDate(session_, code, day, "Raktarmozgas", pendingOn_);
    // Only a withdrawal is held to the day's stock: a purchase is taken also on a ledger
    // already below zero, which it can only raise.
    if (base < 0 && !res::MovementAllowed(base, stock_ * *kept)) {
        res::RefuseShortfall(session_, res::StockShortfall{code, day, -(base / *kept + stock_)});
        return;
    }
    // A sale of less than one base unit moves towards zero, to nothing: no row of nothing.
    const double booked = res::BookedQuantity(base, *kept);
    if (booked == 0) {
        ui::MessageDlg(std::string("A(z) '") + kQuantityLabel +
                           "' értéke kisebb a legkisebb könyvelhető mennyiségnél (1 g, 1 ml, "
                           "1 db) !",
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // A sale dated in the past also leaves every later day's stock at zero or above.
    if (res::RefuseShortfall(
            session_, res::FirstShortfall(session_, {{code, day, booked}}, false, pendingOn_)))
        return;
    res::BookMovement(session_, code, day, booked);
    // The quantity is cleared after booking. A Yes refreshes the stock for the next movement on
    // this form, and a No closes the form.
    tab.quantity->Clear();
    if (AskForFurtherStockChange())
        ShowStock();
    else
        Close();
}

void Tkeszletkezeles::Button2Click(TObject*) {
    Close();
}

void Tkeszletkezeles::Button3Click(TObject*) {
    // After the modal add dialog closes, the table is refreshed so a new entry can be picked, and
    // ShowCurrent realigns the lookups with the rows.
    ui::ShowModalForm(EgyebTerNov, session_);
    Table1.Refresh();
    ShowCurrent();
}

void Tkeszletkezeles::Button4Click(TObject*) {
    ui::ShowModalForm(EgyebNovVed, session_);
    Table2.Refresh();
    ShowCurrent();
}

void Tkeszletkezeles::Button5Click(TObject*) {
    ui::ShowModalForm(EgyebVetMag, session_);
    Table3.Refresh();
    ShowCurrent();
}

void Tkeszletkezeles::Button6Click(TObject*) {
    ui::ShowModalForm(EgyebFaj, session_);
    // A new species can bring new varieties, so both the species table and the variety table are
    // refreshed.
    Table4.Refresh();
    Table3.Refresh();
    ShowCurrent();
}
