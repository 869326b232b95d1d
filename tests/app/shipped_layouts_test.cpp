// The report layouts the program ships (each subsystem's layouts/*.rav, embedded in the
// program): every one is read as start-up registers it, carries its version, and names
// only connections of the form that runs it and columns those connections have.

#include "operations/Munyomth.h"
#include "operations/commands.h"
#include "platform/report/connection.h"
#include "platform/report/layout.h"
#include "platform/report/layouts.h"
#include "platform/report/project.h"
#include "platform/report/render.h"
#include "platform/sys/text.h"
#include "register/Fhaszntervh.h"
#include "register/Parclisth.h"
#include "register/Tablaleker.h"
#include "register/Tablalistac.h"
#include "register/Talajmintalisth.h"
#include "register/Ujtulajok.h"
#include "register/layouts.h"
#include "register/lists_fixture.h"
#include "reports/Alapadatok1h.h"
#include "reports/Gazdnapvalasztoh.h"
#include "reports/Gepmuvlekerh.h"
#include "reports/Gn0914valasztou.h"
#include "reports/Gn1909vismajoru.h"
#include "reports/Gncimh.h"
#include "reports/Gnkapcsdoch.h"
#include "reports/Gnnovvedmegfh.h"
#include "reports/Gnparcmuvszoloh.h"
#include "reports/Gnparszukh.h"
#include "reports/Gntalajvh.h"
#include "reports/Hozah.h"
#include "reports/Mezeih.h"
#include "reports/Muveleteklist.h"
#include "reports/Parcinputh.h"
#include "reports/Permnaploh.h"
#include "reports/Permnaploszukh.h"
#include "reports/commands.h"
#include "resources/Fogalomh.h"
#include "resources/Gazolajszlaosszh.h"
#include "resources/Geplisth.h"
#include "resources/Keszlisth.h"
#include "resources/Szaktanh.h"
#include "resources/commands.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Fills report::BuiltInLayouts() with the layouts of all four subsystems; both tests call it
// before reading that list.
void RegisterAll() {
    reg::RegisterLayouts();
    RegisterResourceLayouts();
    RegisterOperationLayouts();
    RegisterReportLayouts();
}

TEST(ShippedLayoutFiles, EveryLayoutParsesAndCarriesItsVersion) {
    RegisterAll();
    // A floor, so the loop below cannot pass on an empty or short list.
    ASSERT_GE(report::BuiltInLayouts().size(), 51u);
    std::map<std::string, std::string> titles; // as the print set-up dialog shows them
    for (const report::BuiltInLayout& shipped : report::BuiltInLayouts()) {
        SCOPED_TRACE(shipped.fileName);
        const report::Layout layout = report::ParseLayout(shipped.text, shipped.fileName);
        // A parsed layout needs bands or a title; a text that yields neither fails here.
        EXPECT_FALSE(layout.bands.empty() && layout.title.empty());
        EXPECT_GE(layout.version, 1);
        // Keyed by file name so the checks below can pick out single layouts; titles come from
        // LayoutTitle, not from the file name.
        titles[shipped.fileName] = report::LayoutTitle(layout);
    }
    EXPECT_EQ(titles["Tablak.rav"], "Nyilvántartott területek (hrsz)");
    EXPECT_EQ(titles["GN03Parcellak.rav"], "GN 03 Parcellaösszesítő");
    EXPECT_EQ(titles["Mezeileltar.rav"], "Mezei leltár gazdasági évre"); // its field left out
    EXPECT_EQ(titles["Parcellak.rav"], "Parcellak");                     // nothing but fields
}

// The names a layout reads, by connection: "" stands for the band's own connection.
class NamesRead {
public:
    // The page-level blocks are walked first with an empty band connection, so their Column pieces
    // are filed under "".
    explicit NamesRead(const report::Layout& layout) {
        for (const report::Block* block :
             {&layout.title, &layout.pageHeader, &layout.pageFooter, &layout.summary})
            for (const report::BlockItem& item : block->items)
                if (item.kind == report::BlockItem::Kind::Text)
                    Text(item.text, {});
        for (const report::Band& band : layout.bands) {
            // Masters are resolved through this map, so a master must be listed before its detail
            // band; an unknown or later master resolves to "" and its column is filed there.
            connectionOf_[band.name] = band.connection;
            // A reference into a std::map stays valid while later inserts into columns add keys,
            // so `own` can be used throughout the band.
            std::set<std::string>& own = columns[band.connection];
            for (const report::Column& c : band.columns)
                own.insert(c.name);
            // Each link reads a detail column on this band's connection and a master column on the
            // master band's connection.
            for (const auto& [detail, master] : band.links) {
                own.insert(detail);
                columns[connectionOf_[band.master]].insert(master);
            }
            for (const report::TextLine& caption : band.captions)
                Text(caption, band.connection);
            for (const report::Group& g : band.groups) {
                own.insert(g.column);
                // head and continued may be absent; only the ones present are scanned.
                for (const auto* line : {&g.head, &g.continued})
                    if (*line)
                        Text(**line, band.connection);
                Footer(g.foot, band.connection);
            }
            // All four band footers are scanned whether set or not; Footer skips a missing label
            // and an empty totals list adds nothing.
            for (const report::Footer* f :
                 {&band.foot, &band.pageFoot, &band.carryFoot, &band.carryHead})
                Footer(*f, band.connection);
        }
    }

