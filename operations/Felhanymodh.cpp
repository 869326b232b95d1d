/*
 * Lets the user change the materials already recorded for one operation, in three lists
 * (fertilisers, pesticides, seeds) read from felhanyag joined to each material master, each with a
 * stock list of the same kind dated to the operation's day. Each list's buttons, popup menu,
 * double click and Enter open a box over it: a new dose, the N/P/K shares and manure kind of a
 * fertiliser, the incorporation date of one or all fertilisers, a pesticide's details, or a new
 * material. Each of the lists_ entries bundles a list's use query, grid, stock query and field
 * names, so that the shared handlers (DeleteUse, OpenQuantityBox, AddUse) serve all three kinds.
 * Every write goes straight through the recorded-use helpers and then reopens the list it touched
 * and all three stock lists. OperationCode has to be set before the form first activates, because
 * FormActivate binds the queries to it and opens them only once.
 */
#include "Felhanymodh.h"

#include "core/Isnuminth.h"
#include "material_controls.h"
#include "platform/db/filter.h"
#include "platform/sys/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_helpers.h"
#include "recorded_uses.h"
#include "resources/stock.h"

TFelhAnyMod* FelhAnyMod = nullptr;

namespace {

// Shown when a dose is confirmed empty, in the change box and when adding a use.
const char* const kNoQuantity = "Mennyiség nélkül a felhasználás nem nyugtázható!";
// Shown by AddUse when the chosen kind's stock list has no rows, so there is no material to take.
const char* const kNoMaterial = "Nincs anyag kiválasztva !";

// Builds a use list joined on `on` and limited to the operation bound to :mkod. The table named
// first keeps its own column names under SELECT *, which is why the fertiliser list, with
// Tapanyagok first, reads the use's dose and unit as Menny_1 and Mert_1 and its manure flags with
// the "_1" suffix.
void UseListSql(db::TQuery& query, const char* first, const char* second, const char* on) {
    query.SQL().Add("SELECT *");
    query.SQL().Add(std::string("FROM ") + first);
    query.SQL().Add(std::string("   INNER JOIN ") + second);
    query.SQL().Add(std::string("   ON  (") + on + ")  ");
    query.SQL().Add("Where felhanyag.Muvkod = :mkod");
}

// Builds a stock list: the summed ledger quantity as Ossz per material of `master`, counting only
// movements up to the day bound to :dat, with the rows then passed to ops::AddShownStock.
void StockListSql(db::TQuery& query, const std::string& master, const std::string& code,
                  const std::string& columns) {
    query.SQL().Add("SELECT SUM( Raktarmozgas.Menny ) Ossz, " + columns);
    query.SQL().Add("FROM Raktarmozgas");
    query.SQL().Add("   INNER JOIN " + master);
    query.SQL().Add("   ON  (" + master + "." + code + " = Raktarmozgas.Anyagkod)  ");
    query.SQL().Add("WHERE  Raktarmozgas.Datum <= :dat ");
    query.SQL().Add("GROUP BY " + columns);
    ops::AddShownStock(query);
}

// The N, P and K texts of a NutrientPercentText ("X34;0;0;"); "0" three times for any
// other text. A part without its ";" runs to the end of the text.
std::array<std::string, 3> NutrientParts(const std::string& text) {
    // Only a text starting with 'X' holds shares; an empty text, or the seed germ count that
    // Query3CalcFields falls back to, shows 0/0/0.
    if (text.empty() || text[0] != 'X')
        return {"0", "0", "0"};
    std::array<std::string, 3> parts;
    std::size_t from = 1;
    for (std::string& part : parts) {
        // A missing ';' makes find return npos, so min clamps the part's end to the text's end;
        // "X34;5" gives "34", then "5", and the third part stays empty because `from` has already
        // passed the end.
        const std::size_t end = std::min(text.find(';', from), text.size());
        if (from < text.size())
            part = text.substr(from, end - from);
        // Stepping over the ';' leaves `from` pointing at the start of the next part.
        from = end + 1;
    }
    return parts;
}

double UnitFactorOf(const std::string& unit) {
    // A unit that res::UnitFactor does not know counts as factor 1, so its quantity is taken as
    // already in base units.
    return res::UnitFactor(unit).value_or(1);
}

// Places a box, clears its inputs, shows it over the lists and gives `focus` the focus.
void ShowBox(ui::TPanel& box, int left, int top, std::initializer_list<ui::TEdit*> cleared,
             ui::TControl& focus) {
    // Only the position changes; the box keeps the size it was built with.
    box.SetBounds(left, top, box.Width(), box.Height());
    for (ui::TEdit* edit : cleared)
        edit->SetText("");
    box.Show();
    box.BringToFront();
    // The caller passes the box's first input, so typing can start at once.
    focus.SetFocus();
}

// Gives a list the same three actions as its button row, in the order delete, change, add, and
// attaches the menu to the grid.
ui::TPopupMenu* ListMenu(QWidget* owner, ui::TDBGrid* grid, ui::TNotifyEvent remove,
                         ui::TNotifyEvent change, ui::TNotifyEvent add) {
    auto* menu = new ui::TPopupMenu(owner);
    menu->Add("Törlés")->OnClick = std::move(remove);
    menu->Add("Módosítás")->OnClick = std::move(change);
    menu->Add("Hozzáadás")->OnClick = std::move(add);
    grid->SetPopupMenu(menu);
    return menu;
}

} // namespace

// What an add box hands to AddUse once its own checks passed.
struct TFelhAnyMod::AddedUse {
    // The kind decides whether AddUse describes the use from the fertiliser master.
    res::MaterialKind kind;
    // The list whose stock row supplies the material and whose use query is reopened after the
    // write.
    UseList* list;
    // The box to hide once the use is recorded; it stays open when a check refuses the add.
    ui::TPanel* box;
    // The dose as typed; AddUse refuses an empty one and otherwise parses it.
    std::string dose;
    std::string unit;
    // Fills the kind-specific fields of the use after the stock checks; null for fertilisers.
    std::function<void(ops::MaterialUse&)> details;
};

