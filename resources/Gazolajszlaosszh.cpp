/*
 * Keeps a register of diesel invoices in Gazolajszla.DB: a grid in GayDat index order, the litre
 * and amount totals of the rows the table currently yields, an entry panel for new and changed
 * invoices, a date-range panel and a printed report. Saving, deleting, filtering, clearing the
 * filter and activating the form each end in RecalcDieselTotals, so the two read-only totals
 * follow the rows the grid holds. While the entry panel is open the grid is disabled. The row the
 * panel was opened on therefore stays current until the panel is saved or cancelled. ModifyMode,
 * set when the panel opens, tells the save whether to edit that row or insert a new one.
 */
#include "Gazolajszlaosszh.h"

#include "core/Isnuminth.h"
#include "platform/sys/numbers.h"
#include "platform/ui/form_helpers.h"

TGazolajszlaossz* Gazolajszlaossz = nullptr;

// Builds the filter text for the range panel. Both bounds are inclusive, so rows dated on either
// picked day are kept. A start later than the end matches no row, and the totals then sum nothing.
std::string DieselDateFilter(sys::DateTime from, sys::DateTime to) {
    return "Dat >= '" + sys::filterDateText(from) + "' AND Dat <= '" + sys::filterDateText(to) +
           "'";
}

TGazolajszlaossz::TGazolajszlaossz(db::Session& session) : session_(session) {
    SetCaption("Gázolaj számla összesítő");
    SetClientSize(560, 400);
    SetPosition(ui::poScreenCenter);
    SetHelpContext(33);

    // The GayDat index orders the grid, and with it the order in which RecalcDieselTotals walks
    // the rows.
    Table1.SetTableName("Gazolajszla.DB");
    Table1.SetIndexName("GayDat");

    DBGrid1 = ui::ListGrid(this, {8, 8, 420, 330}, &DataSource1,
                           {{"Dat", "Dátum", 90},
                            {"Szlaszam", "Bizonylatszám", 140},
                            {"Liter", "Liter", 75},
                            {"Osszeg", "Összeg", 85}});

    ui::Make<ui::TLabel>(this, {8, 346, 120, 16}, "Összes liter:");
    Edit4 = ui::Make<ui::TEdit>(this, {8, 364, 120, 22});
    Edit4->SetEnabled(false);
    ui::Make<ui::TLabel>(this, {140, 346, 120, 16}, "Összes összeg:");
    Edit5 = ui::Make<ui::TEdit>(this, {140, 364, 140, 22});
    Edit5->SetEnabled(false);
    // Shown, never typed: sums of invoices, either sign, as large as a thousand of the
    // largest.
    Edit4->SetDomain(db::signedQuantity("Összes liter", 1e9, db::Domain::Sign::Any));
    Edit5->SetDomain(db::signedQuantity("Összes összeg", 1e13, db::Domain::Sign::Any));

    auto button = [this](const char* caption, int top) {
        return ui::Make<ui::TButton>(this, {440, top, 112, 27}, caption);
    };
    // The action buttons stack 34 pixels apart from the top (8, 42, 76, 110, 144). Close sits
    // alone at 364, level with the totals row.
    Button3 = button("Új feljegyzés", 8);
    Button2 = button("Módosítás", 42);
    Button6 = button("Törlés", 76);
    Button7 = button("Szűkítés", 110);
    Button10 = button("Nyomtatás", 144);
    Button1 = button("Bezárás", 364);

    // Both panels open at top 224, over the lower part of the grid, which runs down to 338. Both
    // start hidden.
    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 224, 420, 168}, "Feljegyzés");
    ui::Make<ui::TLabel>(GroupBox1, {12, 28, 120, 16}, "Dátum :");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox1, {140, 24, 130, 22});
    ui::Make<ui::TLabel>(GroupBox1, {12, 58, 120, 16}, "Bizonylat száma :");
    Edit2 = ui::Make<ui::TEdit>(GroupBox1, {140, 54, 200, 22});
    ui::Make<ui::TLabel>(GroupBox1, {12, 88, 120, 16}, "Mennyiség :");
    Edit1 = ui::Make<ui::TEdit>(GroupBox1, {140, 84, 100, 22});
    ui::Make<ui::TLabel>(GroupBox1, {246, 88, 20, 16}, "l");
    ui::Make<ui::TLabel>(GroupBox1, {12, 118, 120, 16}, "Összeg :");
    Edit3 = ui::Make<ui::TEdit>(GroupBox1, {140, 114, 100, 22});
    Button5 = ui::Make<ui::TButton>(GroupBox1, {140, 138, 85, 25}, "Rögzítés");
    Button4 = ui::Make<ui::TButton>(GroupBox1, {235, 138, 85, 25}, "Mégsem");
    GroupBox1->SetVisible(false);
    ui::EditBoxOverList(GroupBox1);

    GroupBox2 = ui::Make<ui::TGroupBox>(this, {8, 224, 420, 100}, "Szűkítés");
    DateTimePicker2 = ui::Make<ui::TDateTimePicker>(GroupBox2, {12, 28, 130, 22});
    ui::Make<ui::TLabel>(GroupBox2, {148, 32, 30, 16}, "-tól");
    DateTimePicker3 = ui::Make<ui::TDateTimePicker>(GroupBox2, {190, 28, 130, 22});
    ui::Make<ui::TLabel>(GroupBox2, {326, 32, 30, 16}, "-ig");
    Button8 = ui::Make<ui::TButton>(GroupBox2, {12, 64, 85, 25}, "Szűkítés");
    Button9 = ui::Make<ui::TButton>(GroupBox2, {107, 64, 85, 25}, "Összes");
    GroupBox2->SetVisible(false);

    ui::FitToFields(
        session, "Gazolajszla",
        {{DateTimePicker1, "Dat"}, {Edit2, "Szlaszam"}, {Edit1, "Liter"}, {Edit3, "Osszeg"}});
    SetTabOrder({DBGrid1, Button3, Button2, Button6, Button7, Button10, Button1, DateTimePicker1,
                 Edit2, Edit1, Edit3, Button5, Button4, DateTimePicker2, DateTimePicker3, Button8,
                 Button9});

    // Each menu entry clicks its button and shows the same Ctrl shortcut that FormKeyPress
    // handles. The last list entry closes the form through Button1.
    PopupMenu1 = ui::ButtonMenu(this, {{"Szűkítés            CTRL+S", Button7},
                                       {"Új feljegyzés    CTRL+U", Button3},
                                       {"Módosítás         CTRL+M", Button2},
                                       {"Törlés               CTRL+T", Button6},
                                       {"Nyomtatás        CTRL+I", Button10},
                                       {"Mégsem            CTRL+X", Button1}});
    SetPopupMenu(PopupMenu1);
    PopupMenu2 = ui::ButtonMenu(
        GroupBox1, {{"Rögzítés      CTRL+S", Button5}, {"Mégsem       CTRL+X", Button4}});
    PopupMenu3 = ui::ButtonMenu(
        GroupBox2, {{"Szűkít        CTRL+S", Button8}, {"Összes      CTRL+O", Button9}});
    // The range panel's menu gets a third entry that only hides the panel, as Ctrl+X and Ctrl+M do
    // in FormKeyPress. Any filter already set stays in place.
    PopupMenu3->Add("Mégsem     CTRL+M")->OnClick = Handler(&TGazolajszlaossz::GroupBox2Exit);

    OnActivate = Handler(&TGazolajszlaossz::FormActivate);
    OnKeyPress = Handler(&TGazolajszlaossz::FormKeyPress);
    // Key preview lets FormKeyPress see keys before the focused control, so the shortcuts work
    // from the grid and the editors alike.
    SetKeyPreview(true);
    SetEnterMovesLikeTab(
        true, {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9});
    DBGrid1->OnDblClick = Handler(&TGazolajszlaossz::DBGrid1DblClick);
    Button1->OnClick = Handler(&TGazolajszlaossz::Button1Click);
    Button2->OnClick = Handler(&TGazolajszlaossz::Button2Click);
    Button3->OnClick = Handler(&TGazolajszlaossz::Button3Click);
    Button4->OnClick = Handler(&TGazolajszlaossz::Button4Click);
    Button5->OnClick = Handler(&TGazolajszlaossz::Button5Click);
    Button6->OnClick = Handler(&TGazolajszlaossz::Button6Click);
    Button7->OnClick = Handler(&TGazolajszlaossz::Button7Click);
    Button8->OnClick = Handler(&TGazolajszlaossz::Button8Click);
    Button9->OnClick = Handler(&TGazolajszlaossz::Button9Click);
    Button10->OnClick = Handler(&TGazolajszlaossz::Button10Click);
}

