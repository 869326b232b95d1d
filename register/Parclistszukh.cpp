/*
 * Collects the conditions for the field list: land parcels marked in DBGrid1, house names marked
 * in DBGrid2 (mode 1 only), a year, a crop and an active-only flag. BuildFieldListConditions turns
 * these into an SQL WHERE tail, several filter strings and the raw texts for the title.
 * Button3Click stores the results in public members of the dialog and then either prints the
 * Tablalekerdez report (mode 1) or shows ParcList modally, which reads FieldWhereTail, YearText
 * and CropText back from ParcListSzuk. OpenFieldListFilter sets the mode before showing the
 * dialog, so FormShow can choose the layout.
 */
#include "Parclistszukh.h"

#include "Parclisth.h"
#include "Tablaleker.h"
#include "core/Isnuminth.h"
#include "platform/db/filter.h"
#include "platform/db/sql/sql.h"
#include "platform/ui/form_helpers.h"

TParcListSzuk* ParcListSzuk = nullptr;

namespace {

// "A" + " AND " + "B": appends a condition to a filter that may be empty.
void AndTo(std::string& filter, const std::string& condition) {
    if (!filter.empty())
        filter += " AND ";
    filter += condition;
}

} // namespace

// Example: land parcels {3, 7}, year "2024", no crop and active-only give the tail " AND (Helysz =
// '3' OR Helysz = '7') AND Evj = '2024' AND Aktiv = 'A'", LandParcelFilter "Aktiv = 1 AND (Tableid
// = 3 OR Tableid = 7)" and FieldFilter "Evj = '2024' AND Aktiv = 'A'". When nothing is chosen, the
// tail, FieldFilter and HouseNameFilter stay empty.
FieldListConditions BuildFieldListConditions(const FieldListChoices& choices) {
    FieldListConditions c;
    // LandParcelFilter always keeps this base, even when no land parcel is marked.
    c.LandParcelFilter = "Aktiv = 1";
    if (!choices.landParcels.empty()) {
        // The SQL tail compares Helysz against the id as quoted text, while the filter compares
        // Tableid against it as a bare number.
        c.FieldWhereTail += " AND (";
        c.LandParcelFilter += " AND (";
        for (std::size_t i = 0; i < choices.landParcels.size(); ++i) {
            if (i > 0) {
                c.FieldWhereTail += " OR ";
                c.LandParcelFilter += " OR ";
            }
            const std::string id = std::to_string(choices.landParcels[i]);
            c.FieldWhereTail += "Helysz = '" + id + "'";
            c.LandParcelFilter += "Tableid = " + id;
        }
        c.FieldWhereTail += ")";
        c.LandParcelFilter += ")";
    }
    if (!choices.houseNames.empty()) {
        c.HouseNameFilter = "(";
        for (std::size_t i = 0; i < choices.houseNames.size(); ++i) {
            if (i > 0)
                c.HouseNameFilter += " OR ";
            // Each name is quoted for the filter syntax, so a name containing a quote cannot break
            // the condition.
            c.HouseNameFilter += "Hazmeg = " + db::quoteFilterText(choices.houseNames[i]);
        }
        c.HouseNameFilter += ")";
    }
    if (!choices.year.empty()) {
        // The year is a whole number by now; it keeps the quotes of the stored filters.
        const std::string year = db::sql::sqlInteger(choices.year);
        c.FieldWhereTail += " AND Evj = '" + year + "'";
        // The year is the first possible FieldFilter condition, so it is assigned; the later
        // conditions go through AndTo.
        c.FieldFilter = "Evj = '" + year + "'";
    }
    if (!choices.crop.empty()) {
        c.FieldWhereTail += " AND Agazat = " + db::sql::quoteSqlText(choices.crop);
        AndTo(c.FieldFilter, "Agazat = " + db::quoteFilterText(choices.crop));
    }
    if (choices.activeOnly) {
        c.FieldWhereTail += " AND Aktiv = 'A'";
        AndTo(c.FieldFilter, "Aktiv = 'A'");
    }
    // These are the texts as typed, not the converted ones; ListTitle builds the printed title
    // from them.
    c.YearText = choices.year;
    c.CropText = choices.crop;
    return c;
}

