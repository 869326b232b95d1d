// The settings form: backup, restore, deletion of all data and archive on a database of
// every inventory table, and the option switches.

#include "core/Adatkarbh.h"
#include "core/Isnuminth.h"
#include "core/fresh_database.h"
#include "core/inventory.h"
#include "inventory_database.h"
#include "platform/db/table.h"
#include "platform/sys/archive.h"
#include "platform/sys/file_copy.h"
#include "platform/sys/text.h"
#include "support/child_process.h"
#include "support/journal_state.h"
#include "support/table_rows.h"
#include "support/test_env.h"
#include "support/ui_test.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;
using testcore::AddRows;
using testcore::RowCount;
using testcore::Snapshot;

namespace {

const char* const kBackupDone = "Az adatbázis biztonsági mentése hibátlanul befejeződött.";
const char* const kRestoreQuestion =
    "Valóban visszatölti a mentett adatbázist ? Adatvesztéssel járhat. ";
const char* const kRestoreDone = "Kimentett adatbázis visszatöltése hibátlanul befejeződött. "
                                 "Frissítéshez a programot indítsa újra. A program leáll.";
const char* const kDeleteQuestion =
    "Valóban törölni szeretné az összes eddig rögzített adatot? Az összes adat elvész. ";
const char* const kDeleteDone = "Az adatok törlése sikeresen befejeződött.";

// Each test gets its own session with every inventory table created. The constructor points the
// global NumericInt at this fixture's numeric, and the destructor sets it back to nullptr, so
// nothing is left pointing at a numeric that has already been destroyed.
class AdatkarbTest : public testui::UiTest {
protected:
    AdatkarbTest() {
        // The second argument is passed as it stands. The tests count on this call leaving 244
        // files in the working directory.
        testcore::CreateInventoryTables(session, true);
        // NumericInt is global, so it has to be set before any form or click runs code that reads
        // it.
        NumericInt = &numeric;
    }
    ~AdatkarbTest() override { NumericInt = nullptr; }

    // Builds the form on the first call only, after the constructor has made the tables. Later
    // calls return that same object, so a Clock set through Form() is the one used by the next
    // Form() click.
    TAdatkarb& Form() {
        if (!form)
            form = std::make_unique<TAdatkarb>(session);
        return *form;
    }
    // The live database files (the working directory without BackUp).
    std::map<std::string, std::string> Live() const { return Snapshot(fs::current_path()); }
    // Holds the copies the backup wrote, keyed by file name as spelled in the folder, so a copy
    // kept under another letter case shows up under that spelling.
    std::map<std::string, std::string> Backup() const { return Snapshot("BackUp"); }

    // Gives six tables different row counts, so a restored table that came from the wrong state
    // shows a different count.
    void Fill() {
        AddRows(session, "Tablak", 40);
        AddRows(session, "parcellak", 25);
        AddRows(session, "ElvMuv", 60);
        AddRows(session, "Vetomagok", 5);
        AddRows(session, "Erogepek", 3);
        AddRows(session, "Alapadatok", 2);
    }

    // The messages shown so far: their types, in order.
    std::vector<ui::TMsgDlgType> ShownTypes() const {
        std::vector<ui::TMsgDlgType> types;
        for (const ui::Message& message : dialogs.Shown())
            types.push_back(message.type);
        return types;
    }