// The operation's date comes as a callback rather than a value, so each stock check and each
// booking reads it when it runs.
TFelhAnyMod::TFelhAnyMod(db::Session& session, std::function<sys::DateTime()> operationDate)
    : session_(session), operationDate_(std::move(operationDate)) {
    SetCaption("Művelethez felhasznált anyagok módosítása");
    SetClientSize(640, 560);
    SetPosition(ui::poScreenCenter);

    // Table2 is the use table itself, opened filtered to one row by the pesticide item box.
    Table2.SetTableName("felhanyag.db");
    // Table3 holds the operation row, indexed by Muvkod so FormActivate can FindKey it; its area,
    // date and field code feed the stock checks and new uses.
    Table3.SetTableName("ElvMuv.DB");
    Table3.SetIndexFieldNames("Muvkod");
    // The species list behind the seed box's first lookup; choosing one filters the seed stock
    // list.
    Table6.SetTableName("Magfajtak.DB");
    Table6.SetIndexName("MagfajtakFIdx");
    UseListSql(Query3, "Tapanyagok", "felhanyag", "Felhanyag.Anyagkod = Tapanyagok.Kod");
    UseListSql(Query2, "felhanyag", "Novenyvedok", "felhanyag.Anyagkod = Novenyvedok.Kod");
    UseListSql(Query1, "felhanyag", "Vetomagok", "felhanyag.Anyagkod = Vetomagok.Magkod");
    // The N, P and K columns are not stored: Query3CalcFields fills them for each row from the
    // use's nutrient text.
    for (const char* field : {"Nhat", "Phat", "Khat"})
        Query3.AddCalcField(field, db::FieldType::Alpha, 4);
    Query3.OnCalcFields = [this](db::TDataSet& rows) { Query3CalcFields(rows); };
    // Query5, Query6 and Query7 feed the add boxes' lookups; the seed one also carries Magfaj so
    // DBLookupComboBox4Click can filter it by species.
    StockListSql(Query5, "Tapanyagok", "Kod", "Tapanyagok.Kod, Tapanyagok.Nev, Tapanyagok.Mert");
    StockListSql(Query6, "Novenyvedok", "Kod",
                 "Novenyvedok.Kod, Novenyvedok.Nev, Novenyvedok.Mert");
    StockListSql(Query7, "Vetomagok", "Magkod",
                 "Vetomagok.Magkod, Vetomagok.Nev, Vetomagok.Mert,Vetomagok.Magfaj");

    Label1 = ui::Make<ui::TLabel>(this, {8, 4, 400, 20}, " Felhasznált anyagok módosítása ");
    Label1->SetBold(true);
    // Lays out one row of 150-wide buttons, 156 apart from the left edge, at `top`; the tops used
    // here match the boxTop values in lists_.
    auto buttonRow = [this](int top,
                            std::initializer_list<std::pair<ui::TButton**, const char*>> buttons) {
        int left = 8;
        for (const auto& [button, caption] : buttons) {
            *button = ui::Make<ui::TButton>(this, {left, top, 150, 26}, caption);
            left += 156;
        }
    };
    ops::Label(this, 8, 24, " Felhasznált termésnövelők : ", 300);
    DBGrid3 = ui::ListGrid(this, {8, 44, 624, 120}, &DataSource3,
                           {{"Nev", "Anyag megnevezése", 260},
                            {"Menny_1", "Menny.", 70},
                            {"Mert_1", "ME/ha", 58},
                            {"Nhat", "N%", 50},
                            {"Phat", "P%", 50},
                            {"Khat", "K%", 50}});
    buttonRow(168, {{&Button1, "Sor törlés"},
                    {&Button2, "Mennyiség módosítása"},
                    {&Button18, "Hatóanyag mód."},
                    {&Button3, "Más anyag"}});
    // Opens the incorporation-date box (GroupBox2) for the fertiliser list.
    Button21 = ui::Make<ui::TButton>(this, {8, 196, 306, 22}, "Talajbaművelés időpontja");
    ops::Label(this, 8, 222, " Felhasznált növényvédőszerek : ", 300);
    DBGrid1 = ui::ListGrid(
        this, {8, 242, 624, 74}, &DataSource2,
        {{"Nev", "Anyag megnevezése", 300}, {"Menny", "Menny.", 80}, {"Mert", "ME/ha", 60}});
    buttonRow(320, {{&Button6, "Sor törlés"},
                    {&Button7, "Mennyiség módosítása"},
                    {&Button23, "Tétel módosítása"},
                    {&Button8, "Más anyag"}});
    ops::Label(this, 8, 352, " Felhasznált vetőmagok : ", 300);
    DBGrid2 = ui::ListGrid(
        this, {8, 372, 624, 96}, &DataSource1,
        {{"Nev", "Anyag megnevezése", 300}, {"Menny", "Menny.", 80}, {"Mert", "ME/ha", 60}});
    buttonRow(
        472,
        {{&Button9, "Sor törlés"}, {&Button10, "Mennyiség módosítása"}, {&Button11, "Más anyag"}});
    Button5 = ui::Make<ui::TButton>(this, {522, 522, 110, 30}, "Rendben");

    // The dose box shared by all three lists; OpenQuantityBox moves it to the row of buttons of
    // the list being changed.
    Panel1 = ui::Make<ui::TPanel>(this, {8, 168, 312, 30});
    Edit1 = ui::Make<ui::TEdit>(Panel1, {4, 4, 200, 22});
    Button4 = ui::Make<ui::TButton>(Panel1, {210, 2, 98, 26}, "OK");

    // The nutrient box for the current fertiliser row: three percentage inputs and the manure
    // kind.
    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 64, 320, 170}, "Hatóanyag módosítása");
    ops::Label(GroupBox1, 8, 24, "N :", 24);
    Edit6 = ui::Make<ui::TEdit>(GroupBox1, {32, 24, 50, 22});
    ops::Label(GroupBox1, 104, 24, "P :", 24);
    Edit7 = ui::Make<ui::TEdit>(GroupBox1, {128, 24, 50, 22});
    ops::Label(GroupBox1, 200, 24, "K :", 24);
    Edit8 = ui::Make<ui::TEdit>(GroupBox1, {224, 24, 50, 22});
    // Each share takes at most 4 characters and is followed by a "%" label.
    for (auto [edit, left] : {std::pair{Edit6, 84}, std::pair{Edit7, 180}, std::pair{Edit8, 276}}) {
        edit->SetMaxLength(4);
        ops::Label(GroupBox1, left, 24, "%", 14);
    }
    RadioButton3 = ui::Make<ui::TRadioButton>(GroupBox1, {8, 56, 150, 20}, "Műtrágya");
    RadioButton4 = ui::Make<ui::TRadioButton>(GroupBox1, {8, 78, 150, 20}, "Szervestrágya");
    RadioButton5 = ui::Make<ui::TRadioButton>(GroupBox1, {8, 100, 150, 20}, "Híg szervestrágya");
    RadioButton6 = ui::Make<ui::TRadioButton>(GroupBox1, {8, 122, 180, 20}, "Egyéb trágya féleség");
    Button20 = ui::Make<ui::TButton>(GroupBox1, {220, 100, 90, 26}, "Ok");
    Button19 = ui::Make<ui::TButton>(GroupBox1, {220, 132, 90, 26}, "Mégsem");

    // The incorporation date applies to every fertiliser row or only the current one, per the two
    // radio buttons; "Összesre" is the default.
    GroupBox2 = ui::Make<ui::TGroupBox>(this, {330, 64, 300, 130}, "Talajbaművelés időpontja");
    CheckBox1 = ui::Make<ui::TCheckBox>(GroupBox2, {8, 22, 200, 20}, "Talajba művelés időpontja");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox2, {8, 46, 120, 22});
    RadioButton1 = ui::Make<ui::TRadioButton>(GroupBox2, {150, 46, 120, 20}, "Összesre");
    RadioButton2 = ui::Make<ui::TRadioButton>(GroupBox2, {150, 70, 120, 20}, "Kijelöltre");
    RadioButton1->SetChecked(true);
    O = ui::Make<ui::TButton>(GroupBox2, {8, 96, 90, 26}, "OK");
    Button22 = ui::Make<ui::TButton>(GroupBox2, {110, 96, 90, 26}, "Mégsem");

    // The item box for the current pesticide row; its DBEdits go through DataSource4 and are
    // posted or cancelled by Button25Click and Button24Click.
    GroupBox3 = ui::Make<ui::TGroupBox>(this, {8, 200, 420, 200}, "Tétel módosítása");
    DBText1 = ui::Make<ui::TDBText>(GroupBox3, {8, 22, 400, 16});
    DBText1->SetDataSource(&DataSource2);
    DBText1->SetDataField("Nev");
    DBText5 = ui::Make<ui::TDBText>(GroupBox3, {8, 42, 80, 16});
    DBText5->SetDataSource(&DataSource2);
    DBText5->SetDataField("Menny");
    DBText6 = ui::Make<ui::TDBText>(GroupBox3, {92, 42, 40, 16});
    DBText6->SetDataSource(&DataSource2);
    DBText6->SetDataField("Mert");
    ops::Label(GroupBox3, 136, 39, "/ha", 30);
    ui::CaptionColumn item(GroupBox3, {8, 160, 170, 64, 26});
    auto itemEdit = [this, &item](const char* caption, const char* field) {
        auto* edit = item.Add<ui::TDBEdit>(caption, 200);
        edit->SetDataSource(&DataSource4);
        edit->SetDataField(field);
        return edit;
    };
    DBEdit4 = itemEdit("Várakozási idő:", "Vido");
    DBEdit5 = itemEdit("Felalős:", "Felelos");
    DBEdit6 = itemEdit("Permetlé mennyisége:", "Permetle");
    ops::Label(GroupBox3, 374, item.Top(), "l/ha", 40);
    DateTimePicker3 = item.Add<ui::TDateTimePicker>("Bet. időpontja:", 140);
    // The checkbox on the picker stands for whether the row has a harvest date at all;
    // Button25Click clears Betido when it is unticked.
    DateTimePicker3->SetShowCheckbox(true);
    Button25 = ui::Make<ui::TButton>(GroupBox3, {220, 168, 90, 26}, "Rögzítés");
    Button24 = ui::Make<ui::TButton>(GroupBox3, {320, 168, 90, 26}, "Mégsem");

    // The left edge of the inputs in the three add boxes, after their captions.
    const int x = 170;
    Panel2 = ui::Make<ui::TPanel>(this, {160, 48, 470, 130});
    ui::CaptionColumn rows(Panel2, {8, 150, x, 8, 28});
    DBLookupComboBox1 =
        ops::Lookup(Panel2, rows.Next("Anyag neve :", 290), &DataSource5, "Nev", "Nev");
    Edit2 = rows.Edit("Mennyiség :", 100);
    ComboBox1 = ops::UnitCombo(Panel2, {x + 106, rows.Top(), 60, 22},
                               {"g", "kg", "t", "ml", "l", "m3"}, "kg");
    ops::Label(Panel2, x + 170, rows.Top(), "/ha", 30);
    DBEdit2 = ops::StockEdit(Panel2, rows.Next("Meglévő menny :", 100), &DataSource5);
    DBText2 = ops::UnitText(Panel2, {x + 106, rows.Top() + 3, 40, 16}, &DataSource5);
    Button12 = ui::Make<ui::TButton>(Panel2, {x, 96, 100, 26}, "OK");
    Button17 = ui::Make<ui::TButton>(Panel2, {x + 110, 96, 100, 26}, "Mégsem");

    Panel3 = ui::Make<ui::TPanel>(this, {128, 96, 480, 210});
    rows = ui::CaptionColumn(Panel3, {8, 170, x, 8, 28});
    DBLookupComboBox2 =
        ops::Lookup(Panel3, rows.Next({" Megnevezés :", 150}, 300), &DataSource6, "Nev", "Nev");
    Edit12 = rows.Edit(" Felhasznált mennyiség :", 100);
    ComboBox2 = ops::UnitCombo(Panel3, {x + 106, rows.Top(), 60, 22},
                               {"g", "kg", "t", "ml", "l", "m3"}, "kg");
    ops::Label(Panel3, x + 170, rows.Top(), "/ha", 30);
    DBEdit1 = ops::StockEdit(Panel3, rows.Next(" Meglévő mennyiség :", 100), &DataSource6);
    DBText3 = ops::UnitText(Panel3, {x + 106, rows.Top() + 3, 40, 16}, &DataSource6);
    Edit4 = rows.Edit(" Permetlé mennyisége :", 100,
                      ui::TextFieldWidth(session_, "felhanyag", "Permetle"));
    ops::Label(Panel3, x + 106, rows.Top(), "l/ha", 40);
    DateTimePicker2 = rows.Add<ui::TDateTimePicker>(" Betakarítás időpontja :", 120);
    Edit3 = rows.Edit(" Felelős :", 250, ui::TextFieldWidth(session_, "felhanyag", "Felelos"));
    Button13 = ui::Make<ui::TButton>(Panel3, {x, 178, 100, 26}, "OK");
    Button15 = ui::Make<ui::TButton>(Panel3, {x + 110, 178, 100, 26}, "Mésem");

    Panel4 = ui::Make<ui::TPanel>(this, {136, 280, 490, 180});
    rows = ui::CaptionColumn(Panel4, {8, 160, x, 8, 28});
    DBLookupComboBox4 =
        ops::Lookup(Panel4, rows.Next({"Növény :", 150}, 250), &DataSource8, "Faj", "Faj");
    DBLookupComboBox4->SetDropDownRows(20);
    DBLookupComboBox3 =
        ops::Lookup(Panel4, rows.Next({"Megnevezés :", 150}, 310), &DataSource7, "Nev", "Nev");
    DBLookupComboBox3->SetDropDownRows(16);
    Edit11 = rows.Edit("Felhasznált mennyiség :", 100);
    ComboBox3 = ops::UnitCombo(Panel4, {x + 106, rows.Top(), 60, 22}, {"g", "kg", "t", "db"}, "kg");
    ops::Label(Panel4, x + 170, rows.Top(), "/ha", 30);
    DBEdit3 = ops::StockEdit(Panel4, rows.Next("Meglévő mennyiség :", 100), &DataSource7);
    DBText4 = ops::UnitText(Panel4, {x + 106, rows.Top() + 3, 40, 16}, &DataSource7);
    Edit5 = rows.Edit("Kijuttatott csíraszám :", 100,
                      ui::TextFieldWidth(session_, "felhanyag", "Csira"));
    ops::Label(Panel4, x + 106, rows.Top(), "db/ha", 50);
    // A quantity, a spray volume and a germ count are what their fields may hold; an
    // active-substance share is a percentage, as the fertiliser master keeps it.
    ui::FitToFields(session_, "felhanyag",
                    {{Edit1, "Menny"},
                     {Edit2, "Menny"},
                     {Edit12, "Menny"},
                     {Edit11, "Menny"},
                     {ComboBox1, "Mert"},
                     {ComboBox2, "Mert"},
                     {ComboBox3, "Mert"},
                     {Edit4, "Permetle"},
                     {Edit5, "Csira"}});
    // All three shares are fitted to the Nit field, the one Button20Click validates them against.
    ui::FitToFields(session_, "Tapanyagok", {{Edit6, "Nit"}, {Edit7, "Nit"}, {Edit8, "Nit"}});
    Button14 = ui::Make<ui::TButton>(Panel4, {x, 150, 100, 26}, "OK");
    Button16 = ui::Make<ui::TButton>(Panel4, {x + 110, 150, 100, 26}, "Mésem");

    // The boxes stand over the lists: opaque, hidden until their buttons show them, and
    // while one is open the lists and their buttons are inert, so that it writes the row
    // that was current when it opened.
    for (ui::TControl* box : std::initializer_list<ui::TControl*>{
             Panel1, GroupBox1, GroupBox2, GroupBox3, Panel2, Panel3, Panel4}) {
        // Without its own background a box laid over a grid would show the grid's rows through it.
        box->Widget().setAutoFillBackground(true);
        box->Hide();
        ui::EditBoxOverList(&box->Widget());
    }

    // Per list: use query, grid, stock query, material code field, dose and unit fields of the
    // use, and the top at which the dose box opens.
    lists_[0] = {&Query3, DBGrid3, &Query5, "Kod", "Menny_1", "Mert_1", 168};
    lists_[1] = {&Query2, DBGrid1, &Query6, "Kod", "Menny", "Mert", 320};
    lists_[2] = {&Query1, DBGrid2, &Query7, "Magkod", "Menny", "Mert", 472};

    OnShow = Handler(&TFelhAnyMod::FormShow);
    OnActivate = Handler(&TFelhAnyMod::FormActivate);
    // Closing drops a pending item edit so it is not posted, and closes the two tables that the
    // boxes reopen each time.
    OnClose = [this](TObject*, TCloseAction&) {
        if (Table2.Active())
            Table2.Cancel();
        Table2.Close();
        Table7.Close();
    };
    SetKeyPreview(true);
    // Enter moves focus like Tab on the form, except on the listed controls, whose own Enter
    // handlers click a button or open the dose box.
    SetEnterMovesLikeTab(true,
                         {Button1,  Button2,  Button3,  Button4,  Button5,  Button6,  Button7,
                          Button8,  Button9,  Button10, Button11, Button12, Button13, Button14,
                          Button15, Button16, Button17, DBGrid1,  DBGrid2,  DBGrid3,  Edit1});

    Button1->OnClick = Handler(&TFelhAnyMod::Button1Click);
    Button6->OnClick = Handler(&TFelhAnyMod::Button6Click);
    Button9->OnClick = Handler(&TFelhAnyMod::Button9Click);
    Button2->OnClick = Handler(&TFelhAnyMod::Button2Click);
    Button7->OnClick = Handler(&TFelhAnyMod::Button7Click);
    Button10->OnClick = Handler(&TFelhAnyMod::Button10Click);
    Button3->OnClick = Handler(&TFelhAnyMod::Button3Click);
    Button8->OnClick = Handler(&TFelhAnyMod::Button8Click);
    Button11->OnClick = Handler(&TFelhAnyMod::Button11Click);
    // The popup menus reuse the button handlers, so the menu and the buttons always do the same
    // thing.
    PopupMenu1 = ListMenu(this, DBGrid3, Button1->OnClick, Button2->OnClick, Button3->OnClick);
    PopupMenu2 = ListMenu(this, DBGrid1, Button6->OnClick, Button7->OnClick, Button8->OnClick);
    PopupMenu3 = ListMenu(this, DBGrid2, Button9->OnClick, Button10->OnClick, Button11->OnClick);
    DBGrid3->OnDblClick = Button2->OnClick;
    DBGrid1->OnDblClick = Button7->OnClick;
    DBGrid2->OnDblClick = Button10->OnClick;
    // Enter on a list opens its dose box, as a double click does; the key is consumed so that it
    // does not move focus afterwards.
    for (auto [grid, change] :
         {std::pair{DBGrid3, Button2}, std::pair{DBGrid1, Button7}, std::pair{DBGrid2, Button10}})
        grid->OnKeyPress = [change = change](TObject*, TKey& key) {
            if (key == ui::keyEnter) {
                key = ui::keyNone;
                change->Click();
            }
        };

    Button4->OnClick = Handler(&TFelhAnyMod::Button4Click);
    Edit1->OnKeyPress = Handler(&TFelhAnyMod::Edit1KeyPress);
    // Leaving a box hides it without writing; each box's cancel button and OnExit share the same
    // handler.
    Panel1->OnExit = [this](TObject*) { Panel1->Hide(); };
    Button18->OnClick = Handler(&TFelhAnyMod::Button18Click);
    Button20->OnClick = Handler(&TFelhAnyMod::Button20Click);
    Button19->OnClick = [this](TObject*) { GroupBox1->Hide(); };
    GroupBox1->OnExit = Button19->OnClick;
    Button21->OnClick = Handler(&TFelhAnyMod::Button21Click);
    CheckBox1->OnClick = Handler(&TFelhAnyMod::CheckBox1Click);
    O->OnClick = Handler(&TFelhAnyMod::OClick);
    Button22->OnClick = [this](TObject*) { GroupBox2->Hide(); };
    Button23->OnClick = Handler(&TFelhAnyMod::Button23Click);
    Button25->OnClick = Handler(&TFelhAnyMod::Button25Click);
    Button24->OnClick = Handler(&TFelhAnyMod::Button24Click);
    GroupBox3->OnExit = Button24->OnClick;
    DBLookupComboBox4->OnClick = Handler(&TFelhAnyMod::DBLookupComboBox4Click);
    Button12->OnClick = Handler(&TFelhAnyMod::Button12Click);
    Button13->OnClick = Handler(&TFelhAnyMod::Button13Click);
    Button14->OnClick = Handler(&TFelhAnyMod::Button14Click);
    for (auto [cancel, box] :
         {std::pair{Button17, Panel2}, std::pair{Button15, Panel3}, std::pair{Button16, Panel4}}) {
        cancel->OnClick = [box = box](TObject*) { box->Hide(); };
        box->OnExit = cancel->OnClick;
    }
    Button5->OnClick = Handler(&TFelhAnyMod::Button5Click);
}

