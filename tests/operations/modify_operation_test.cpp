// Modifying a recorded operation: what the form loads, what a save writes to the
// operation, its irrigation, its observation link and the uses that follow it, the checks
// before anything is written, and the way back to the chooser.

#include "operations/Felhanymodh.h"
#include "operations/Felhaszneh.h"
#include "operations/Muvmod.h"
#include "operations/Muvmodvalh.h"
#include "operations/operation_change.h"
#include "operations_fixture.h"
#include "platform/ui/db_lookup.h"
#include "resources/stock.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <filesystem>
#include <gtest/gtest.h>

namespace opstest {
namespace {

// Tests for the operation-modify form (TMuvModo), with a few direct calls to the save routine. The
// fixture fills one session with two fields, two operation types, a tractor, an implement and a
// single stored operation, 100005. It also holds a chooser form whose SelectedOperationCode tells
// the modify form which operation to load. Each test can add rows, then calls Run, which queues a
// handler for the next TMuvModo shown, opens the form modally and checks that every queued form
// and dialog handler ran. After the form closes, the test reads the ElvMuv row or related tables
// back as text and compares them.
const sys::DateTime kDay = sys::encodeDate(2010, 4, 1);
// Filter for the one ElvMuv row the fixture creates; Stored and several Column calls use it to
// read back what a save wrote.
const char* const kOperation = "Muvkod = '100005'";

// Fixture shared by every test here, and the base of AreaWithdrawalTest below; every row is added
// to the same session.
class ModifyOperationTest : public OperationsTest {
protected:
    // Field 100000 has 20000 m² and field 100001 has 10000 m². The area and crop text reappear in
    // Label19 and Edit7 when a test moves the operation between them.
    ModifyOperationTest() {
        AddField(session, "100000", 20000, "árpa", 1);
        AddField(session, "100001", 10000, "búza", 2);
        // Type 900001 has category 0 and factor 1.5, so the stored 5000 m² operation's factor is
        // 5000 x 1.5 x 0.0001 = 0.75. Type 900002 has category 4, the one tests use for
        // yield-recording types.
        AddType("900001", "Próbaszántás", 0, 1.5, 1);
        AddType("900002", "Próbaaratás", 4, 2, 2);
        // The tractor row sets Geptip, which DBText1 shows. The implement row sets only a name,
        // which DBText2 shows.
        AddRow(session, "Erogepek", [](db::TTable& t) {
            t.FieldByName("Gepkod").SetAsString("100001");
            t.FieldByName("Gepnev").SetAsString("MTZ 82");
            t.FieldByName("Geptip").SetAsString("MTZ");
        });
        AddRow(session, "Munkagepek", [](db::TTable& t) {
            t.FieldByName("Gepkod").SetAsString("100002");
            t.FieldByName("Gepnev").SetAsString("Eke");
        });
        AddOperation("100005", "100000");
        // Set before any Run: the modify form loads the operation whose code the chooser holds, as
        // AMissingOperationIsReported shows by pointing it at a code with no row.
        chooser = std::make_unique<ui::OwnedForm<TMuvModVal>>(MuvModVal, session);
        (*chooser)->SelectedOperationCode = "100005";
    }
    // Releases the chooser form before the base fixture's own teardown runs.
    ~ModifyOperationTest() override { chooser.reset(); }

    // Adds one type row; the category argument decides which ComboBox3 item lists the type.
    void AddType(const std::string& kod, const std::string& name, int category, double factor,
                 int extra) {
        AddRow(session, "Normalhektar", [&](db::TTable& t) {
            t.FieldByName("Kod").SetAsString(kod);
            t.FieldByName("Muv").SetAsString(name);
            t.FieldByName("Muvid").SetAsInteger(category);
            t.FieldByName("Nha").SetAsFloat(factor);
            t.FieldByName("Extra").SetAsInteger(extra);
        });
    }
    // A ploughing of 5000 m² on field 100000 (whose register area is 20000 m²).
    void AddOperation(const std::string& muvkod, const std::string& field) {
        // The row has depth "25", Muvveg one day after Datum, and no Evj, so the form starts with
        // no irrigation and a valid date range.
        AddRow(session, "ElvMuv", [&](db::TTable& t) {
            t.FieldByName("Muvkod").SetAsString(muvkod);
            t.FieldByName("Tablakod").SetAsString(field);
            t.FieldByName("Datum").SetAsDateTime(kDay);
            t.FieldByName("Muvveg").SetAsDateTime(kDay + 1);
            t.FieldByName("Muvnev").SetAsString("Próbaszántás");
            t.FieldByName("Muvid").SetAsString("900001");
            t.FieldByName("Ter").SetAsInteger(5000);
            t.FieldByName("Nha").SetAsFloat(0.75);
            t.FieldByName("Erogepkod").SetAsString("100001");
            t.FieldByName("Munkagepkod").SetAsString("100002");
            t.FieldByName("Szantm").SetAsString("25");
            t.FieldByName("Gepora").SetAsFloat(2.5);
            t.FieldByName("Sorsz").SetAsInteger(7);
            t.FieldByName("Irany").SetAsString("K-NY");
            t.FieldByName("Megjegyzes").SetAsString("régi");
        });
    }
    // A use of the operation with its withdrawal.
    void AddUse(const std::string& felhkod, const std::string& muvkod, const std::string& field) {
        // The use row carries no quantity; only the -10 withdrawal on kDay is linked to it through
        // Felhanykod equal to felhkod.
        AddRow(session, "felhanyag", [&](db::TTable& t) {
            t.FieldByName("Felhkod").SetAsString(felhkod);
            t.FieldByName("Muvkod").SetAsString(muvkod);
            t.FieldByName("Tablakod").SetAsString(field);
            t.FieldByName("Anyagkod").SetAsString("100000");
        });
        AddRow(session, "Raktarmozgas", [&](db::TTable& t) {
            t.FieldByName("Anyagkod").SetAsString("100000");
            t.FieldByName("Menny").SetAsFloat(-10);
            t.FieldByName("Datum").SetAsDateTime(kDay);
            t.FieldByName("Felhanykod").SetAsString(felhkod);
        });
    }
    // Adds an irrigation row with 4 hours and 80 units, then sets Evj to 1 on the first ElvMuv
    // row. Tests with only the fixture's operation expect that mark beside the Ontozes row.
    void AddIrrigation() {
        AddRow(session, "Ontozes", [](db::TTable& t) {
            t.FieldByName("Muvkod").SetAsString("100005");
            t.FieldByName("Parckod").SetAsString("100000");
            t.FieldByName("Uora").SetAsFloat(4);
            t.FieldByName("Menny").SetAsFloat(80);
        });
        // The table opens on its first row, so Edit changes the fixture's operation when no other
        // ElvMuv row was added earlier.
        db::TTable t(session);
        t.SetTableName("ElvMuv");
        t.Open();
        t.Edit();
        t.FieldByName("Evj").SetAsInteger(1);
        t.Post();
    }
    // One observation row on the given field, dated kDay; sorsz is the number Label15 shows before
    // the date.
    void AddObservation(const std::string& field, int sorsz) {
        AddRow(session, "Novvedmegf", [&](db::TTable& t) {
            t.FieldByName("Parc_id").SetAsString(field);
            t.FieldByName("Sorsz").SetAsInteger(sorsz);
            t.FieldByName("Datum").SetAsDateTime(kDay);
        });
    }
    // The handler must close the form itself, with Button1, Button2 or close(); otherwise
    // ShowModalForm does not return and VerifyDone cannot run.
    void Run(std::function<void(TMuvModo&)> play) {
        forms.On<TMuvModo>(std::move(play));
        ui::ShowModalForm(MuvModo, session);
        forms.VerifyDone();
    }
    // Reads the column as text: numbers come back with a decimal comma, and a null comes back as
    // "". Index 0 assumes the operation row still exists.
    std::string Stored(const std::string& field) { return Column("ElvMuv", field, kOperation)[0]; }