    // Column names as the layout spells them; the test upper-cases them only when comparing.
    std::map<std::string, std::set<std::string>> columns; // connection -> columns

private:
    // Column pieces read the band's own connection, while Reference pieces name their own, so one
    // caption can read from several connections.
    void Text(const report::TextLine& line, const std::string& bandConnection) {
        for (const report::Piece& piece : line.text.pieces)
            if (piece.kind == report::Piece::Kind::Column)
                columns[bandConnection].insert(piece.text);
            else if (piece.kind == report::Piece::Kind::Reference)
                columns[piece.connection].insert(piece.text);
    }
    void Footer(const report::Footer& f, const std::string& bandConnection) {
        if (f.label)
            Text(*f.label, bandConnection);
        for (const report::Total& t : f.totals)
            columns[bandConnection].insert(t.column);
    }
    // Band name to connection; used only to resolve link masters.
    std::map<std::string, std::string> connectionOf_;
};

// A form that runs shipped layouts, and the layouts its projects (by component name) are
// given at run time besides the project files they are built with.
struct ReportForm {
    const char* name;
    std::function<std::unique_ptr<QObject>(db::Session&)> make;
    // Matched in the test against each project's Name(); the same project may appear more than
    // once with different files.
    std::vector<std::pair<std::string, std::string>> alsoRuns; // project, layout file
    // The parts of the form that own projects of their own, beside the form.
    std::function<std::vector<QObject*>(QObject&)> parts = [](QObject&) {
        return std::vector<QObject*>{};
    };
};

// The side-data sheet of one kind (orchard, fruit, grazing), as its showing sets it up.
ReportForm SideSheet(std::uint8_t kind) {
    // Kinds 0 to 2 make the same form class with a different SheetKind and project file, so each
    // side sheet's layout is checked as if run by its own form.
    return {"TGNParcMuvSzolo",
            [kind](db::Session& s) {
                auto form = std::make_unique<TGNParcMuvSzolo>(s);
                form->SheetKind = kind;
                form->RvProject1.SetProjectFile(SideDataOfKind(kind).layoutFile);
                return form;
            },
            {}};
}

// Form must be constructible from a db::Session&; entries whose constructor differs, like
// TMUnyomt, are written out in full.
template <class Form>
ReportForm Of(const char* name, std::vector<std::pair<std::string, std::string>> alsoRuns = {}) {
    return {name, [](db::Session& s) { return std::make_unique<Form>(s); }, std::move(alsoRuns)};
}

// Every shipped layout must be run by some entry here: the test's last loop fails for any layout
// none of them reaches.
std::vector<ReportForm> ReportForms() {
    return {
        Of<TParcList>("TParcList"),
        Of<TTalajmintalist>("TTalajmintalist"),
        Of<Tfoldhasznterv>("Tfoldhasznterv"),
        Of<TTablalekerdez>("TTablalekerdez"),
        Of<Tujtulaj>("Tujtulaj"),
        Of<TTablalista>("TTablalista"),
        {"TMUnyomt", [](db::Session&) { return std::make_unique<TMUnyomt>(); }, {}},
        Of<TSzaktan>("TSzaktan"),
        Of<TKeszlist>("TKeszlist"),
        Of<TGazolajszlaossz>("TGazolajszlaossz"),
        Of<TGeplist>("TGeplist"),
        Of<TForgalom>("TForgalom"),
        SideSheet(0),
        SideSheet(1),
        SideSheet(2),
        {"TGN200914",
         [](db::Session& s) { return std::make_unique<TGN200914>(s); },
         {{"RvProject2", "09GN02SzParcellak.rav"}, {"RvProject3", "09GN03GyParcellak.rav"}},
         [](QObject& form) {
             // The cast relies on this entry's make having built a TGN200914; projects under its
             // KetSheets are searched as well.
             return std::vector<QObject*>{&static_cast<TGN200914&>(form).KetSheets};
         }},
        Of<Tpermnaploszuk>("Tpermnaploszuk", {{"RvProject1", "09GN10Permetez.rav"}}),
        Of<TGazdNaploValaszto>("TGazdNaploValaszto"),
        Of<TAlapadatok1>("TAlapadatok1", {{"RvProject1", "GN03Parcellak.rav"},
                                          {"RvProject1", "09GN06Parcellak.rav"}}),
        Of<TGNNovVedMegf>("TGNNovVedMegf", {{"RvProject1", "09GN09Novvedmegf.rav"}}),
        Of<TGNKapcsdoc>("TGNKapcsdoc"),
        Of<TGNcim>("TGNcim"),
        Of<TGNParSzuk>("TGNParSzuk", {{"RvProject3", "09GN07MuvAdatok.rav"},
                                      {"RvProject4", "09GN11Ontozes.rav"},
                                      {"RvProject5", "09GN12TraNapl.rav"}}),
        Of<TGN1909vismajor>("TGN1909vismajor"),
        Of<TMezei>("TMezei"),
        Of<TGepmuvleker>("TGepmuvleker"),
        Of<TParcInput>("TParcInput"),
        Of<TMuvList>("TMuvList"),
        Of<TPermNaplo>("TPermNaplo"),
        Of<TGNTalajv>("TGNTalajv"),
        Of<THozam>("THozam"),
    };
}

