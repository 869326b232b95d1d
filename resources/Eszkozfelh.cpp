/*
 * Dialog with two pages, one for tractors (Erogepek) and one for implements (Munkagepek). Rögzítés
 * saves the page shown: SaveTractor or SaveImplement packs that page's boxes into a NewMachine for
 * SaveMachine. SaveMachine checks the entry, then inserts a row with the next machine code. After
 * a save the user either closes the dialog or clears the boxes for another machine. Both tables
 * are opened on the first activation.
 */
#include "Eszkozfelh.h"

#include "core/Isnuminth.h"
#include "machine_codes.h"
#include "platform/ui/form_helpers.h"

#include <string>
#include <utility>
#include <vector>

TEszkozfel* Eszkozfel = nullptr;

namespace {

// Writes the year of purchase when one was typed; an empty year stays empty.
void SetYear(db::TField& field, const std::string& text) {
    // Leaving the field untouched keeps whatever Insert gave the new row.
    if (!text.empty())
        field.SetAsString(text);
}

} // namespace

TEszkozfel::TEszkozfel(db::Session& session) : session_(session) {
    SetCaption("Erőgépek, munkagépek felvitele");
    SetClientSize(380, 230);
    SetPosition(ui::poScreenCenter);
    SetBorderStyle(ui::bsDialog);

    Table1.SetTableName("Erogepek.db");
    Table1.SetIndexName("Erogepkodind");
    Table2.SetTableName("Munkagepek.db");
    Table2.SetIndexName("Munkagepkodind");

    PageControl1 = ui::Make<ui::TPageControl>(this, {8, 8, 364, 170});
    TabSheet1 = new ui::TTabSheet(PageControl1, "Erőgép felvitele");
    Edit4 = ui::CaptionedEdit(TabSheet1, "Típus :", 12, 10, 114, 220);
    Edit3 = ui::CaptionedEdit(TabSheet1, "Háziszám :", 12, 40, 114, 220);
    ui::Make<ui::TLabel>(TabSheet1, {12, 73, 110, 16}, "Kategória :");
    ComboBox1 = ui::Make<ui::TComboBox>(TabSheet1, {126, 70, 120, 22});
    ComboBox1->Items().AddStrings({"Kis", "Közép", "Nagy"});
    // "Nagy" is the starting category and is restored after each saved machine.
    ComboBox1->SetText("Nagy");
    Edit7 = ui::CaptionedEdit(TabSheet1, "Beszerzés éve :", 12, 100, 114, 220, 6);
    TabSheet2 = new ui::TTabSheet(PageControl1, "Munkagép felvitele");
    Edit2 = ui::CaptionedEdit(TabSheet2, "Megnevezés :", 12, 10, 114, 220);
    Edit5 = ui::CaptionedEdit(TabSheet2, "Háziszám :", 12, 40, 114, 220);
    Edit6 = ui::CaptionedEdit(TabSheet2, "Típus :", 12, 70, 114, 220);
    Edit1 = ui::CaptionedEdit(TabSheet2, "Beszerzés éve :", 12, 100, 114, 220, 30);

    Button4 = ui::Make<ui::TButton>(this, {186, 190, 90, 27}, "Rögzítés");
    Button3 = ui::Make<ui::TButton>(this, {282, 190, 90, 27}, "Mégsem");
    ui::FitToFields(
        session, "Erogepek",
        {{Edit4, "Geptip"}, {Edit3, "Haziszam"}, {ComboBox1, "Kategoria"}, {Edit7, "Beszev"}});
    ui::FitToFields(session, "Munkagepek",
                    {{Edit2, "Gepnev"}, {Edit5, "Hazisz"}, {Edit6, "Tipus"}, {Edit1, "Beszev"}});
    SetTabOrder({PageControl1, Edit4, Edit3, ComboBox1, Edit7, Edit2, Edit5, Edit6, Edit1, Button4,
                 Button3});

    OnActivate = Handler(&TEszkozfel::FormActivate);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true);
    Button3->OnClick = Handler(&TEszkozfel::Button3Click);
    Button4->OnClick = Handler(&TEszkozfel::Button4Click);
}

