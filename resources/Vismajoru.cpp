/*
 * Lists the force-majeure cases of the fields and edits them in a box over the list. Query1 joins
 * Vismajor with parcellak for the list. Table1 follows the query's current row by Id and holds the
 * editable case. Table2 offers the fields a case can be given, only active ones unless a case is
 * being modified. New detaches Table1 from the list and inserts; Modify finds the case's field in
 * Table2 and edits. Save checks the field and the area, writes the field's code and the date, and
 * posts. Every save or cancel ends in EndEntry, which restores the link, reloads the list,
 * reapplies the active filter and hides the box.
 */
#include "Vismajoru.h"

#include "core/Isnuminth.h"
#include "list_box.h"
#include "platform/sys/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_helpers.h"

Tvismajor* vismajor = nullptr;

using res::AddDBEdit;
using res::AddLabel;

namespace {

// With activeOnly the filter keeps only rows whose Aktiv is 'A'. Otherwise the filter is empty and
// switched off, so every field shows.
void OfferActiveFieldsOnly(db::TTable& fields, bool activeOnly) {
    fields.SetFilter(activeOnly ? "Aktiv = 'A'" : "");
    fields.SetFiltered(activeOnly);
}

} // namespace

Tvismajor::Tvismajor(db::Session& session) : session_(session) {
    SetCaption("vismajor");
    SetClientSize(640, 440);
    SetPosition(ui::poScreenCenter);

    // The inner join lists only cases whose Parcid matches a parcel. The list is sorted by year,
    // then row serial, then report date.
    Query1.SQL().Add("SELECT parcellak.Parckod,parcellak.Evj,parcellak.Parcsor, parcellak.Ter, "
                     "Vismajor.Parcid, Vismajor.Id, Vismajor.Vister, Vismajor.Bejido, "
                     "Vismajor.Visok, Vismajor.Megjegy, Vismajor.Deleted");
    Query1.SQL().Add("FROM Vismajor");
    Query1.SQL().Add("   INNER JOIN parcellak");
    Query1.SQL().Add("   ON  (Vismajor.Parcid = parcellak.Parckod)  ");
    Query1.SQL().Add("ORDER BY parcellak.Evj,parcellak.Parcsor,Vismajor.Bejido");
    Query1.SetFilter("Deleted = false");
    Query1.SetFiltered(true);
    Table1.SetTableName("Vismajor.db");
    // Table1, indexed on Id, is the detail of the query's current row, so it holds only the case
    // selected in the list.
    Table1.SetIndexFieldNames("Id");
    Table1.SetMasterSource(&DataSource1);
    Table1.SetMasterFields("Id");
    Table2.SetTableName("parcellak.DB");
    OfferActiveFieldsOnly(Table2, true);

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 300, 24}, "Vis major esetek");
    Label1->SetBold(true);
    DBGrid1 = ui::ListGrid(this, {8, 40, 624, 350}, &DataSource1,
                           {{"Evj", "G.év", 50},
                            {"Parcsor", "T.sorsz.", 60},
                            {"Bejido", "Bej.időp.", 80},
                            {"Ter", "Terület", 80},
                            {"Vister", "Vis major ter.", 90},
                            {"Visok", "ok", 220}});
    Button4 = ui::Make<ui::TButton>(this, {8, 402, 110, 27}, "új vis major");
    Button2 = ui::Make<ui::TButton>(this, {126, 402, 100, 27}, "módosítás");
    Button3 = ui::Make<ui::TButton>(this, {234, 402, 100, 27}, "törlés");
    Button1 = ui::Make<ui::TButton>(this, {532, 402, 100, 27}, "bezárás");

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 48, 600, 350}, "Új Vis major eset feljegyzése");
    AddLabel(GroupBox1, "érintett tábla:", 12, 24);
    DBGrid2 = ui::ListGrid(GroupBox1, {12, 46, 576, 150}, &DataSource3,
                           {{"Evj", "G.év", 50},
                            {"Parcsor", "T.sorsz.", 60},
                            {"Ter", "Terület", 80},
                            {"Agazat", "Ágazat", 150},
                            {"Hazmeg", "Hazi megnev.", 150}});
    AddLabel(GroupBox1, "vismajor ok megnevezése :", 12, 206, 180);
    DBEdit2 = AddDBEdit(GroupBox1, &DataSource2, "Visok", 200, 206, 380);
    AddLabel(GroupBox1, "megjegyzés :", 12, 234, 180);
    DBEdit3 = AddDBEdit(GroupBox1, &DataSource2, "Megjegy", 200, 234, 380);
    AddLabel(GroupBox1, "érintett terület nagysága :", 12, 262, 180);
    DBEdit1 = AddDBEdit(GroupBox1, &DataSource2, "Vister", 200, 262, 80);
    AddLabel(GroupBox1, "ha", 286, 262, 30);
    AddLabel(GroupBox1, "bejelenté sidőpontja :", 12, 290, 180);
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox1, {200, 290, 120, 22});
    Button6 = ui::Make<ui::TButton>(GroupBox1, {380, 312, 100, 27}, "rögzítés");
    Button5 = ui::Make<ui::TButton>(GroupBox1, {488, 312, 100, 27}, "mégsem");
    GroupBox1->Hide();
    ui::EditBoxOverList(GroupBox1);
    ui::FitToFields(session, "Vismajor", {{DateTimePicker1, "Bejido"}});

    OnShow = Handler(&Tvismajor::FormShow);
    OnClose = Handler(&Tvismajor::FormClose);
    Button1->OnClick = Handler(&Tvismajor::Button1Click);
    Button2->OnClick = Handler(&Tvismajor::Button2Click);
    Button3->OnClick = Handler(&Tvismajor::Button3Click);
    Button4->OnClick = Handler(&Tvismajor::Button4Click);
    Button5->OnClick = Handler(&Tvismajor::Button5Click);
    Button6->OnClick = Handler(&Tvismajor::Button6Click);
}