// Sums Liter and Osszeg over every row Table1 currently yields, so under a date filter only the
// rows in range count. Example: rows of 100 l / 50000 and a correcting -20 l / -10000 give totals
// of 80 and 40000.
void TGazolajszlaossz::RecalcDieselTotals() {
    sys::DecimalSum litres;
    sys::DecimalSum amount;
    const db::ControlsHeld held(Table1); // the grid stays on its row
    for (Table1.First(); !Table1.Eof(); Table1.Next()) {
        litres.add(Table1.FieldByName("Liter").AsFloat());
        amount.add(Table1.FieldByName("Osszeg").AsFloat());
    }
    Edit4->SetText(sys::floatToText(litres.total()));
    Edit5->SetText(sys::floatToText(amount.total()));
}

void TGazolajszlaossz::FormActivate(TObject*) {
    // The tables open only on the first activation. The totals are recomputed, and both range
    // pickers reset to today, on every activation. After a reactivation the pickers no longer show
    // the range of a filter that is still active.
    ui::OpenOnFirstActivate(this, {&Table1});
    RecalcDieselTotals();
    DateTimePicker2->SetDate(sys::today());
    DateTimePicker3->SetDate(sys::today());
}

// The keys of the list, of the entry panel and of the date-range panel; Ctrl+M is the
// character 13 that the Enter key itself never gives.
void TGazolajszlaossz::FormKeyPress(TObject*, TKey& Key) {
    if (GroupBox1->isVisible()) {
        // Entry panel open: Ctrl+M or Ctrl+S saves, and Ctrl+X cancels.
        ui::Shortcuts(Key, {{'M', Button5}, {'S', Button5}, {'X', Button4}});
    } else if (GroupBox2->isVisible()) {
        // Range panel open: Ctrl+X and Ctrl+M close it without touching the filter. The key is
        // cleared so nothing else acts on it.
        if (Key == ui::ctrlKey('X') || Key == ui::ctrlKey('M')) {
            GroupBox2Exit(nullptr);
            Key = ui::keyNone;
        } else {
            ui::Shortcuts(Key, {{'S', Button8}, {'O', Button9}});
        }
    } else {
        ui::Shortcuts(Key, {{'M', Button2},
                            {'S', Button7},
                            {'T', Button6},
                            {'U', Button3},
                            {'I', Button10},
                            {'X', Button1}});
    }
}

