/*
 * A modal form that prints the operations of the field in the grid's current row. The grid shows
 * parcellak rows, at first only those with Aktiv = 'A'. Either output button rebuilds Query1 so it
 * holds only that field's ElvMuv rows, joined with Erogepek, Munkagepek and Normalhektar, and then
 * runs RvProject1. The report's custom connection fills side_ from the side table of the sheet
 * kind when it opens, then reads it row by row. SheetKind picks both the layout file and the side
 * table, so it must be set before the form is shown, as OpenParcelOperationsConditions does.
 */
#include "Gnparcmuvszoloh.h"

#include "diary_conditions.h"
#include "platform/db/filter.h"
#include "platform/db/sql/sql.h"
#include "platform/sys/numbers.h"
#include "platform/ui/application.h"
#include "platform/ui/form_helpers.h"

TGNParcMuvSzolo* GNParcMuvSzolo = nullptr;

namespace {

// One entry per sheet kind, indexed by SheetKind through SideDataOfKind. Each entry gives the side
// table, the column that matches the field code, the columns printed in order, the most rows
// printed and the report layout file. For example, kind 2 reads up to 8 legnaplo.db rows whose
// Parcid equals the field code.
const ParcelSideData kSideData[] = {
    {"Parckiegadat.db",
     "Parckod",
     {"Fajta", "Tokedb", "Sort", "Tot", "Teve", "Tereve", "Muvmod"},
     5,
     "GNUltetvenyMuv.rav"},
    {"gyumalap.db",
     "Parcid",
     {"Faj", "Fajta", "Db", "Sortav", "Totav", "Telepev", "Termford", "Muvmod"},
     5,
     "GNGyumolcsMuv.rav"},
    {"legnaplo.db",
     "Parcid",
     {"Legkezd", "Legveg", "Ter", "Faj", "Fajta", "Korcsop", "Darab", "Legmod"},
     8,
     "GNLegeltetesMuv.rav"},
};

// The join conditions for the comma-joined FROM list in Button1Click. ConditionTail is appended
// straight after the closing bracket, so the tail must start with its own AND.
const char* const kSelection =
    "WHERE (Elvmuv.Tablakod = parcellak.Parckod) AND (ElvMuv.Erogepkod = Erogepek.Gepkod)AND "
    "(Normalhektar.Kod = ElvMuv.Muvid) AND (ElvMuv.Munkagepkod = Munkagepek.Gepkod)";

} // namespace

// Any kind outside 0..2 falls back to entry 0; for example, kind 7 prints with the first layout
// and side table.
const ParcelSideData& SideDataOfKind(int kind) {
    return kSideData[kind >= 0 && kind <= 2 ? kind : 0];
}

