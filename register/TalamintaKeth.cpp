/*
 * Keeps the soil sampling places of KET areas on one form, with three same-sized group boxes
 * acting as pages. GroupBox1 lists the areas from Query1, GroupBox2 lists the places of the chosen
 * area through the filtered Query2, and GroupBox3 edits one row of Table1. Table1 is linked to
 * Query2 by Id, so it stands on the place under the cursor, except while a new row is being
 * inserted; then the link is dropped and restored after saving or cancelling. Saving writes the
 * dates and depth flags held by unbound controls, tags the row with the chosen area's Id and
 * reopens Query2. A batch of like new places can instead be written in one transaction.
 */
#include "TalamintaKeth.h"

#include "core/Isnuminth.h"
#include "platform/sys/datetime.h"
#include "platform/ui/form_helpers.h"
#include "register/soil_tests.h"

// Global form pointer, left null here.
TTalamintaKet* TalamintaKet = nullptr;

namespace {

// The depth flags of a place, one per depth button.
const std::array<const char*, 5> kDepthFlags{"025", "020", "2040", "030", "3060"};

// Puts a caption label and a data-bound edit on one row and returns the edit. The label sits 3
// pixels lower so its 16-pixel text lines up with the 22-pixel edit.
ui::TDBEdit* BoundEdit(QWidget* parent, int top, const std::string& caption,
                       db::TDataSource* source, const char* field) {
    ui::Make<ui::TLabel>(parent, {12, top + 3, 230, 16}, caption);
    auto* edit = ui::Make<ui::TDBEdit>(parent, {246, top, 160, 22});
    edit->SetDataSource(source);
    edit->SetDataField(field);
    return edit;
}

} // namespace

