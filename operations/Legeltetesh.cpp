/*
 * Keeps a grazing log for pasture fields. A field is chosen in GroupBox1, its legnaplo rows are
 * listed through Query1, which joins species, field and age group, and a row is added, modified or
 * marked deleted through Table2 in GroupBox2. parckod_ and fieldTer_ hold the chosen field and its
 * area, and new rows need them; Button4Click and Button5Click put Table2 on the list's current row
 * through LocateChosenRow. Livestock units are recomputed from the typed count and the age group's
 * factor while a row is edited, and saving validates days, area and count, posts, and reruns the
 * list.
 */
#include "Legeltetesh.h"

#include "core/Isnuminth.h"
#include "core/area_rules.h"
#include "platform/db/filter.h"
#include "platform/sys/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_helpers.h"
#include "register/field_rows.h"
#include "resources/Allatfajtah.h"
#include "resources/Korcsoportszh.h"
#include "resources/list_box.h"

TLegeltetes* Legeltetes = nullptr;

using res::AddDBEdit;
using res::AddLabel;

TLegeltetes::TLegeltetes(db::Session& session) : session_(session) {
    SetCaption("Legeltetések naplózása");
    SetClientSize(820, 520);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("parcellak.db");
    Table1.SetIndexFieldNames("Evj;Parcsor");
    // Only fields with Aktiv = 'A' are offered, ordered by Evj and then Parcsor.
    Table1.SetFilter("Aktiv = 'A'");
    Table1.SetFiltered(true);
    Table2.SetTableName("legnaplo.db");
    Table4.SetTableName("Allatfajok.db");
    // Species and age groups with Deleted true are not offered in the lookups.
    Table4.SetFilter("Deleted = False");
    Table4.SetFiltered(true);
    Table5.SetTableName("Korcsoport.db");
    Table5.SetFilter("Deleted = False");
    Table5.SetFiltered(true);
    // The list query is built once here, and ReopenList changes only its filter. The inner joins
    // drop any log row whose species, field or age group has no match, and rows marked deleted are
    // left out.
    for (const char* line :
         {"SELECT legnaplo.Legnapid, parcellak.Parcsor, parcellak.Agazat, legnaplo.Legkezd, "
          "legnaplo.Ter, legnaplo.Darab, legnaplo.Napok, legnaplo.Ae, Allatfajok.Megnev, "
          "Korcsoport.Korcs, legnaplo.Parcid",
          "FROM legnaplo", "   INNER JOIN Allatfajok", "   ON  (legnaplo.Allid = Allatfajok.Id)  ",
          "   INNER JOIN parcellak", "   ON  (parcellak.Parckod = legnaplo.Parcid)  ",
          "   INNER JOIN Korcsoport", "   ON  (legnaplo.Kor_id = Korcsoport.Id)  ",
          "Where legnaplo.Deleted <> True"})
        Query1.SQL().Add(line);

    auto* title = AddLabel(this, "Legeltetések naplózása", 8, 8, 400);
    title->SetBold(true);
    Label1 = AddLabel(this, "", 8, 32, 600);
    DBGrid1 = ui::ListGrid(this, {8, 56, 700, 400}, &DataSource3,
                           {{"Legkezd", "kezdete", 75},
                            {"Napok", "nap", 40},
                            {"Parcsor", "T.s.sz.", 50},
                            {"Agazat", "Ágazat", 90},
                            {"Megnev", "Faj", 90},
                            {"Korcs", "Korcsoport", 90},
                            {"Darab", "Db", 50},
                            {"Ae", "ÁE", 60},
                            {"Ter", "Terület", 70}});
    Button2 = ui::Make<ui::TButton>(this, {716, 56, 96, 27}, "Más parcella");
    Button3 = ui::Make<ui::TButton>(this, {716, 90, 96, 27}, "Új sor");
    Button4 = ui::Make<ui::TButton>(this, {716, 124, 96, 27}, "Módosítás");
    Button5 = ui::Make<ui::TButton>(this, {716, 158, 96, 27}, "Törlés");
    Button6 = ui::Make<ui::TButton>(this, {716, 484, 96, 27}, "Bezárás");

    // Both group boxes take the same rectangle as the list grid, so whichever is shown covers the
    // list.
    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 56, 700, 400}, "Legelő kiválasztása");
    AddLabel(GroupBox1, "Táblák :", 8, 20);
    DBGrid2 = ui::ListGrid(GroupBox1, {8, 42, 560, 348}, &DataSource1,
                           {{"Parcsor", "S.sz.", 45},
                            {"Evj", "G. év.", 50},
                            {"Agazat", "Ágazat", 110},
                            {"Hazmeg", "Házi megnevezés", 150},
                            {"Ter", "Terület", 80},
                            {"Masod", "Másod.", 50}});
    Button1 = ui::Make<ui::TButton>(GroupBox1, {580, 42, 100, 27}, "Kiválasztás");

    GroupBox2 = ui::Make<ui::TGroupBox>(this, {8, 56, 700, 400}, "Legeltetés");
    AddLabel(GroupBox2, "Kezdete :", 12, 28);
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox2, {160, 26, 120, 24});
    AddLabel(GroupBox2, "Napok száma :", 12, 60);
    DBEdit1 = AddDBEdit(GroupBox2, &DataSource2, "Napok", 160, 58, 80);
    AddLabel(GroupBox2, "Terület :", 12, 92);
    DBEdit2 = AddDBEdit(GroupBox2, &DataSource2, "Ter", 160, 90, 100);
    AddLabel(GroupBox2, "m²", 264, 92, 30);
    AddLabel(GroupBox2, "Legeltetés módja:", 12, 124);
    Edit1 = ui::Make<ui::TEdit>(GroupBox2, {160, 122, 400, 24});
    Edit1->SetMaxLength(100);
    AddLabel(GroupBox2, "Megjegyzés:", 12, 156);
    DBEdit3 = AddDBEdit(GroupBox2, &DataSource2, "Megjegy", 160, 154, 400);
    AddLabel(GroupBox2, "Állatfaj :", 12, 188);
    DBLookupComboBox1 = ui::Make<ui::TDBLookupComboBox>(GroupBox2, {160, 186, 200, 24});
    DBLookupComboBox1->SetDataSource(&DataSource2);
    DBLookupComboBox1->SetDataField("Allid");
    DBLookupComboBox1->SetListSource(&DataSource4);
    DBLookupComboBox1->SetKeyField("Id");
    DBLookupComboBox1->SetListField("Megnev");
    SpeedButton1 = ui::Make<ui::TButton>(GroupBox2, {366, 186, 24, 24}, "+");
    AddLabel(GroupBox2, "Korcsoport :", 12, 220);
    DBLookupComboBox2 = ui::Make<ui::TDBLookupComboBox>(GroupBox2, {160, 218, 200, 24});
    DBLookupComboBox2->SetDataSource(&DataSource2);
    DBLookupComboBox2->SetDataField("Kor_id");
    DBLookupComboBox2->SetListSource(&DataSource5);
    DBLookupComboBox2->SetKeyField("Id");
    DBLookupComboBox2->SetListField("Korcs");
    SpeedButton2 = ui::Make<ui::TButton>(GroupBox2, {366, 218, 24, 24}, "+");
    AddLabel(GroupBox2, "Darabszám :", 12, 252);
    Edit2 = ui::Make<ui::TEdit>(GroupBox2, {160, 250, 80, 24});
    ui::FitToFields(session, "legnaplo", {{Edit1, "Legmod"}, {Edit2, "Darab"}});
    AddLabel(GroupBox2, "ÁE :", 12, 284);
    DBEdit4 = AddDBEdit(GroupBox2, &DataSource2, "Ae", 160, 282, 100);
    AddLabel(GroupBox2, "ÁE szorzó :", 280, 284, 90);
    DBText1 = ui::Make<ui::TDBText>(GroupBox2, {374, 284, 80, 20});
    DBText1->SetDataSource(&DataSource5);
    DBText1->SetDataField("Aepdb");
    Button7 = ui::Make<ui::TButton>(GroupBox2, {480, 350, 96, 27}, "Mégsem");
    Button8 = ui::Make<ui::TButton>(GroupBox2, {584, 350, 96, 27}, "Rögzítés");
    // The edit box stays hidden until Button3Click or Button4Click shows it, and
    // ComputeLivestockUnits does nothing while it is hidden.
    GroupBox2->Hide();
    ui::EditBoxOverList(GroupBox2);

    OnShow = Handler(&TLegeltetes::FormShow);
    OnClose = Handler(&TLegeltetes::FormClose);
    Button1->OnClick = Handler(&TLegeltetes::Button1Click);
    Button2->OnClick = Handler(&TLegeltetes::Button2Click);
    Button3->OnClick = Handler(&TLegeltetes::Button3Click);
    Button4->OnClick = Handler(&TLegeltetes::Button4Click);
    Button5->OnClick = Handler(&TLegeltetes::Button5Click);
    Button6->OnClick = Handler(&TLegeltetes::Button6Click);
    Button7->OnClick = Handler(&TLegeltetes::Button7Click);
    Button8->OnClick = Handler(&TLegeltetes::Button8Click);
    SpeedButton1->OnClick = Handler(&TLegeltetes::SpeedButton1Click);
    SpeedButton2->OnClick = Handler(&TLegeltetes::SpeedButton2Click);
    Edit2->OnChange = Handler(&TLegeltetes::Edit2Change);
    DBLookupComboBox1->OnClick = Handler(&TLegeltetes::DBLookupComboBox1Click);
    DBLookupComboBox2->OnClick = Handler(&TLegeltetes::DBLookupComboBox2Click);
}

