/*
 * Lists the materials in stock on a chosen day in three tabs (fertilisers, pesticides and seeds),
 * each a grid over a DISTINCT query of its master table's shown columns. RefreshStockQueries takes
 * the picker's day and gets the stock per material code from res::StocksOnDate. SumGroups then
 * adds these stocks into maps keyed by the texts of each query's columns. Only after that are the
 * queries reopened, since their record filter keeps just the rows whose key is in a map, and their
 * calculated fields Ossz and Kossz read the total from it. Printing runs a report whose custom
 * connection yields one row: the day the lists were computed for.
 */
#include "Keszlisth.h"

#include "platform/db/table.h"
#include "platform/ui/form_helpers.h"
#include "resources/stock.h"

#include <cmath>
#include <string_view>
#include <vector>

TKeszlist* Keszlist = nullptr;

namespace {

// What the original's window frame took from the form's height (caption and borders):
// the resize rule measures from the outer height.
constexpr int kFrame = 34;

// The columns a group is keyed by, in the order of each query's SELECT list. GroupKeyOf reads them
// from a query row and SumGroups from a master row, so both must name the same columns or no row
// would match.
const std::vector<std::string> kFertiliserGroup = {"Nev", "Mert"};
const std::vector<std::string> kPesticideGroup = {"Nev", "Mert", "Szertip", "Hata"};
// For seeds, Faj is the species name: the query takes it from the Magfajtak join, and SumGroups
// takes it from its Fajkod map.
const std::vector<std::string> kSeedGroup = {"Nev", "Mert", "Faj"};

// A group's key: the texts of its columns, kept apart by a character no text holds.
std::string GroupKey(const std::vector<std::string>& texts) {
    // Each text is followed by the separator, so {"ab", "c"} gives "ab\x1fc\x1f" and {"a", "bc"}
    // gives "a\x1fbc\x1f": texts that join to the same string still make different keys.
    std::string key;
    for (const std::string& text : texts)
        key += text + '\x1f';
    return key;
}

// The key of a query row, read from its columns as strings, used by the record filter and by
// ShowGroup.
std::string GroupKeyOf(db::TDataSet& row, const std::vector<std::string>& columns) {
    std::vector<std::string> texts;
    for (const std::string& column : columns)
        texts.push_back(row.FieldByName(column).AsString());
    return GroupKey(texts);
}

void AddLines(db::TQuery& query, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        query.SQL().Add(line);
    // Ossz holds a group's raw total and Kossz the value res::ShownStock makes of it; ShowGroup
    // fills both, and neither is read from the database.
    query.AddCalcField("Ossz", db::FieldType::Number);
    query.AddCalcField("Kossz", db::FieldType::Number);
}

ui::TDBGrid* ListGrid(ui::TTabSheet* page, db::TDataSource* source,
                      std::initializer_list<std::pair<const char*, const char*>> columns) {
    auto* grid = ui::Make<ui::TDBGrid>(page, {4, 4, 576, 300});
    grid->SetDataSource(source);
    grid->SetReadOnly(true);
    grid->SetRowSelect(true);
    for (const auto& [field, title] : columns)
        grid->Columns().Add(field, title, std::string_view(field) == "Nev" ? 220 : 90);
    return grid;
}

} // namespace