// Takes the list buttons in or out of the tab order. Only Button7 is also disabled, so the range
// panel cannot open over the entry panel. The other buttons stay clickable, and Button10 is never
// touched here.
void TGazolajszlaossz::ListButtonsActive(bool active) {
    for (ui::TButton* b : {Button1, Button2, Button3, Button6, Button7})
        b->SetTabStop(active);
    Button7->SetEnabled(active);
}

void TGazolajszlaossz::Button1Click(TObject*) {
    Close();
}

// New invoice: the editors are emptied, the date is set to now, and ModifyMode is false so
// Button5Click inserts. The grid is disabled so the current row cannot move while the user types.
void TGazolajszlaossz::Button3Click(TObject*) {
    ListButtonsActive(false);
    Edit1->Clear();
    Edit2->Clear();
    Edit3->Clear();
    ModifyMode = false;
    DBGrid1->SetEnabled(false);
    GroupBox1->SetCaption("Új feljegyzés");
    DateTimePicker1->SetDateTime(sys::now());
    GroupBox1->SetBounds(8, 224, GroupBox1->Width(), GroupBox1->Height());
    GroupBox1->Show();
    GroupBox1->BringToFront();
    DateTimePicker1->SetFocus();
}

// Loads the current row into the entry panel, and ModifyMode makes Button5Click edit that row
// instead of inserting. The top argument places the panel: 224 from the Modify button, 232 from a
// double click on the grid.
void TGazolajszlaossz::OpenForModify(int top) {
    ModifyMode = true;
    ListButtonsActive(false);
    DBGrid1->SetEnabled(false);
    GroupBox1->SetCaption("Feljegyzés módosítása");
    DateTimePicker1->SetDateTime(Table1.FieldByName("Dat").AsDateTime());
    Edit1->SetText(Table1.FieldByName("Liter").AsString());
    Edit2->SetText(Table1.FieldByName("Szlaszam").AsString());
    Edit3->SetText(Table1.FieldByName("Osszeg").AsString());
    GroupBox1->SetBounds(8, top, GroupBox1->Width(), GroupBox1->Height());
    GroupBox1->Show();
    GroupBox1->BringToFront();
    DateTimePicker1->SetFocus();
}

