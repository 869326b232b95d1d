/*
 * Lets the user pick the tractor and the implement for an operation, and hands both codes back
 * through TractorCode, ImplementCode and MachinesChosen. Each side has a grid of own machines over
 * a table filtered to Tul = 0, and a provider combo box filled with the distinct names of Tul = 1
 * rows. The side's button switches it from grid to combo, and Choose later reads the combo's
 * Enabled state as that mode. Codes preset by the opener are put current in FormShow, and Stored
 * decides whether a preset no-machine code counts. Rögzít resolves both sides inside one session
 * transaction, and Mégsem resets both codes.
 */
#include "Felhaszneh.h"

#include "platform/ui/form_helpers.h"
#include "resources/Eszkozfelh.h"
#include "resources/machine_codes.h"

TFelhaszE* FelhaszE = nullptr;

// What differs between the tractor and the implement side.
struct TFelhaszE::Side {
    const char* table;      // "Erogepek"
    const char* codeIndex;  // "Erogepkodind"
    const char* nameField;  // the field a service provider's machine is named in
    // Written into Gepnev and into secondName of the seed row that an empty table gets before its
    // first provider machine is appended.
    const char* noMachine;  // the no-machine row's names
    const char* secondName; // the other name field of the no-machine row
};

namespace {

// Reads the distinct values of field from the Tul = 1 rows, the kind Choose appends for providers,
// so names typed earlier are offered again; the items are cleared first, so showing the form again
// does not duplicate them.
void FillNames(db::Session& session, ui::TComboBox* combo, const std::string& field,
               const std::string& table) {
    db::TQuery names(session, "Names");
    names.SQL().Add("SELECT DISTINCT " + field);
    names.SQL().Add("FROM " + table);
    names.SQL().Add("WHERE  Tul = 1 ");
    names.Open();
    combo->Items().Clear();
    for (names.First(); !names.Eof(); names.Next())
        combo->Items().Add(names.FieldByName(field).AsString());
    names.Close();
}

} // namespace

TFelhaszE::TFelhaszE(db::Session& session) : session_(session) {
    SetCaption("Művelethez felhasznált eszközök");
    SetClientSize(700, 380);
    SetPosition(ui::poScreenCenter);
    Table1.SetTableName("Erogepek.db");
    // Tul = 0 keeps the grid to own machines; provider machines written by Choose carry Tul = 1
    // and stay out of it.
    Table1.SetFilter("Tul = 0");
    Table1.SetFiltered(true);
    Table1.SetIndexName("Erogepnevind");
    Table2.SetTableName("Munkagepek.db");
    Table2.SetFilter("Tul = 0");
    Table2.SetFiltered(true);
    Table2.SetIndexName("Munkagepnevind");

    Label1 = ui::Make<ui::TLabel>(this, {8, 8, 200, 16}, "Saját erőgépek :");
    DBGrid1 = ui::ListGrid(
        this, {8, 28, 336, 220}, &DataSource1,
        {{"Geptip", "Típus", 140}, {"Haziszam", "Háziszám", 80}, {"Kategoria", "Kategória", 90}});
    Label2 = ui::Make<ui::TLabel>(this, {356, 8, 200, 16}, "Saját munkagépek :");
    DBGrid2 = ui::ListGrid(
        this, {356, 28, 336, 220}, &DataSource2,
        {{"Gepnev", "Megnevezés", 140}, {"Hazisz", "Háziszám", 80}, {"Tipus", "Típus", 90}});
    Button1 = ui::Make<ui::TButton>(this, {8, 254, 150, 25}, "Szolgáltató eszköze");
    Button2 = ui::Make<ui::TButton>(this, {356, 254, 150, 25}, "Szolgáltató eszköze");
    Label7 = ui::Make<ui::TLabel>(this, {8, 291, 60, 16}, "Típus :");
    ComboBox1 = ui::Make<ui::TComboBox>(this, {80, 288, 264, 22});
    Label4 = ui::Make<ui::TLabel>(this, {356, 291, 90, 16}, "Megnevezés :");
    ComboBox2 = ui::Make<ui::TComboBox>(this, {450, 288, 242, 22});
    ui::FitToFields(session, "Erogepek", {{ComboBox1, "Geptip"}});
    ui::FitToFields(session, "Munkagepek", {{ComboBox2, "Gepnev"}});
    // The provider boxes start disabled; Button1Click and Button2Click enable them, and Choose
    // treats an enabled box as the provider choice for that side.
    for (ui::TControl* control :
         std::initializer_list<ui::TControl*>{Label7, ComboBox1, Label4, ComboBox2})
        control->SetEnabled(false);
    Button5 = ui::Make<ui::TButton>(this, {8, 340, 120, 30}, "Új saját gép");
    Button3 = ui::Make<ui::TButton>(this, {480, 340, 100, 30}, "Mégsem");
    Button4 = ui::Make<ui::TButton>(this, {590, 340, 100, 30}, "Rögzít");

    OnShow = Handler(&TFelhaszE::FormShow);
    OnClose = Handler(&TFelhaszE::FormClose);
    SetKeyPreview(true);
    SetEnterMovesLikeTab(true, {Button1, Button2, Button3, Button4});
    Button1->OnClick = Handler(&TFelhaszE::Button1Click);
    Button2->OnClick = Handler(&TFelhaszE::Button2Click);
    Button3->OnClick = Handler(&TFelhaszE::Button3Click);
    Button4->OnClick = Handler(&TFelhaszE::Button4Click);
    Button5->OnClick = Handler(&TFelhaszE::Button5Click);
}