void TLegeltetes::FormShow(TObject*) {
    Table1.Open();
    Table2.Open();
    Table4.Open();
    Table5.Open();
    Query1.Open();
    // The form opens on the field selection; until Button1Click runs, parckod_ is empty and Query1
    // has no filter.
    res::ShowBox(GroupBox1, 8, 56, "Legelő kiválasztása");
}

void TLegeltetes::FormClose(TObject*, TCloseAction&) {
    // Cancel first discards any insert or edit still open when the window closes, before the data
    // sets are closed.
    Table2.Cancel();
    for (db::TDataSet* dataSet :
         std::initializer_list<db::TDataSet*>{&Query1, &Table1, &Table2, &Table4, &Table5})
        dataSet->Close();
}

void TLegeltetes::ReopenList() {
    // The filter is changed with the query closed and takes effect on reopen. An empty parckod_
    // turns filtering off, so every field's rows show.
    Query1.Close();
    Query1.SetFilter(parckod_.empty() ? std::string()
                                      : "Parcid = " + db::quoteFilterText(parckod_));
    Query1.SetFiltered(!parckod_.empty());
    Query1.Open();
}

// 1. The current field of the selection grid becomes the pasture.
void TLegeltetes::Button1Click(TObject*) {
    if (Table1.IsEmpty())
        return;
    // fieldTer_ is kept for the default area of new rows, and Room uses it as the room for a new
    // row.
    parckod_ = Table1.FieldByName("Parckod").AsString();
    fieldTer_ = Table1.FieldByName("Ter").AsFloat();
    Label1->SetCaption("Tábla : " + Table1.FieldByName("Agazat").AsString() + "/" +
                       Table1.FieldByName("Evj").AsString() + ", " +
                       Table1.FieldByName("Hazmeg").AsString());
    ReopenList();
    GroupBox1->Hide();
    Button3->SetFocus();
}

