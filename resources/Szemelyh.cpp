/*
 * Lists the people of Szemely.db that are not marked deleted and edits them in a box that opens
 * over the grid. New inserts a row and clears storedName_. Modify, or a double-click, puts the
 * current row in edit and remembers its name in storedName_. Save runs NameAccepted, which
 * compares the typed name with storedName_, and then posts the row with Deleted false. Cancel
 * drops the pending row. Delete only marks the row, and the table's filter then hides it.
 */
#include "Szemelyh.h"

#include "list_box.h"
#include "platform/sys/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_helpers.h"
#include "register/unique_names.h"

TSzemelyek* Szemelyek = nullptr;

using res::AddDBEdit;
using res::AddLabel;

TSzemelyek::TSzemelyek(db::Session& session) : session_(session) {
    SetCaption("Alkalmazottak");
    SetClientSize(640, 400);
    SetPosition(ui::poScreenCenter);

    // The AlkNevInd index gives the grid its order, and the Deleted filter hides every row that
    // Button1Click has marked.
    Table1.SetTableName("Szemely.db");
    Table1.SetIndexName("AlkNevInd");
    Table1.SetFilter("Deleted = false");
    Table1.SetFiltered(true);

    DBGrid1 = ui::ListGrid(this, {8, 8, 624, 340}, &DataSource1,
                           {{"Sznev", "Név", 160},
                            {"Hely", "Lakhely", 110},
                            {"Irany", "Irányítószám", 80},
                            {"Cim", "Cím", 160},
                            {"Tel", "Telefonszám", 90}});
    DBGrid1->OnDblClick = Handler(&TSzemelyek::DBGrid1DblClick);
    Button3 = ui::Make<ui::TButton>(this, {8, 360, 100, 27}, "Új");
    Button2 = ui::Make<ui::TButton>(this, {116, 360, 100, 27}, "Módosítás");
    Button1 = ui::Make<ui::TButton>(this, {224, 360, 100, 27}, "Törlés");
    Button4 = ui::Make<ui::TButton>(this, {532, 360, 100, 27}, "Bezárás");

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 40, 420, 230}, "Alkalmazottak");
    const char* labels[] = {"Név:", "Lakhely:", "Irányítószám:", "Utca, hsz.:", "Telefon:"};
    for (int i = 0; i < 5; ++i)
        AddLabel(GroupBox1, labels[i], 12, 28 + 30 * i, 110);
    DBEdit1 = AddDBEdit(GroupBox1, &DataSource1, "Sznev", 130, 28, 270);
    DBEdit2 = AddDBEdit(GroupBox1, &DataSource1, "Hely", 130, 58, 200);
    DBEdit3 = AddDBEdit(GroupBox1, &DataSource1, "Irany", 130, 88, 80);
    DBEdit4 = AddDBEdit(GroupBox1, &DataSource1, "Cim", 130, 118, 270);
    DBEdit5 = AddDBEdit(GroupBox1, &DataSource1, "Tel", 130, 148, 150);
    Button5 = ui::Make<ui::TButton>(GroupBox1, {130, 186, 100, 27}, "Rögzít");
    Button6 = ui::Make<ui::TButton>(GroupBox1, {238, 186, 100, 27}, "Mégsem");
    // The box stays hidden until New or Modify opens it through OpenBox.
    GroupBox1->Hide();
    ui::EditBoxOverList(GroupBox1);
    // Tab goes through the list controls first and then the box fields, in the order they sit on
    // screen.
    SetTabOrder({DBGrid1, Button3, Button2, Button1, Button4, DBEdit1, DBEdit2, DBEdit3, DBEdit4,
                 DBEdit5, Button5, Button6});

    OnShow = Handler(&TSzemelyek::FormShow);
    OnKeyPress = Handler(&TSzemelyek::FormKeyPress);
    // Key preview sends every key to FormKeyPress before the focused control sees it, so the
    // shortcuts work from any field.
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    Button1->OnClick = Handler(&TSzemelyek::Button1Click);
    Button2->OnClick = Handler(&TSzemelyek::Button2Click);
    Button3->OnClick = Handler(&TSzemelyek::Button3Click);
    Button4->OnClick = Handler(&TSzemelyek::Button4Click);
    Button5->OnClick = Handler(&TSzemelyek::Button5Click);
    Button6->OnClick = Handler(&TSzemelyek::Button6Click);
}