void TFelhAnyMod::FormShow(TObject*) {
    // Read on each show, so whether stock is checked follows the current setting.
    StockKeeping = NumericInt->IsStockKeepingEnabled();
}

void TFelhAnyMod::FormActivate(TObject*) {
    // Activation runs again each time the form regains focus; the open use query marks that setup
    // has already been done.
    if (Query3.Active())
        return;
    res::WriteDateMarker(session_, sys::today());
    // The default harvest date for a new pesticide use is 20 June of the current year.
    DateTimePicker2->SetDate(sys::encodeDate(sys::decodeDate(sys::today()).year, 6, 20));
    for (db::TQuery* uses : {&Query1, &Query2, &Query3})
        uses->ParamByName("mkod").SetAsString(OperationCode);
    for (db::TQuery* stock : {&Query5, &Query6, &Query7})
        stock->ParamByName("dat").SetAsDateTime(operationDate_());
    ui::OpenOnFirstActivate(
        this, {&Table3, &Table6, &Query1, &Query2, &Query3, &Query5, &Query6, &Query7});
    // Puts Table3 on this operation's row; OperationFound checks that it really landed there
    // before its area, date or field code are used.
    Table3.FindKey({db::Value(OperationCode)});
}

void TFelhAnyMod::Query3CalcFields(db::TDataSet& rows) {
    // The fertiliser's nutrient text lives in the use's Felelos field; when that is empty, Csira
    // is tried instead.
    std::string text = rows.FieldByName("Felelos").AsString();
    if (text.empty())
        text = rows.FieldByName("Csira").AsString();
    const auto parts = NutrientParts(text);
    rows.FieldByName("Nhat").SetAsString(parts[0]);
    rows.FieldByName("Phat").SetAsString(parts[1]);
    rows.FieldByName("Khat").SetAsString(parts[2]);
}