void TFelhaszE::FormShow(TObject*) {
    Table1.Open();
    Table2.Open();
    FillNames(session_, ComboBox1, "Geptip", "Erogepek");
    FillNames(session_, ComboBox2, "Gepnev", "Munkagepek");
    // The machines preset by the opener (an operation's own) start current; one that is
    // not an own machine (retired, a service provider's, none) leaves no row current, so
    // that choosing the other side's machine does not change this one.
    for (auto [grid, code] : {std::pair{DBGrid1, TractorCode}, std::pair{DBGrid2, ImplementCode}})
        if (Stored(code))
            grid->ShowStored("Gepkod", db::Value(code));
}

// Example: with PresetsStored false and a preset equal to res::kNoMachineCode, this gives false,
// so FormShow puts no row current and Choose passes an empty preset; any other preset, or
// PresetsStored true, gives true.
bool TFelhaszE::Stored(const std::string& preset) const {
    return PresetsStored || preset != res::kNoMachineCode;
}

void TFelhaszE::FormClose(TObject*, TCloseAction&) {
    Table1.Close();
    Table2.Close();
}

// Switches the tractor side to a provider's machine by disabling the grid, its label and this
// button; from then on Choose ignores the grid row for this side.
void TFelhaszE::Button1Click(TObject*) {
    Label7->SetEnabled(true);
    ComboBox1->SetEnabled(true);
    ComboBox1->SetFocus();
    DBGrid1->SetEnabled(false);
    Label1->SetEnabled(false);
    Button1->SetEnabled(false);
}

void TFelhaszE::Button2Click(TObject*) {
    Label4->SetEnabled(true);
    ComboBox2->SetEnabled(true);
    ComboBox2->SetFocus();
    DBGrid2->SetEnabled(false);
    Label2->SetEnabled(false);
    Button2->SetEnabled(false);
}

void TFelhaszE::Button3Click(TObject*) {
    // Mégsem hands back the no-machine code for both sides with MachinesChosen false, whatever was
    // preset.
    TractorCode = ImplementCode = res::kNoMachineCode;
    MachinesChosen = false;
    Close();
}

// The code of one side: a new service provider's machine, the first own machine when the
// provider's box is left empty, the own machine picked, the preset one of a record unless
// another is picked, or the no-machine code when there is none.
std::string TFelhaszE::Choose(const Side& side, db::TTable& own, ui::TDBGrid* grid,
                              ui::TComboBox* provider, const std::string& preset) {
    // Provider mode with a typed name appends a new row with Tul = 1 to the side's whole table,
    // opened here by name rather than through the filtered own table.
    if (provider->Enabled() && !provider->Text().empty()) {
        db::TTable all(session_, "Machines");
        all.SetTableName(side.table);
        all.SetIndexName(side.codeIndex);
        all.Open();
        // An empty table first gets the no-machine row, with both of its names set to
        // side.noMachine.
        if (all.IsEmpty()) {
            all.Append();
            all.FieldByName("Gepkod").SetAsString(res::kNoMachineCode);
            all.FieldByName("Gepnev").SetAsString(side.noMachine);
            all.FieldByName(side.secondName).SetAsString(side.noMachine);
            all.FieldByName("Tul").SetAsInteger(1);
            all.Post();
        }
        // The code is drawn after any seed row is posted, so NextMachineCode sees that row.
        const std::string code = res::NextMachineCode(all);
        all.Append();
        all.FieldByName("Gepkod").SetAsString(code);
        all.FieldByName(side.nameField).SetAsString(provider->Text());
        all.FieldByName("Tul").SetAsInteger(1);
        all.Post();
        // Writes the new row out before Button4Click commits.
        all.FlushBuffers();
        return code;
    }
    // Provider mode with an empty box falls back to the first own machine in code order; own is
    // left on the code index afterwards.
    if (provider->Enabled()) {
        own.SetIndexName(side.codeIndex);
        own.First();
        return own.IsEmpty() ? res::kNoMachineCode : own.FieldByName("Gepkod").AsString();
    }
    // When Stored is false an empty preset is passed, which lets the row shown current be taken;
    // an empty result becomes the no-machine code.
    const std::string code = ui::ChosenOrStored(*grid, "Gepkod", Stored(preset) ? preset : "");
    return code.empty() ? res::kNoMachineCode : code;
}

void TFelhaszE::Button4Click(TObject*) {
    static const Side tractor{"Erogepek", "Erogepkodind", "Geptip", " Erőgép nélkül", "Geptip"};
    static const Side implement{"Munkagepek", "Munkagepkodind", "Gepnev", " Munkagép nélkül",
                                "Tipus"};
    {
        // Both sides are resolved in one transaction, and Commit is reached only when both Choose
        // calls return, so the provider rows of the two sides are committed together.
        db::SessionTransaction transaction(session_);
        // Each preset goes in and the result overwrites it; the implement side never reads the
        // tractor's code.
        TractorCode = Choose(tractor, Table1, DBGrid1, ComboBox1, TractorCode);
        ImplementCode = Choose(implement, Table2, DBGrid2, ComboBox2, ImplementCode);
        transaction.Commit();
    }
    MachinesChosen = true;
    Close();
}

void TFelhaszE::Button5Click(TObject*) {
    // Own machines added in that form are listed here once both tables refresh.
    ui::ShowModalForm(Eszkozfel, session_);
    Table1.Refresh();
    Table2.Refresh();
}