void TEszkozfel::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Table2});
}

void TEszkozfel::Button3Click(TObject*) {
    Close();
}

namespace {

// One new machine as typed: its text fields (the first is required) and its year.
struct NewMachine {
    // Message shown when the first entry of texts is empty.
    const char* missingMessage; // when the first text is empty
    // Only the text under this field name is checked for an existing house number.
    const char* numberField;    // the house number's, among the texts
    // Field name and typed text, in write order; the first is the required one.
    std::vector<std::pair<const char*, std::string>> texts;
    std::string year;
};

// Checks the entry on its page, then writes it as an own machine with the next code.
bool SaveMachine(db::Session& session, db::TTable& table, const NewMachine& machine,
                 QWidget& page) {
    // front() needs at least one text; both callers pass three.
    if (machine.texts.front().second.empty()) {
        ui::Application->MessageBox(machine.missingMessage, "Hiányos adat!", ui::MB_OK);
        return false;
    }
    // The year must pass both the integer and the year test, then the page's typed values are
    // checked; each refusal returns false before any write.
    if (!NumericInt->IsValidInteger(machine.year, "Beszerzés éve") ||
        !NumericInt->IsValidYear(machine.year, "Beszerzés éve") || !ui::TypedValuesValid(page))
        return false;
    // A house number already in the table stops the save before a code is taken.
    for (const auto& [field, text] : machine.texts)
        if (field == std::string_view(machine.numberField) &&
            res::HouseNumberTaken(session, table.TableName(), field, text, {}))
            return false;
    // The code is computed before Insert opens the new row.
    const std::string code = res::NextMachineCode(table);
    table.Insert();
    table.FieldByName("Gepkod").SetAsString(code);
    for (const auto& [field, text] : machine.texts)
        table.FieldByName(field).SetAsString(text);
    SetYear(table.FieldByName("Beszev"), machine.year);
    // Every machine saved here gets Tul 0.
    table.FieldByName("Tul").SetAsInteger(0);
    table.Post();
    // Buffers are flushed right after Post, so the row is written before the next question is
    // asked.
    table.FlushBuffers();
    return true;
}

} // namespace

bool TEszkozfel::SaveTractor() {
    return SaveMachine(
        session_, Table1,
        {"Kérem a géptípus mezőt töltse ki!",
         "Haziszam",
         {{"Geptip", Edit4->Text()}, {"Haziszam", Edit3->Text()}, {"Kategoria", ComboBox1->Text()}},
         Edit7->Text()},
        *TabSheet1);
}

bool TEszkozfel::SaveImplement() {
    return SaveMachine(
        session_, Table2,
        {"Kérem a gépnév mezőt töltse ki!",
         "Hazisz",
         {{"Gepnev", Edit2->Text()}, {"Hazisz", Edit5->Text()}, {"Tipus", Edit6->Text()}},
         Edit1->Text()},
        *TabSheet2);
}

// Stores the machine of the page shown, then offers another one.
void TEszkozfel::Button4Click(TObject*) {
    // Any page other than the tractor page saves an implement.
    const bool saved = PageControl1->ActivePage() == TabSheet1 ? SaveTractor() : SaveImplement();
    if (!saved)
        return;
    // Any answer but Yes closes the dialog; the machine is already stored.
    if (ui::Application->MessageBox("További gép felvitele ?", "További gépek?", ui::MB_YESNO) !=
        ui::IDYES) {
        Close();
        return;
    }
    // The year boxes (Edit7, Edit1) are not cleared, so the last year typed carries over into the
    // next entry.
    for (ui::TEdit* edit : {Edit2, Edit3, Edit4, Edit5, Edit6})
        edit->Clear();
    ComboBox1->SetText("Nagy");
}
