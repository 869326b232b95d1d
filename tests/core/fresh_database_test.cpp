// A fresh database made in the test's working directory: every table of the inventory
// with exactly its index files, every file read cleanly by the independent reader, the
// reference rows read back; and the start-up check on empty, partial and complete
// databases.

#include "core/catalogue.h"
#include "core/fresh_database.h"
#include "core/inventory_files.h"
#include "inventory_database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "support/test_env.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks what core::PrepareDatabase makes and reports. The FreshDatabase fixture runs it in the
// working directory and requires a fresh result with nothing missing; its tests then compare the
// files against the testcore inventory and the catalogue, read rows back through db::TTable, and
// run the external pxdump reader and tabledump over the files. Files and ExtensionsOf compare
// directory contents without regard to letter case and skip the engine's own files. RunEach runs
// one command over many files in a single shell and splits the output back by file. The
// PrepareDatabase tests outside the fixture first build partial directories, then check the
// missing list and that no file changed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every file of the directory, by lower-case name, with its time of last change.
std::map<std::string, fs::file_time_type> Files(const fs::path& dir = fs::current_path()) {
    // Lower-cased keys make comparisons ignore letter case; the change times catch a rewrite of
    // any existing file.
    std::map<std::string, fs::file_time_type> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (!testcore::IsEngineFile(entry))
            out[Lower(entry.path().filename().string())] = entry.last_write_time();
    return out;
}

// The lower-case extensions of the files whose stem is `table`, in any case.
std::set<std::string> ExtensionsOf(const std::string& table) {
    std::set<std::string> out;
    // Stems are compared lower-cased, so Set.db and SET.PX both count for the table Set.
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        if (Lower(entry.path().stem().string()) == Lower(table) && !testcore::IsEngineFile(entry))
            out.insert(Lower(entry.path().extension().string()));
    return out;
}

std::vector<std::string> Column(db::Session& session, const std::string& table,
                                const std::string& field) {
    // Reads every row from First to Eof in table order; an empty table gives an empty vector.
    db::TTable t(session);
    t.SetTableName(table);
    t.Open();
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(t.FieldByName(field).AsString());
    return out;
}

// Runs `command` on each file in one shell (the test binary is forked once), giving
// each file's output and exit status.
std::map<std::string, testenv::CommandResult> RunEach(const std::string& command,
                                                      const std::vector<std::string>& files) {
    std::string script;
    // Each file's output sits between a \001 line naming the file and a \002 line holding its exit
    // status $?, with stderr merged in so both streams land inside the frame.
    for (const auto& file : files)
        script += "printf '\\001%s\\n' '" + file + "'; " + command + " '" + file +
                  "' 2>&1; printf '\\002%d\\n' $?; ";
    const auto result = testenv::run(script);
    std::map<std::string, testenv::CommandResult> out;
    testenv::CommandResult* current = nullptr;
    // Lines between the two markers belong to the file last named; lines outside any frame are
    // dropped.
    for (const auto& line : testenv::splitLines(result.out)) {
        if (!line.empty() && line[0] == '\001') {
            current = &out[line.substr(1)];
        } else if (!line.empty() && line[0] == '\002' && current) {
            current->exitCode = std::stoi(line.substr(1));
            current = nullptr;
        } else if (current) {
            current->out += line + "\n";
        }
    }
    // The map is smaller than the list when a frame is lost or two entries share a name.
    EXPECT_EQ(out.size(), files.size());
    return out;
}

// A dump without the comment lines that name the tool that made it.
std::vector<std::string> WithoutComments(const std::string& dump) {
    auto lines = testenv::splitLines(dump);
    // Drops only lines starting with "# "; blank lines and all others are kept for the comparison.
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("# "); });
    return lines;
}

class FreshDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test in the fixture starts from a database that PrepareDatabase reports as fresh
        // with no missing files.
        const auto check = core::PrepareDatabase(session_);
        ASSERT_TRUE(check.fresh);
        ASSERT_TRUE(check.missing.empty());
    }
    db::Session session_;
};

