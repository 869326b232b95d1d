/*
 * Dialog that records a new seed variety. The species comes from a lookup over Magfajtak, the
 * variety name and unit are typed, and "Rögzítés" stores all three in Vetomagok through
 * res::StoreNewMaterial as a seed, keeping the returned code in CreatedCode. Both tables are
 * opened on the first activation; "Mégsem" only closes.
 */
#include "Egyebvetmagh.h"

#include "material_dialogs.h"
#include "platform/ui/form_helpers.h"

TEgyebVetMag* EgyebVetMag = nullptr;

TEgyebVetMag::TEgyebVetMag(db::Session& session) : session_(session) {
    SetCaption("EgyebVetMag");
    SetClientSize(440, 190);
    SetPosition(ui::poScreenCenter);
    SetBorderStyle(ui::bsDialog);
    Table1.SetTableName("Vetomagok.DB");
    Table4.SetTableName("Magfajtak.db");
    // The species list follows the order of this index.
    Table4.SetIndexName("MagfajtakFIdx");

    Label1 = ui::Make<ui::TLabel>(this, {12, 10, 400, 20}, "Egyéb vetőmagfajta bevitele");
    Label1->SetBold(true);
    ui::Make<ui::TLabel>(this, {12, 47, 140, 16}, "Növényfaj :");
    DBLookupComboBox1 = ui::Make<ui::TDBLookupComboBox>(this, {160, 44, 260, 22});
    // The list shows Faj and keys on Fajkod; the stored species code is read back from Table4's
    // current row.
    DBLookupComboBox1->SetListSource(&DataSource4);
    DBLookupComboBox1->SetKeyField("Fajkod");
    DBLookupComboBox1->SetListField("Faj");
    ui::Make<ui::TLabel>(this, {12, 81, 140, 16}, "Fajta :");
    Edit1 = ui::Make<ui::TEdit>(this, {160, 78, 260, 22});
    ui::Make<ui::TLabel>(this, {12, 115, 140, 16}, "Mértékegység :");
    ComboBox2 = res::UnitCombo(this, res::KindInfo(res::MaterialKind::Seed).entryUnits);
    ComboBox2->SetBounds(160, 112, 70, 22);
    Button2 = ui::Make<ui::TButton>(this, {230, 152, 90, 27}, "Rögzítés");
    Button1 = ui::Make<ui::TButton>(this, {330, 152, 90, 27}, "Mégsem");
    ui::FitToFields(session, "Vetomagok", {{Edit1, "Nev"}, {ComboBox2, "Mert"}});
    SetTabOrder({DBLookupComboBox1, Edit1, ComboBox2, Button2, Button1});

    OnActivate = Handler(&TEgyebVetMag::FormActivate);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2});
    Button1->OnClick = Handler(&TEgyebVetMag::Button1Click);
    Button2->OnClick = Handler(&TEgyebVetMag::Button2Click);
}

void TEgyebVetMag::FormActivate(TObject*) {
    ui::OpenOnFirstActivate(this, {&Table1, &Table4});
}

void TEgyebVetMag::Button1Click(TObject*) {
    Close();
}

// The species is the row current in the species list: the chosen one, or the first.
void TEgyebVetMag::Button2Click(TObject*) {
    // The entry is refused only when both boxes are empty. A species with no variety name passes
    // and stores an empty Nev.
    if (res::RefuseMissing(DBLookupComboBox1->Text().empty() && Edit1->Text().empty(),
                           "A vetőmag nevét, fajtáját kérem megadni !"))
        return;
    // An empty species table gives an empty Magfaj rather than a field read on no row.
    const std::string species = Table4.IsEmpty() ? "" : Table4.FieldByName("Fajkod").AsString();
    CreatedCode = res::StoreNewMaterial(
        session_, *this, Table1, res::MaterialKind::Seed,
        {{"Magfaj", species}, {"Nev", Edit1->Text()}, {"Mert", ComboBox2->Text()}});
}
