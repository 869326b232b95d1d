/*
 * Dialog for entering a new pesticide into Novenyvedok. Its type, toxicity and fire-hazard lists
 * are filled once from the values already stored, read by SELECT DISTINCT queries; the category
 * and waiting-days lists are fixed. Rögzít checks the name and type, then hands every control's
 * text to res::StoreNewMaterial and keeps the returned code in CreatedCode.
 */
#include "Egyebnovvedh.h"

#include "material_dialogs.h"
#include "platform/ui/form_helpers.h"

TEgyebNovVed* EgyebNovVed = nullptr;

namespace {

// DISTINCT and ORDER BY give each recorded value once and sorted, so the list needs no further
// sorting or deduplication.
void Distinct(db::TQuery& query, const std::string& field) {
    query.SQL().Add("SELECT DISTINCT " + field);
    query.SQL().Add("FROM Novenyvedok");
    query.SQL().Add("ORDER BY " + field);
}

// An editable list: the classes already recorded are offered, any other may be typed.
ui::TComboBox* ValueList(QWidget* parent, int top) {
    return ui::Make<ui::TComboBox>(parent, {170, top, 250, 22});
}

void FillFrom(db::TQuery& query, const std::string& field, ui::TComboBox* box) {
    // Empty values are skipped so that the list gets no blank entry.
    for (query.First(); !query.Eof(); query.Next())
        if (std::string value = query.FieldByName(field).AsString(); !value.empty())
            box->Items().Add(value);
}

} // namespace

TEgyebNovVed::TEgyebNovVed(db::Session& session) : session_(session) {
    SetCaption("EgyebNovVed");
    SetClientSize(440, 370);
    SetPosition(ui::poScreenCenter);
    SetBorderStyle(ui::bsDialog);
    Table1.SetTableName("Novenyvedok.DB");
    Distinct(Query1, "Szertip");
    // Query3 reads the fire-hazard classes and Query4 the toxicity marks; FormActivate pairs each
    // of them with its matching box.
    Distinct(Query3, "Tuz");
    Distinct(Query4, "Meregjelzes");

    Label1 = ui::Make<ui::TLabel>(this, {12, 10, 400, 20}, "Egyéb növényvédőszer bevitele");
    Label1->SetBold(true);
    ui::AddLabel(this, "Megnevezés :", 12, 40);
    Edit1 = ui::Make<ui::TEdit>(this, {170, 40, 250, 22});
    ui::AddLabel(this, "Szertíus :", 12, 70);
    ComboBox4 = ui::Make<ui::TComboBox>(this, {170, 70, 250, 22});
    auto* extra = ui::Make<ui::TLabel>(this, {12, 104, 300, 16}, "Kiegészítő adatok :");
    extra->SetBold(true);
    ui::AddLabel(this, "Méregjelzés :", 12, 128);
    DBLookupComboBox1 = ValueList(this, 128);
    ui::AddLabel(this, "Hatóanyag :", 12, 158);
    Edit4 = ui::Make<ui::TEdit>(this, {170, 158, 250, 22});
    ui::AddLabel(this, "Tűzveszélyesség :", 12, 188);
    DBLookupComboBox4 = ValueList(this, 188);
    ui::AddLabel(this, "Forgalamzási kategória :", 12, 218);
    ComboBox5 = ui::Make<ui::TComboBox>(this, {170, 218, 70, 22}, ui::csDropDownList);
    // The item text itself is stored in Forgk, so these strings are exactly what the table
    // receives.
    ComboBox5->Items().AddStrings({"I.", "II.", "III."});
    ComboBox5->SetItemIndex(0);
    ui::AddLabel(this, "Várakozási idő :", 12, 248);
    ComboBox2 = ui::Make<ui::TComboBox>(this, {170, 248, 70, 22}, ui::csDropDownList);
    // Item 0, "nk", is the default, and days 1 to 40 follow, giving 41 items; the chosen text is
    // stored in Vido as it stands.
    ComboBox2->Items().Add("nk");
    for (int days = 1; days <= 40; ++days)
        ComboBox2->Items().Add(std::to_string(days));
    ComboBox2->SetItemIndex(0);
    ui::Make<ui::TLabel>(this, {246, 251, 40, 16}, "nap");
    ui::AddLabel(this, "Mértékegység :", 12, 278);
    ComboBox3 = res::UnitCombo(this, res::KindInfo(res::MaterialKind::Pesticide).entryUnits);
    ComboBox3->SetBounds(170, 278, 70, 22);
    Button2 = ui::Make<ui::TButton>(this, {230, 330, 90, 27}, "Rögzít");
    Button1 = ui::Make<ui::TButton>(this, {330, 330, 90, 27}, "Mégsem");
    ui::FitToFields(session, "Novenyvedok",
                    {{Edit1, "Nev"},
                     {ComboBox4, "Szertip"},
                     {DBLookupComboBox1, "Meregjelzes"},
                     {Edit4, "Hata"},
                     {DBLookupComboBox4, "Tuz"},
                     {ComboBox3, "Mert"}});
    SetTabOrder({Edit1, ComboBox4, DBLookupComboBox1, Edit4, DBLookupComboBox4, ComboBox5,
                 ComboBox2, ComboBox3, Button2, Button1});

    OnActivate = Handler(&TEgyebNovVed::FormActivate);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TEgyebNovVed::Button1Click);
    Button2->OnClick = Handler(&TEgyebNovVed::Button2Click);
}

// The type, toxicity and fire-hazard lists get the recorded values once, on the first
// activation.
void TEgyebNovVed::FormActivate(TObject*) {
    // Read before OpenOnFirstActivate, which opens Query1. Checked afterwards, it would always
    // find the query open, and the lists would never be filled.
    const bool first = !Query1.Active();
    ui::OpenOnFirstActivate(this, {&Query1, &Query3, &Query4, &Table1});
    if (!first)
        return;
    FillFrom(Query1, "Szertip", ComboBox4);
    FillFrom(Query4, "Meregjelzes", DBLookupComboBox1);
    FillFrom(Query3, "Tuz", DBLookupComboBox4);
}

void TEgyebNovVed::Button1Click(TObject*) {
    Close();
}

void TEgyebNovVed::Button2Click(TObject*) {
    // The entry is refused only when both the name and the type are empty; either one alone lets
    // it through.
    if (res::RefuseMissing(Edit1->Text().empty() && ComboBox4->Text().empty(),
                           "Az anyag nevét, típusát, méregjelzését kérem megadni !"))
        return;
    // Every control's text is passed, empty or not; the waiting days go in either as "nk" or as a
    // number of days.
    CreatedCode = res::StoreNewMaterial(session_, *this, Table1, res::MaterialKind::Pesticide,
                                        {{"Nev", Edit1->Text()},
                                         {"Szertip", ComboBox4->Text()},
                                         {"Meregjelzes", DBLookupComboBox1->Text()},
                                         {"Mert", ComboBox3->Text()},
                                         {"Hata", Edit4->Text()},
                                         {"Forgk", ComboBox5->Text()},
                                         {"Tuz", DBLookupComboBox4->Text()},
                                         {"Vido", ComboBox2->Text()}});
}