    std::unique_ptr<ui::OwnedForm<TMuvModVal>> chooser;
};

// Each column that both joined tables carry appears twice: once under its own name and once with
// the "_1" suffix. Each pair must keep the value from the right table.
TEST_F(ModifyOperationTest, TheLoadQueryNamesTheRepeatedColumnsWithTheSuffix) {
    Run([](TMuvModo& f) {
        db::TQuery& q = f.Query1;
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.FieldByName("Ter").AsInteger(), 5000);  // the operation's area
        EXPECT_EQ(q.FieldByName("Ter_1").AsFloat(), 20000); // the field's area
        EXPECT_EQ(q.FieldByName("Agazat_1").AsString(), "árpa");
        EXPECT_EQ(q.FieldByName("Evj_1").AsInteger(), 2010);
        EXPECT_TRUE(q.FieldByName("Evj").IsNull()); // no irrigation
        EXPECT_NE(q.FindField("Masod_1"), nullptr);
        EXPECT_EQ(q.FieldByName("Gepkod").AsString(), "100001");   // the tractor
        EXPECT_EQ(q.FieldByName("Gepkod_1").AsString(), "100002"); // the implement
        EXPECT_EQ(q.FieldByName("Gepnev").AsString(), "MTZ 82");
        EXPECT_EQ(q.FieldByName("Gepnev_1").AsString(), "Eke");
        EXPECT_NE(q.FindField("Tul_1"), nullptr);
        EXPECT_NE(q.FindField("Beszev_1"), nullptr);
        EXPECT_EQ(q.FieldByName("Muvid").AsString(), "900001"); // the operation's type
        EXPECT_EQ(q.FieldByName("Muvid_1").AsInteger(), 0);     // the type's category
        EXPECT_EQ(q.FieldByName("Nha").AsFloat(), 0.75);
        EXPECT_EQ(q.FieldByName("Nha_1").AsFloat(), 1.5);
        EXPECT_EQ(q.FieldByName("Extra").AsInteger(), 1);
        // Button1 leaves the form without saving; later tests use it whenever nothing should be
        // written.
        f.Button1->click();
    });
}

// Checks the controls as loaded from the stored row rather than from the field or type defaults.
TEST_F(ModifyOperationTest, LoadingShowsTheStoredOperation) {
    Run([](TMuvModo& f) {
        EXPECT_EQ(f.Label18->Caption(), "Próbaszántás");
        EXPECT_EQ(f.Label19->Caption(), "1. árpa/2010.");
        EXPECT_EQ(f.Edit7->Text(), "5000"); // the stored area, not the field's
        EXPECT_EQ(f.Edit5->Text(), "25");
        // Category 0 labels Edit5 as a depth and hides Edit6;
        // APickedTypeWritesItsNameCodeFactorAndExtraValues shows category 4 switching both.
        EXPECT_EQ(f.Label11->Caption(), "Mélység :");
        EXPECT_FALSE(f.Edit6->isVisibleTo(&f));
        EXPECT_EQ(f.Edit3->Text(), "2,5");
        EXPECT_EQ(f.Edit15->Text(), "7");
        EXPECT_EQ(f.ComboBox4->Text(), "K-NY");
        EXPECT_EQ(f.DateTimePicker1->Date(), kDay);
        EXPECT_EQ(f.DBText1->Caption(), "MTZ");
        EXPECT_EQ(f.DBText2->Caption(), "Eke");
        EXPECT_EQ(f.Label15->Caption(), "nincs kapcsolva");
        // A checked CheckBox1 means no irrigation; later tests untick it to have an Ontozes row
        // written.
        EXPECT_TRUE(f.CheckBox1->Checked()); // no irrigation row
        EXPECT_FALSE(f.GroupBox1->isVisibleTo(&f));
        EXPECT_EQ(f.Table3.FieldByName("Kod").AsString(), "900001");
        EXPECT_EQ(f.OperationFieldCode, "100000");
        EXPECT_EQ(f.ExtraKind, 1);
        f.Button1->click();
    });
}

// The added observation gives DBGrid6 a row to show. CutGridTexts returns each title or value that
// its column cuts short, so an empty list means all text fits.
TEST_F(ModifyOperationTest, TheGridsShowTheirTitlesAndValuesWhole) {
    AddObservation("100000", 3);
    Run([](TMuvModo& f) {
        ShowActive(f);
        for (ui::TDBGrid* grid : {f.DBGrid1, f.DBGrid3, f.DBGrid4, f.DBGrid5, f.DBGrid6})
            EXPECT_EQ(CutGridTexts(*grid), std::vector<std::string>{})
                << grid->objectName().toStdString();
        EXPECT_FALSE(f.DBGrid1->horizontalScrollBar()->isVisible()); // every field column
        f.Button1->click();
    });
}

// Only Edit14 changes; every other stored column, including empty ones, must come back exactly as
// loaded.
TEST_F(ModifyOperationTest, ARemarkChangeKeepsEverythingElse) {
    Run([](TMuvModo& f) {
        f.Edit14->SetText("új megjegyzés");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Megjegyzes"), "új megjegyzés");
    EXPECT_EQ(Stored("Ter"), "5000");
    EXPECT_EQ(Stored("Nha"), "0,75");
    EXPECT_EQ(Stored("Muvid"), "900001");
    EXPECT_EQ(Stored("Tablakod"), "100000");
    EXPECT_EQ(Stored("Erogepkod"), "100001");
    EXPECT_EQ(Stored("Munkagepkod"), "100002");
    EXPECT_EQ(Stored("Szantm"), "25");
    EXPECT_EQ(Stored("Sorsz"), "7");
    EXPECT_EQ(Stored("Gepora"), "2,5");
    EXPECT_EQ(Stored("Keziora"), "");
    // ElvMuv has a single row here, so the unfiltered first Muvveg is the row's own end date.
    EXPECT_EQ(Stored("Muvveg"), Column("ElvMuv", "Muvveg")[0]);
    // A date the row never had is not invented.
    EXPECT_EQ(Stored("Bejelido"), "");
    EXPECT_EQ(Count("Ontozes"), 0);
    EXPECT_EQ(Stored("Evj"), "");
}

// Normal hectares stored with a ceiling (as the sector form books them), an irrigation
// from the second water point, and an implement no longer in the register: a change of
// the remark alone keeps them all.
TEST_F(ModifyOperationTest, ARemarkChangeKeepsTheStoredHectaresWaterPointAndMachines) {
    // Two points with increasing Ids, so the second is not the combo's first item.
    for (const char* name : {"Kút 1", "Kút 2"})
        AddRow(session, "vizkivet", [&](db::TTable& t) {
            t.FieldByName("Nev").SetAsString(name);
            t.FieldByName("Deleted").SetAsBoolean(false);
        });
    AddIrrigation();
    // Id of "Kút 2", kept to compare after it is marked deleted.
    const std::string second = Column("vizkivet", "Id", "Nev = 'Kút 2'")[0];
    {
        db::TTable t(session);
        t.SetTableName("ElvMuv");
        t.Open();
        t.Edit();
        // 0.76 differs from the 0.75 that area and factor would give. Seeing it unchanged after a
        // remark-only save shows the form keeps the stored value instead of recomputing it.
        t.FieldByName("Nha").SetAsFloat(0.76);
        t.FieldByName("Vizkivid").SetAsInteger(std::stoi(second));
        // 100077 has no row in Munkagepek, yet the save must not blank it.
        t.FieldByName("Munkagepkod").SetAsString("100077");
        t.Post();
    }
    Run([](TMuvModo& f) {
        EXPECT_EQ(f.DBLookupComboBox1->Text(), "Kút 2");
        f.Edit14->SetText("más");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Nha"), "0,76");
    EXPECT_EQ(Stored("Vizkivid"), second);
    EXPECT_EQ(Stored("Munkagepkod"), "100077");
    // A point removed since stays the operation's until another is picked.
    {
        db::TTable t(session);
        t.SetTableName("vizkivet");
        t.SetFilter("Nev = 'Kút 2'");
        t.SetFiltered(true);
        t.Open();
        t.Edit();
        t.FieldByName("Deleted").SetAsBoolean(true);
        t.Post();
    }
    // The combo no longer lists the deleted point, yet a save without a new pick must write the
    // stored Vizkivid again.
    Run([](TMuvModo& f) {
        f.Edit14->SetText("még más");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Vizkivid"), second);
    Run([](TMuvModo& f) {
        // With "Kút 2" hidden, item 0 is "Kút 1". Changing the area makes the form compute the
        // factor again: 10000 x 1.5 x 0.0001 = 1.5.
        f.DBLookupComboBox1->Choose(0);
        f.Edit7->SetText("10000"); // a new area: the stored factor 1.5 again
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Vizkivid"), Column("vizkivet", "Id", "Nev = 'Kút 1'")[0]);
    EXPECT_EQ(Stored("Nha"), "1,5");
}

// CheckBox2Click is called by hand because SetChecked alone does not show Edit16. The save then
// copies the operation's start date into Bejelido.
TEST_F(ModifyOperationTest, ANotificationTakesTheDateShown) {
    Run([](TMuvModo& f) {
        EXPECT_FALSE(f.Edit16->isVisibleTo(&f));
        f.CheckBox2->SetChecked(true);
        f.CheckBox2Click(f.CheckBox2);
        EXPECT_TRUE(f.Edit16->isVisibleTo(&f));
        f.Edit16->SetText("talajművelés");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Bejelkot"), "True");
    EXPECT_EQ(Stored("Tajkotmegnev"), "talajművelés");
    EXPECT_EQ(Stored("Bejelido"), Stored("Datum"));
}

TEST_F(ModifyOperationTest, ChangingOnlyTheCategoryKeepsTheStoredFactor) {
    // The "AAA" name sorts first, so choosing item 3 makes this type the list's current row
    // without it ever being picked.
    AddType("900003", "AAA első típus", 3, 9, 0);
    Run([](TMuvModo& f) {
        f.ComboBox3->SetItemIndex(3);
        f.ComboBox3Change(f.ComboBox3);
        // Even with Table3 on a row whose factor is 9, the stored type 900001 and its 1.5 drive
        // the new factor.
        ASSERT_EQ(f.Table3.FieldByName("Nha").AsFloat(), 9); // the list moved on
        f.Edit7->SetText("10000");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Nha"), "1,5"); // 10000 m² x 1.5 x 0.0001
    EXPECT_EQ(Stored("Ter"), "10000");
    EXPECT_EQ(Stored("Muvid"), "900001");
    EXPECT_EQ(Stored("Muvnev"), "Próbaszántás");
}

// A text typed into ComboBox3 that matches no item is refused with a message. Table3 stays on the
// stored type, and the save writes the stored type and factor.
TEST_F(ModifyOperationTest, ATypedCategoryThatIsNoItemKeepsTheList) {
    dialogs.Expect("A műveletek kategóriáit nem lehet módosítani !");
    Run([](TMuvModo& f) {
        f.ComboBox3->SetText("Permetezés");
        f.ComboBox3Change(f.ComboBox3);
        EXPECT_EQ(f.Table3.FieldByName("Kod").AsString(), "900001");
        f.Button2->click();
    });
    dialogs.VerifyDone();
    // The expected dialog's text is checked by Expect and its caption here.
    EXPECT_EQ(dialogs.Shown()[0].caption, "Helytelen kategóriaszűrés!");
    EXPECT_EQ(Stored("Muvid"), "900001");
    EXPECT_EQ(Stored("Nha"), "0,75");
}

TEST_F(ModifyOperationTest, APickedTypeWritesItsNameCodeFactorAndExtraValues) {
    // Two types named "Próbaaratás" in category 4. Setting the key value 900003 and calling the
    // click handler must pick by code, not by the name shown.
    AddType("900003", "Próbaaratás", 4, 2, 2); // the same name: the pick is by code
    Run([](TMuvModo& f) {
        f.ComboBox3->SetItemIndex(4);
        f.ComboBox3Change(f.ComboBox3);
        f.DBLookupListBox1->SetKeyValue(db::Value(std::string("900003")));
        f.DBLookupListBox1Click(f.DBLookupListBox1);
        // A pick from the list sets TypeChanged. After it the form writes the list row's name,
        // code and factor instead of the stored ones.
        EXPECT_TRUE(f.TypeChanged);
        EXPECT_EQ(f.Label11->Caption(), "Hozam :");
        EXPECT_TRUE(f.Edit6->isVisibleTo(&f));
        f.Edit5->SetText("4,5");
        f.Edit6->SetText("szalma");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Muvnev"), "Próbaaratás");
    EXPECT_EQ(Stored("Muvid"), "900003");
    EXPECT_EQ(Stored("Nha"), "1"); // 5000 m² x 2 x 0.0001
    EXPECT_EQ(Stored("Hozam"), "4,5");
    EXPECT_EQ(Stored("Mellek"), "szalma");
    // Only the yield fields are written for a category 4 type, so the old depth "25" becomes
    // empty.
    EXPECT_EQ(Stored("Szantm"), ""); // the ploughing's depth went with its type
}

TEST_F(ModifyOperationTest, APickedTypeWithoutAYieldDropsTheFormerYieldAndByProduct) {
    // Turns the stored operation into a harvest with a yield, so the pick of ploughing type 900001
    // has a former yield to drop.
    testenv::SetFirstRow(
        session, "ElvMuv",
        {{"Muvid", "900002"}, {"Szantm", ""}, {"Hozam", "6,5"}, {"Mellek", "szalma"}});
    Run([](TMuvModo& f) {
        f.ComboBox3->SetItemIndex(0);
        f.ComboBox3Change(f.ComboBox3);
        f.DBLookupListBox1->SetKeyValue(db::Value(std::string("900001")));
        f.DBLookupListBox1Click(f.DBLookupListBox1);
        f.Edit5->SetText("30");
        f.Button2->click();
    });
    // Edit5 now serves as the depth, while Hozam and Mellek are written empty.
    EXPECT_EQ(Stored("Szantm"), "30");
    EXPECT_EQ(Stored("Hozam"), "");
    EXPECT_EQ(Stored("Mellek"), "");
}

// A harvest that an older program left with a ploughing's depth beside its yield.
TEST_F(ModifyOperationTest, TheValueBoxShowsOnlyWhatTheStoredTypeRecords) {
    // Szantm keeps the "25" from AddOperation. With type 900002, Edit5 must show Hozam and not the
    // depth, and the save keeps Hozam.
    testenv::SetFirstRow(session, "ElvMuv", {{"Muvid", "900002"}, {"Hozam", "6,5"}});
    Run([](TMuvModo& f) {
        EXPECT_EQ(f.Edit5->Text(), "6,5");
        f.Edit14->SetText("új");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Hozam"), "6,5");
}

// Uses, irrigation and an observation are set up so a field change can be seen carried to every
// table that names the field.
TEST_F(ModifyOperationTest, AnotherFieldTakesTheOperationWithItsUsesAndIrrigation) {
    AddUse("100000", "100005", "100000");
    // Use 100001 belongs to operation 100006 on the same field, so only rows with Muvkod 100005
    // may move.
    AddUse("100001", "100006", "100000"); // another operation's use stays
    AddIrrigation();
    AddObservation("100001", 3);
    Run([](TMuvModo& f) {
        // Moving Table1 to another field fills Edit7 with that field's area, because Edit7 is
        // enabled here; ALockedAreaStaysWhenTheFieldChanges covers the disabled case.
        ASSERT_TRUE(f.Table1.Locate("Parckod", {db::Value(std::string("100001"))}));
        EXPECT_EQ(f.Edit7->Text(), "10000");
        EXPECT_EQ(f.Label19->Caption(), "2 búza/2010.");
        // Button9 opens the observation list filtered to the operation's current field; Button28
        // closes it.
        f.Button9->click();
        EXPECT_EQ(f.Table8.RecordCount(), 1); // the new field's observations
        f.Button28->click();
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Tablakod"), "100001");
    EXPECT_EQ(Stored("Ter"), "10000");
    EXPECT_EQ(Column("felhanyag", "Tablakod", "Muvkod = '100005'"),
              std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("felhanyag", "Tablakod", "Muvkod = '100006'"),
              std::vector<std::string>{"100000"});
    // Both withdrawals keep their -10: a field change with no stock setup rewrites no quantity.
    EXPECT_EQ(Column("Raktarmozgas", "Menny"), (std::vector<std::string>{"-10", "-10"}));
    EXPECT_EQ(Column("Ontozes", "Parckod"), std::vector<std::string>{"100001"});
}

// 200 kg/ha of a fertiliser on the operation's 5000 m²: 100 kg booked, 300 kg bought.
class AreaWithdrawalTest : public ModifyOperationTest {
protected:
    AreaWithdrawalTest() {
        AddFertiliser(session, "100000", "Pétisó", "kg");
        // The purchase is dated the day before the operation; tests that move the date depend on
        // that day.
        Book("100000", 300, kDay - 1);
        AddRow(session, "felhanyag", [](db::TTable& t) {
            t.FieldByName("Felhkod").SetAsString("100000");
            t.FieldByName("Muvkod").SetAsString("100005");
            t.FieldByName("Tablakod").SetAsString("100000");
            t.FieldByName("Anyagkod").SetAsString("100000");
            t.FieldByName("Menny").SetAsFloat(200);
            t.FieldByName("Mert").SetAsString("kg");
        });
        // The withdrawal is linked to use 100000, which the Felhanykod = '100000' checks read
        // back.
        Book("100000", -100, kDay, "100000");
    }
    // A quantity below zero is a withdrawal and one above zero a purchase; an empty felhkod leaves
    // the movement unlinked to any use.
    void Book(const std::string& kod, double quantity, sys::DateTime day,
              const std::string& felhkod = "") {
        AddRow(session, "Raktarmozgas", [&](db::TTable& t) {
            t.FieldByName("Anyagkod").SetAsString(kod);
            t.FieldByName("Menny").SetAsFloat(quantity);
            t.FieldByName("Datum").SetAsDateTime(day);
            t.FieldByName("Felhanykod").SetAsString(felhkod);
        });
    }
    // Moves the operation to a field and saves. A refused save leaves ModalResult at mrNone, so
    // Button1 closes the form and Run can return.
    void MoveTo(const std::string& field) {
        Run([&](TMuvModo& f) {
            ASSERT_TRUE(f.Table1.Locate("Parckod", {db::Value(field)}));
            f.Button2->click();
            if (f.ModalResult() == ui::mrNone)
                f.Button1->click();
        });
    }
};

TEST_F(AreaWithdrawalTest, ANewAreaTakesTheDosePerHectareFromStock) {
    // 10000 m² x 0.02 = 200 kg. Stock on kDay is 300 - 100 = 200 before the move, so the extra 100
    // kg fits and 100 kg stays.
    MoveTo("100001"); // 10000 m²: 200 kg
    EXPECT_EQ(Stored("Ter"), "10000");
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100000'"),
              std::vector<std::string>{"-200"});
    EXPECT_DOUBLE_EQ(res::StockOnDate(session, "100000", kDay), 100);
    dialogs.ExpectContaining("Nincs ekkora mennyiség készleten! Túl sok kiadás!");
    // 20000 m² needs 400 kg, 200 more than booked, but only 100 remains. The save is refused and
    // both the field and the -200 stay.
    MoveTo("100000"); // back to 20000 m²: 400 kg, 100 kg more than the stock
    dialogs.VerifyDone();
    EXPECT_EQ(Stored("Tablakod"), "100001");
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100000'"),
              std::vector<std::string>{"-200"});
}

// 2500 m² x 0.02 = 50 kg, giving 50 kg back. A second save with the same area must not book again,
// so stock on kDay is 300 - 50 = 250.
TEST_F(AreaWithdrawalTest, ASmallerAreaGivesBackAndTheSameAreaKeepsTheBooking) {
    Run([](TMuvModo& f) {
        f.Edit7->SetText("2500");
        f.Button2->click();
    });
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100000'"),
              std::vector<std::string>{"-50"});
    Run([](TMuvModo& f) {
        f.Edit14->SetText("csak megjegyzés");
        f.Button2->click();
    });
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100000'"),
              std::vector<std::string>{"-50"});
    EXPECT_DOUBLE_EQ(res::StockOnDate(session, "100000", kDay), 250);
}

// 200 kg/ha on 12 345 m² is 246,9 kg; moved before the purchase, the stock is not there.
TEST_F(AreaWithdrawalTest, ANewAreaBooksTheExactQuantityAndAnEarlierDateIsTestedOnThatDay) {
    Run([](TMuvModo& f) {
        f.Edit7->SetText("12345");
        f.Button2->click();
    });
    // 12345 x 0.02 = 246.9 kg, written unrounded.
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100000'"),
              std::vector<std::string>{"-246,9"});
    dialogs.ExpectContaining("Nincs ekkora mennyiség készleten! Túl sok kiadás!");
    auto moveTo = [&](sys::DateTime day) {
        Run([day](TMuvModo& f) {
            f.DateTimePicker1->SetDate(day);
            f.Button2->click();
            if (f.ModalResult() == ui::mrNone)
                f.Button1->click();
        });
    };
    // kDay - 2 is before the purchase, so stock on that day is 0 and the move is refused with the
    // date unchanged.
    moveTo(kDay - 2);
    dialogs.VerifyDone();
    EXPECT_EQ(Stored("Datum"), sys::dateToText(kDay));
    // On kDay - 1 the 300 kg purchase counts, so 246.9 kg fits and the withdrawal takes the new
    // date.
    moveTo(kDay - 1); // the day of the purchase
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod = '100000'"),
              std::vector<std::string>{sys::dateToText(kDay - 1)});
}

TEST_F(AreaWithdrawalTest, WithoutStockKeepingANewAreaTouchesNoWithdrawal) {
    // With this Alapadatok row the form saves without testing stock and leaves the existing
    // withdrawal as it was, though the area doubled.
    AddRow(session, "Alapadatok", [](db::TTable& t) {
        t.FieldByName("Nev").SetAsString("_kesz");
        t.FieldByName("Cim").SetAsString("no");
    });
    MoveTo("100001"); // 10000 m²: saved without asking the stock
    EXPECT_EQ(Stored("Ter"), "10000");
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100000'"),
              std::vector<std::string>{"-100"});
}

// The material dialog dates a new withdrawal with the date as edited; when the change is
// then not saved, the new use goes with it and the stored one keeps its date.
TEST_F(AreaWithdrawalTest, AnUnsavedDateLeavesTheWithdrawalsOnTheStoredOne) {
    // The material dialog adds a use of 10 and closes; it runs when the test presses Button5 on
    // the modify form.
    forms.On<TFelhAnyMod>([](TFelhAnyMod& f) {
        f.Button3->Click();
        f.DBLookupComboBox1->Choose(0);
        f.Edit2->SetText("10");
        f.Button12->Click();
        f.Button5->Click();
    });
    Run([](TMuvModo& f) {
        f.DateTimePicker1->SetDate(kDay + 3);
        // Button5 opens the material dialog with the edited date. Button1 then leaves without
        // saving, which must remove the new use's withdrawal and keep the stored one on kDay.
        f.Button5->click();
        f.Button1->click();
    });
    EXPECT_EQ(Column("Raktarmozgas", "Felhanykod", "Felhanykod <> ''"),
              std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod <> ''"),
              (std::vector<std::string>{sys::dateToText(kDay)}));
    EXPECT_EQ(Stored("Datum"), sys::dateToText(kDay));
}

TEST_F(ModifyOperationTest, ALockedAreaStaysWhenTheFieldChanges) {
    Run([](TMuvModo& f) {
        // With Edit7 disabled, a field change keeps the stored 5000 instead of taking the new
        // field's 20000.
        f.Edit7->SetEnabled(false); // as after the material uses were changed
        ASSERT_TRUE(f.Table1.Locate("Parckod", {db::Value(std::string("100001"))}));
        EXPECT_EQ(f.Edit7->Text(), "5000");
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Tablakod"), "100001");
    EXPECT_EQ(Stored("Ter"), "5000");
}

TEST_F(ModifyOperationTest, AnotherDateTakesTheWithdrawalsOfTheUses) {
    AddUse("100000", "100005", "100000");
    AddUse("100001", "100006", "100000");
    Run([](TMuvModo& f) {
        f.DateTimePicker1->SetDate(kDay + 3);
        // The end date is moved too, because a start after the stored end (kDay + 1) is refused.
        f.DateTimePicker2->SetDate(kDay + 3); // the end moves with it
        f.Button2->click();
    });
    // Only the withdrawal of this operation's use follows the new date; the one of operation
    // 100006 keeps kDay.
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod = '100000'"),
              Column("ElvMuv", "Datum", kOperation));
    EXPECT_NE(Column("Raktarmozgas", "Datum", "Felhanykod = '100001'"),
              Column("ElvMuv", "Datum", kOperation));
}

// Button6 opens the irrigation group and Button7 accepts it. The save then writes the Ontozes row,
// sets Evj to 1 and stores the single point's Id as Vizkivid.
TEST_F(ModifyOperationTest, IrrigationIsWrittenWithItsWaterPoint) {
    AddRow(session, "vizkivet", [](db::TTable& t) {
        t.FieldByName("Nev").SetAsString("Kút");
        t.FieldByName("Deleted").SetAsBoolean(false);
    });
    Run([](TMuvModo& f) {
        f.Button6->click();
        f.CheckBox1->SetChecked(false);
        f.Edit1->SetText("6");
        f.Edit11->SetText("3,5");
        f.Edit12->SetText("120");
        f.Button7->click();
        EXPECT_FALSE(f.GroupBox1->isVisibleTo(&f));
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Evj"), "1");
    EXPECT_EQ(Stored("Vizkivid"), Column("vizkivet", "Id")[0]);
    EXPECT_EQ(Column("Ontozes", "Muvkod"), std::vector<std::string>{"100005"});
    EXPECT_EQ(Column("Ontozes", "Parckod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("Ontozes", "Ko"), std::vector<std::string>{"6"});
    EXPECT_EQ(Column("Ontozes", "Uora"), std::vector<std::string>{"3,5"});
    EXPECT_EQ(Column("Ontozes", "Menny"), std::vector<std::string>{"120"});
}

// With no vizkivet rows the irrigation is still saved, and Vizkivid is written as "0".
TEST_F(ModifyOperationTest, WithoutAWaterPointIrrigationNamesPointZero) {
    Run([](TMuvModo& f) {
        f.CheckBox1->SetChecked(false);
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Vizkivid"), "0");
    EXPECT_EQ(Count("Ontozes"), 1);
}

// Ticking CheckBox1 on an irrigated operation removes its Ontozes row and clears Evj.
TEST_F(ModifyOperationTest, NoIrrigationRemovesTheRowAndTheMark) {
    AddIrrigation();
    Run([](TMuvModo& f) {
        EXPECT_FALSE(f.CheckBox1->Checked());
        EXPECT_EQ(f.Edit11->Text(), "4");
        EXPECT_EQ(f.Edit12->Text(), "80");
        f.CheckBox1->SetChecked(true);
        f.Button2->click();
    });
    EXPECT_EQ(Count("Ontozes"), 0);
    EXPECT_EQ(Stored("Evj"), "");
}

// Observation ids[0] is linked first. Moving to another row in the list without CheckBox3 keeps
// that link, and ticking CheckBox3 replaces it with one link to the new row.
TEST_F(ModifyOperationTest, ATickedObservationReplacesTheLinkAndAnUntickedOneKeepsIt) {
    AddObservation("100000", 1);
    AddObservation("100000", 2);
    const auto ids = Column("Novvedmegf", "Id");
    AddRow(session, "muv_novmegf", [&](db::TTable& t) {
        t.FieldByName("Muvid").SetAsString("100005");
        t.FieldByName("Megfid").SetAsString(ids[0]);
    });
    Run([](TMuvModo& f) {
        // Label15 shows the linked observation's Sorsz and date.
        EXPECT_EQ(f.Label15->Caption(), "1 / 2010. 04. 01.");
        f.Button9->click();
        f.Table8.Last();
        f.Button28->click();
        f.Button2->click();
    });
    EXPECT_EQ(Column("muv_novmegf", "Megfid"), std::vector<std::string>{ids[0]});
    Run([](TMuvModo& f) {
        f.Button9->click();
        // The handler is called by hand since SetChecked alone does not enable DBGrid6 for a new
        // pick.
        f.CheckBox3->SetChecked(true);
        f.CheckBox3Click(f.CheckBox3);
        EXPECT_TRUE(f.DBGrid6->Enabled());
        f.Table8.Last();
        EXPECT_EQ(f.Label15->Caption(), "2 / 2010. 04. 01.");
        f.Button28->click();
        f.Button2->click();
    });
    EXPECT_EQ(Column("muv_novmegf", "Megfid"), std::vector<std::string>{ids[1]});
    EXPECT_EQ(Column("muv_novmegf", "Muvid"), std::vector<std::string>{"100005"});
}

// Each invalid value is refused in turn with its own message while the form stays open. The
// unchecked irrigation and the new remark are never written, as the counts inside and after the
// form show.
TEST_F(ModifyOperationTest, EveryValueIsCheckedBeforeAnythingIsWritten) {
    dialogs.Expect("Hiba! A(z) 'Terület' értéke nem egész szám !");
    dialogs.Expect("Kérem a 'Terület' értékét megadni !");
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nulla vagy negatív !");
    dialogs.Expect("A(z) 'Mennyiség' értéke nem szám !");
    Run([this](TMuvModo& f) {
        f.CheckBox1->SetChecked(false);
        f.Edit11->SetText("2");
        f.Edit14->SetText("nem marad");
        f.Edit7->SetText("12a");
        f.Button2->click(); // refused: the form stays open
        // Nothing is written before all values pass, so a refused save leaves no Ontozes row.
        EXPECT_EQ(Count("Ontozes"), 0);
        f.Edit7->SetText("");
        f.Button2->click();
        f.Edit7->SetText("0");
        f.Button2->click();
        f.Edit7->SetText("5000");
        // A valid area with a non-numeric irrigation amount is still refused, so irrigation is
        // checked on the same save.
        f.Edit12->SetText("sok");
        f.Button2->click();
        f.Button1->click();
    });
    EXPECT_EQ(Count("Ontozes"), 0);
    EXPECT_EQ(Stored("Evj"), "");
    EXPECT_EQ(Stored("Megjegyzes"), "régi");
    dialogs.VerifyDone();
}

// An operation covers at most its field, and its start never moves past its end.
TEST_F(ModifyOperationTest, AnAreaAboveTheFieldsOrAStartPastTheEndIsRefused) {
    // The area limit is the field's register area, 20000. The date check quotes the edited start
    // in its message.
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nagyobb, mint a tábla területe (20000) !");
    dialogs.Expect("A(z) 'Vége' nem lehet korábbi, mint a(z) 'Kezdete' (2010. 04. 05.) !");
    Run([this](TMuvModo& f) {
        f.Edit7->SetText("30000");
        f.Button2->click();
        f.Edit7->SetText("20000");
        // 20000 now passes the area check, so only the date refusal follows.
        f.DateTimePicker1->SetDate(kDay + 4); // the stored end is kDay + 1
        f.Button2->click();
        f.Button1->click();
    });
    EXPECT_EQ(Stored("Ter"), "5000");
    EXPECT_EQ(Stored("Datum"), sys::dateToText(kDay));
    dialogs.VerifyDone();
}

// The save runs without the form. The change moves the operation to field 100001 with irrigation
// and observation link 1, so writes reach ElvMuv, Ontozes, felhanyag and muv_novmegf.
TEST_F(ModifyOperationTest, ASaveThatFailsHalfWayWritesNothing) {
    AddObservation("100000", 1);
    AddUse("100000", "100005", "100000");
    ops::OperationChange change;
    change.muvkod = "100005";
    change.field = "100001";
    change.date = kDay + 5;
    change.area = 10000;
    change.factor = 1.5;
    change.remark = "elveszik";
    change.irrigation = ops::Irrigation{};
    change.observation = 1;
    // The link table is gone: its write fails after the operation and irrigation rows.
    std::filesystem::remove(session.tablePath("muv_novmegf"));
    EXPECT_ANY_THROW(ops::SaveOperationChange(session, change));
    EXPECT_EQ(Stored("Megjegyzes"), "régi");
    EXPECT_EQ(Stored("Tablakod"), "100000");
    EXPECT_EQ(Count("Ontozes"), 0);
    EXPECT_EQ(Column("felhanyag", "Tablakod"), std::vector<std::string>{"100000"});
}

TEST_F(ModifyOperationTest, AnOperationDeletedMeanwhileIsNotWrittenAgain) {
    dialogs.Expect("A módosítandó művelet már nem létezik, a módosítás nem rögzíthető !");
    Run([this](TMuvModo& f) {
        // Removes the operation while the form is open. KeepEdit must still return true, and the
        // save must then report the row as gone instead of adding it back with its irrigation.
        db::TTable t(session);
        t.SetTableName("ElvMuv");
        t.Open();
        t.Delete();
        EXPECT_TRUE(f.KeepEdit()); // as a save elsewhere would
        f.Edit14->SetText("késő");
        f.CheckBox1->SetChecked(false);
        f.Button2->click();
    });
    EXPECT_EQ(Count("ElvMuv"), 0);
    EXPECT_EQ(Count("Ontozes"), 0);
    dialogs.VerifyDone();
}

TEST_F(ModifyOperationTest, AMissingOperationIsReported) {
    (*chooser)->SelectedOperationCode = "999999";
    // With no row for the code the form reports the message and loads empty controls.
    dialogs.Expect("Kérem ellenőrizze a tábla helyességét !");
    Run([](TMuvModo& f) {
        EXPECT_EQ(f.Edit7->Text(), "");
        f.Button1->click();
    });
    dialogs.VerifyDone();
}

TEST_F(ModifyOperationTest, TheMachineDialogStartsFromTheStoredMachines) {
    // Two handlers for two openings. Both check the stored codes, so the second opening does not
    // start from the first one's unsaved 100000.
    for (int opening = 0; opening < 2; ++opening)
        forms.On<TFelhaszE>([](TFelhaszE& dialog) {
            EXPECT_EQ(dialog.TractorCode, "100001");
            EXPECT_EQ(dialog.ImplementCode, "100002");
            dialog.TractorCode = "100000";
            dialog.MachinesChosen = true;
            dialog.Close();
        });
    Run([](TMuvModo& f) {
        f.Button3->click();
        // No Erogepek row has code 100000, so DBText1 shows "---" for the chosen tractor.
        EXPECT_EQ(f.DBText1->Caption(), "---");
        f.Button3->click();
        f.Button2->click();
    });
    EXPECT_EQ(Stored("Erogepkod"), "100000");
    EXPECT_EQ(Stored("Munkagepkod"), "100002");
}

TEST_F(ModifyOperationTest, ChoosingOneMachineKeepsTheOtherStoredOne) {
    // The new machines have Tul 0, unlike the fixture's, and their "Aaa" name puts them first in
    // the lists.
    for (const char* table : {"Erogepek", "Munkagepek"})
        AddRow(session, table, [](db::TTable& t) {
            t.FieldByName("Gepkod").SetAsString("100003");
            t.FieldByName("Gepnev").SetAsString("Aaa");
            t.FieldByName("Tul").SetAsInteger(0);
        });
    forms.On<TFelhaszE>([](TFelhaszE& dialog) {
        // Only the second grid gets a row; the tractor nobody picked keeps its stored code.
        dialog.DBGrid2->selectRow(0); // "Aaa" clicked
        dialog.Button4->click();
    });
    Run([](TMuvModo& f) { f.Button3->click(), f.Button2->click(); });
    EXPECT_EQ(Stored("Erogepkod"), "100001"); // retired since: kept
    EXPECT_EQ(Stored("Munkagepkod"), "100003");
}

// A list makes its first row current as it takes the focus: that picks no machine. A
// retired tractor stays, and so does none when only the implement is picked.
TEST_F(ModifyOperationTest, TheMachineDialogKeepsTheStoredMachinesUnlessOthersArePicked) {
    // Each grid gets a row with Tul 0, so focusing a list moves it onto a row that is not the
    // stored machine.
    AddRow(session, "Erogepek", "Gepkod=100003|Geptip=JD 6120|Tul=0");
    AddRow(session, "Munkagepek", "Gepkod=100004|Gepnev=Tárcsa|Tul=0");
    auto focus = [](QWidget* grid) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(grid, &in);
    };
    forms.On<TFelhaszE>([&](TFelhaszE& dialog) {
        // Focus alone must not count as a pick, so both stored codes survive the save.
        focus(dialog.DBGrid1), focus(dialog.DBGrid2);
        EXPECT_FALSE(dialog.DBGrid1->RowPicked());
        dialog.Button4->click();
    });
    Run([](TMuvModo& f) { f.Button3->click(), f.Button2->click(); });
    EXPECT_EQ(Stored("Erogepkod"), "100001"); // retired: kept
    EXPECT_EQ(Stored("Munkagepkod"), "100002");
    // 100000 has no tractor row. Picking only the implement must keep it as it stands, not replace
    // it with the list's current row.
    testenv::SetFirstRow(session, "ElvMuv", {{"Erogepkod", "100000"}});
    forms.On<TFelhaszE>([&](TFelhaszE& dialog) {
        focus(dialog.DBGrid1);
        dialog.DBGrid2->selectRow(0);
        dialog.Button4->click();
    });
    Run([](TMuvModo& f) { f.Button3->click(), f.Button2->click(); });
    EXPECT_EQ(Stored("Erogepkod"), "100000");
    EXPECT_EQ(Stored("Munkagepkod"), "100004");
}

// Button20 opens the water-point box, and each create, edit, cancel and delete there writes to
// vizkivet at once. The dialog expected first answers the refused hours value, "öt", on Button7.
TEST_F(ModifyOperationTest, WaterPointsAreKeptAtOnceAndTheChosenOneIsSaved) {
    dialogs.ExpectContaining("'Üzemóra'");
    Run([](TMuvModo& f) {
        f.Button6->click();
        f.Button20->click();
        for (const char* name : {"Kút 1", "Kút 2"}) {
            f.Button23->click();
            EXPECT_EQ(f.GroupBox5->Caption(), "Vízkivételi hely létrehozása");
            f.Table7.FieldByName("Nev").SetAsString(name);
            f.Button26->click();
        }
        f.Button22->click();
        EXPECT_EQ(f.GroupBox5->Caption(), "Vízkivételi hely módosítása");
        // Both the grid and the save button are disabled while the edit box inside the point box
        // is open.
        EXPECT_FALSE(f.DBGrid5->isEnabled() || f.Button2->isEnabled()); // two boxes deep
        f.Table7.FieldByName("Hely").SetAsString("Tanya");
        f.Button26->click();
        f.Button23->click();
        f.Button25->click(); // a new point dropped
        f.Table7.First();
        // Deleting marks "Kút 1" as Deleted rather than removing its row, as the True, False check
        // below shows.
        f.Button24->click(); // "Kút 1" leaves the lists
        f.Button21->click();
        // With "Kút 1" out of the list, item 0 is "Kút 2", which the save stores as Vizkivid.
        f.DBLookupComboBox1->Choose(0);
        f.CheckBox1->SetChecked(false);
        f.Edit11->SetText("öt");
        f.Button7->click(); // refused: the group stays
        EXPECT_TRUE(f.GroupBox1->isVisibleTo(&f));
        f.Edit11->SetText("5");
        f.Button7->click();
        f.Button2->click();
    });
    EXPECT_EQ(Column("vizkivet", "Nev"), (std::vector<std::string>{"Kút 1", "Kút 2"}));
    EXPECT_EQ(Column("vizkivet", "Deleted"), (std::vector<std::string>{"True", "False"}));
    EXPECT_EQ(Column("vizkivet", "Hely", "Nev = 'Kút 2'"), std::vector<std::string>{"Tanya"});
    EXPECT_EQ(Stored("Vizkivid"), Column("vizkivet", "Id", "Nev = 'Kút 2'")[0]);
    dialogs.VerifyDone();
}

// The workers box writes at once, seen by the form; "Mégsem" and the window's close box
// drop it with the rest of the edit, the save keeps it.
TEST_F(ModifyOperationTest, WorkersAddedInTheBoxGoWithCancelAndStayWithTheSave) {
    AddRow(session, "Szemely", [](db::TTable& t) {
        t.FieldByName("Szid").SetAsInteger(4);
        t.FieldByName("Sznev").SetAsString("Kiss Anna");
        t.FieldByName("Deleted").SetAsBoolean(false);
    });
    // Pass 0 leaves with Button1, pass 1 with the window's close, and pass 2 with the save. Only
    // the last keeps worker 4 in Munkavegz.
    for (const int leave : {0, 1, 2}) {
        Run([leave](TMuvModo& f) {
            f.Button8->click();
            f.Button16->click();
            f.Button16->click();
            // Two adds of the same worker give two rows in Query2, and Button17 removes one before
            // Button18 closes the box.
            EXPECT_EQ(f.Query2.RecordCount(), 2);
            f.Button17->click();
            EXPECT_EQ(f.Query2.RecordCount(), 1);
            f.Button18->click();
            leave == 0 ? f.Button1->click() : leave == 1 ? (void)f.close() : f.Button2->click();
        });
        EXPECT_EQ(Column("Munkavegz", "Szemkod"),
                  leave < 2 ? std::vector<std::string>{} : std::vector<std::string>{"4"})
            << leave;
    }
}

TEST_F(ModifyOperationTest, AnotherChangeIsOfferedAfterEachModification) {
    // The field row and operation 100006 on field 100001 give the chooser a second operation to
    // list once every operation is shown.
    AddRow(session, "tablak", [](db::TTable& t) { t.FieldByName("Helysz").SetAsString("Dűlő"); });
    AddOperation("100006", "100001");
    chooser.reset();
    // The chooser handler runs across both modify forms: each Button3 opens the next queued
    // TMuvModo, and the question after it is answered by the next queued dialog result.
    forms.On<TMuvModVal>([&](TMuvModVal& f) {
        EXPECT_EQ(f.Query2.RecordCount(), 1); // the first field's operations
        f.Button3->click();
        EXPECT_EQ(f.SelectedOperationCode, "100005");
        // After the Yes answer the list shows both operations, and the first one's remark is
        // already "első".
        EXPECT_EQ(f.Query2.RecordCount(), 2); // Yes: every operation, changes included
        EXPECT_EQ(f.Query2.FieldByName("Megjegyzes").AsString(), "első");
        f.Query2.Last();
        f.Button3->click(); // No: the chooser closes
    });
    forms.On<TMuvModo>([](TMuvModo& f) {
        f.Edit14->SetText("első");
        f.Button2->click();
    });
    forms.On<TMuvModo>([](TMuvModo& f) {
        EXPECT_EQ(f.OperationFieldCode, "100001");
        f.Button1->click();
    });
    // Answers to the question asked after each modify form closes: Yes once, then No.
    dialogs.Expect("Kér-e további módosítást ?", ui::mrYes);
    dialogs.Expect("Kér-e további módosítást ?", ui::mrNo);
    ui::ShowModalForm(MuvModVal, session);
    forms.VerifyDone();
    dialogs.VerifyDone();
    EXPECT_EQ(dialogs.Shown()[0].caption, "További módosítás?");
}

// With a later date shown, where more is bought, neither a raised dose nor added uses are
// booked beyond the stock of the stored day; when the change is not saved, they go.
TEST_F(AreaWithdrawalTest, AnUnsavedLaterDateTakesNoMoreThanTheStoredDaysStock) {
    // 1000 kg more come after the stored day. Only the stored day's stock of 200 kg may be used
    // while the change is unsaved.
    Book("100000", 1000, kDay + 2);
    dialogs.Expect("Nincs elegendő mennyiség raktáron ! (dátum szerint)");
    dialogs.Expect("Nincs a raktáron elegendő anyag !");
    forms.On<TFelhAnyMod>([](TFelhAnyMod& f) {
        f.Button2->Click();
        // Raising the dose asks for 500 kg, 400 more than booked, against 200 left, so the first
        // expected dialog refuses it.
        f.Edit1->SetText("1000"); // 500 kg: 400 more, 200 left on the stored day
        f.Button4->Click();
        f.Panel1->Hide();
        // Each use of 300 per ha on 0.5 ha is 150 kg. The first fits in the 200 kg, the second
        // does not, and the second expected dialog refuses it.
        for (int add = 0; add < 2; ++add) { // 150 kg each: the second one is not there
            f.Button3->Click();
            f.DBLookupComboBox1->Choose(0);
            f.Edit2->SetText("300");
            f.Button12->Click();
        }
        f.Panel2->Hide();
        f.Button5->Click();
    });
    Run([this](TMuvModo& f) {
        f.DateTimePicker1->SetDate(kDay + 3);
        f.Button5->click();
        // Inside the open form only the first added withdrawal of 150 kg is booked beside the
        // stored 100 kg.
        EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod <> ''"),
                  (std::vector<std::string>{"-100", "-150"}));
        f.Button1->click();
    });
    dialogs.VerifyDone();
    // Leaving with Button1 removes the added use's withdrawal, and only the stored 100 kg stays.
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod <> ''"),
              (std::vector<std::string>{"-100"}));
}

} // namespace
} // namespace opstest
