/*
 * Holds the fixed soil-test lists (analytes and supply classes) and builds the widgets and
 * database steps that use them. SoilAnalytes fixes the order in which MakeAnalyteEdits lays out
 * its edit boxes, so the returned edits line up index for index with the analytes. SupplyClassBox
 * fills a combo box from SupplyClasses. SetSamplingPlaceQuery loads the sampling-place list that
 * SamplingPlaceBox shows in its grid, and SamplingDepth reads one row of it. LinkResultToPlace and
 * UnlinkResult keep the mitak_helyek.db rows that tie a result's Miid to a place's Mhid.
 */
#include "soil_tests.h"

#include "platform/db/table.h"
#include "platform/ui/form_helpers.h"

namespace reg {

const std::vector<Analyte>& SoilAnalytes() {
    // Function-local static: it is built once on the first call and returned by reference, so
    // every caller sees one list in one order. Symbols such as Cd and Cu occur twice, with
    // different second and third strings.
    static const std::vector<Analyte> analytes = {
        {"pH", "pH", "PH"},         {"KA", "KA", "KA"},
        {"Só", "Só", "So"},         {"Mész", "Mész", "Mesz"},
        {"Humusz", "Hsz", "Hsz"},   {"NO3 + NO2", "N??", "NO3NO2N"},
        {"P2O5", "P2O2", "P2O2"},   {"K2O", "K2O", "K2O"},
        {"Mg", "Mg", "Mg"},         {"Mn", "Mn", "Mn"},
        {"Na", "Na", "Na"},         {"Zn", "Zn", "Zn"},
        {"Cu", "Cu", "Cu"},         {"Fe", "Fe", "Fe"},
        {"Mo", "Mo", "Mo"},         {"B", "B", "B"},
        {"SO4", "SO4", "SO4"},      {"Al", "Al", "Al"},
        {"As", "As", "Ass"},        {"Cd", "Cd", "Cd"},
        {"Co", "Co", "Co"},         {"Cr", "Cr", "Cr"},
        {"Hg", "Hg", "Hg"},         {"Ni", "Ni", "Ni"},
        {"Pb", "Pb", "Pb"},         {"Cd", "Összes Cd", "Ocd"},
        {"Cu", "Összes Cu", "Ocu"}, {"Ni", "Összes Ni", "Oni"},
        {"Pb", "Összes Pb", "Opb"}, {"Zn", "Összes Zn", "Ozn"},
        {"Hg", "Összes Hg", "Ohg"}, {"Cr", "Összes Cr", "Ocr"},
        {"As", "Összes As", "Oas"},
    };
    return analytes;
}

const std::vector<std::string>& SupplyClasses() {
    // Six classes, in the order the combo box lists them.
    static const std::vector<std::string> classes = {"igen gyenge", "gyenge", "közepes",
                                                     "megfelelő",   "jó",     "sok"};
    return classes;
}

ui::TComboBox* SupplyClassBox(QWidget* parent, int left, int top, const std::string& caption) {
    ui::AddLabel(parent, caption, left, top, 70);
    auto* box = ui::Make<ui::TComboBox>(parent, {left + 72, top, 110, 22});
    for (const std::string& c : SupplyClasses())
        box->Items().Add(c);
    // The empty text means no class is preselected until the user picks one.
    box->SetText("");
    return box;
}

void SetSamplingPlaceQuery(db::TQuery& query) {
    // Closed first so the SQL can be replaced on a query that may already be open.
    query.Close();
    query.SQL().Clear();
    query.SQL().Add("SELECT Kotegyter.Sorsz, Kotegyter.Ter, TalajmintaKet.Id, "
                    "TalajmintaKet.Jele, TalajmintaKet.Ter, TalajmintaKet.Elsominatido, "
                    "TalajmintaKet.Utolmintaido, TalajmintaKet.Elsojegyzsz, "
                    "TalajmintaKet.Utoljegyzsz, TalajmintaKet.Megjegyzés, "
                    "TalajmintaKet.\"025\", TalajmintaKet.\"020\", TalajmintaKet.\"2040\", "
                    "TalajmintaKet.\"030\", TalajmintaKet.\"3060\", Kotegyter.Hazimen, "
                    "celprogramok.Megnev, celprogramok.Kod, Kotegyter.Id");
    query.SQL().Add("FROM TalajmintaKet");
    // Inner joins: a TalajmintaKet row with no matching Kotegyter row, or a Kotegyter row with no
    // matching celprogramok row, is left out of the list.
    query.SQL().Add("   INNER JOIN kotegyter");
    query.SQL().Add("   ON  (TalajmintaKet.Ketid = Kotegyter.Id)  ");
    query.SQL().Add("   INNER JOIN celprogramok");
    query.SQL().Add("   ON  (Kotegyter.Akgkod = celprogramok.Id)  ");
    query.SQL().Add("WHERE TalajmintaKet.Deleted = False");
    query.SQL().Add("ORDER BY  Kotegyter.Sorsz, TalajmintaKet.Jele");
}

std::string SamplingDepth(db::TDataSet& place) {
    std::string depth;
    const std::pair<const char*, const char*> flags[] = {
        {"025", "25"}, {"020", "20"}, {"2040", "40"}, {"030", "30"}, {"3060", "60"}};
    // Later flags overwrite earlier ones, so the last set flag in this order wins: with "020" and
    // "2040" both set the result is "40", and with none set it is an empty string.
    for (const auto& [column, centimetres] : flags)
        if (place.FieldByName(column).AsBoolean())
            depth = centimetres;
    return depth;
}

void LinkResultToPlace(db::Session& session, const std::string& mintakod, int placeId) {
    db::TTable links(session, "Table3");
    links.SetTableName("mitak_helyek.db");
    // std::stoi turns the code into the integer compared with Miid ("12" gives "Miid = 12"). It
    // throws std::invalid_argument if the code does not start with a number, before the table is
    // opened.
    links.SetFilter("Miid = " + std::to_string(std::stoi(mintakod)));
    links.SetFiltered(true);
    links.Open();
    // One link row per result: a new row is inserted when none matches; otherwise the row the
    // table is positioned on after Open is rewritten.
    if (links.IsEmpty())
        links.Insert();
    else
        links.Edit();
    links.FieldByName("Mhid").SetAsInteger(placeId);
    links.FieldByName("Miid").SetAsString(mintakod);
    links.Post();
    links.Close();
}

void UnlinkResult(db::Session& session, const std::string& mintakod) {
    db::TTable links(session, "Table3");
    links.SetTableName("mitak_helyek.db");
    links.SetFilter("Miid = " + std::to_string(std::stoi(mintakod)));
    links.SetFiltered(true);
    links.Open();
    // Deletes until the filter leaves nothing, so every link of the result is removed, not only
    // the first.
    while (!links.IsEmpty())
        links.Delete();
    links.Close();
}

SamplingPlaceBox::SamplingPlaceBox(QWidget* parent, db::TDataSource* places,
                                   const std::string& okCaption) {
    GroupBox =
        ui::Make<ui::TGroupBox>(parent, {8, 8, 760, 300}, "Mintaeredmény mintahelyének rögzítése");
    ui::Make<ui::TLabel>(GroupBox, {12, 22, 200, 16}, "Meglévő mitahelyek:");
    Grid = ui::ListGrid(GroupBox, {12, 40, 736, 214}, places,
                        {{"Sorsz", "KET s.sz.", 60},
                         {"Ter", "Terület", 60},
                         {"Jele", "Mintajel", 80},
                         {"Ter_1", "M.ter.", 55},
                         {"Elsominatido", "1. mintavétel", 85},
                         {"Elsojegyzsz", "1. jegyz. s.sz.", 90},
                         {"Utolmintaido", "Utolsó mintavétel", 95},
                         {"Utoljegyzsz", "Utolsó jegyz. s.sz.", 100},
                         {"Megnev", "Célprogram", 150},
                         {"Megjegyzés", "Megjegyzés", 150}});
    OkButton = ui::Make<ui::TButton>(GroupBox, {568, 262, 85, 27}, okCaption);
    CancelButton = ui::Make<ui::TButton>(GroupBox, {663, 262, 85, 27}, "mégsem");
    // Built hidden; Show places it and brings it above the controls it covers.
    GroupBox->SetVisible(false);
    ui::EditBoxOverList(GroupBox);
}

void SamplingPlaceBox::Show(int left, int top) {
    GroupBox->SetBounds(left, top, GroupBox->Width(), GroupBox->Height());
    GroupBox->Show();
    GroupBox->BringToFront();
}

std::vector<ui::TEdit*> MakeAnalyteEdits(QWidget* parent, int left, int top, int maxLength) {
    std::vector<ui::TEdit*> edits;
    const auto& analytes = SoilAnalytes();
    for (std::size_t i = 0; i < analytes.size(); ++i) {
        const bool total = i >= kSoilElements;
        // The first kSoilElements analytes fill columns of five rows (i = 7 gives column 1, row 2,
        // at left + 130, top + 52). The rest stack in column 5, one row each from the top.
        const int column = total ? 5 : static_cast<int>(i / 5);
        const int row = total ? static_cast<int>(i - kSoilElements) : static_cast<int>(i % 5);
        const int x = left + column * 130;
        const int y = top + row * 26;
        // Five characters fit a narrower box; the label keeps room for "NO3 + NO2".
        ui::Make<ui::TLabel>(parent, {x, y + 3, 74, 16}, analytes[i].caption);
        auto* edit = ui::Make<ui::TEdit>(parent, {x + 76, y, 48, 22});
        // A maxLength of zero or less sets no limit, and boxes in column 5 are never limited.
        if (maxLength > 0 && !total)
            edit->SetMaxLength(maxLength);
        edits.push_back(edit);
    }
    return edits;
}

} // namespace reg