void Tvismajor::FormShow(TObject*) {
    DateTimePicker1->SetDate(sys::today());
    // Table1 is listed after Query1, the master whose rows it follows.
    ui::OpenOnFirstActivate(this, {&Query1, &Table1, &Table2});
}

void Tvismajor::FormClose(TObject*, TCloseAction&) {
    // Closing the form drops any pending insert or edit of the case.
    Table1.Cancel();
}

void Tvismajor::Button1Click(TObject*) {
    Close();
}

// Opens the box on the list's case, its own field chosen. A case may belong to a field
// no longer active, so while a case is modified every field is offered.
void Tvismajor::Button2Click(TObject*) {
    // Both the list row and its case row are needed.
    if (Query1.IsEmpty() || Table1.IsEmpty())
        return;
    // The filter is lifted before the search, so a case on a field that is no longer active can
    // still find its field.
    OfferActiveFieldsOnly(Table2, false);
    const std::string field = Query1.FieldByName("Parckod").AsString();
    {
        // The field box shows the case's field once it is found, not every row on the way.
        const db::ControlsHeld held(Table2, db::ControlsHeld::KeepRow::No);
        // The match is found by comparing Parckod texts row by row. KeepRow::No leaves Table2 on
        // the matching row, which Save then writes as the case's field.
        for (Table2.First(); !Table2.Eof(); Table2.Next())
            if (Table2.FieldByName("Parckod").AsString() == field)
                break;
    }
    // The date is read from Table1 before Edit. A case with no date shows today.
    res::ShowDate(DateTimePicker1, Table1.FieldByName("Bejido"));
    Table1.Edit();
    res::ShowBox(GroupBox1, 8, 48, "Új Vis major eset módosítása");
}

// Deletes the list's case at once.
void Tvismajor::Button3Click(TObject*) {
    if (Query1.IsEmpty() || Table1.IsEmpty())
        return;
    // This really deletes the row, unlike the Deleted flag of other lists. Reopening the query
    // drops the row from the list, and Table1 moves with the new current row.
    Table1.Delete();
    Query1.Close();
    Query1.Open();
}

// A new case: the list closes while it is entered, and the case table leaves it.
void Tvismajor::Button4Click(TObject*) {
    Query1.Close();
    // With the master link cleared, the inserted row is not tied to a list row's Id.
    Table1.SetMasterSource(nullptr);
    res::ShowBox(GroupBox1, 8, 48, "Új Vis major eset feljegyzése");
    DateTimePicker1->SetDate(sys::today());
    Table1.Insert();
}

void Tvismajor::EndEntry() {
    // The link is restored before the query reopens, so Table1 follows the list again as soon as
    // the query has rows.
    Table1.SetMasterSource(&DataSource1);
    Query1.Close();
    Query1.Open();
    // This brings back the active-only filter that Button2Click lifted.
    OfferActiveFieldsOnly(Table2, true);
    GroupBox1->Hide();
}

void Tvismajor::Button5Click(TObject*) {
    Table1.Cancel();
    EndEntry();
}

// The area (m²) of the case modified, on the field it stays on; none for a new case.
std::optional<double> Tvismajor::StoredArea() {
    // The stored area applies only when an existing case is edited and stays on the field chosen
    // in the box. Otherwise nullopt makes the new area count against the whole field.
    if (Table1.State() != db::DataSetState::Edit || !Query1.Active() || Query1.IsEmpty() ||
        Query1.FieldByName("Parckod").AsString() != Table2.FieldByName("Parckod").AsString())
        return std::nullopt;
    // Hectares become square metres: for example, a stored Vister of 1.5 becomes 15000.
    return Query1.FieldByName("Vister").AsFloat() * 10000;
}

// A case without a field would never be listed again, so it is refused; the area struck
// (hectares) is a part of the field's (square metres).
void Tvismajor::Button6Click(TObject*) {
    // Table2 is empty when no field is offered, so there is nothing to attach the case to.
    if (Table2.IsEmpty()) {
        ui::MessageDlg("Kérem, válassza ki az érintett táblát! Tábla nélkül a vis major eset "
                       "nem rögzíthető.",
                       ui::mtWarning, ui::mbOK);
        return;
    }
    const std::string area = DBEdit1->Text();
    if (!NumericInt->IsValidFor(area, "érintett terület nagysága", "Vismajor", "Vister") ||
        !ui::TypedValuesValid(*GroupBox1))
        return;
    // An empty area skips the size check. For example, 2.5 typed becomes 25000 m², which is
    // checked against the field's Ter.
    if (!area.empty() && !res::AreaFitsField(sys::parseFloat(area) * 10000, StoredArea(),
                                             Table2.FieldByName("Ter").AsFloat()))
        return;
    const sys::DateTime day = DateTimePicker1->Date();
    Table1.FieldByName("Deleted").SetAsBoolean(false);
    // The field is the Table2 row chosen in the box's grid, not the field in the list row.
    Table1.FieldByName("Parcid").SetAsString(Table2.FieldByName("Parckod").AsString());
    Table1.FieldByName("Bejido").SetAsDateTime(day);
    Table1.Post();
    EndEntry();
}