// Builds all three pages at the same bounds so that showing one and bringing it to front switches
// the page, then wires every handler.
TTalamintaKet::TTalamintaKet(db::Session& session) : session_(session) {
    SetCaption("Talajmintavételi helyek és laboratóriumi jegyzőkönyvek nyilvántartása");
    SetClientSize(780, 520);
    SetPosition(ui::poScreenCenter);

    // Only areas not marked deleted are listed, joined to their target program and ordered by
    // their serial number.
    Query1.SQL().Add("SELECT *");
    Query1.SQL().Add("FROM kotegyter");
    Query1.SQL().Add("INNER JOIN celprogramok");
    Query1.SQL().Add("   ON (kotegyter.Akgkod = celprogramok.Id)");
    Query1.SQL().Add("WHERE kotegyter.Deleted = false");
    Query1.SQL().Add("ORDER BY  Kotegyter.Sorsz");
    reg::SetSamplingPlaceQuery(Query2);
    // Table1 is indexed on Id, the field its master link matches on Query2.
    Table1.SetTableName("TalajmintaKet.db");
    Table1.SetIndexFieldNames("Id");
    // Table1 starts out following the place under Query2's cursor.
    LinkTable(true);

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 400, 20}, "Talajmintavételi helyek nyilvántartása ");
    Label1->SetBold(true);

    GroupBox1 = ui::Make<ui::TGroupBox>(this, {8, 40, 764, 472}, "KET kiválsztása");
    DBGrid1 = ui::ListGrid(GroupBox1, {12, 24, 740, 400}, &DataSource1,
                           {{"Sorsz", "Sorsz.", 50},
                            {"Hazimen", "Hazimegnevezés", 200},
                            {"Ter", "Terület", 70},
                            {"Kod", "AKG", 60},
                            {"Megnev", "Célprogram", 320}});
    Button1 = ui::Make<ui::TButton>(GroupBox1, {662, 434, 90, 27}, "kiválaszt");

    // GroupBox2 gets its caption from Button1Click once an area is chosen.
    GroupBox2 = ui::Make<ui::TGroupBox>(this, {8, 40, 764, 472}, "");
    DBGrid2 = ui::ListGrid(GroupBox2, {12, 24, 740, 400}, &DataSource2,
                           {{"Sorsz", "KET sorsz.", 60},
                            {"Jele", "Terület jele", 90},
                            {"Ter_1", "Nagysága", 70},
                            {"Elsominatido", "1. mintavétel", 85},
                            {"Elsojegyzsz", "1. jegyz. s.sz.", 90},
                            {"Utolmintaido", "Utolsó mintavétel", 100},
                            {"Utoljegyzsz", "Utolsó jegyz. s.sz.", 110},
                            {"Megjegyzés", "Megjegyzés", 130}});
    auto button = [this](const char* caption, int left) {
        return ui::Make<ui::TButton>(GroupBox2, {left, 434, 90, 27}, caption);
    };
    Button2 = button("másik KET", 12);
    Button3 = button("új minta", 272);
    Button4 = button("módosítás", 368);
    Button5 = button("törlés", 464);
    Button6 = button("bezárás", 662);
    // Only the area list is visible at first; the other two pages are hidden until a handler shows
    // them.
    GroupBox2->SetVisible(false);

    GroupBox3 = ui::Make<ui::TGroupBox>(this, {8, 40, 764, 472},
                                        "Talajminta nyílvántartás KET-ekhez rendelve");
    Label2 = ui::Make<ui::TLabel>(GroupBox3, {12, 24, 230, 16}, "KET sorszáma :");
    Label3 = ui::Make<ui::TLabel>(GroupBox3, {250, 24, 230, 16}, "KET nagysága :");
    Label4 = ui::Make<ui::TLabel>(GroupBox3, {500, 24, 250, 16}, "AKG célprogram kód :");
    DBEdit1 = BoundEdit(GroupBox3, 50, "Mintavételi terület jelzése :", &DataSource3, "Jele");
    DBEdit2 = BoundEdit(GroupBox3, 78, "Mintavételi terület nagysága :", &DataSource3, "Ter");
    GroupBox4 = ui::Make<ui::TGroupBox>(GroupBox3, {12, 108, 400, 80}, "Mintavétel mélysége :");
    const char* depths[] = {"0 - 25 cm", "0 - 20 cm", "20 - 40 cm", "0 - 30 cm ", "30 - 60 cm"};
    ui::TRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4,
                                   &RadioButton5};
    // Lays the five depth buttons out three to a row; for example, i = 4 gives column 4 % 3 = 1
    // (left 132) and row 4 / 3 = 1 (top 48).
    for (int i = 0; i < 5; ++i) {
        *radios[i] = new ui::TRadioButton(GroupBox4, depths[i]);
        (*radios[i])->SetBounds(12 + (i % 3) * 120, 22 + (i / 3) * 26, 110, 20);
    }
    // A new place defaults to the first depth until Button4Click loads the flags of a stored one.
    RadioButton1->SetChecked(true);
    ui::Make<ui::TLabel>(GroupBox3, {12, 201, 230, 16}, "Első mintavétel időpontja :");
    DateTimePicker1 = ui::Make<ui::TDateTimePicker>(GroupBox3, {246, 198, 130, 22});
    DBEdit3 = BoundEdit(GroupBox3, 226, "Első vizsgálati jegyzőkönyv száma :", &DataSource3,
                        "Elsojegyzsz");
    ui::Make<ui::TLabel>(GroupBox3, {12, 257, 230, 16}, "Utolsó mintavétel időpontja :");
    DateTimePicker2 = ui::Make<ui::TDateTimePicker>(GroupBox3, {246, 254, 150, 22});
    // The checkbox lets the last sampling date stay empty: an unchecked picker means no
    // Utolmintaido is written.
    DateTimePicker2->SetShowCheckbox(true);
    DBEdit4 = BoundEdit(GroupBox3, 282, "Utolsó vizsgálati jegyzőkönyv száma :", &DataSource3,
                        "Utoljegyzsz");
    GroupBox5 = ui::Make<ui::TGroupBox>(GroupBox3, {430, 50, 320, 150}, "Többszörözés");
    auto* note = new ui::TLabel(
        GroupBox5, "Azonos KET-hez tartozó mintahelyek csoportos létrehozása lehetséges. A "
                   "mezőbe írja be a mintahelyek számát! Létrehozás után egyessével lehet "
                   "módosítani a mintajeleket.");
    note->SetWordWrap(true);
    note->SetBounds(12, 20, 296, 80);
    Edit1 = ui::Make<ui::TEdit>(GroupBox5, {12, 110, 60, 22});
    // Limits the batch count box to positive whole numbers.
    db::Domain count; // how many sampling places
    count.sign = db::Domain::Sign::Positive;
    count.whole = true;
    Edit1->SetDomain(count);
    ui::Make<ui::TLabel>(GroupBox5, {78, 113, 20, 16}, "db");
    Button7 = ui::Make<ui::TButton>(GroupBox5, {200, 108, 108, 27}, "létrehozás");
    Button8 = ui::Make<ui::TButton>(GroupBox3, {562, 434, 90, 27}, "rögzítés");
    Button9 = ui::Make<ui::TButton>(GroupBox3, {662, 434, 90, 27}, "mégsem");
    GroupBox3->SetVisible(false);

    OnShow = Handler(&TTalamintaKet::FormShow);
    ui::CloseOnEscape(this); // its first page has no button that closes it
    SetKeyPreview(true);
    SetEnterMovesLikeTab(
        true, {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9});
    DBGrid1->OnDblClick = Handler(&TTalamintaKet::Button1Click);
    DBGrid2->OnDblClick = Handler(&TTalamintaKet::Button4Click);
    Button1->OnClick = Handler(&TTalamintaKet::Button1Click);
    Button2->OnClick = Handler(&TTalamintaKet::Button2Click);
    Button3->OnClick = Handler(&TTalamintaKet::Button3Click);
    Button4->OnClick = Handler(&TTalamintaKet::Button4Click);
    Button5->OnClick = Handler(&TTalamintaKet::Button5Click);
    Button6->OnClick = Handler(&TTalamintaKet::Button6Click);
    Button7->OnClick = Handler(&TTalamintaKet::Button7Click);
    Button8->OnClick = Handler(&TTalamintaKet::Button8Click);
    Button9->OnClick = Handler(&TTalamintaKet::Button9Click);
}

