/*
 * Shows the fields whose codes are in Predecessors and marks the ones the user selects as
 * inactive. Table1 is filtered by FieldCodesFilter on first activation. Button2Click collects the
 * selected rows' codes through their bookmarks, writes Aktiv = N on them in one transaction
 * through a second cursor, and closes the form.
 */
#include "Parcinaktiv.h"

#include "platform/db/filter.h"
#include "platform/ui/form_helpers.h"

TParcinak* Parcinak = nullptr;

namespace reg {

// Joins one quoted equality per code with OR. For example, two codes give "Parckod = <first> OR
// Parckod = <second>", and an empty list gives an empty string.
std::string FieldCodesFilter(const std::vector<std::string>& codes) {
    std::string filter;
    for (const std::string& code : codes)
        filter += (filter.empty() ? "" : " OR ") + ("Parckod = " + db::quoteFilterText(code));
    return filter;
}

} // namespace reg

TParcinak::TParcinak(db::Session& session) : session_(session) {
    SetCaption("Táblák inaktiválása");
    SetClientSize(560, 360);
    SetPosition(ui::poScreenCenter);

    Table1.SetTableName("parcellak.db");
    Table1.SetIndexFieldNames("Evj;Parcsor");

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 400, 18}, "A megelőző táblák inaktiválása");
    Label1->SetBold(true);
    Label2 =
        ui::Make<ui::TLabel>(this, {8, 28, 400, 16}, "( A kijelöletlenek aktívak maradnak ! )");
    DBGrid1 = ui::ListGrid(this, {8, 50, 544, 260}, &DataSource1,
                           {{"Evj", "G. év", 50},
                            {"Parcsor", "S.Sz.", 50},
                            {"Agazat", "Ágazat", 140},
                            {"Ter", "Terület", 80},
                            {"Hazmeg", "Házi megnevezés", 180}});
    DBGrid1->SetMultiSelect(true);
    DBGrid1->setToolTip("CTRL-al több is jelölhető.");
    Button1 = ui::Make<ui::TButton>(this, {8, 322, 190, 27}, "Kijelölések megszüntetése");
    Button2 = ui::Make<ui::TButton>(this, {452, 322, 100, 27}, "Rendben");

    OnActivate = Handler(&TParcinak::FormActivate);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    Button1->OnClick = Handler(&TParcinak::Button1Click);
    Button2->OnClick = Handler(&TParcinak::Button2Click);
}

void TParcinak::FormActivate(TObject*) {
    // The filter is built only on the first activation, so Predecessors must be filled before the
    // form first activates.
    if (Table1.Active())
        return;
    Table1.SetFilter(reg::FieldCodesFilter(Predecessors));
    Table1.SetFiltered(true);
    ui::OpenOnFirstActivate(this, {&Table1});
    DBGrid1->SelectedRows().Clear();
}

void TParcinak::Button1Click(TObject*) {
    DBGrid1->SelectedRows().Clear();
}

// Closes the marked predecessors; with none marked nothing is written.
void TParcinak::Button2Click(TObject*) {
    std::vector<std::string> marked;
    {
        const db::ControlsHeld held(Table1); // the grid stays on its row
        for (int i = 0; i < DBGrid1->SelectedRows().Count(); ++i) {
            // Each bookmark moves Table1 to a selected row to read its code.
            Table1.GotoBookmark(DBGrid1->SelectedRows()[i]);
            marked.push_back(Table1.FieldByName("Parckod").AsString());
        }
    }
    if (!marked.empty()) {
        // All the marked rows are closed together or not at all.
        db::SessionTransaction transaction(session_);
        db::TTable rows(session_, "Close");
        rows.SetTableName("parcellak.db");
        rows.SetFilter(reg::FieldCodesFilter(marked));
        rows.SetFiltered(true);
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            rows.Edit();
            rows.FieldByName("Aktiv").SetAsString("N");
            rows.Post();
        }
        rows.FlushBuffers();
        transaction.Commit();
    }
    Close();
}