    // Declared before numeric: members are initialised in declaration order, so numeric{session}
    // always receives a session that is already constructed.
    db::Session session;
    TNumericInt numeric{session};
    std::unique_ptr<TAdatkarb> form;
};

using Types = std::vector<ui::TMsgDlgType>;

// --- backup and restore --------------------------------------------------------------

TEST_F(AdatkarbTest, BackupThenRestoreGivesBackTheSavedFilesByteForByte) {
    Fill();
    fs::create_directory("BackUp");
    const auto saved = Live();
    // Guards the file count that later tests build on. For example, 244 minus the 12 optional
    // files is 232.
    ASSERT_EQ(saved.size(), 244u);

    dialogs.Expect(kBackupDone);
    // Click goes through the button. Elsewhere the tests call Button1Click(nullptr) directly,
    // which runs the same handler.
    Form().Button1->Click();
    // Each file in BackUp must equal its live file, byte for byte and name for name.
    EXPECT_EQ(Backup(), saved);
    // A successful backup shows exactly one dialog, an information message.
    EXPECT_EQ(ShownTypes(), (Types{ui::mtInformation}));

    // Later work: rows added and removed, an index file and a family file gone.
    AddRows(session, "Tablak", 30, 200000);
    AddRows(session, "Szemely", 4);
    db::TTable elvmuv(session);
    elvmuv.SetTableName("ElvMuv");
    elvmuv.EmptyTable();
    fs::remove("ElvMuv.fam");
    // Makes sure the later work really changed the files. Otherwise the equality after the restore
    // would prove nothing.
    ASSERT_NE(Live(), saved);

    // The question is answered Yes, so the restore goes ahead and then reports it is done.
    dialogs.Expect(kRestoreQuestion, ui::mrYes).Expect(kRestoreDone);
    Form().Button2->Click();
    EXPECT_EQ(Live(), saved);
    // A completed restore leaves the application terminated.
    EXPECT_TRUE(app->Terminated());
    // The order is: the backup's information, then the restore question shown as a warning, then
    // the restore's information.
    EXPECT_EQ(ShownTypes(), (Types{ui::mtInformation, ui::mtWarning, ui::mtInformation}));

    // The restored tables open and hold what was saved.
    db::Session fresh;
    EXPECT_EQ(RowCount(fresh, "Tablak"), 40);
    EXPECT_EQ(RowCount(fresh, "ElvMuv"), 60);
    // Szemely rows added after the backup are gone, because its files were put back too.
    EXPECT_EQ(RowCount(fresh, "Szemely"), 0);
}

TEST_F(AdatkarbTest, BackupFindsFilesInAnyLetterCaseAndKeepsOneCopyOfEach) {
    // Tablak and vizkivet were made as ".DB": their companions are "Tablak.PX", ...
    ASSERT_TRUE(fs::exists("Tablak.XG2"));
    fs::create_directory("BackUp");
    // An older copy spelled otherwise is replaced, not doubled.
    { std::ofstream("BackUp/TABLAK.xg2") << "old"; }
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    const auto copies = Backup();
    EXPECT_EQ(copies.size(), 244u);
    // The copy kept under the old spelling now holds the live contents.
    EXPECT_EQ(copies.at("TABLAK.xg2"), Live().at("Tablak.XG2"));
    EXPECT_EQ(copies.count("Tablak.XG2"), 0u);
}

TEST_F(AdatkarbTest, FreshDatabaseWithoutFamilyFilesIsBackedUpAndRestored) {
    for (const core::InventoryFile& file : core::BackupFiles())
        if (file.optional)
            fs::remove(file.name);
    fs::create_directory("BackUp");
    const auto saved = Live();
    // The fresh state has exactly 12 fewer files. These are the optional files, which the backup
    // must then do without.
    EXPECT_EQ(saved.size(), 244u - 12u);
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    EXPECT_EQ(Backup(), saved);

    // Rows added after the backup must disappear on restore.
    AddRows(session, "Tapterv", 3);
    dialogs.Expect(kRestoreQuestion, ui::mrYes).Expect(kRestoreDone);
    Form().Button2Click(nullptr);
    EXPECT_EQ(Live(), saved);
}

// With no BackUp folder, the error names Agazaticsoport.db, the first file the backup handles. Two
// error dialogs follow, and the folder is not created.
TEST_F(AdatkarbTest, BackupWithoutBackUpFolderNamesTheFirstFile) {
    dialogs
        .Expect("Hiba a Agazaticsoport.db kimentésénél!\nA BackUp mappa nem található a "
                "munkakönyvtárban.")
        .Expect("Hibás mentés!");
    Form().Button1Click(nullptr);
    EXPECT_EQ(ShownTypes(), (Types{ui::mtError, ui::mtError}));
    EXPECT_FALSE(fs::exists("BackUp"));
}

TEST_F(AdatkarbTest, BackupWithALiveFileMissingKeepsTheOldBackupWhole) {
    fs::create_directory("BackUp");
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    const auto before = Backup();

    // The change made here must not reach the backup either, because the backup fails as a whole.
    AddRows(session, "Agazaticsoport", 5);
    // This live file is missing, so the second backup must fail.
    fs::remove("Szhelyrajzi.xg1");
    dialogs.Expect("Hiba a Szhelyrajzi.xg1 kimentésénél!\nA fájl nem található a munkakönyvtárban.")
        .Expect("Hibás mentés!");
    Form().Button1Click(nullptr);
    // The earlier backup stays intact, including the copy of the table that had changed.
    EXPECT_EQ(Backup(), before);
}

TEST_F(AdatkarbTest, BackupFailingMidwayLeavesNoHalfFileAndTheOldCopies) {
    Fill();
    fs::create_directory("BackUp");
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    const auto before = Backup();

    AddRows(session, "Tablak", 10, 300000);
    AddRows(session, "Vetomagok", 10, 300000);
    // The last file cannot be written: a folder stands where its copy would be made.
    fs::create_directory(sys::temporaryCopyName("BackUp/Vetomagok.yg1"));
    dialogs.Expect("Hiba a Vetomagok.yg1 kimentésénél!\nA fájl nem másolható: a fájl már létezik.")
        .Expect("Hibás mentés!");
    Form().Button1Click(nullptr);
    // Tablak's copy was handled before Vetomagok's failing one, yet it still holds the state of
    // the first backup.
    EXPECT_EQ(Backup(), before);
}

TEST_F(AdatkarbTest, RestoreWithAFileMissingFromBackUpChangesNothing) {
    fs::create_directory("BackUp");
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    // One copy is missing, so the restore must refuse before touching any live file.
    fs::remove("BackUp/parcellak.xg2");
    Fill();
    const auto live = Live();

    dialogs.Expect(kRestoreQuestion, ui::mrYes)
        .Expect("Hiba a parcellak.xg2 visszatöltésénél!\nA fájl nem található a BackUp mappában.")
        .Expect("Hibás visszatöltés!");
    Form().Button2Click(nullptr);
    EXPECT_EQ(Live(), live);
    EXPECT_FALSE(app->Terminated());
    // Indexes 0 and 1 are the backup's information and the restore question. Indexes 2 and 3 are
    // the two errors.
    EXPECT_EQ(ShownTypes()[2], ui::mtError);
    EXPECT_EQ(ShownTypes()[3], ui::mtError);
}

// Without a BackUp folder, the restore names the first file and leaves the program running.
TEST_F(AdatkarbTest, RestoreWithoutBackUpFolderNamesTheFirstFile) {
    const auto live = Live();
    dialogs.Expect(kRestoreQuestion, ui::mrYes)
        .Expect("Hiba a Agazaticsoport.db visszatöltésénél!\nA BackUp mappa nem található a "
                "munkakönyvtárban.")
        .Expect("Hibás visszatöltés!");
    Form().Button2Click(nullptr);
    EXPECT_EQ(Live(), live);
    EXPECT_FALSE(app->Terminated());
}

TEST_F(AdatkarbTest, RestoreAnsweredNoChangesNothing) {
    fs::create_directory("BackUp");
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    Fill();
    const auto live = Live();
    // Answering No leaves the live files alone and does not end the application.
    dialogs.Expect(kRestoreQuestion, ui::mrNo);
    Form().Button2Click(nullptr);
    EXPECT_EQ(Live(), live);
    EXPECT_FALSE(app->Terminated());
}

// --- deletion of all data --------------------------------------------------------------

TEST_F(AdatkarbTest, DeleteAllEmptiesTheDataTablesAndWritesTheNoMachineRows) {
    // Three rows go into every inventory table, kept tables included, so a kept table that lost
    // rows would show.
    for (const core::InventoryTable& table : core::Inventory())
        AddRows(session, std::string(table.name), 3);
    const auto before = Live();

    dialogs.Expect(kDeleteQuestion, ui::mrYes).Expect(kDeleteDone);
    Form().Button3->Click();
    EXPECT_EQ(ShownTypes(), (Types{ui::mtWarning, ui::mtInformation}));

    const auto after = Live();
    int emptied = 0;
    for (const core::InventoryTable& table : core::Inventory()) {
        const std::string name(table.name);
        // A kept table's files, each found whatever its case, must be unchanged byte for byte.
        if (table.kept()) {
            for (std::string_view extension : table.extensions) {
                const std::string file =
                    core::FindDatabaseFile(".", name + std::string(extension)).filename().string();
                EXPECT_EQ(after.at(file), before.at(file)) << file;
            }
            continue;
        }
        ++emptied;
        // These two tables are emptied and then get one row each. Every other emptied table ends
        // with none.
        const bool machines = name == "Erogepek" || name == "Munkagepek";
        EXPECT_EQ(RowCount(session, name), machines ? 1 : 0) << name;
    }
    // Exactly 57 inventory tables are not kept, and each of them is checked above.
    EXPECT_EQ(emptied, 57);
    EXPECT_EQ(RowCount(session, "Alapadatok"), 0);
    EXPECT_EQ(RowCount(session, "Alapadat2"), 0);

    for (const std::string& name : {std::string("Erogepek"), std::string("Munkagepek")}) {
        db::TTable table(session);
        table.SetTableName(name);
        table.Open();
        // The single row is Gepkod "100000", two "---" texts, Tul set to 1, and F0 left null.
        EXPECT_EQ(table.FieldByName("Gepkod").AsString(), "100000");
        EXPECT_EQ(table.FieldByName("Gepnev").AsString(), "---");
        EXPECT_EQ(table.Fields(2).AsString(), "---");
        EXPECT_EQ(table.FieldByName("Tul").AsInteger(), 1);
        EXPECT_TRUE(table.FieldByName("F0").IsNull());
    }
}

TEST_F(AdatkarbTest, DeleteAllAnsweredNoChangesNothing) {
    Fill();
    const auto before = Live();
    dialogs.Expect(kDeleteQuestion, ui::mrNo);
    Form().Button3Click(nullptr);
    EXPECT_EQ(Live(), before);
}

// --- archive -------------------------------------------------------------------------

TEST(ArchiveName, HasNoLeadingZerosAndNoMilliseconds) {
    // The name is "res" followed by year, month, day, hour, minute and second, joined by
    // underscores with no padding. For example, 9:05:03.250 on 21 July 2010 gives 2010_7_21_9_5_3,
    // with the milliseconds dropped.
    EXPECT_EQ(core::ArchiveName(sys::encodeDate(2011, 1, 1)), "res2011_1_1_0_0_0");
    EXPECT_EQ(core::ArchiveName(sys::encodeDateTime({{2010, 7, 21}, {9, 5, 3, 250}})),
              "res2010_7_21_9_5_3");
    EXPECT_EQ(core::ArchiveName(sys::encodeDateTime({{2012, 12, 31}, {23, 59, 59, 0}})),
              "res2012_12_31_23_59_59");
}

TEST_F(AdatkarbTest, ArchiveHoldsTheBackUpFolderAfterTheBackup) {
    Fill();
    fs::create_directory("BackUp");
    // A fixed clock makes the archive name predictable.
    Form().Clock = [] { return sys::encodeDate(2011, 1, 1); };
    dialogs.Expect(kBackupDone);
    // Button4 runs a backup first, then writes the archive. Only the backup's dialog appears, so a
    // successful archive shows nothing of its own.
    Form().Button4->Click();
    EXPECT_EQ(dialogs.Shown().size(), 1u);

    const fs::path archive = "res2011_1_1_0_0_0.zip";
    ASSERT_TRUE(fs::is_regular_file(archive));
    const auto copies = Backup();
    // The expected entries are the folder entry first, then every copy in the name order of
    // std::map.
    std::vector<std::string> expected = {"BackUp/"};
    for (const auto& [name, contents] : copies)
        expected.push_back("BackUp/" + name);
    EXPECT_EQ(sys::zipEntries(archive), expected);
    EXPECT_EQ(sys::zipEntryContents(archive, "BackUp/Tablak.DB"), copies.at("Tablak.DB"));
    EXPECT_EQ(sys::zipEntryContents(archive, "BackUp/ElvMuv.fam"), copies.at("ElvMuv.fam"));
    // No temporary file is left beside the finished archive.
    EXPECT_FALSE(fs::exists(sys::temporaryCopyName(archive)));
}

TEST_F(AdatkarbTest, ArchiveFollowsAFailedBackupAndReportsAMissingFolder) {
    // The archive is still attempted after the failed backup, and it reports the missing folder as
    // a third error.
    Form().Clock = [] { return sys::encodeDateTime({{2010, 7, 21}, {9, 5, 3, 0}}); };
    dialogs
        .Expect("Hiba a Agazaticsoport.db kimentésénél!\nA BackUp mappa nem található a "
                "munkakönyvtárban.")
        .Expect("Hibás mentés!")
        .Expect("Hiba az archívum (res2010_7_21_9_5_3.zip) írásakor: a BackUp mappa nem "
                "található.");
    Form().Button4Click(nullptr);
    EXPECT_FALSE(fs::exists("res2010_7_21_9_5_3.zip"));
}

TEST_F(AdatkarbTest, ArchiveThatCannotBeWrittenIsNamed) {
    fs::create_directory("BackUp");
    Form().Clock = [] { return sys::encodeDate(2011, 1, 1); };
    // A folder already holds the archive's name, so writing the archive must fail. The error is
    // matched by its prefix only.
    fs::create_directory("res2011_1_1_0_0_0.zip"); // the name is taken by a folder
    dialogs.Expect(kBackupDone)
        .ExpectContaining("Hiba az archívum (res2011_1_1_0_0_0.zip) "
                          "írásakor: ");
    Form().Button4Click(nullptr);
    EXPECT_EQ(ShownTypes().back(), ui::mtError);
}

// --- the form and its switches ---------------------------------------------------------

// The option rows of Alapadatok.db: name -> value.
std::map<std::string, std::string> Options(db::Session& session) {
    db::TTable table(session);
    table.SetTableName("Alapadatok");
    table.Open();
    std::map<std::string, std::string> rows;
    // Reads every row. A repeated Nev keeps only the last Cim, because each row assigns into the
    // map.
    for (; !table.Eof(); table.Next())
        rows[table.FieldByName("Nev").AsString()] = table.FieldByName("Cim").AsString();
    return rows;
}

using Rows = std::map<std::string, std::string>;

TEST_F(AdatkarbTest, FormHasThreePagesWithTheMaintenancePageInFront) {
    TAdatkarb& f = Form();
    EXPECT_EQ(f.Caption(), "Beállítások, karbantartás");
    ASSERT_EQ(f.PageControl1->PageCount(), 3);
    EXPECT_EQ(f.PageControl1->Pages(0)->Caption(), "Adatbázis karbantartása");
    EXPECT_EQ(f.PageControl1->Pages(1)->Caption(), "Készletkezelés");
    EXPECT_EQ(f.PageControl1->Pages(2)->Caption(), "Megjelenés");
    EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
    EXPECT_EQ(f.Button1->Caption(), "Biztonsági mentés");
    EXPECT_EQ(f.Button2->Caption(), "Visszatöltés");
    EXPECT_EQ(f.Button4->Caption(), "Archivállás");
    EXPECT_EQ(f.Button3->Caption(), "Adatok törlése");
    // Top to bottom, the buttons run in the order 1, 2, 4, 3.
    EXPECT_LT(f.Button1->Top(), f.Button2->Top());
    EXPECT_LT(f.Button2->Top(), f.Button4->Top());
    EXPECT_LT(f.Button4->Top(), f.Button3->Top());
    EXPECT_EQ(f.GroupBox1->Caption(), "Műveleti adatok ");
    EXPECT_EQ(f.GroupBox2->Caption(), "Új tábla kialakítása");
    EXPECT_EQ(f.GroupBox3->Caption(), "Erőgépek - munkagépek");
    EXPECT_EQ(f.CheckBox1->Caption(), "Készletek figyelmenkívül hagyása (műveleteknél).");
}

TEST_F(AdatkarbTest, StockSwitchWritesOneKeszRow) {
    TAdatkarb& f = Form();
    // Closes the form as soon as it is shown, so ShowModal returns and the test continues.
    forms.On<TAdatkarb>([](TAdatkarb& shown) { shown.Close(); });
    f.ShowModal();
    EXPECT_FALSE(f.CheckBox1->Checked());
    EXPECT_EQ(Options(session), Rows{}); // showing writes nothing

    // Ticking stores "no" under _kesz, and unticking stores "yes".
    f.CheckBox1->click();
    EXPECT_EQ(Options(session), (Rows{{"_kesz", "no"}}));
    f.CheckBox1->click();
    EXPECT_EQ(Options(session), (Rows{{"_kesz", "yes"}}));
}

TEST_F(AdatkarbTest, StockKeepingOffShowsTickedAndStaysOff) {
    // Setting the box from code writes the option just as a click does.
    Form().CheckBox1->SetChecked(true);
    ASSERT_EQ(Options(session), (Rows{{"_kesz", "no"}}));
    // A second form reads the stored option when shown, and showing it writes nothing.
    TAdatkarb again(session);
    again.FormShow(nullptr);
    EXPECT_TRUE(again.CheckBox1->Checked());
    EXPECT_EQ(Options(session), (Rows{{"_kesz", "no"}}));
}

TEST_F(AdatkarbTest, TheThreeMaximisedBoxesAreThreeOptions) {
    TAdatkarb& f = Form();
    f.FormShow(nullptr);
    EXPECT_EQ(f.CheckBox2->Caption(), "Maximális méretű megjelenés");
    EXPECT_EQ(f.CheckBox4->Caption(), "Maximális méretű megjelenés");
    EXPECT_EQ(f.CheckBox5->Caption(), "Maximális méretű megjelenés");
    // CheckBox2 writes _MuvFormState. CheckBox4 writes _GepekFormState, and CheckBox5 writes
    // _UjParcState. Turning 2 on, then 4 and 5, then 2 off leaves yes, no, yes.
    f.CheckBox2->click();
    EXPECT_EQ(Options(session), (Rows{{"_MuvFormState", "yes"}}));
    f.CheckBox4->click();
    f.CheckBox5->click();
    f.CheckBox2->click();
    EXPECT_EQ(Options(session),
              (Rows{{"_GepekFormState", "yes"}, {"_MuvFormState", "no"}, {"_UjParcState", "yes"}}));
    // CheckBox3 writes _MuvFormEddig, and CheckBox6 writes _ElozoParc.
    f.CheckBox3->click();
    f.CheckBox6->click();
    EXPECT_EQ(Options(session).at("_MuvFormEddig"), "yes");
    EXPECT_EQ(Options(session).at("_ElozoParc"), "yes");

    TAdatkarb again(session);
    again.FormShow(nullptr);
    EXPECT_FALSE(again.CheckBox2->Checked());
    EXPECT_TRUE(again.CheckBox3->Checked());
    EXPECT_TRUE(again.CheckBox4->Checked());
    EXPECT_TRUE(again.CheckBox5->Checked());
    EXPECT_TRUE(again.CheckBox6->Checked());
}

TEST_F(AdatkarbTest, AfterDeleteAllEveryBoxIsClear) {
    TAdatkarb& f = Form();
    for (ui::TCheckBox* box :
         {f.CheckBox1, f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox6})
        box->SetChecked(true);
    // Each of the six boxes has written its own row.
    ASSERT_EQ(Options(session).size(), 6u);

    dialogs.Expect(kDeleteQuestion, ui::mrYes).Expect(kDeleteDone);
    // Deleting all data empties Alapadatok, so a new form finds every box clear.
    f.Button3Click(nullptr);
    TAdatkarb again(session);
    again.FormShow(nullptr);
    for (ui::TCheckBox* box : {again.CheckBox1, again.CheckBox2, again.CheckBox3, again.CheckBox4,
                               again.CheckBox5, again.CheckBox6})
        EXPECT_FALSE(box->Checked()) << box->Caption();
    EXPECT_EQ(Options(session), Rows{});
}

} // namespace