TGNParcMuvSzolo::TGNParcMuvSzolo(db::Session& session) : session_(session) {
    SetCaption("Listázandó táblák szűkítése");
    SetPosition(ui::poScreenCenter);
    SetClientSize(620, 360);

    // The grid's rows, ordered by Evj then Parcsor. The Aktiv filter is on from the start, in step
    // with the menu item checked below.
    Table1.SetTableName("parcellak.DB");
    Table1.SetIndexFieldNames("Evj;Parcsor");
    Table1.SetFilter("Aktiv = 'A'");
    Table1.SetFiltered(true);
    // This is the query opened in FormShow. Button1Click replaces it with a one-field query before
    // any report runs.
    for (const char* line :
         {"SELECT *", "FROM parcellak", "   INNER JOIN ElvMuv",
          "   ON  (parcellak.Parckod = ElvMuv.Tablakod)", "   INNER JOIN Erogepek",
          "   ON  (ElvMuv.Erogepkod = Erogepek.Gepkod)", "   INNER JOIN Munkagepek",
          "   ON  (ElvMuv.Munkagepkod = Munkagepek.Gepkod)", "   INNER JOIN Normalhektar",
          "   ON  (ElvMuv.Muvid = Normalhektar.Kod)",
          "ORDER BY parcellak.Parcsor, parcellak.Evj, ElvMuv.Datum"})
        Query1.SQL().Add(line);
    // The depth and the yield as the sheet prints them: empty when none was recorded.
    Query1.AddCalcField("Melyseg", db::FieldType::Alpha, 10);
    Query1.AddCalcField("Termes", db::FieldType::Alpha, 20);
    // Depth "0" and yield 0 both print as empty text. Any other yield is formatted with
    // floatToText, so Hozam 2.5 prints as that number and not as blank.
    Query1.OnCalcFields = [](db::TDataSet& rows) {
        const std::string depth = rows.FieldByName("Szantm").AsString();
        rows.FieldByName("Melyseg").SetAsString(depth == "0" ? "" : depth);
        const double yield = rows.FieldByName("Hozam").AsFloat();
        rows.FieldByName("Termes").SetAsString(yield == 0 ? "" : sys::floatToText(yield));
    };

    const DiaryFieldChoice fields = MakeDiaryFieldChoice(this, &DataSource1, 150, false);
    DBGrid1 = fields.grid;
    CheckBox1 = fields.active;
    Button3 = ui::Make<ui::TButton>(this, {282, 322, 100, 27}, "Mégsem");
    Button1 = ui::Make<ui::TButton>(this, {392, 322, 110, 27}, "Nyomtatási kép");
    Button4 = ui::Make<ui::TButton>(this, {512, 322, 100, 27}, "Nyomtatás");
    SetTabOrder({DBGrid1, CheckBox1, Button1, Button4, Button3});

    // The check mark starts on, matching Table1's initial Aktiv filter.
    PopupMenu1 = new ui::TPopupMenu(this);
    Aktivparcellak1 = PopupMenu1->Add("Aktív parcellák      CTRL+A");
    Aktivparcellak1->SetChecked(true);
    Aktivparcellak1->OnClick = Handler(&TGNParcMuvSzolo::Aktivparcellak1Click);
    PopupMenu1->Add("Nyomtatás            CTRL+P");
    PopupMenu1->Add("Nyomtatási kép     CTRL+I");
    PopupMenu1->Add("Mégsem                CTRL+X");
    SetPopupMenu(PopupMenu1);

    // The side rows of the field printed, read when the report reads them.
    RvCustomGNParcKiegConnection1.OnOpen = [this](TRvCustomConnection* c) {
        // Button1Click has already narrowed Query1 to one Tablakod, so the first row's Parckod is
        // the printed field. The rows are cached in side_ for the row callbacks below, and their
        // count is reported to the connection.
        Query1.First();
        side_ = SideRows(Query1.IsEmpty() ? "" : Query1.FieldByName("Parckod").AsString());
        c->DataRows = static_cast<int>(side_.size());
    };
    // The columns come from the current sheet kind, in the same order SideRows fills each row.
    // Every column is a string of width 50.
    RvCustomGNParcKiegConnection1.OnGetCols = [this](TRvCustomConnection* c) {
        for (const char* name : SideDataOfKind(SheetKind).columns)
            c->DefineColumn(name, report::dtString, 50, "Cím", "Description 1");
    };
    // DataIndex walks from 0 up to side_.size(); an empty side_ reports end at once, so no side
    // row prints.
    RvCustomGNParcKiegConnection1.OnFirst = [](TRvCustomConnection* c) { c->DataIndex = 0; };
    RvCustomGNParcKiegConnection1.OnNext = [](TRvCustomConnection* c) { ++c->DataIndex; };
    RvCustomGNParcKiegConnection1.OnEOF = [this](TRvCustomConnection* c, bool& eof) {
        eof = c->DataIndex >= static_cast<int>(side_.size());
    };
    RvCustomGNParcKiegConnection1.OnGetRow = [this](TRvCustomConnection* c) {
        // Values are put in column order. at() throws if the report asks for an index past side_.
        for (const std::string& value : side_.at(static_cast<std::size_t>(c->DataIndex)))
            c->PutStringColumn("", value);
    };

    OnShow = Handler(&TGNParcMuvSzolo::FormShow);
    OnClose = Handler(&TGNParcMuvSzolo::FormClose);
    OnKeyPress = Handler(&TGNParcMuvSzolo::FormKeyPress);
    // Key preview lets FormKeyPress see the shortcuts before the focused control does.
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button3, Button4});
    Button1->OnClick = Handler(&TGNParcMuvSzolo::Button1Click);
    // The print button shares the preview handler, so both narrow Query1 the same way and run
    // RvProject1's active report.
    Button4->OnClick = Handler(&TGNParcMuvSzolo::Button1Click);
    Button3->OnClick = Handler(&TGNParcMuvSzolo::Button3Click);
    CheckBox1->OnClick = Handler(&TGNParcMuvSzolo::CheckBox1Click);
}