void TFelhAnyMod::Reopen(db::TQuery& query) {
    // Closing and opening again runs the query afresh, so the grid shows what the helpers just
    // wrote.
    query.Close();
    query.Open();
}

// The stock lists follow every write, so that an add box never offers a stock that a
// change or a delete has already altered.
void TFelhAnyMod::ReopenStock() {
    for (db::TQuery* stock : {&Query5, &Query6, &Query7})
        Reopen(*stock);
}

bool TFelhAnyMod::OperationFound() {
    // An empty table or a FindKey that stopped on another row counts as not found, and then the
    // area is 0 and the stored-day check is skipped.
    return Table3.Active() && !Table3.IsEmpty() &&
           Table3.FieldByName("Muvkod").AsString() == OperationCode;
}

double TFelhAnyMod::OperationArea() {
    return OperationFound() ? Table3.FieldByName("Ter").AsFloat() : 0.0;
}

// Checks a stock change against the day the operation is stored on, when that differs from the
// current operation date. It returns true when there is no operation row, no stored date, or the
// two days are the same.
bool TFelhAnyMod::FitsStoredDay(const std::string& materialCode, double baseChange,
                                double materialFactor) {
    if (!OperationFound() || Table3.FieldByName("Datum").IsNull())
        return true;
    const sys::DateTime stored = sys::datePart(Table3.FieldByName("Datum").AsDateTime());
    if (stored == sys::datePart(operationDate_()))
        return true;
    // What this operation took of the material on later days goes back to the stored day.
    double stock = res::StockOnDate(session_, materialCode, stored);
    // The area is truncated to whole units before it is used to look up the operation's
    // withdrawals.
    const auto ter = static_cast<long long>(OperationArea());
    for (const ops::AreaWithdrawal& w : ops::WithdrawalsForArea(session_, OperationCode, ter))
        if (w.materialCode == materialCode && w.day && sys::datePart(*w.day) > stored)
            stock += w.before;
    // The stock is converted by the material's unit factor so that it is in the same base units as
    // `baseChange`.
    return res::MovementAllowed(baseChange, stock * materialFactor);
}