// --- a new installation's database -----------------------------------------------------

class FreshDatabaseMaintenance : public testui::UiTest {
protected:
    // There is only a session here. Each test builds its own database.
    db::Session session;
};

// The diesel invoice items are backed up and restored with the invoices; the deletion of
// all data keeps them.
TEST_F(FreshDatabaseMaintenance, IsBackedUpRestoredAndEmptied) {
    core::CreateFreshDatabase(session);
    const auto addItem = [&](const std::string& number) {
        db::TTable items(session);
        // The table is named here with its .db extension, and elsewhere without one.
        items.SetTableName("szlatet.db");
        items.Open();
        items.Append();
        items.FieldByName("Szlaszam").SetAsString(number);
        items.Post();
    };
    addItem("G-1");
    fs::create_directory("BackUp");
    TAdatkarb form(session);
    dialogs.Expect(kBackupDone);
    form.Button1Click(nullptr);
    // Every file of the inventory but the family and view files, which a new database
    // has none of, and the invoice items' files.
    const auto copies = Snapshot("BackUp");
    std::set<std::string> expected;
    // The backup takes every required file, plus the optional files of tables marked outside.
    // Names are lowercased so that letter case does not matter.
    for (const core::InventoryFile& file : core::BackupFiles())
        if (!file.optional || file.table->outside)
            expected.insert(sys::toLower(file.name));
    std::set<std::string> copied;
    for (const auto& [name, contents] : copies)
        copied.insert(sys::toLower(name));
    EXPECT_EQ(copied, expected);

    dialogs.Expect(kDeleteQuestion, ui::mrYes).Expect(kDeleteDone);
    form.Button3Click(nullptr);
    EXPECT_EQ(RowCount(session, "Erogepek"), 1);
    EXPECT_EQ(RowCount(session, "Munkagepek"), 1);
    // Muvelesiag is kept by the deletion, so its fresh rows remain.
    EXPECT_GT(RowCount(session, "Muvelesiag"), 0); // kept
    // The invoice item added before the deletion survives it.
    EXPECT_EQ(RowCount(session, "szlatet"), 1);
    // This item comes after the backup, so the restore must remove it.
    addItem("G-2");

    dialogs.Expect(kRestoreQuestion, ui::mrYes).Expect(kRestoreDone);
    form.Button2Click(nullptr);
    for (const auto& [name, contents] : copies)
        EXPECT_EQ(testenv::readFile(core::FindDatabaseFile(".", name)), contents) << name;
    db::Session restored;
    EXPECT_EQ(testenv::ColumnValues(restored, "szlatet", "Szlaszam"),
              std::vector<std::string>{"G-1"});
}

