/*
 * Lists, adds, changes and deletes the Parcteny rows of one field, the one named by FieldCode.
 * ShowFactors refilters Table2 on that code. The Chooser panel lets the user pick another field,
 * and Button6Click makes that choice the current FieldCode. One group box serves both new and
 * changed rows, and editing_ tells Button7Click whether to edit Table2's current row or insert a
 * new one.
 */
#include "Parcbeftenyh.h"

#include "core/Isnuminth.h"
#include "platform/db/filter.h"
#include "platform/ui/form_helpers.h"

TParcBefTeny* ParcBefTeny = nullptr;

TParcBefTeny::TParcBefTeny(db::Session& session) : session_(session), Chooser(this, session, 8, 8) {
    SetCaption("Termelést befolyásoló tényezők");
    SetClientSize(720, 420);
    SetPosition(ui::poScreenCenter);

    Table2.SetTableName("Parcteny.db");

    DBGrid1 = ui::ListGrid(this, {8, 60, 704, 310}, &DataSource2,
                           {{"Megnev", "Megnevezés", 260},
                            {"Beavat", "Beavatkozás", 260},
                            {"Beavido", "Beavatkozás ideje (év)", 140}});
    int x = 8;
    // Each call places a button 120 pixels right of the last one: x 8, 128, 248, 368, 488.
    auto button = [&](const std::string& caption) {
        auto* b = ui::Make<ui::TButton>(this, {x, 382, 110, 27}, caption);
        x += 120;
        return b;
    };
    Button1 = button("Új elem");
    Button2 = button("Módosítás");
    Button3 = button("Törlés");
    Button4 = button("Másik parcella");
    Button5 = button("Bezárás");

    GroupBox1 = new ui::TGroupBox(this, "Új elem");
    GroupBox1->setAutoFillBackground(true);
    GroupBox1->SetBounds(0, 0, 520, 160);
    GroupBox1->hide();
    ui::EditBoxOverList(GroupBox1);
    auto row = [&](const std::string& caption, int top) {
        ui::Make<ui::TLabel>(GroupBox1, {12, top + 4, 170, 16}, caption);
        return ui::Make<ui::TEdit>(GroupBox1, {190, top, 310, 22});
    };
    Edit1 = row("Megnevezés :", 24);
    Edit1->SetMaxLength(60);
    Edit2 = row("Beavatkozás :", 54);
    Edit2->SetMaxLength(60);
    Edit3 = row("Beavatkozás ideje (év) :", 84);
    ui::FitToFields(session, "Parcteny", {{Edit3, "Beavido"}});
    Button7 = ui::Make<ui::TButton>(GroupBox1, {290, 120, 100, 27}, "Rögzítés");
    Button8 = ui::Make<ui::TButton>(GroupBox1, {400, 120, 100, 27}, "Mégsem");

    OnShow = Handler(&TParcBefTeny::FormShow);
    OnClose = Handler(&TParcBefTeny::FormClose);
    OnKeyPress = Handler(&TParcBefTeny::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    // Double-clicking a row opens it for modification, the same as the Módosítás button.
    DBGrid1->OnDblClick = Handler(&TParcBefTeny::Button2Click);
    Button1->OnClick = Handler(&TParcBefTeny::Button1Click);
    Button2->OnClick = Handler(&TParcBefTeny::Button2Click);
    Button3->OnClick = Handler(&TParcBefTeny::Button3Click);
    Button4->OnClick = Handler(&TParcBefTeny::Button4Click);
    Button5->OnClick = Handler(&TParcBefTeny::Button5Click);
    Chooser.Choose->OnClick = Handler(&TParcBefTeny::Button6Click);
    Button7->OnClick = Handler(&TParcBefTeny::Button7Click);
    Button8->OnClick = Handler(&TParcBefTeny::Button8Click);
}

// The list shows only the factors of the form's field (the "TEMP" ones while a field is
// being created); from the menu it stays empty until a field is chosen.
void TParcBefTeny::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Chooser.Table});
    // Without a field code there is nothing to list, so the chooser panel opens straight away.
    if (FieldCode.empty()) {
        Chooser.Header->hide();
        Chooser.ShowPanel();
        return;
    }
    // "TEMP" has no field row to look up, so the header is hidden instead of searched.
    if (FieldCode == "TEMP")
        Chooser.Header->hide();
    else
        Chooser.Find(FieldCode);
    ShowFactors(FieldCode);
}

