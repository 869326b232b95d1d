/*
 * Adds a new seed species or sector to Magfajtak.db with a name and a Latin name. Saving checks
 * the typed values and refuses an empty name or one already in use. It then takes the next code
 * from NextSpeciesCode, posts and flushes the row, stores the code in CreatedSpeciesCode and
 * closes. Mégsem closes without writing anything.
 */
#include "Egyebfajh.h"

#include "codes.h"
#include "platform/ui/form_helpers.h"
#include "unique_names.h"

TEgyebFaj* EgyebFaj = nullptr;

namespace reg {

// The next code is worked out from the code columns of three tables: Magfajtak, the seed list and
// the land-use plan. It is not based on the species table alone.
std::string NextSpeciesCode(db::Session& session) {
    return NextSequentialCode(
        session, {{"Magfajtak", "Fajkod"}, {"Vetomagok", "Magfaj"}, {"Foldhasznterv", "Agazatid"}},
        1);
}

} // namespace reg

TEgyebFaj::TEgyebFaj(db::Session& session) : session_(session) {
    SetCaption("Növényfaj, ágazat bevitele");
    SetClientSize(380, 150);
    SetPosition(ui::poScreenCenter);
    SetBorderStyle(ui::bsDialog);
    SetHelpContext(17);

    Table1.SetTableName("Magfajtak.db");
    Table1.SetIndexName("MagFajKodInd");

    Label1 = ui::Make<ui::TLabel>(this, {16, 10, 340, 18}, "Egyéb vetőmagfaj, ágazat bevitele");
    Label1->SetBold(true);
    Label2 = ui::Make<ui::TLabel>(this, {16, 44, 120, 16}, "Faj megnevezése :");
    Edit1 = ui::Make<ui::TEdit>(this, {140, 40, 220, 22});
    Label3 = ui::Make<ui::TLabel>(this, {16, 74, 120, 16}, "Latin neve :");
    Edit2 = ui::Make<ui::TEdit>(this, {140, 70, 220, 22});
    ui::FitToFields(session, "Magfajtak", {{Edit1, "Faj"}, {Edit2, "Latin"}});
    Button2 = ui::Make<ui::TButton>(this, {140, 110, 100, 27}, "Rögzítés");
    Button1 = ui::Make<ui::TButton>(this, {260, 110, 100, 27}, "Mégsem");
    SetTabOrder({Edit1, Edit2, Button2, Button1});

    OnActivate = Handler(&TEgyebFaj::FormActivate);
    OnKeyPress = Handler(&TEgyebFaj::FormKeyPress);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TEgyebFaj::Button1Click);
    Button2->OnClick = Handler(&TEgyebFaj::Button2Click);
}

void TEgyebFaj::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1});
}

void TEgyebFaj::FormKeyPress(TObject*, TKey& Key) {
    ui::Shortcuts(Key, {{'R', Button2}, {'X', Button1}});
}

void TEgyebFaj::Button1Click(TObject*) {
    Close();
}

// The species gets the next free code; an empty name is refused with the dialog open.
void TEgyebFaj::Button2Click(TObject*) {
    if (!ui::TypedValuesValid(*this))
        return;
    if (Edit1->Text().empty()) {
        ui::Application->MessageBox("Kérem a faj megnevezését !", "Hiányzó Adatok!", ui::MB_OK);
        return;
    }
    // The lists and the fields name a species by its name: one row for each.
    if (reg::NameTaken(session_, "Magfajtak", "Faj", Edit1->Text())) {
        ui::MessageDlg("Ilyen nevű növényfaj, ágazat már van a listában!", ui::mtWarning, ui::mbOK);
        return;
    }
    std::string code = reg::NextSpeciesCode(session_);
    // The table is normally opened on activation; it is opened here too so that the insert works
    // either way.
    if (!Table1.Active())
        Table1.Open();
    Table1.Insert();
    Table1.FieldByName("Fajkod").SetAsString(code);
    Table1.FieldByName("Faj").SetAsString(Edit1->Text());
    Table1.FieldByName("Latin").SetAsString(Edit2->Text());
    Table1.Post();
    // Flushing writes the new row out before the dialog closes.
    Table1.FlushBuffers();
    // CreatedSpeciesCode is set only after a successful save, so a caller can read the new code
    // once the dialog has closed. Cancelling leaves it as it was.
    CreatedSpeciesCode = code;
    Close();
}