void TSzemelyek::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1});
}

// The list keys of the resource lists; in the box Ctrl+S or Ctrl+M saves, Ctrl+X cancels.
void TSzemelyek::FormKeyPress(TObject*, TKey& Key) {
    // M means save in the box but modify in the list, so the box's visibility picks which key map
    // applies.
    if (GroupBox1->Visible())
        ui::Shortcuts(Key, {{'S', Button5}, {'M', Button5}, {'X', Button6}});
    else
        ui::Shortcuts(Key, {{'U', Button3}, {'M', Button2}, {'T', Button1}, {'X', Button4}});
}

void TSzemelyek::DBGrid1DblClick(TObject* Sender) {
    // A double-click opens the same edit as the Modify button.
    Button2Click(Sender);
}

void TSzemelyek::OpenBox() {
    res::ShowBox(GroupBox1, 8, 40, "Alkalmazottak");
    DBEdit1->SetFocus();
}

// Removes the person from every list; the row stays for the operations that name it.
void TSzemelyek::Button1Click(TObject*) {
    // An empty filtered table has no row to mark.
    if (Table1.IsEmpty())
        return;
    Table1.Edit();
    Table1.FieldByName("Deleted").SetAsBoolean(true);
    Table1.Post();
    // Refresh reapplies the Deleted filter, so the marked person leaves the grid.
    Table1.Refresh();
}

void TSzemelyek::Button2Click(TObject*) {
    if (Table1.IsEmpty())
        return;
    // The name is read after Edit, so storedName_ holds the value the box opens on, which
    // NameAccepted later compares against.
    Table1.Edit();
    storedName_ = Table1.FieldByName("Sznev").AsString();
    OpenBox();
}

void TSzemelyek::Button3Click(TObject*) {
    Table1.Insert();
    // An empty storedName_ means a new person, whose name is never treated as kept.
    storedName_.clear();
    OpenBox();
}

// Two people may share a name, so a name another person has (one the save gives, not the
// one the person already had) is asked about; true when the save goes on.
bool TSzemelyek::NameAccepted() {
    // UpdateRecord moves the text typed in the data-aware edits into the field buffer, so Sznev
    // below is what the user typed.
    Table1.UpdateRecord();
    const std::string name = Table1.FieldByName("Sznev").AsString();
    // A name counts as kept only in Edit state. For example, "Kiss Anna " saved over "kiss anna"
    // is kept, because blanks and letter case are ignored, and no lookup is made.
    const bool kept = Table1.State() == db::DataSetState::Edit &&
                      sys::equalsNoCase(sys::trim(name), sys::trim(storedName_));
    // The checks run in order and stop at the first that passes: a kept name, a blank name, or a
    // name no other Szid has. Only after all three fail does the confirmation dialog decide.
    return kept || sys::trim(name).empty() ||
           !reg::NameTaken(session_, "Szemely", "Sznev", name, "Szid",
                           Table1.FieldByName("Szid").AsString()) ||
           ui::MessageDlg("Ilyen nevű alkalmazott már van: " + std::string(sys::trim(name)) +
                              ". Mégis rögzíti?",
                          ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

void TSzemelyek::Button4Click(TObject*) {
    Close();
}

void TSzemelyek::Button5Click(TObject*) {
    if (!NameAccepted())
        return;
    // Clearing Deleted keeps an inserted row inside the table's filter.
    Table1.FieldByName("Deleted").SetAsBoolean(false);
    Table1.Post();
    GroupBox1->Hide();
}

void TSzemelyek::Button6Click(TObject*) {
    // Cancel drops either the inserted row or the pending edit.
    Table1.Cancel();
    GroupBox1->Hide();
}
