/*
 * Dialog that records a new fertiliser: its name, N, P and K percentages, whether it is solid or
 * liquid, and its unit. The table is set up here but only opened on the first activation. "Rögzít"
 * checks the entry and passes the fields to res::StoreNewMaterial as a fertiliser, keeping the
 * returned code in CreatedCode. "Mégsem" only closes.
 */
#include "Egyebternovh.h"

#include "core/Isnuminth.h"
#include "material_dialogs.h"
#include "platform/ui/form_helpers.h"

TEgyebTerNov* EgyebTerNov = nullptr;

namespace {

// A nutrient's percent box: its letter, the box and the percent sign.
ui::TEdit* Percent(QWidget* parent, const char* caption, int left) {
    ui::TEdit* edit = ui::CaptionedEdit(parent, caption, left, 84, 24, 44);
    // The sign sits 70 pixels right of the caption's left edge, inside the 92-pixel step between
    // the three boxes (160, 252, 344).
    ui::AddLabel(parent, "%", left + 70, 84, 14);
    return edit;
}

} // namespace

TEgyebTerNov::TEgyebTerNov(db::Session& session) : session_(session) {
    SetCaption("EgyebTerNov");
    SetClientSize(440, 230);
    SetPosition(ui::poScreenCenter);
    SetBorderStyle(ui::bsDialog);
    Table1.SetTableName("Tapanyagok.DB");

    Label1 = ui::Make<ui::TLabel>(this, {12, 10, 400, 20}, "Egyéb termésnövelő anyag bevitele");
    Label1->SetBold(true);
    ui::Make<ui::TLabel>(this, {12, 47, 140, 16}, "Megnevezése :");
    Edit1 = ui::Make<ui::TEdit>(this, {160, 44, 260, 22});
    ui::Make<ui::TLabel>(this, {12, 87, 140, 16}, "Hatóanyag összetétel :");
    Edit2 = Percent(this, "N :", 160);
    Edit3 = Percent(this, "P :", 252);
    Edit4 = Percent(this, "K :", 344);
    RadioButton1 = ui::Make<ui::TRadioButton>(this, {160, 120, 150, 20}, "Szilárd, granulált");
    // Solid is the default, so Halmaza is stored as "S" unless "Folyékony" is picked.
    RadioButton1->SetChecked(true);
    RadioButton2 = ui::Make<ui::TRadioButton>(this, {320, 120, 100, 20}, "Folyékony");
    ui::Make<ui::TLabel>(this, {12, 155, 140, 16}, "Mértékegység :");
    // The unit list offers the entry units of the fertiliser kind.
    ComboBox3 = res::UnitCombo(this, res::KindInfo(res::MaterialKind::Fertiliser).entryUnits);
    ComboBox3->SetBounds(160, 152, 70, 22);
    Button2 = ui::Make<ui::TButton>(this, {230, 192, 90, 27}, "Rögzít");
    Button1 = ui::Make<ui::TButton>(this, {330, 192, 90, 27}, "Mégsem");
    // Pairs each box with the Tapanyagok column its text is later written to, with P going to Kal
    // and K to Fos.
    ui::FitToFields(
        session, "Tapanyagok",
        {{Edit1, "Nev"}, {Edit2, "Nit"}, {Edit3, "Kal"}, {Edit4, "Fos"}, {ComboBox3, "Mert"}});
    SetTabOrder(
        {Edit1, Edit2, Edit3, Edit4, RadioButton1, RadioButton2, ComboBox3, Button2, Button1});

    OnActivate = Handler(&TEgyebTerNov::FormActivate);
    SetKeyPreview(true);
    // Enter steps to the next control like Tab, except on the two buttons listed.
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TEgyebTerNov::Button1Click);
    Button2->OnClick = Handler(&TEgyebTerNov::Button2Click);
}

void TEgyebTerNov::FormActivate(TObject*) {
    // Opening waits for activation, so constructing the dialog touches no table.
    ui::OpenOnFirstActivate(this, {&Table1});
}

void TEgyebTerNov::Button1Click(TObject*) {
    Close();
}

// Each content is a percentage; the P box goes into Kal and the K box into Fos.
void TEgyebTerNov::Button2Click(TObject*) {
    // The three percentages are checked first, then the other typed values, then the name. Any
    // refusal returns with the dialog still open and nothing stored.
    if (!NumericInt->IsValidFor(Edit2->Text(), "Nirtogéntartalom", "Tapanyagok", "Nit") ||
        !NumericInt->IsValidFor(Edit3->Text(), "Foszfortartalom", "Tapanyagok", "Kal") ||
        !NumericInt->IsValidFor(Edit4->Text(), "Káliumtartalom", "Tapanyagok", "Fos") ||
        !ui::TypedValuesValid(*this))
        return;
    if (res::RefuseMissing(Edit1->Text().empty(), "Az anyag nevét kérem megadni !"))
        return;
    // The dialog stays open after storing; CreatedCode is how the result is handed back.
    CreatedCode = res::StoreNewMaterial(session_, *this, Table1, res::MaterialKind::Fertiliser,
                                        {{"Nev", Edit1->Text()},
                                         {"Mert", ComboBox3->Text()},
                                         {"Halmaza", RadioButton1->Checked() ? "S" : "F"},
                                         {"Nit", Edit2->Text()},
                                         {"Kal", Edit3->Text()},
                                         {"Fos", Edit4->Text()}});
}