void TParcBefTeny::FormClose(TObject*, TCloseAction&) {
    // Closing Table2 here means the next show reopens it under a fresh filter.
    Table2.Close();
}

void TParcBefTeny::FormKeyPress(TObject*, TKey& Key) {
    if (GroupBox1->isVisible())
        ui::Shortcuts(Key, {{'R', Button7}, {'X', Button8}});
    else
        ui::Shortcuts(Key, {{'T', Button3}, {'X', Button5}});
}

void TParcBefTeny::ShowFactors(const std::string& code) {
    // The table is closed before the filter changes and then reopened. The code is quoted, so any
    // code text is matched literally.
    Table2.Close();
    Table2.SetFilter("Parckod = " + db::quoteFilterText(code));
    Table2.SetFiltered(true);
    Table2.Open();
}

void TParcBefTeny::ShowEditor(const std::string& caption) {
    GroupBox1->SetCaption(caption);
    GroupBox1->show();
    GroupBox1->raise();
}

void TParcBefTeny::Button1Click(TObject*) {
    editing_ = false;
    Edit1->Clear();
    Edit2->Clear();
    Edit3->Clear();
    ShowEditor("Új elem");
}

void TParcBefTeny::Button2Click(TObject*) {
    if (!Table2.Active() || Table2.IsEmpty())
        return;
    editing_ = true;
    Edit1->SetText(Table2.FieldByName("Megnev").AsString());
    Edit2->SetText(Table2.FieldByName("Beavat").AsString());
    Edit3->SetText(Table2.FieldByName("Beavido").AsString());
    ShowEditor("Módosítás");
}

void TParcBefTeny::Button3Click(TObject*) {
    if (!Table2.Active() || Table2.IsEmpty())
        return;
    // The current row is deleted at once, without confirmation.
    Table2.Delete();
    Table2.FlushBuffers();
}

void TParcBefTeny::Button4Click(TObject*) {
    Chooser.ShowPanel();
}

void TParcBefTeny::Button5Click(TObject*) {
    Close();
}

void TParcBefTeny::Button6Click(TObject*) {
    std::string code = Chooser.Current();
    // An empty choice leaves the current field and list unchanged.
    if (code.empty())
        return;
    FieldCode = code;
    Chooser.Find(FieldCode);
    ShowFactors(FieldCode);
    Chooser.HidePanel();
}

// A factor belongs to a field; the year must be a whole number.
void TParcBefTeny::Button7Click(TObject*) {
    if (FieldCode.empty()) {
        ui::MessageDlg("Kérem előbb válassza ki a parcellát (Másik parcella)!", ui::mtWarning,
                       ui::mbOK);
        return;
    }
    // Only the year is checked; the name and the action may be empty.
    if (!NumericInt->IsValidInteger(Edit3->Text(), "Beavatkozás ideje (év)") ||
        !NumericInt->IsValidYear(Edit3->Text(), "Beavatkozás ideje (év)"))
        return;
    // In edit mode, the row changed is Table2's current row, the one Button2Click loaded into the
    // edits.
    if (editing_)
        Table2.Edit();
    else
        Table2.Insert();
    // Parckod is rewritten even when editing, so the row always ends up under the current
    // FieldCode.
    Table2.FieldByName("Parckod").SetAsString(FieldCode);
    Table2.FieldByName("Megnev").SetAsString(Edit1->Text());
    Table2.FieldByName("Beavat").SetAsString(Edit2->Text());
    Table2.FieldByName("Beavido").SetAsString(Edit3->Text());
    Table2.Post();
    Table2.FlushBuffers();
    GroupBox1->hide();
}

void TParcBefTeny::Button8Click(TObject*) {
    GroupBox1->hide();
}