TParcListSzuk::TParcListSzuk(db::Session& session) : session_(session) {
    SetCaption("Táblák listájának szűkítése");
    SetClientSize(560, 470);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("tablak.DB");
    // Only land parcels with Aktiv = 1 can be marked, and they are listed in Helysz order.
    Table1.SetFilter("Aktiv = 1");
    Table1.SetFiltered(true);
    Table1.SetIndexFieldNames("Helysz");
    Table2.SetTableName("Szhelyrajzi.db");
    Query1.SQL().Add("SELECT DISTINCT Evj");
    Query1.SQL().Add("FROM parcellak");
    Query1.SQL().Add("ORDER BY Evj");
    Query2.SQL().Add("SELECT DISTINCT Agazat");
    Query2.SQL().Add("FROM parcellak");
    Query2.SQL().Add("ORDER BY Agazat");
    Query3.SQL().Add("SELECT DISTINCT Hazmeg");
    Query3.SQL().Add("FROM Tablak");
    Query3.SQL().Add("ORDER BY Hazmeg");

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 400, 20}, "Táblák lekérdezése");
    Label1->SetBold(true);
    Label2 = ui::Make<ui::TLabel>(this, {8, 32, 300, 16}, "CTRL-al több tábla is kijelölhető.");

    DBGrid1 = ui::ListGrid(this, {8, 52, 544, 250}, &DataSource1,
                           {{"Helysz", "Helyrajzi szám", 120},
                            {"Hazmeg", "Hazi megnevezés", 180},
                            {"Ter", "Terület", 90},
                            {"Blok", "Blokk", 100}});
    DBGrid1->SetMultiSelect(true);

    // DBGrid2 has the same bounds as DBGrid1 and starts hidden; FormShow moves it to the right and
    // shows it in mode 1.
    DBGrid2 = ui::ListGrid(this, {8, 52, 544, 250}, &DataSource3,
                           {{"Hazmeg", "Házi megnevezés (tábla)", 228}});
    DBGrid2->SetMultiSelect(true);
    DBGrid2->SetVisible(false);

    ui::Make<ui::TLabel>(this, {8, 318, 120, 16}, "Gazdasági év :");
    ComboBox1 = ui::Make<ui::TComboBox>(this, {140, 314, 100, 22});
    ui::YearBox(ComboBox1);
    ui::Make<ui::TLabel>(this, {8, 348, 120, 16}, "Ágazat :");
    ComboBox2 = ui::Make<ui::TComboBox>(this, {140, 344, 200, 22});
    ui::FitToFields(session, "parcellak", {{ComboBox2, "Agazat"}});
    CheckBox1 = ui::Make<ui::TCheckBox>(this, {8, 376, 200, 20}, "Csak az aktív táblák :");
    CheckBox1->setLayoutDirection(Qt::RightToLeft);

    Button1 = ui::Make<ui::TButton>(this, {8, 432, 170, 27}, "Összes feltétel törlése");
    Button2 = ui::Make<ui::TButton>(this, {362, 432, 90, 27}, "Bezárás");
    Button3 = ui::Make<ui::TButton>(this, {462, 432, 90, 27}, "Rendben");
    SetTabOrder({DBGrid1, DBGrid2, ComboBox1, ComboBox2, CheckBox1, Button3, Button1, Button2});

    PopupMenu1 = new ui::TPopupMenu(this);
    PopupMenu1->Add("Tovább >>           CTRL+N")->OnClick = Handler(&TParcListSzuk::Button3Click);
    PopupMenu1->Add("Összes feltétel törlése  CTRL+T")->OnClick =
        Handler(&TParcListSzuk::Button1Click);
    PopupMenu1->Add("Bezárás             CTRL+X")->OnClick = Handler(&TParcListSzuk::Button2Click);
    SetPopupMenu(PopupMenu1);

    OnShow = Handler(&TParcListSzuk::FormShow);
    OnActivate = Handler(&TParcListSzuk::FormActivate);
    OnClose = Handler(&TParcListSzuk::FormClose);
    OnKeyPress = Handler(&TParcListSzuk::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3});
    Button1->OnClick = Handler(&TParcListSzuk::Button1Click);
    Button2->OnClick = Handler(&TParcListSzuk::Button2Click);
    Button3->OnClick = Handler(&TParcListSzuk::Button3Click);
}

void TParcListSzuk::FormShow(TObject*) {
    // Any mode other than 1 keeps the narrow dialog and its plain captions.
    if (FieldListMode != 1)
        return;
    SetCaption("Táblák szerinti műveletlekérdezés");
    Label1->SetCaption("Műveletlekérdezés");
    // The house names stand beside the land parcels: both narrow the printout.
    SetClientSize(820, ClientHeight());
    DBGrid2->SetBounds(560, 52, 252, 250);
    DBGrid2->Show();
}