void TGNParcMuvSzolo::FormShow(TObject*) {
    // The layout is chosen here from SheetKind, which is why the kind must be set before
    // ShowModal.
    RvProject1.SetProjectFile(SideDataOfKind(SheetKind).layoutFile);
    Table1.Open();
    Query1.Open();
}

void TGNParcMuvSzolo::FormClose(TObject*, TCloseAction&) {
    Table1.Close();
    Query1.Close();
    // Table2 is opened only inside SideRows, which closes it again; closing it here covers a
    // report left open.
    Table2.Close();
}

void TGNParcMuvSzolo::FormKeyPress(TObject*, TKey& Key) {
    // Character code 1 is Ctrl+A. It toggles the active-only menu item and is swallowed by setting
    // Key to 0.
    if (Key == 1) { // Ctrl+A
        Aktivparcellak1->Click();
        Key = 0;
        return;
    }
    ui::Shortcuts(Key, {{'I', Button1}, {'P', Button3}, {'X', Button3}});
}

void TGNParcMuvSzolo::CheckBox1Click(TObject*) {
    // Table1 is passed along so the helper can switch the grid's Aktiv filter in step with the
    // box.
    ActiveFieldBoxClicked(*CheckBox1, *Aktivparcellak1, Table1);
}

void TGNParcMuvSzolo::Aktivparcellak1Click(TObject*) {
    ActiveFieldItemChosen(*Aktivparcellak1, *CheckBox1);
}

// Both output buttons: the grid's current row is the field, clicked or not.
void TGNParcMuvSzolo::Button1Click(TObject*) {
    // With an empty grid the code is empty, and the query still runs with it.
    const std::string code = Table1.IsEmpty() ? "" : Table1.FieldByName("Parckod").AsString();
    ConditionTail = "AND (Tablakod = " + db::sql::quoteSqlText(code) + ")";
    // Query1 is closed before its SQL text is replaced.
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add("SELECT *");
    Query1.SQL().Add("FROM parcellak,ElvMuv,Erogepek,Munkagepek,Normalhektar");
    Query1.SQL().Add(kSelection + ConditionTail);
    Query1.SQL().Add("ORDER BY Parcsor,Evj,Datum,Muvkod");
    Query1.Open();
    // On an empty result only the message is shown. The report does not run, so the side-row
    // connection never opens.
    if (Query1.IsEmpty()) {
        ui::Application->MessageBox("Nincs megjeleníthető művelet!", "A szűkítés eredménye üres!",
                                    ui::MB_OK);
        return;
    }
    RvProject1.ExecuteActiveReport();
}

void TGNParcMuvSzolo::Button3Click(TObject*) {
    Close();
}

// Returns up to maxRows rows of the kind's side table whose fieldColumn equals parckod, each row
// as the texts of kind.columns in order. For example, kind 1 with 7 matching gyumalap.db rows
// yields 5 rows. Table2 is retargeted on each call, so it is closed first and closed again at the
// end.
std::vector<std::vector<std::string>> TGNParcMuvSzolo::SideRows(const std::string& parckod) {
    const ParcelSideData& kind = SideDataOfKind(SheetKind);
    std::vector<std::vector<std::string>> rows;
    Table2.Close();
    Table2.SetTableName(kind.table);
    Table2.SetFilter(db::filterEquals(kind.fieldColumn, parckod));
    Table2.SetFiltered(true);
    Table2.Open();
    // A null field means the table has no Deleted column, and then no row is skipped.
    const db::TField* deleted = Table2.FindField("Deleted");
    // Only kept rows count toward maxRows; skipped deleted rows do not use up the limit.
    for (Table2.First(); !Table2.Eof() && rows.size() < kind.maxRows; Table2.Next()) {
        if (deleted && deleted->AsBoolean()) // a grazing deleted in the grazing log
            continue;
        std::vector<std::string>& row = rows.emplace_back();
        // A column this database's table lacks prints empty.
        for (const char* name : kind.columns) {
            db::TField* field = Table2.FindField(name);
            row.push_back(field ? field->AsString() : "");
        }
    }
    Table2.Close();
    return rows;
}

void OpenParcelOperationsConditions(db::Session& session, std::uint8_t kind) {
    // SheetKind is set before ShowModal, so FormShow loads the right layout; kinds above 2 use
    // entry 0.
    ui::OwnedForm<TGNParcMuvSzolo> form(GNParcMuvSzolo, session);
    form->SheetKind = kind;
    form->ShowModal();
}