// Each showing starts on the area list, whichever page was left visible before.
void TTalamintaKet::FormShow(TObject*) {
    ui::OpenOnFirstActivate(this, {&Query1, &Query2, &Table1});
    GroupBox1->Show();
    GroupBox1->BringToFront();
}

// Linked, Table1 follows Query2's current place by Id; unlinked, it is free to hold a new row that
// matches no place yet.
void TTalamintaKet::LinkTable(bool linked) {
    Table1.SetMasterSource(linked ? &DataSource2 : nullptr);
    Table1.SetMasterFields(linked ? "Id" : "");
}

// Closing and reopening makes Query2 read the table again after Table1 has posted or flushed a
// change.
void TTalamintaKet::ReopenPlaces() {
    Query2.Close();
    Query2.Open();
}

// The Id of Query1's current row, the area picked on the first page; it becomes the Ketid of every
// place saved.
int TTalamintaKet::ChosenKet() {
    return Query1.FieldByName("Id").AsInteger();
}

// Filters the places to the current area and writes its serial number, size and program code into
// the captions of pages two and three. For example, an area with Id 7 gives the filter "Id_1 = 7".
void TTalamintaKet::Button1Click(TObject*) {
    if (Query1.IsEmpty())
        return;
    Query2.SetFilter("Id_1 = " + std::to_string(ChosenKet()));
    Query2.SetFiltered(true);
    GroupBox2->SetCaption("A " + Query1.FieldByName("Sorsz").AsString() +
                          ". sorszámú KET-hez tartozó talajmintavételi helyek rögzítése, "
                          "módosítása.");
    Label2->SetCaption("KET sorszáma : " + Query1.FieldByName("Sorsz").AsString());
    Label3->SetCaption("KET nagysága : " + Query1.FieldByName("Ter").AsString() + " ha");
    Label4->SetCaption("AKG célprogram kód : " + Query1.FieldByName("Kod").AsString());
    GroupBox1->Hide();
    GroupBox2->Show();
    GroupBox2->BringToFront();
}

// Returns to the area list; Query2 keeps its filter until another area is chosen.
void TTalamintaKet::Button2Click(TObject*) {
    GroupBox2->Hide();
    GroupBox1->Show();
    GroupBox1->BringToFront();
}

// Unlinks Table1 before Insert so the new row is not tied to the place under the cursor. Both
// pickers are reset to now, with no last date, and batch creation is enabled, since only a new row
// may be multiplied.
void TTalamintaKet::Button3Click(TObject*) {
    LinkTable(false);
    Table1.Insert();
    DateTimePicker1->SetDateTime(sys::now());
    DateTimePicker2->SetDateTime(sys::now());
    DateTimePicker2->SetChecked(false);
    Edit1->Clear();
    GroupBox5->SetEnabled(true);
    GroupBox3->Show();
    GroupBox3->BringToFront();
}

// Puts the place under the cursor into edit mode and loads the unbound controls from it: the first
// date, the last date only when one is stored, and each depth button from its flag.
void TTalamintaKet::Button4Click(TObject*) {
    if (Query2.IsEmpty() || Table1.IsEmpty())
        return;
    Table1.Edit();
    DateTimePicker1->SetDate(Table1.FieldByName("Elsominatido").AsDateTime());
    if (!Table1.FieldByName("Utolmintaido").IsNull()) {
        DateTimePicker2->SetDate(Table1.FieldByName("Utolmintaido").AsDateTime());
        DateTimePicker2->SetChecked(true);
    } else {
        DateTimePicker2->SetDateTime(sys::now());
        DateTimePicker2->SetChecked(false);
    }
    // A place of no depth shows none, not the depth of the place shown before.
    for (std::size_t i = 0; i < kDepthFlags.size(); ++i)
        DepthButtons()[i]->SetChecked(Table1.FieldByName(kDepthFlags[i]).AsBoolean());
    GroupBox5->SetEnabled(false); // a batch is made of new places only
    GroupBox3->Show();
    GroupBox3->BringToFront();
}