TEST_F(FreshDatabase, HasEveryInventoryTableWithExactlyItsIndexFiles) {
    for (const auto& entry : testcore::kInventory) {
        SCOPED_TRACE(entry.table);
        // Every table has its .db and .px files; the inventory adds its index extensions.
        std::set<std::string> expected = {".db", ".px"};
        for (const auto& ext : testcore::IndexExtensions(entry))
            expected.insert(ext);
        if (std::string(entry.table) == "Normalhektar")
            expected.insert(".txt"); // the reference text "normalhektar.txt" beside it
        EXPECT_EQ(ExtensionsOf(entry.table), expected);
        EXPECT_TRUE(fs::exists(fs::current_path() / (std::string(entry.table) + ".db")))
            << "the data file is spelled as the inventory spells the table";
    }
    // These three lists get only their .db and .px files, with no index files.
    for (const char* list : {"celprogramok", "Akgmuvag", "szlatet"})
        EXPECT_EQ(ExtensionsOf(list), (std::set<std::string>{".db", ".px"})) << list;
}

TEST_F(FreshDatabase, EveryFileReadsCleanlyInTheIndependentReader) {
    std::vector<std::string> all, tables;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
        if (Lower(entry.path().extension().string()) == ".txt" || testcore::IsEngineFile(entry))
            continue; // the reference texts and the engine's own files are no table files
        all.push_back(entry.path().filename().string());
        // Only data files go through the row comparison; the index files are checked with -r
        // alone.
        if (Lower(entry.path().extension().string()) == ".db")
            tables.push_back(all.back());
    }
    const std::string pxdump = "'" + testenv::tool("pxdump").string() + "'";
    for (const auto& [file, raw] : RunEach(pxdump + " -r", all)) {
        EXPECT_EQ(raw.exitCode, 0) << file << "\n" << raw.out;
        // A nonzero status, or any line holding one of these words, fails the file.
        for (const auto& line : testenv::splitLines(raw.out))
            for (const char* bad : {"MISMATCH", "ERROR", "WARNING", "wrong"})
                EXPECT_EQ(line.find(bad), std::string::npos) << file << ": " << line;
    }
    // Our own reader and the independent one see the same headers and rows.
    const auto ours = RunEach("'" + testenv::tabledump().string() + "'", tables);
    const auto theirs = RunEach(pxdump, tables);
    for (const auto& file : tables) {
        EXPECT_EQ(ours.at(file).exitCode, 0) << file;
        // The two tools write different comment lines, so only the remaining lines must match.
        EXPECT_EQ(WithoutComments(ours.at(file).out), WithoutComments(theirs.at(file).out)) << file;
    }
}

TEST_F(FreshDatabase, TablesReopenWithTheCataloguesLayoutKeyAndIndexes) {
    for (const auto& def : core::Catalogue()) {
        SCOPED_TRACE(def.name);
        auto table = session_.open(def.name);
        // Fields and key fields read back from the file must equal the catalogue's definition
        // exactly.
        EXPECT_EQ(table->file().fields(), def.fields);
        EXPECT_EQ(table->file().keyFields(), def.keyFields);
        // The tables that grow with every operation have room for millions of rows.
        if (def.minBlockKiB != 0) {
            EXPECT_EQ(table->file().header().maxTableSize, def.minBlockKiB);
        }
        // Counts are compared first, so an extra index on disk fails even when every named one
        // opens.
        ASSERT_EQ(table->indexes().size(), def.indexes.size());
        for (const auto& index : def.indexes) {
            const auto* opened = table->index(index.name);
            ASSERT_NE(opened, nullptr) << index.name;
            EXPECT_EQ(opened->definition().fields, index.fields) << index.name;
            // verify returns an empty string when the index checks out.
            EXPECT_EQ(opened->verify(), "") << index.name;
        }
    }
}

TEST_F(FreshDatabase, OracleReadsTheHeaderWithTheAccentedAndDigitFieldNames) {
    // -H dumps the header; the names below are looked for as plain substrings of that output.
    const auto dump = testenv::run("'" + testenv::tool("pxdump").string() + "' -H '" +
                                   (fs::current_path() / "TalajmintaKet.db").string() + "'");
    ASSERT_EQ(dump.exitCode, 0);
    for (const char* name : {"Megjegyzés", "025", "2040", "3060", "Elsominatido"})
        EXPECT_NE(dump.out.find(name), std::string::npos) << name << "\n" << dump.out;
}