// Returns the master unit of a material code, or none when the code belongs to no kind or the
// master has no such row. Table7 is switched to that kind's master table and reopened on each
// call.
std::optional<std::string> TFelhAnyMod::MaterialUnit(const std::string& code) {
    const auto kind = res::KindOfCode(code);
    if (!kind)
        return std::nullopt;
    const res::MaterialKindInfo& info = res::KindInfo(*kind);
    Table7.Close();
    Table7.SetTableName(info.masterTable);
    Table7.Open();
    if (!Table7.Locate(info.codeField, {db::Value(code)}))
        return std::nullopt;
    return Table7.FieldByName("Mert").AsString();
}

void TFelhAnyMod::DeleteUse(UseList& list) {
    // Delete, change and the list buttons do nothing on an empty list.
    if (!list.uses->Active() || list.uses->IsEmpty())
        return;
    // The use is deleted through its Felhkod, the key of the row in felhanyag.
    ops::DeleteRecordedUse(session_, list.uses->FieldByName("Felhkod").AsString());
    Reopen(*list.uses);
    ReopenStock();
}

void TFelhAnyMod::Button1Click(TObject*) {
    DeleteUse(lists_[0]);
}

void TFelhAnyMod::Button6Click(TObject*) {
    DeleteUse(lists_[1]);
}