TKeszlist::TKeszlist(db::Session& session) : session_(session) {
    SetCaption("Készleten lévő anyagok listája");
    SetHelpContext(28);
    SetClientSize(600, 440);
    SetPosition(ui::poScreenCenter);

    AddLines(Query2, {"SELECT DISTINCT Tapanyagok.Nev, Tapanyagok.Mert", "FROM Tapanyagok",
                      "ORDER BY Tapanyagok.Nev"});
    AddLines(Query3, {"SELECT DISTINCT Novenyvedok.Nev, Novenyvedok.Mert, Novenyvedok.Szertip, "
                      "Novenyvedok.Hata",
                      "FROM Novenyvedok", "ORDER BY Novenyvedok.Nev"});
    AddLines(Query4, {"SELECT DISTINCT Vetomagok.Nev, Vetomagok.Mert, Faj", "FROM Vetomagok",
                      "   INNER JOIN Magfajtak", "   ON  (Magfajtak.Fajkod = Vetomagok.Magfaj)",
                      "ORDER BY Vetomagok.Nev"});
    // The calculated fields and the filters read the group maps, which stay empty until SumGroups
    // runs, so a query opened before that would accept no row.
    Query2.OnCalcFields = [this](db::TDataSet& d) { Query2CalcFields(d); };
    Query3.OnCalcFields = [this](db::TDataSet& d) { Query3CalcFields(d); };
    Query4.OnCalcFields = [this](db::TDataSet& d) { Query4CalcFields(d); };
    Query2.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
        accept = fertilisers_.contains(GroupKeyOf(d, kFertiliserGroup));
    };
    Query3.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
        accept = pesticides_.contains(GroupKeyOf(d, kPesticideGroup));
    };
    Query4.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
        accept = seeds_.contains(GroupKeyOf(d, kSeedGroup));
    };
    // OnFilterRecord takes effect only with Filtered on; without it every distinct row would be
    // listed, including materials with no stock.
    for (db::TQuery* query : {&Query2, &Query3, &Query4})
        query->SetFiltered(true);

    // The report reads its data through these handlers: Open clears the end flag, First and Next
    // move DataIndex, GetCols defines the one column, and GetRow puts the day and ends the rows.
    RvCustomKeszletConnection1.OnOpen =
        report::Bind(this, &TKeszlist::RvCustomKeszletConnection1Open);
    RvCustomKeszletConnection1.OnFirst =
        report::Bind(this, &TKeszlist::RvCustomKeszletConnection1First);
    RvCustomKeszletConnection1.OnNext =
        report::Bind(this, &TKeszlist::RvCustomKeszletConnection1Next);
    RvCustomKeszletConnection1.OnEOF =
        report::Bind(this, &TKeszlist::RvCustomKeszletConnection1EOF);
    RvCustomKeszletConnection1.OnGetCols =
        report::Bind(this, &TKeszlist::RvCustomKeszletConnection1GetCols);
    RvCustomKeszletConnection1.OnGetRow =
        report::Bind(this, &TKeszlist::RvCustomKeszletConnection1GetRow);

    Label1 = ui::Make<ui::TLabel>(this, {12, 10, 200, 22}, "Anyagkészlet");
    Label1->SetBold(true);
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(this, {330, 8, 130, 22});
    Button4 = ui::Make<ui::TButton>(this, {466, 7, 40, 24}, "|||||");
    Button4->SetHint("Dátum aktiválása");
    PageControl1 = ui::Make<ui::TPageControl>(this, {8, 40, 584, 340});
    TabSheet1 = new ui::TTabSheet(PageControl1, "Termésnövelők");
    DBGrid1 = ListGrid(TabSheet1, &DataSource2,
                       {{"Nev", "Megnevezés"}, {"Kossz", "Mennyiség"}, {"Mert", "M.E."}});
    TabSheet2 = new ui::TTabSheet(PageControl1, "Növényvédőszerek");
    DBGrid2 = ListGrid(TabSheet2, &DataSource3,
                       {{"Nev", "Megnevezés"},
                        {"Kossz", "Menny."},
                        {"Mert", "M.E."},
                        {"Szertip", "Szer tipusa"},
                        {"Hata", "Hatóanyag"}});
    TabSheet3 = new ui::TTabSheet(PageControl1, "Vetőmagok");
    DBGrid3 = ListGrid(
        TabSheet3, &DataSource4,
        {{"Nev", "Megnevezés"}, {"Kossz", "Menniség"}, {"Mert", "M.E."}, {"Faj", "Növényfaj"}});
    Bevel1 = ui::Make<ui::TBevel>(this, {4, 36, 592, 400});
    Bevel1->lower();
    Button2 = ui::Make<ui::TButton>(this, {392, 405, 94, 27}, "Nyomtatás");
    Button1 = ui::Make<ui::TButton>(this, {496, 405, 94, 27}, "Vissza");
    SetTabOrder(
        {PageControl1, DBGrid1, DBGrid2, DBGrid3, DateTimePicker1, Button4, Button2, Button1});

    PopupMenu1 = new ui::TPopupMenu(this);
    // The popup items call the same handlers as Nyomtatás and Vissza, and the picker's own
    // Aktiválás item applies the picked day as Button4 does.
    Nyomtats1 = PopupMenu1->Add("Nyomtatás         CTRL+I");
    Vissza1 = PopupMenu1->Add("Vissza                 CTRL+X");
    SetPopupMenu(PopupMenu1);
    PopupMenu2 = new ui::TPopupMenu(this);
    Aktivls1 = PopupMenu2->Add("Aktiválás");
    DateTimePicker1->SetPopupMenu(PopupMenu2);

    OnShow = Handler(&TKeszlist::FormShow);
    OnActivate = Handler(&TKeszlist::FormActivate);
    OnClose = Handler(&TKeszlist::FormClose);
    OnKeyPress = Handler(&TKeszlist::FormKeyPress);
    OnResize = Handler(&TKeszlist::FormResize);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TKeszlist::Button1Click);
    Button2->OnClick = Handler(&TKeszlist::Button2Click);
    Button4->OnClick = Handler(&TKeszlist::Button4Click);
    Nyomtats1->OnClick = Handler(&TKeszlist::Button2Click);
    Vissza1->OnClick = Handler(&TKeszlist::Button1Click);
    Aktivls1->OnClick = Handler(&TKeszlist::Button4Click);
}