TEST_F(FreshDatabase, MachineTablesHoldOnlyTheNoMachineRow) {
    // Each machine table is paired with its type field, whose name differs between the two tables.
    for (const auto& [table, typeField] :
         {std::pair<std::string, std::string>{"Erogepek", "Geptip"}, {"Munkagepek", "Tipus"}}) {
        SCOPED_TRACE(table);
        db::TTable t(session_);
        t.SetTableName(table);
        t.Open();
        ASSERT_EQ(t.RecordCount(), 1);
        t.First();
        EXPECT_EQ(t.FieldByName("Gepkod").AsString(), "100000");
        EXPECT_EQ(t.FieldByName("Gepnev").AsString(), "---");
        EXPECT_EQ(t.FieldByName(typeField).AsString(), "---");
        EXPECT_EQ(t.FieldByName("Tul").AsInteger(), 1);
        // All columns but the four set ones and the AutoInc one must be null.
        for (int i = 0; i < t.FieldCount(); ++i) {
            const auto& field = t.Fields(i);
            const std::string name = field.FieldName();
            if (name != "Gepkod" && name != "Gepnev" && name != typeField && name != "Tul" &&
                field.DataType() != db::FieldType::AutoInc) {
                EXPECT_TRUE(field.IsNull()) << name;
            }
        }
    }
}

TEST_F(FreshDatabase, ReferenceListsReadBack) {
    // Column returns rows in table order, so each vector also checks that order.
    EXPECT_EQ(Column(session_, "Muvelesiag", "Id"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                        "12", "13"}));
    EXPECT_EQ(Column(session_, "Muvelesiag", "Muvag"),
              (std::vector<std::string>{"szántó", "gyep", "szőlő", "gyümölcs", "nádas", "halastó",
                                        "zsombékos, láp", "erdő", "pihentett terület", "kaszáló",
                                        "legelő", "fásított terület", "konyhakert"}));
    EXPECT_EQ(Column(session_, "Akgmuvag", "Id"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(session_, "Akgmuvag", "Megnev"),
              (std::vector<std::string>{"Szántó", "Gyep", "Ültetvény"}));

    const auto codes = Column(session_, "celprogramok", "Kod");
    const auto names = Column(session_, "celprogramok", "Megnev");
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(Column(session_, "celprogramok", "Id").back(), "11");
    EXPECT_EQ(codes[0], "aa");
    EXPECT_EQ(names[0], "Integrált szántóföldi növénytermesztés célprogram");
    EXPECT_EQ(codes[2], "ac");
    EXPECT_EQ(names[2], "Ökológiai szántóföldi növénytermesztés célprogram");
    // Only the first and third rows carry a code: 11 rows less "aa" and "ac" leave 9 empty codes.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ""), 9) << "no code was made up";
    EXPECT_EQ(names[10], "Hagyományos gyümölcstermesztés célprogram");
    // Every Deleted flag reads back as the string "False".
    for (const auto& deleted : Column(session_, "celprogramok", "Deleted"))
        EXPECT_EQ(deleted, "False");

    // The independent reader sees the same Windows-1250 text.
    const auto dump = testenv::run("'" + testenv::tool("pxdump").string() + "' '" +
                                   (fs::current_path() / "Muvelesiag.db").string() + "'");
    // The tab between the id and the text is where pxdump separates the two columns.
    EXPECT_NE(dump.out.find("12\tfásított terület"), std::string::npos) << dump.out;
}

TEST_F(FreshDatabase, OtherTablesAreEmpty) {
    for (const auto& def : core::Catalogue()) {
        const std::string& n = def.name;
        // These tables get rows from PrepareDatabase; every other catalogue table must be empty.
        if (n == "Erogepek" || n == "Munkagepek" || n == "Muvelesiag" || n == "Akgmuvag" ||
            n == "celprogramok" || n == "Normalhektar")
            continue;
        EXPECT_EQ(session_.open(n)->file().recordCount(), 0u) << n;
    }
}

TEST_F(FreshDatabase, ACompleteDatabaseIsLeftAlone) {
    // Change times as well as names are compared, so a rewrite of any file would fail.
    const auto before = Files();
    const auto check = core::PrepareDatabase(session_);
    EXPECT_FALSE(check.fresh);
    EXPECT_TRUE(check.missing.empty());
    EXPECT_EQ(Files(), before);
}