// Matches file names without regard to letter case and returns the first match, or nullptr when no
// shipped layout has that name.
const report::BuiltInLayout* Shipped(const std::string& fileName) {
    for (const report::BuiltInLayout& shipped : report::BuiltInLayouts())
        if (sys::equalsNoCase(shipped.fileName, fileName))
            return &shipped;
    return nullptr;
}

// The columns of a connection as a report reads them; nothing when it cannot be read
// before the form prepares it (a query whose statement a print builds).
std::optional<std::set<std::string>> ColumnsOf(report::Connection& connection) {
    // BeginRead throws for a connection that cannot be read yet; EndRead is called on both the
    // failing and the succeeding path.
    try {
        connection.BeginRead();
    } catch (const std::exception&) {
        connection.EndRead();
        return std::nullopt;
    }
    std::set<std::string> names;
    for (const report::ColumnInfo& c : connection.Columns())
        names.insert(sys::toUpper(c.name));
    connection.EndRead();
    return names;
}

// The fixture supplies the `session` the forms are built with.
class ShippedLayoutNames : public regtest::ListsTest {};

TEST_F(ShippedLayoutNames, EveryLayoutNamesOnlyConnectionsAndColumnsOfItsForm) {
    RegisterAll();
    // Shipped file names run by any form, gathered across all forms for the final coverage check.
    std::set<std::string> checked;
    int columnsChecked = 0;
    for (const ReportForm& f : ReportForms()) {
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QObject> form = f.make(session);
        // Each layout with the owner of the project that runs it (the form or a part of it).
        std::vector<std::pair<std::string, QObject*>> files;
        // The parts and their descendants are added to the form's own descendants, so projects
        // owned by a part are found too.
        QList<QObject*> owners = form->findChildren<QObject*>();
        for (QObject* part : f.parts(*form)) {
            owners.push_back(part);
            for (QObject* child : part->findChildren<QObject*>())
                owners.push_back(child);
        }
        // A project contributes its own file, if set, plus every alsoRuns layout listed under its
        // name; the owner is kept because connections are looked up from it.
        for (QObject* child : owners)
            if (const auto* project = dynamic_cast<const report::TRvProject*>(child)) {
                if (!project->ProjectFile().empty())
                    files.emplace_back(project->ProjectFile(), project->Owner());
                for (const auto& [name, file] : f.alsoRuns)
                    if (project->Name() == name)
                        files.emplace_back(file, project->Owner());
            }
        for (const auto& [file, owner] : files) {
            SCOPED_TRACE(file);
            const report::BuiltInLayout* shipped = Shipped(file);
            // ASSERT ends the whole test at the first layout no form could load.
            ASSERT_NE(shipped, nullptr) << "the form runs a layout the program does not ship";
            checked.insert(shipped->fileName);
            // Parsed under the name the form uses, which may differ in case from the shipped one.
            const NamesRead names(report::ParseLayout(shipped->text, file));
            for (const auto& [connectionName, columns] : names.columns) {
                // Every connection the layout names, including the band-less "" key, must be found
                // from the project's owner.
                report::Connection* connection = report::FindConnection(owner, connectionName);
                ASSERT_NE(connection, nullptr) << "no connection " << connectionName;
                const std::optional<std::set<std::string>> has = ColumnsOf(*connection);
                // A connection that cannot be read yet is skipped: its columns are neither checked
                // nor counted.
                if (!has)
                    continue;
                for (const std::string& column : columns) {
                    EXPECT_TRUE(has->count(sys::toUpper(column)))
                        << connectionName << " has no column " << column;
                    ++columnsChecked;
                }
            }
        }
    }
    for (const report::BuiltInLayout& shipped : report::BuiltInLayouts())
        EXPECT_TRUE(checked.count(shipped.fileName)) << shipped.fileName << " is run by no form";
    // Fails if every connection was skipped, which would otherwise let the test pass having
    // checked nothing.
    EXPECT_GT(columnsChecked, 0);
}

} // namespace