void TLegeltetes::Button2Click(TObject*) {
    res::ShowBox(GroupBox1, 8, 56, "Legelő kiválasztása");
}

// 2. A new row starts with today and the whole field's area.
void TLegeltetes::Button3Click(TObject*) {
    if (parckod_.empty())
        return;
    DateTimePicker1->SetDate(sys::today());
    Table2.Insert();
    // Edit1 and Edit2 are not data-aware, so they are cleared by hand; Edit2 is emptied before the
    // box is shown, so no livestock units are computed yet.
    Edit1->SetText("");
    Edit2->SetText("");
    // The whole field's area is rounded to a whole number: a fieldTer_ of 1234.6 gives a Ter of
    // 1235.
    Table2.FieldByName("Ter").SetAsInteger(std::llround(fieldTer_));
    res::ShowBox(GroupBox2, 8, 56, "Legeltetés");
}

bool TLegeltetes::LocateChosenRow() {
    if (!Query1.Active() || Query1.IsEmpty())
        return false;
    // Table2 is unfiltered, so the row is found by its Legnapid key whichever field the list
    // shows.
    return Table2.Locate("Legnapid", {Query1.FieldByName("Legnapid").AsValue()});
}

// The area of the row edited, as stored; none for a new row.
std::optional<double> TLegeltetes::StoredArea() {
    if (Table2.State() != db::DataSetState::Edit || !Query1.Active() || Query1.IsEmpty())
        return std::nullopt;
    // Query1's current row is the one Button4Click located, so its Ter is the area saved before
    // this edit.
    return Query1.FieldByName("Ter").AsFloat();
}