void TKeszlist::FormShow(TObject*) {
    DateTimePicker1->SetDate(sys::today());
}

// Every activation shows the stock of the current day.
void TKeszlist::FormActivate(TObject*) {
    DateTimePicker1->SetDate(sys::today());
    // Because the date is reset first, a day picked earlier is dropped whenever the window is
    // activated again, and the lists are recomputed for today.
    RefreshStockQueries();
}

void TKeszlist::FormClose(TObject*, TCloseAction&) {
    // RefreshStockQueries reopens the queries on the next activation; it closes and opens them in
    // either state.
    for (db::TQuery* query : {&Query2, &Query3, &Query4})
        query->Close();
}

// Ctrl+I prints and Ctrl+X closes, from the grids and the buttons too; the Tab key only
// moves on.
void TKeszlist::FormKeyPress(TObject*, TKey& Key) {
    ui::Shortcuts(Key, {{'I', Button2}, {'X', Button1}});
}

void TKeszlist::FormResize(TObject*) {
    // From the starting client height 440: height is 474, the page control 346, the bevel 406,
    // each grid 312, and the buttons' top 405, the same top the constructor gives them.
    const int height = ClientHeight() + kFrame;
    PageControl1->SetHeight(height - 128);
    Bevel1->SetHeight(height - 68);
    for (ui::TDBGrid* grid : {DBGrid1, DBGrid2, DBGrid3})
        grid->SetHeight(PageControl1->Height() - 34);
    Button1->SetTop(height - 69);
    Button2->SetTop(height - 69);
}

void TKeszlist::RefreshStockQueries() {
    // datePart drops the time of day, so the stock and the printed heading refer to a whole day.
    stockDay_ = sys::datePart(DateTimePicker1->Date());
    // The maps must be filled before the queries reopen, because opening runs the filter and the
    // calculated fields, which read them.
    SumGroups(res::StocksOnDate(session_, stockDay_));
    for (db::TQuery* query : {&Query2, &Query3, &Query4}) {
        query->Close();
        query->Open();
    }
}