// --- a change interrupted by a crash ---------------------------------------------------

namespace {

// The files of one table: extension -> contents.
std::map<std::string, std::string> TableFiles(const std::map<std::string, std::string>& files,
                                              const std::string& stem) {
    // Groups one table's files by extension. The stem must match exactly, case included.
    std::map<std::string, std::string> found;
    for (const auto& [name, contents] : files)
        if (fs::path(name).stem() == stem)
            found[fs::path(name).extension().string()] = contents;
    return found;
}

// Runs an insert into parcellak in a child that dies at each step of its commit in turn,
// until one leaves the journal with the table's files already changed.
bool CrashMidInsert() {
    const auto before = TableFiles(testcore::Snapshot("."), "parcellak");
    // Tries steps 1 to 59 in turn. A child that does not end with status 99 stops the search with
    // false.
    for (long step = 1; step < 60; ++step) {
        testenv::Child child(step, [](int) {
            db::Session session;
            AddRows(session, "parcellak", 1, 900000);
        });
        if (!child.wait().exited(99))
            return false;
        const auto after = TableFiles(testcore::Snapshot("."), "parcellak");
        // The journal stays between changes holding none: a crash left one that holds one.
        if (after.count(".jnl") && testenv::journalBytesHoldAChange(after.at(".jnl"))) {
            auto files = after;
            auto original = before;
            files.erase(".jnl");
            original.erase(".jnl");
            // Same set of files but different contents: the table's files were changed while the
            // journal still holds the change.
            if (files.size() == original.size() && files != original)
                return true;
        }
        db::Session recover; // undoes the interrupted change for the next try
        RowCount(recover, "parcellak");
    }
    return false;
}

} // namespace