// The area of the field the row is on: the pasture chosen for a new row, the row's own
// field for one modified (the list shows every field's rows until a pasture is chosen).
double TLegeltetes::Room() {
    if (Table2.State() == db::DataSetState::Insert)
        return fieldTer_;
    // The row's own Parcid decides the room; when RoomFor gives no value, fieldTer_ is used
    // instead.
    return core::RoomFor(session_, "legnaplo", Table2.FieldByName("Parcid").AsString())
        .value_or(fieldTer_);
}

// 3. The chosen row is edited; its stored livestock units stay until the count changes.
void TLegeltetes::Button4Click(TObject*) {
    if (!LocateChosenRow())
        return;
    res::ShowDate(DateTimePicker1, Table2.FieldByName("Legkezd"));
    Table2.Edit();
    AgeGroupFactor(); // the factor shown is the row's own
    Edit1->SetText(Table2.FieldByName("Legmod").AsString());
    Edit2->SetText(Table2.FieldByName("Darab").AsString());
    // The box is shown only after Edit2 is filled, so ComputeLivestockUnits, which returns while
    // the box is hidden, leaves the stored Ae in place.
    res::ShowBox(GroupBox2, 8, 56, "Legeltetés");
}

// 5. Rows are only marked deleted.
void TLegeltetes::Button5Click(TObject*) {
    if (!LocateChosenRow())
        return;
    if (ui::MessageDlg("Valóban töröljem a kiválasztott legeltetést ?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // Only the Deleted flag is set; the list query's Deleted <> True condition hides the row once
    // ReopenList reruns it.
    Table2.Edit();
    Table2.FieldByName("Deleted").SetAsBoolean(true);
    Table2.Post();
    Table2.FlushBuffers();
    ReopenList();
}

void TLegeltetes::Button6Click(TObject*) {
    Close();
}

void TLegeltetes::CloseEditing() {
    GroupBox2->Hide();
}

void TLegeltetes::Button7Click(TObject*) {
    // Cancel drops the insert or edit; Edit2 is cleared by hand because it is not tied to Table2.
    Table2.Cancel();
    Edit2->SetText("");
    CloseEditing();
}

// 4. A row without its species or age group would vanish from the list (which joins
// both), so it is refused.
void TLegeltetes::Button8Click(TObject*) {
    if (Table2.FieldByName("Allid").IsNull() || Table2.FieldByName("Kor_id").IsNull()) {
        ui::MessageDlg("Kérem, adja meg az állatfajt és a korcsoportot!", ui::mtWarning, ui::mbOK);
        return;
    }
    // The grazed area is a part of the field; a grazing lasts days.
    const std::string area = DBEdit2->Text();
    // The checks run in order and stop at the first failure: days and area must be positive reals,
    // the count must fit legnaplo.Darab, and any area typed must fit the field. Example: a new row
    // with an area of 500 calls AreaFitsField(500, no stored area, fieldTer_).
    if (!NumericInt->IsValidReal(DBEdit1->Text(), "Napok száma", TNumericInt::Bound::Positive) ||
        !NumericInt->IsValidReal(area, "Terület", TNumericInt::Bound::Positive) ||
        !NumericInt->IsValidFor(Edit2->Text(), "Darabszám", "legnaplo", "Darab") ||
        (!area.empty() && !res::AreaFitsField(sys::parseFloat(area), StoredArea(), Room())))
        return;
    Table2.FieldByName("Legkezd").SetAsDateTime(DateTimePicker1->Date());
    if (Table2.State() == db::DataSetState::Insert) // a row modified stays on its field
        Table2.FieldByName("Parcid").SetAsString(parckod_);
    Table2.FieldByName("Legmod").SetAsString(Edit1->Text());
    Table2.FieldByName("Darab").SetAsString(Edit2->Text());
    // Deleted is set to false explicitly, because in SQL a null Deleted fails the list's Deleted
    // <> True condition and the row would not be listed.
    Table2.FieldByName("Deleted").SetAsBoolean(false);
    Table2.Post();
    // The row is written out before ReopenList reruns the query.
    Table2.FlushBuffers();
    ReopenList();
    CloseEditing();
}

// The species and age groups added there are offered at once.
void TLegeltetes::SpeedButton1Click(TObject*) {
    ui::ShowModalForm(Allatfajta, session_);
    // Refresh runs only on an open table; the lookup then lists the species just added.
    if (Table4.Active())
        Table4.Refresh();
}

void TLegeltetes::SpeedButton2Click(TObject*) {
    ui::ShowModalForm(Korcsoportok, session_);
    if (Table5.Active())
        Table5.Refresh();
}

// 6.
void TLegeltetes::ComputeLivestockUnits() {
    // Nothing is computed while the box is hidden, while the count is empty, or outside Insert and
    // Edit. This keeps the stored Ae when Button4Click fills Edit2, and after Button7Click
    // cancels.
    if (GroupBox2->isHidden() || Edit2->Text().empty() ||
        Table2.State() == db::DataSetState::Browse)
        return;
    const std::optional<double> count = sys::tryParseFloat(Edit2->Text());
    if (!count) {
        // A count that does not parse, such as a typed 12x, shows this message and sets Ae to 0;
        // because this runs on each change of Edit2, the message can appear mid-typing.
        ui::MessageDlg("Az állategység számítás nem sikerült. Valószínűleg a darabszám "
                       "helytelenül lett megadva.",
                       ui::mtError, ui::mbOK);
        Table2.FieldByName("Ae").SetAsFloat(0);
        return;
    }
    // Example: a count of 12 with a factor of 0.6 gives an Ae of 7.2.
    Table2.FieldByName("Ae").SetAsFloat(*count * AgeGroupFactor());
}

// The livestock units per head of the row's own age group. The age-group list stands on it
// only once it is picked on this row: a row modified finds the list where the row saved
// before left it, and a retired group is not listed at all.
double TLegeltetes::AgeGroupFactor() {
    // Locate moves Table5, so DBText1 also shows the factor used. A group missing from the
    // filtered list is read through reg::AgeGroupFactor, and the factor is 0 when that gives no
    // value.
    const db::Value group = Table2.FieldByName("Kor_id").AsValue();
    if (db::isNull(group))
        return Table5.IsEmpty() ? 0 : Table5.FieldByName("Aepdb").AsFloat();
    if (Table5.Locate("Id", {group}))
        return Table5.FieldByName("Aepdb").AsFloat();
    return reg::AgeGroupFactor(session_, group).value_or(0);
}

void TLegeltetes::Edit2Change(TObject*) {
    ComputeLivestockUnits();
}

// Picking an age group recomputes Ae with the new group's factor.
void TLegeltetes::DBLookupComboBox2Click(TObject*) {
    ComputeLivestockUnits();
}

// 7. The age groups of the chosen species.
void TLegeltetes::DBLookupComboBox1Click(TObject*) {
    if (Table4.IsEmpty())
        return;
    // Table5 is closed, refiltered to the species on Table4's current row and reopened; for
    // example, an Id of 3 gives the filter Deleted = False AND Allid = 3.
    Table5.Close();
    Table5.SetFilter("Deleted = False AND Allid = " + Table4.FieldByName("Id").AsString());
    Table5.SetFiltered(true);
    Table5.Open();
    // An age group of another species does not stay on the row: it would print beside the
    // new species, with its factor in the livestock units.
    db::TField& group = Table2.FieldByName("Kor_id");
    if (Table2.State() != db::DataSetState::Browse && !group.IsNull() &&
        !Table5.Locate("Id", {group.AsValue()}))
        group.Clear();
}