// The stocks of each list's groups: every material with a movement up to the day, in the
// group of its shown columns; a seed whose species is missing is in none.
void TKeszlist::SumGroups(const std::map<std::string, double>& stocks) {
    std::map<std::string, std::string> species;
    // One table object is reused: first to read Magfajtak, then, inside sum, each kind's master
    // table as named by res::KindInfo.
    db::TTable rows(session_, "Groups");
    rows.SetTableName("Magfajtak");
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
        species[rows.FieldByName("Fajkod").AsString()] = rows.FieldByName("Faj").AsString();
    rows.Close();
    const auto sum = [&](res::MaterialKind kind, const std::vector<std::string>& columns,
                         Groups& groups) {
        groups.clear();
        const res::MaterialKindInfo& info = res::KindInfo(kind);
        rows.SetTableName(info.masterTable);
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            auto stock = stocks.find(rows.FieldByName(info.codeField).AsString());
            // A material with no entry in stocks is left out of every group.
            if (stock == stocks.end())
                continue;
            std::vector<std::string> texts;
            for (const std::string& column : columns) {
                if (column != "Faj") {
                    texts.push_back(rows.FieldByName(column).AsString());
                    continue;
                }
                auto name = species.find(rows.FieldByName("Magfaj").AsString());
                // The break leaves texts shorter than columns, and the size check below then drops
                // the seed.
                if (name == species.end())
                    break;
                texts.push_back(name->second);
            }
            if (texts.size() == columns.size())
                groups[GroupKey(texts)] += stock->second;
        }
        rows.Close();
    };
    sum(res::MaterialKind::Fertiliser, kFertiliserGroup, fertilisers_);
    sum(res::MaterialKind::Pesticide, kPesticideGroup, pesticides_);
    sum(res::MaterialKind::Seed, kSeedGroup, seeds_);
}

void TKeszlist::ShowGroup(db::TDataSet& DataSet, const Groups& groups,
                          const std::vector<std::string>& columns) {
    auto group = groups.find(GroupKeyOf(DataSet, columns));
    // A row without a group shows 0.
    const double stock = group == groups.end() ? 0.0 : group->second;
    DataSet.FieldByName("Ossz").SetAsFloat(stock);
    DataSet.FieldByName("Kossz").SetAsFloat(res::ShownStock(stock));
}

void TKeszlist::Query2CalcFields(db::TDataSet& DataSet) {
    ShowGroup(DataSet, fertilisers_, kFertiliserGroup);
}

void TKeszlist::Query3CalcFields(db::TDataSet& DataSet) {
    ShowGroup(DataSet, pesticides_, kPesticideGroup);
}

void TKeszlist::Query4CalcFields(db::TDataSet& DataSet) {
    ShowGroup(DataSet, seeds_, kSeedGroup);
}

void TKeszlist::Button4Click(TObject*) {
    // Applies the picked day: stockDay_ moves to it and the lists are recomputed for it.
    RefreshStockQueries();
}

// The list printed is the one shown; a text in the day's box that is no date is refused by
// the box before anything prints, never printed as the day shown.
void TKeszlist::Button2Click(TObject*) {
    static_cast<void>(DateTimePicker1->Date());
    RvProject1.ExecuteActiveReport();
}

void TKeszlist::Button1Click(TObject*) {
    Close();
}

void TKeszlist::RvCustomKeszletConnection1Open(report::TRvCustomConnection* Connection) {
    // With DataRows 1 and endOfRows_ cleared here, each run of the report starts with its one row
    // unread.
    Connection->DataRows = 1;
    endOfRows_ = false;
}

void TKeszlist::RvCustomKeszletConnection1First(report::TRvCustomConnection* Connection) {
    Connection->DataIndex = 0;
}

void TKeszlist::RvCustomKeszletConnection1Next(report::TRvCustomConnection* Connection) {
    Connection->DataIndex += 1;
}

void TKeszlist::RvCustomKeszletConnection1EOF(report::TRvCustomConnection*, bool& Eof) {
    // True only after GetRow has put its row, so the report reads one row and stops.
    Eof = endOfRows_;
}

void TKeszlist::RvCustomKeszletConnection1GetCols(report::TRvCustomConnection* Connection) {
    Connection->DefineColumn("Datum", report::dtString, 50, "Cím", "Description 1");
}

// The day printed is the day the lists were computed for, also when the picker has been
// changed since without applying it: the heading never dates a stock it does not show.
void TKeszlist::RvCustomKeszletConnection1GetRow(report::TRvCustomConnection* Connection) {
    Connection->PutStringColumn(sys::dateToText(stockDay_), "");
    endOfRows_ = true;
}