TEST_F(AdatkarbTest, BackupUndoesAChangeAnInterruptedCrashLeft) {
    AddRows(session, "parcellak", 20);
    fs::create_directory("BackUp");
    const auto before = TableFiles(Live(), "parcellak");
    // Leaves parcellak mid-commit, with a journal that still holds the change.
    ASSERT_TRUE(CrashMidInsert());

    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    // The backup undid the interrupted insert. Both the copy and the live files equal the state
    // from before the crash.
    EXPECT_EQ(TableFiles(Backup(), "parcellak"), before);
    EXPECT_EQ(TableFiles(Live(), "parcellak"), before);
}

// A table a form keeps open while the restore puts the backed-up files in its place: its
// closing does not vouch for the restored indexes, which the next start checks. Here the
// backup's index is from a later state than its table (a copy put together by hand).
TEST_F(AdatkarbTest, RestoredIndexesAreCheckedEvenWhenTheirTableWasOpen) {
    AddRows(session, "parcellak", 5);
    fs::create_directory("BackUp");
    dialogs.Expect(kBackupDone);
    Form().Button1Click(nullptr);
    {
        db::TTable later(session);
        later.SetTableName("parcellak");
        later.Open();
        for (later.First(); !later.Eof(); later.Next()) {
            later.Edit();
            // Prefixing F0 with "a" makes the index files differ from the table as it was backed
            // up.
            later.FieldByName("F0").SetAsString("a" + later.Fields(0).AsString());
            later.Post();
        }
    }
    // Copies the later index files over the backup's own, so the restored index is newer than its
    // table.
    for (const char* name : {"parcellak.xg0", "parcellak.yg0"})
        fs::copy_file(name, fs::path("BackUp") / name, fs::copy_options::overwrite_existing);
    {
        db::TTable open(session);
        open.SetTableName("parcellak");
        // The table stays open on the F0 index, with an edit posted, while the restore runs inside
        // this scope.
        open.SetIndexFieldNames("F0");
        open.Open();
        open.Edit();
        open.FieldByName("Nev").SetAsString("edited");
        open.Post();
        dialogs.Expect(kRestoreQuestion, ui::mrYes).Expect(kRestoreDone);
        Form().Button2Click(nullptr);
    }
    db::Session next; // the next start, writing the table
    // A write at the next start must log exactly one line, saying that parcellak.xg0 was rebuilt.
    AddRows(next, "parcellak", 1, 300000);
    ASSERT_EQ(next.log().size(), 1u);
    EXPECT_NE(next.log().front().find("parcellak.xg0"), std::string::npos);
    EXPECT_NE(next.log().front().find("rebuilt"), std::string::npos);
}