// The boxes are filled on the first activation only: a list or a message closing in
// front of the dialog activates it again, and the choices made must stay.
void TParcListSzuk::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Query1, &Query2, &Table1, &Table2, &Query3});
    if (activated_)
        return;
    activated_ = true;
    for (Query1.First(); !Query1.Eof(); Query1.Next())
        ComboBox1->Items().Add(Query1.FieldByName("Evj").AsString());
    for (Query2.First(); !Query2.Eof(); Query2.Next())
        ComboBox2->Items().Add(Query2.FieldByName("Agazat").AsString());
    // The texts are emptied so that no year or crop is chosen at first; an empty text adds no
    // condition.
    ComboBox1->SetText("");
    ComboBox2->SetText("");
}

void TParcListSzuk::FormClose(TObject*, TCloseAction&) {}

void TParcListSzuk::FormKeyPress(TObject*, TKey& Key) {
    ui::Shortcuts(Key, {{'N', Button3}, {'T', Button1}, {'X', Button2}});
}

// Unmarks both grids and empties both boxes; the active-only box is left as it is.
void TParcListSzuk::Button1Click(TObject*) {
    DBGrid1->SelectedRows().Clear();
    DBGrid2->SelectedRows().Clear();
    ComboBox1->SetText("");
    ComboBox2->SetText("");
}

void TParcListSzuk::Button2Click(TObject*) {
    Close();
}

// Goes to each selected bookmark in turn and collects its Tableid, in the order SelectedRows holds
// them.
std::vector<int> TParcListSzuk::MarkedLandParcels() {
    std::vector<int> ids;
    const db::ControlsHeld held(Table1); // the grid stays on its row
    ui::TBookmarkList& marks = DBGrid1->SelectedRows();
    for (int i = 0; i < marks.Count(); ++i) {
        Table1.GotoBookmark(marks[i]);
        ids.push_back(Table1.FieldByName("Tableid").AsInteger());
    }
    return ids;
}

std::vector<std::string> TParcListSzuk::MarkedHouseNames() {
    std::vector<std::string> names;
    const db::ControlsHeld held(Query3); // the grid stays on its row
    ui::TBookmarkList& marks = DBGrid2->SelectedRows();
    for (int i = 0; i < marks.Count(); ++i) {
        Query3.GotoBookmark(marks[i]);
        names.push_back(Query3.FieldByName("Hazmeg").AsString());
    }
    return names;
}

void TParcListSzuk::Button3Click(TObject*) {
    const std::string year = ComboBox1->Text();
    // The year check runs only when the integer check has passed, because || stops at the first
    // failure; either failure leaves every stored condition unchanged.
    if (!NumericInt->IsValidInteger(year, "Gazdasági év") ||
        !NumericInt->IsValidYear(year, "Gazdasági év"))
        return;
    FieldListChoices choices;
    choices.landParcels = MarkedLandParcels();
    // Outside mode 1 the house names stay empty, so HouseNameFilter becomes empty too.
    if (FieldListMode == 1)
        choices.houseNames = MarkedHouseNames();
    choices.year = year;
    choices.crop = ComboBox2->Text();
    choices.activeOnly = CheckBox1->Checked();
    const FieldListConditions c = BuildFieldListConditions(choices);
    // The results are kept on the dialog, which stays open behind the list or report, so the forms
    // opened next can read them.
    FieldWhereTail = c.FieldWhereTail;
    YearText = c.YearText;
    CropText = c.CropText;
    LandParcelFilter = c.LandParcelFilter;
    FieldFilter = c.FieldFilter;
    HouseNameFilter = c.HouseNameFilter;
    if (FieldListMode == 1) {
        // The report form is made only for this one print; holder ties its lifetime to this block.
        ui::OwnedForm<TTablalekerdez> holder(Tablalekerdez, session_);
        holder->RvProject1.ExecuteActiveReport();
    } else {
        ui::ShowModalForm(ParcList, session_);
    }
}

// The mode is set before ShowModal, so FormShow already sees it on the first show.
void OpenFieldListFilter(db::Session& session, int mode) {
    ui::OwnedForm<TParcListSzuk> dialog(ParcListSzuk, session);
    dialog->FieldListMode = mode;
    dialog->ShowModal();
}