TEST_F(FreshDatabase, ACompleteInventoryGetsOnlyItsMissingListsBack) {
    // Removing only celprogramok leaves the inventory complete, so the list is restored without
    // the run counting as fresh.
    for (const char* ext : {".db", ".px"})
        fs::remove(fs::current_path() / (std::string("celprogramok") + ext));
    auto before = Files();
    // A new Session sees the directory after the removal.
    db::Session session;
    const auto check = core::PrepareDatabase(session);
    EXPECT_FALSE(check.fresh);
    EXPECT_TRUE(check.missing.empty());
    EXPECT_EQ(Column(session, "celprogramok", "Megnev").size(), 11u);
    auto after = Files();
    // Only the two restored files may differ from before.
    after.erase("celprogramok.db");
    after.erase("celprogramok.px");
    EXPECT_EQ(after, before);
}

TEST(PrepareDatabase, APartialDatabaseNamesEveryMissingDataFileAndCreatesNothing) {
    {
        db::Session session;
        for (const char* name : {"Set", "Tablak", "parcellak"}) {
            const core::TableDef* def = core::FindTable(name);
            db::TableSchema schema;
            schema.fields = def->fields;
            schema.keyFields = def->keyFields;
            session.create(name, schema, def->indexes);
        }
    }
    // A table present in another letter case counts as present.
    fs::rename("Set.db", "SET.DB");
    fs::rename("Set.px", "SET.PX");
    const auto before = Files();

    db::Session session;
    const auto check = core::PrepareDatabase(session);
    EXPECT_FALSE(check.fresh);
    // The expected list follows inventory order and names data files only.
    std::vector<std::string> expected;
    for (const auto& entry : testcore::kInventory) {
        const std::string name = entry.table;
        if (name != "Set" && name != "Tablak" && name != "parcellak")
            expected.push_back(name + ".db");
    }
    EXPECT_EQ(check.missing, expected);
    // A partial database is reported but left untouched.
    EXPECT_EQ(Files(), before);
}

TEST(PrepareDatabase, TheReadOnlyListsAloneDoNotMakeADatabase) {
    {
        db::Session session;
        // celprogramok alone, created with no index definitions and no rows.
        const core::TableDef* def = core::FindTable("celprogramok");
        db::TableSchema schema;
        schema.fields = def->fields;
        schema.keyFields = def->keyFields;
        session.create("celprogramok", schema);
    }
    db::Session session;
    const auto check = core::PrepareDatabase(session);
    // A directory holding only the read-only list still counts as empty, so a full database is
    // built around it.
    EXPECT_TRUE(check.fresh);
    EXPECT_TRUE(session.exists("Vetomagok"));
    EXPECT_TRUE(Column(session, "celprogramok", "Id").empty()) << "an existing table is kept";
}

// Files of an inventory table in upper case (as a FAT stick names them) without their
// data file: no fresh database is made beside them, every data file is named missing.
TEST(PrepareDatabase, NoFreshDatabaseIsMadeBesideFilesOfItsTables) {
    // Upper-case index-style files with no data file are enough to block a fresh database.
    std::ofstream("ELVMUV.PX") << "x";
    std::ofstream("ELVMUV.XG1") << "x";
    const auto before = Files();
    db::Session session;
    const auto check = core::PrepareDatabase(session);
    EXPECT_FALSE(check.fresh);
    // Every inventory table is named missing, including the one whose other files exist.
    EXPECT_EQ(check.missing.size(), testcore::kInventory.size());
    EXPECT_EQ(Files(), before);
}

TEST(InsertNoMachineRow, WritesTheRowWhateverTheSpellingAndRefusesOtherTables) {
    db::Session session;
    for (const char* name : {"Erogepek", "Munkagepek"}) {
        const core::TableDef* def = core::FindTable(name);
        db::TableSchema schema;
        schema.fields = def->fields;
        schema.keyFields = def->keyFields;
        session.create(name, schema, def->indexes);
    }
    // Table names match in any letter case and may carry the .DB extension.
    core::InsertNoMachineRow(session, "erogepek.DB");
    core::InsertNoMachineRow(session, "Munkagepek");
    EXPECT_EQ(Column(session, "Erogepek", "Geptip"), std::vector<std::string>{"---"});
    EXPECT_EQ(Column(session, "Munkagepek", "Tipus"), std::vector<std::string>{"---"});
    // Any table other than the two machine tables is refused.
    EXPECT_THROW(core::InsertNoMachineRow(session, "Tablak"), std::invalid_argument);
}

} // namespace