// Rebuilt on each call from the five button members, in the same order as the flag field names.
std::array<ui::TRadioButton*, 5> TTalamintaKet::DepthButtons() const {
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
}

// Writes each depth flag field with the checked state of its matching button.
void TTalamintaKet::SetDepthFlags(db::TDataSet& place) {
    for (std::size_t i = 0; i < kDepthFlags.size(); ++i)
        ui::WriteCheck(place.FieldByName(kDepthFlags[i]), DepthButtons()[i]->Checked());
}

// Copies the picker dates and depth flags into the row, since these controls are not data-bound.
// It clears Deleted and sets Ketid to the chosen area, posts, restores the link and reopens the
// places so the grid shows the saved row.
void TTalamintaKet::Button8Click(TObject*) {
    Table1.FieldByName("Elsominatido").SetAsDateTime(DateTimePicker1->Date());
    if (DateTimePicker2->Checked())
        Table1.FieldByName("Utolmintaido").SetAsDateTime(DateTimePicker2->Date());
    SetDepthFlags(Table1);
    Table1.FieldByName("Deleted").SetAsBoolean(false);
    Table1.FieldByName("Ketid").SetAsInteger(ChosenKet());
    Table1.Post();
    Table1.FlushBuffers();
    LinkTable(true);
    ReopenPlaces();
    GroupBox3->Hide();
}

// Drops the unposted insert or edit and restores the link the insert had removed.
void TTalamintaKet::Button9Click(TObject*) {
    Table1.Cancel();
    LinkTable(true);
    GroupBox3->Hide();
}

// A batch of like places: the new row the box showed is dropped and `count` rows are
// written with its texts, dates and depth, in one transaction.
void TTalamintaKet::Button7Click(TObject*) {
    // An empty or non-positive count returns here, leaving the new row and the page open.
    const std::string countText = Edit1->Text();
    if (countText.empty() ||
        !NumericInt->IsValidInteger(countText, "darabszám", TNumericInt::Bound::Positive))
        return;
    const int count = std::stoi(countText);
    // Every value is read before Cancel, because Cancel discards the row the bound edits display.
    const std::string mark = DBEdit1->Text();
    const std::string size = DBEdit2->Text();
    const std::string firstReport = DBEdit3->Text();
    const std::string lastReport = DBEdit4->Text();
    const sys::DateTime first = DateTimePicker1->Date();
    const bool sampledLast = DateTimePicker2->Checked();
    // The 0 is never written, because the last date is written only when sampledLast is true.
    const sys::DateTime last = sampledLast ? DateTimePicker2->Date() : 0;
    Table1.Cancel();
    {
        db::SessionTransaction transaction(session_);
        // For example, a count of 3 posts three rows with the same mark, size, report numbers,
        // dates and depth, all under the chosen area.
        for (int i = 0; i < count; ++i) {
            Table1.Insert();
            Table1.FieldByName("Elsominatido").SetAsDateTime(first);
            if (sampledLast)
                Table1.FieldByName("Utolmintaido").SetAsDateTime(last);
            Table1.FieldByName("Jele").SetAsString(mark);
            Table1.FieldByName("Ter").SetAsString(size);
            Table1.FieldByName("Elsojegyzsz").SetAsString(firstReport);
            Table1.FieldByName("Utoljegyzsz").SetAsString(lastReport);
            SetDepthFlags(Table1);
            Table1.FieldByName("Deleted").SetAsBoolean(false);
            Table1.FieldByName("Ketid").SetAsInteger(ChosenKet());
            Table1.Post();
        }
        transaction.Commit();
    }
    // The link is restored only after the batch, so every Insert in the loop runs on the unlinked
    // table.
    Table1.FlushBuffers();
    LinkTable(true);
    ReopenPlaces();
    GroupBox3->Hide();
}

// Deletion is a flag: the row is kept, with Deleted set to true, and then Query2 is reopened.
void TTalamintaKet::Button5Click(TObject*) {
    if (Query2.IsEmpty() || Table1.IsEmpty())
        return;
    Table1.Edit();
    Table1.FieldByName("Deleted").SetAsBoolean(true);
    Table1.Post();
    Table1.FlushBuffers();
    ReopenPlaces();
}

void TTalamintaKet::Button6Click(TObject*) {
    Close();
}