void TFelhAnyMod::Button9Click(TObject*) {
    DeleteUse(lists_[2]);
}

void TFelhAnyMod::OpenQuantityBox(UseList& list) {
    if (!list.uses->Active() || list.uses->IsEmpty())
        return;
    // The stock on the operation day is read once, when the box opens, and Button4Click checks the
    // new dose against it.
    MaterialStockOnDate = res::StockOnDate(
        session_, list.uses->FieldByName(list.codeField).AsString(), operationDate_());
    // Remembers which list the box is changing; Button4Click does nothing until a box has been
    // opened.
    changing_ = &list;
    Panel1->SetTop(list.boxTop);
    Panel1->Show();
    Panel1->BringToFront();
    Edit1->SetText(sys::floatToText(list.uses->FieldByName(list.dose).AsFloat()));
    // A snapshot of the box as it opened; Button4Click compares against it to tell a real change
    // from a plain confirm.
    shownBox_ = ui::ShownValues(*Panel1);
    Edit1->SetFocus();
}

void TFelhAnyMod::Button2Click(TObject*) {
    OpenQuantityBox(lists_[0]);
}

void TFelhAnyMod::Button7Click(TObject*) {
    OpenQuantityBox(lists_[1]);
}

void TFelhAnyMod::Button10Click(TObject*) {
    OpenQuantityBox(lists_[2]);
}

void TFelhAnyMod::Button4Click(TObject*) {
    // Nothing happens when the value is not a positive number; the message then comes from the
    // validator.
    if (!changing_ ||
        !NumericInt->IsValidReal(Edit1->Text(), "mennyiség", TNumericInt::Bound::Positive))
        return;
    if (Edit1->Text().empty()) {
        ui::MessageDlg(kNoQuantity, ui::mtError, {ui::mbOK});
        return;
    }
    UseList& list = *changing_;
    db::TQuery& uses = *list.uses;
    // The dose confirmed as it was shown writes nothing: booked again, the withdrawal would
    // be rounded anew, unlike the one the entry booked.
    if (ui::ShownValues(*Panel1) == shownBox_) {
        list.grid->SetFocus();
        Panel1->Hide();
        return;
    }
    const double dose = sys::parseFloat(Edit1->Text());
    const std::string key = uses.FieldByName("Felhkod").AsString();
    const std::string materialCode = uses.FieldByName("Anyagkod").AsString();
    const auto materialUnit = MaterialUnit(materialCode);
    if (!materialUnit) {
        ui::MessageDlg("Az anyag (" + materialCode + ") nem található a törzsadatok között !",
                       ui::mtError, {ui::mbOK});
        return;
    }
    // The old and the new dose are both converted with the use's own unit, so their difference is
    // the change in base units over the operation's area.
    const std::string useUnit = uses.FieldByName(list.unit).AsString();
    const double useFactor = UnitFactorOf(useUnit);
    const double ter = OperationArea();
    const double added = ops::BaseUnits(dose, useFactor, ter);
    const double before = ops::BaseUnits(uses.FieldByName(list.dose).AsFloat(), useFactor, ter);
    const double stock = MaterialStockOnDate * UnitFactorOf(*materialUnit);
    // before − added is negative when the dose rises, a further withdrawal, and positive when it
    // falls, which gives stock back. It is checked both on the operation day and on the day the
    // operation is stored on.
    if (StockKeeping &&
        (!res::MovementAllowed(before - added, stock) ||
         !FitsStoredDay(materialCode, before - added, UnitFactorOf(*materialUnit)))) {
        ui::MessageDlg("Nincs elegendő mennyiség raktáron ! (dátum szerint)", ui::mtError,
                       {ui::mbOK});
        return;
    }
    // With stock keeping off, the dose is changed without a withdrawal; RefuseShortfall decides
    // from the result whether the change is kept, and the box stays open when it is not.
    if (res::RefuseShortfall(
            session_, ops::ChangeRecordedDose(session_, key, dose,
                                              StockKeeping ? std::optional(ops::RecordedWithdrawal(
                                                                 dose, useUnit, ter, *materialUnit))
                                                           : std::nullopt)))
        return;
    // Only a successful change reopens the lists and hands focus back to the grid.
    Reopen(uses);
    ReopenStock();
    list.grid->SetFocus();
    Panel1->Hide();
}

void TFelhAnyMod::Edit1KeyPress(TObject*, TKey& key) {
    // Enter confirms exactly as the OK button does, so it passes the same checks.
    if (key == ui::keyEnter) {
        key = ui::keyNone;
        Button4->Click();
    } else if (key == ui::keyEscape) {
        key = ui::keyNone;
        Panel1->Hide();
    }
}

void TFelhAnyMod::Button18Click(TObject*) {
    // On an empty list the box opens with empty shares, and "Ok" then writes nothing.
    const bool any = Query3.Active() && !Query3.IsEmpty();
    Edit6->SetText(any ? Query3.FieldByName("Nhat").AsString() : "");
    Edit7->SetText(any ? Query3.FieldByName("Phat").AsString() : "");
    Edit8->SetText(any ? Query3.FieldByName("Khat").AsString() : "");
    // The manure kind of the fertiliser's master; a master without one shows the use's
    // own kind, so that "Ok" does not wipe it. Neither keeps the buttons as they are.
    if (any && !CheckManureKind(""))
        CheckManureKind("_1");
    // The snapshot is taken after the inputs and radio buttons are set, so only the user's own
    // edits count as a change.
    shownBox_ = ui::ShownValues(*GroupBox1);
    GroupBox1->SetBounds(8, 64, GroupBox1->Width(), GroupBox1->Height());
    GroupBox1->Show();
    GroupBox1->BringToFront();
    Edit6->SetFocus();
}

// Checks the manure button of the flags named with `suffix` in the fertiliser list ("":
// the master's, "_1": the use's); false when none is set.
bool TFelhAnyMod::CheckManureKind(const std::string& suffix) {
    // The flag names are joined with the suffix, "Mutr" or "Mutr_1", matching the column names of
    // the join in Query3.
    auto flag = [&](const char* name) { return Query3.FieldByName(name + suffix).AsBoolean(); };
    if (flag("Mutr"))
        RadioButton3->SetChecked(true);
    else if (flag("Szervestr"))
        (flag("Higtr") ? RadioButton5 : RadioButton4)->SetChecked(true);
    else if (flag("Egyebtr"))
        RadioButton6->SetChecked(true);
    else
        return false;
    return true;
}