void TGazolajszlaossz::Button2Click(TObject*) {
    OpenForModify(224);
}

void TGazolajszlaossz::DBGrid1DblClick(TObject*) {
    OpenForModify(232);
}

// On an empty register a modification has no row to change: it is saved as a new one.
// Litres and amount are not zero; both are negative on an invoice that corrects another.
// A refused entry keeps its panel open and the list's buttons out of use.
void TGazolajszlaossz::Button5Click(TObject*) {
    // Both number fields are checked against their columns first, then every typed value in the
    // panel. Each refusal returns before the table is touched.
    if (!NumericInt->IsValidFor(Edit1->Text(), "Mennyiség", "Gazolajszla", "Liter") ||
        !NumericInt->IsValidFor(Edit3->Text(), "Összeg", "Gazolajszla", "Osszeg") ||
        !ui::TypedValuesValid(*GroupBox1))
        return;
    ListButtonsActive(true);
    const sys::DateTime day = DateTimePicker1->DateTime();
    // The row edited is the one the panel was opened on, because the grid stayed disabled until
    // this point.
    if (ModifyMode && !Table1.IsEmpty())
        Table1.Edit();
    else
        Table1.Insert();
    DBGrid1->SetEnabled(true);
    Table1.FieldByName("Dat").SetAsDateTime(day);
    Table1.FieldByName("Liter").SetAsString(Edit1->Text());
    Table1.FieldByName("Osszeg").SetAsString(Edit3->Text());
    Table1.FieldByName("Szlaszam").SetAsString(Edit2->Text());
    Table1.Post();
    Table1.FlushBuffers();
    GroupBox1->Hide();
    RecalcDieselTotals();
}

// Cancelling needs no table call, because the table was never put into edit or insert. Only the
// list buttons, the grid and the panel are restored.
void TGazolajszlaossz::Button4Click(TObject*) {
    ListButtonsActive(true);
    DBGrid1->SetEnabled(true);
    GroupBox1->Hide();
}

// The question reactivates the form, whose totals walk to the last row: the row the
// user selected is found again, to be deleted or to stay selected.
void TGazolajszlaossz::Button6Click(TObject*) {
    if (Table1.IsEmpty())
        return;
    const db::TBookmark selected = Table1.GetBookmark();
    const int answer =
        ui::MessageDlg("Biztosan törli a kijelölt elemet?", ui::mtConfirmation, ui::mbYesNo);
    Table1.GotoBookmark(selected);
    if (answer != ui::mrYes)
        return;
    // The bookmarked row is deleted, then the totals are recomputed without it.
    Table1.Delete();
    Table1.FlushBuffers();
    RecalcDieselTotals();
}

void TGazolajszlaossz::Button7Click(TObject*) {
    // The pickers show today unless they were changed after the last activation.
    GroupBox2->Show();
    GroupBox2->BringToFront();
    DateTimePicker2->SetFocus();
}

void TGazolajszlaossz::Button8Click(TObject*) {
    // The filter is set while the table is closed and applies when it reopens. The totals that
    // follow cover only the chosen range.
    Table1.Close();
    Table1.SetFilter(DieselDateFilter(DateTimePicker2->Date(), DateTimePicker3->Date()));
    Table1.SetFiltered(true);
    Table1.Open();
    GroupBox2->Hide();
    RecalcDieselTotals();
}

void TGazolajszlaossz::Button9Click(TObject*) {
    // Clears the filter on the open table, without the close and reopen that Button8Click uses.
    // The totals then cover the whole register again.
    Table1.SetFilter("");
    Table1.SetFiltered(false);
    GroupBox2->Hide();
    RecalcDieselTotals();
}

// Only hides the panel, so a filter set earlier stays in force.
void TGazolajszlaossz::GroupBox2Exit(TObject*) {
    GroupBox2->Hide();
}

void TGazolajszlaossz::Button10Click(TObject*) {
    // Prints the report project. This button stays in the tab order while the entry panel is open.
    RvProject1.ExecuteActiveReport();
}