void TFelhAnyMod::Button20Click(TObject*) {
    // An empty share counts as 0, so that all three parts of the nutrient text are present.
    for (ui::TEdit* edit : {Edit6, Edit7, Edit8})
        if (edit->Text().empty())
            edit->SetText("0");
    if (!NumericInt->IsValidFor(Edit6->Text(), "Nirogén %", "Tapanyagok", "Nit") ||
        !NumericInt->IsValidFor(Edit7->Text(), "Foszfor %", "Tapanyagok", "Nit") ||
        !NumericInt->IsValidFor(Edit8->Text(), "Kálium %", "Tapanyagok", "Nit"))
        return;
    // The three shares are packed into one text, the one NutrientParts splits again for the list's
    // N, P and K columns.
    const std::string text = ops::NutrientPercentText(Edit6->Text(), Edit7->Text(), Edit8->Text());
    // An unchanged box writes nothing; the list is reopened either way.
    if (Query3.Active() && !Query3.IsEmpty() && ui::ShownValues(*GroupBox1) != shownBox_) {
        ops::UpdateRecordedUse(
            session_, Query3.FieldByName("Felhkod").AsString(), [&](db::TTable& use) {
                use.FieldByName("Felelos").SetAsString(text);
                use.FieldByName("Mutr").SetAsBoolean(RadioButton3->Checked());
                // "Szervestrágya" and "Híg szervestrágya" both set Szervestr, and only the second
                // one sets Higtr as well.
                use.FieldByName("Szervestr")
                    .SetAsBoolean(RadioButton4->Checked() || RadioButton5->Checked());
                use.FieldByName("Higtr").SetAsBoolean(RadioButton5->Checked());
                use.FieldByName("Egyebtr").SetAsBoolean(RadioButton6->Checked());
            });
    }
    Reopen(Query3);
    DBGrid3->SetFocus();
    GroupBox1->Hide();
}

void TFelhAnyMod::Button21Click(TObject*) {
    // The checkbox shows whether the current fertiliser row has an incorporation date, and the
    // picker stays disabled without one.
    const bool dated =
        Query3.Active() && !Query3.IsEmpty() && !Query3.FieldByName("Betido").IsNull();
    CheckBox1->SetChecked(dated);
    DateTimePicker1->SetEnabled(dated);
    if (dated)
        DateTimePicker1->SetDate(Query3.FieldByName("Betido").AsDateTime());
    shownBox_ = ui::ShownValues(*GroupBox2);
    GroupBox2->Show();
    GroupBox2->BringToFront();
}

void TFelhAnyMod::CheckBox1Click(TObject*) {
    // Without a tick the date cannot be set, and OClick then clears Betido.
    DateTimePicker1->SetEnabled(CheckBox1->Checked());
}

void TFelhAnyMod::SetIncorporationDate(const std::string& felhkod,
                                       std::optional<sys::DateTime> day) {
    // A missing day clears Betido rather than writing an empty date.
    ops::UpdateRecordedUse(session_, felhkod, [day](db::TTable& use) {
        if (day)
            use.FieldByName("Betido").SetAsDateTime(*day);
        else
            use.FieldByName("Betido").Clear();
    });
}

void TFelhAnyMod::OClick(TObject*) {
    // On an empty list or an unchanged box the box just closes.
    if (Query3.Active() && !Query3.IsEmpty() && ui::ShownValues(*GroupBox2) != shownBox_) {
        const std::optional<sys::DateTime> day =
            CheckBox1->Checked() ? std::optional(DateTimePicker1->Date()) : std::nullopt;
        // All rows are written in one transaction, so "Összesre" applies the date to every row or,
        // if it is not committed, to none.
        db::SessionTransaction transaction(session_);
        if (RadioButton1->Checked()) {
            // Walking the query would move the grid's current row; holding the controls keeps the
            // grid where it was during the loop.
            const db::ControlsHeld held(Query3); // the grid stays on its row
            for (Query3.First(); !Query3.Eof(); Query3.Next())
                SetIncorporationDate(Query3.FieldByName("Felhkod").AsString(), day);
        } else {
            SetIncorporationDate(Query3.FieldByName("Felhkod").AsString(), day);
        }
        // The list is reopened only after the commit, so it shows the stored dates.
        transaction.Commit();
        Reopen(Query3);
    }
    GroupBox2->Hide();
}

void TFelhAnyMod::Button23Click(TObject*) {
    if (!Query2.Active() || Query2.IsEmpty())
        return;
    Table2.Close();
    // Table2 is filtered down to the one use behind the current pesticide row, through its Felhid.
    Table2.SetFilter("Felhid = " + sys::intToText(Query2.FieldByName("Felhid").AsInteger()));
    Table2.SetFiltered(true);
    Table2.Open();
    // When no use matches, the box does not open and Table2 is closed again.
    if (Table2.IsEmpty()) {
        Table2.Close();
        return;
    }
    // An empty date stays empty unless the user ticks the picker and sets one.
    const bool dated = !Table2.FieldByName("Betido").IsNull();
    // An undated use shows the operation date in the picker, but unticked.
    DateTimePicker3->SetDate(dated ? Table2.FieldByName("Betido").AsDateTime() : operationDate_());
    DateTimePicker3->SetChecked(dated);
    // The row is put into edit mode here, so the box's DBEdits write into it until Button25Click
    // posts or Button24Click cancels.
    Table2.Edit();
    GroupBox3->Show();
    GroupBox3->BringToFront();
    DBEdit4->SetFocus();
}

void TFelhAnyMod::Button25Click(TObject*) {
    // Does nothing unless the item box opened Table2.
    if (!Table2.Active())
        return;
    // Only the spray volume is validated; the waiting days and the responsible person are posted
    // as typed.
    if (!NumericInt->IsValidReal(DBEdit6->Text(), "Permetlé mennyisége",
                                 TNumericInt::Bound::Positive))
        return;
    if (DateTimePicker3->Checked())
        Table2.FieldByName("Betido").SetAsDateTime(DateTimePicker3->Date());
    else
        Table2.FieldByName("Betido").Clear();
    Table2.Post();
    // Flushing writes the posted row out before the table is closed.
    Table2.FlushBuffers();
    Table2.Close();
    GroupBox3->Hide();
}

void TFelhAnyMod::Button24Click(TObject*) {
    // Cancel drops whatever the DBEdits have changed in the row.
    if (Table2.Active())
        Table2.Cancel();
    Table2.Close();
    GroupBox3->Hide();
}

void TFelhAnyMod::Button3Click(TObject*) {
    // Each add box opens with empty inputs, focus on its first lookup.
    ShowBox(*Panel2, 160, 48, {Edit2}, *DBLookupComboBox1);
}

void TFelhAnyMod::Button8Click(TObject*) {
    ShowBox(*Panel3, 128, 96, {Edit12, Edit3}, *DBLookupComboBox2);
}

void TFelhAnyMod::Button11Click(TObject*) {
    ShowBox(*Panel4, 136, 280, {Edit11, Edit5}, *DBLookupComboBox4);
}

void TFelhAnyMod::DBLookupComboBox4Click(TObject*) {
    if (!Table6.Active() || Table6.IsEmpty())
        return;
    // Narrows the seed stock list to the chosen species; the filter stays until the box chooses
    // another species.
    Query7.SetFilter("Magfaj = " + db::quoteFilterText(Table6.FieldByName("Fajkod").AsString()));
    Query7.SetFiltered(true);
}

bool TFelhAnyMod::AddUse(const AddedUse& added) {
    db::TQuery& stock = *added.list->stock;
    // An empty stock list of this kind means there is no material to choose.
    if (stock.IsEmpty()) {
        ui::MessageDlg(kNoMaterial, ui::mtWarning, {ui::mbOK});
        return false;
    }
    if (added.dose.empty()) {
        ui::MessageDlg(kNoQuantity, ui::mtWarning, {ui::mbOK});
        return false;
    }
    ops::MaterialUse use;
    use.kind = added.kind;
    use.muvkod = OperationCode;
    use.materialCode = stock.FieldByName(added.list->codeField).AsString();
    use.materialUnit = stock.FieldByName("Mert").AsString();
    use.dose = sys::parseFloat(added.dose);
    use.doseUnit = added.unit;
    // `needed` is the dose in base units over the operation's area; with stock keeping on, it has
    // to fit both the shown stock and the stored day's stock.
    const double needed = ops::BaseUnits(use.dose, UnitFactorOf(use.doseUnit), OperationArea());
    // The stock lists' Kossz column is converted by the material's master unit factor into base
    // units.
    const double available = stock.FieldByName("Kossz").AsFloat() * UnitFactorOf(use.materialUnit);
    if (StockKeeping &&
        (!res::MovementAllowed(-needed, available) ||
         !FitsStoredDay(use.materialCode, -needed, UnitFactorOf(use.materialUnit)))) {
        ui::MessageDlg("Nincs a raktáron elegendő anyag !", ui::mtWarning, {ui::mbOK});
        return false;
    }
    // Runs after the stock checks, so a refused add leaves the use without its kind-specific
    // fields.
    if (added.details)
        added.details(use);
    if (use.kind == res::MaterialKind::Fertiliser)
        ops::DescribeByMaster(session_, use);
    // The new use takes the field code of the operation row; with no operation row it is empty.
    const std::string field =
        OperationFound() ? Table3.FieldByName("Tablakod").AsString() : std::string();
    // With stock keeping off, the use is recorded without a withdrawal, so FirstShortfall is not
    // asked.
    const std::optional<double> withdrawal =
        StockKeeping ? std::optional(ops::RecordedWithdrawal(use.dose, use.doseUnit,
                                                             OperationArea(), use.materialUnit))
                     : std::nullopt;
    // Booked on the operation's day, it leaves every later day's stock at zero or above too.
    if (withdrawal &&
        res::RefuseShortfall(
            session_,
            res::FirstShortfall(session_, {{use.materialCode, operationDate_(), *withdrawal}})))
        return false;
    // Written only after every check passed; the box closes and both the use and stock lists are
    // reopened.
    ops::AddRecordedUse(session_, use, field, operationDate_(), withdrawal);
    added.box->Hide();
    Reopen(*added.list->uses);
    ReopenStock();
    return true;
}

void TFelhAnyMod::Button12Click(TObject*) {
    if (!NumericInt->IsValidReal(Edit2->Text(), "mennyiség", TNumericInt::Bound::Positive))
        return;
    // An empty dose or no material name returns without a message; the validator passed on the
    // dose text.
    if (Edit2->Text().empty() || DBLookupComboBox1->Text().empty())
        return;
    // Fertilisers pass no details; AddUse describes them from the master instead.
    AddUse({res::MaterialKind::Fertiliser, &lists_[0], Panel2, Edit2->Text(), ComboBox1->Text(),
            nullptr});
}

void TFelhAnyMod::Button13Click(TObject*) {
    // Both the dose and the spray volume have to be positive numbers, as far as the validator
    // accepts them.
    if (!NumericInt->IsValidReal(Edit12->Text(), "Felhasznált mennyiség",
                                 TNumericInt::Bound::Positive) ||
        !NumericInt->IsValidReal(Edit4->Text(), "Permetlé mennyisége",
                                 TNumericInt::Bound::Positive))
        return;
    AddUse({res::MaterialKind::Pesticide, &lists_[1], Panel3, Edit12->Text(), ComboBox2->Text(),
            [this](ops::MaterialUse& use) {
                // The spray volume is only set when one was typed; the harvest date and the
                // responsible person are always taken.
                if (!Edit4->Text().empty())
                    use.permetle = sys::parseFloat(Edit4->Text());
                use.betido = DateTimePicker2->Date();
                use.felelos = Edit3->Text();
            }});
}

void TFelhAnyMod::Button14Click(TObject*) {
    // The germ count may be 0, while the dose has to be positive.
    if (!NumericInt->IsValidReal(Edit11->Text(), "Felhasznált mennyiség",
                                 TNumericInt::Bound::Positive) ||
        !NumericInt->IsValidReal(Edit5->Text(), "Csíraszám", TNumericInt::Bound::NotNegative))
        return;
    AddUse({res::MaterialKind::Seed, &lists_[2], Panel4, Edit11->Text(), ComboBox3->Text(),
            [this](ops::MaterialUse& use) { use.csira = Edit5->Text(); }});
}

void TFelhAnyMod::Button5Click(TObject*) {
    // Closing runs OnClose, which cancels a pending item edit and closes Table2 and Table7.
    Close();
}

void OpenMaterialUseModifier(db::Session& session, const std::string& operationCode,
                             std::function<sys::DateTime()> operationDate) {
    // OwnedForm creates the form under the FelhAnyMod global for the duration of this call.
    ui::OwnedForm<TFelhAnyMod> form(FelhAnyMod, session, std::move(operationDate));
    // Set before ShowModal, since the first activation binds the queries to this code and does not
    // bind them again.
    form->OperationCode = operationCode;
    form->ShowModal();
}
