// Machines: the codes of new machines (100000 stays the "no machine" row), the repair of
// an older database without that row, retirement, the service providers' rows kept out
// of the own lists, the list's modify box, and the two printed lists.

#include "core/fresh_database.h"
#include "platform/report/document.h"
#include "resources/Eszkozfelh.h"
#include "resources/Geplisth.h"
#include "resources/machine_codes.h"
#include "resources_fixture.h"
#include "support/test_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using restest::AddMachine;
using Machines = restest::ResourcesTest;

// Plays the new-machine dialog: a tractor with type, own number, class and year.
void EnterTractor(TEszkozfel& d, const std::string& type, const std::string& number,
                  const std::string& category, const std::string& year) {
    // Drives the new-machine dialog (TEszkozfel) and the machine list (TGeplist), and checks the
    // Erogepek and Munkagepek tables, res::NextMachineCode, core::EnsureNoMachineRows,
    // core::PrepareDatabase and the printed lists. Code 100000 is the no-machine row, stored with
    // Tul 1 like a service provider's or retired machine, and every list and print checked here
    // leaves Tul 1 rows out. Each test queues message-box answers on dialogs and form handlers on
    // forms before ui::ShowModalForm. Print tests read what the output capture kept. EnterTractor
    // and EnterImplement pick their page first so that Button4 saves the page shown.
    d.PageControl1->SetActivePage(d.TabSheet1);
    d.Edit4->SetText(type);
    d.Edit3->SetText(number);
    d.ComboBox1->SetText(category);
    d.Edit7->SetText(year);
    // After a save the dialog asks whether to enter another machine, and only a No answer closes
    // it.
    d.Button4->click();
}

void EnterImplement(TEszkozfel& d, const std::string& name, const std::string& type,
                    const std::string& year = "") {
    d.PageControl1->SetActivePage(d.TabSheet2);
    d.Edit2->SetText(name);
    d.Edit6->SetText(type);
    d.Edit1->SetText(year);
    d.Button4->click();
}

TEST_F(Machines, OwnMachinesAreNumberedFromOneAboveTheNoMachineRow) {
    // Both tables start with their no-machine row at 100000, so own machines follow from 100001.
    core::InsertNoMachineRow(session, "Erogepek");
    core::InsertNoMachineRow(session, "Munkagepek");
    dialogs.Expect("További gép felvitele ?", ui::mrYes)
        .Expect("További gép felvitele ?", ui::mrYes)
        .Expect("További gép felvitele ?", ui::mrNo);
    forms.On<TEszkozfel>([](TEszkozfel& d) {
        EnterTractor(d, "MTZ 82", "T-1", "Közép", "1985");
        // After a save the type is cleared and the class combo shows Nagy, but the year keeps
        // 1985, so the second tractor passes an explicit empty year.
        EXPECT_EQ(d.Edit4->Text(), "");
        EXPECT_EQ(d.ComboBox1->Text(), "Nagy");
        EXPECT_EQ(d.Edit7->Text(), "1985"); // the year boxes keep their text
        EnterTractor(d, "John Deere 6120", "T-2", "Nagy", "");
        EnterImplement(d, "Eke", "RABA 3");
        EXPECT_EQ(d.ModalResult(), ui::mrCancel); // No closed the dialog
    });
    ui::ShowModalForm(Eszkozfel, session);
    dialogs.VerifyDone();
    EXPECT_EQ(dialogs.Shown().at(0).caption, "További gépek?");
    EXPECT_EQ(Column("Erogepek", "Gepkod"),
              (std::vector<std::string>{"100000", "100001", "100002"}));
    EXPECT_EQ(Column("Erogepek", "Geptip"),
              (std::vector<std::string>{"---", "MTZ 82", "John Deere 6120"}));
    EXPECT_EQ(Column("Erogepek", "Kategoria"), (std::vector<std::string>{"", "Közép", "Nagy"}));
    EXPECT_EQ(Column("Erogepek", "Beszev"), (std::vector<std::string>{"", "1985", ""}));
    // Own machines get Tul 0; the no-machine row keeps its Tul 1.
    EXPECT_EQ(Column("Erogepek", "Tul"), (std::vector<std::string>{"1", "0", "0"}));
    // Codes are counted per table: the implement also gets 100001, because Munkagepek held only
    // its no-machine row.
    EXPECT_EQ(Column("Munkagepek", "Gepkod"), (std::vector<std::string>{"100000", "100001"}));
    EXPECT_EQ(Column("Munkagepek", "Tipus"), (std::vector<std::string>{"---", "RABA 3"}));
}

TEST_F(Machines, TheNextCodeCountsEveryRowAndAnEmptyTableStartsAbove100000) {
    // On an empty table the next code is 100001, one above the reserved 100000.
    db::TTable t(session);
    t.SetTableName("Erogepek");
    t.Open();
    EXPECT_EQ(res::NextMachineCode(t), "100001");
    t.Close();
    AddMachine(session, "Erogepek", "100000", "Saját régi", 0); // an older own machine
    AddMachine(session, "Erogepek", "100007", "Szolgáltató", 1);
    AddMachine(session, "Erogepek", "100003", "Selejtezett", 1);
    // The rows were written through AddMachine, so the table is reopened to see them.
    t.Open();
    // The highest code, 100007, plus one gives 100008, counted over every row whatever its Tul, so
    // a provider's or retired row still raises the next code.
    EXPECT_EQ(res::NextMachineCode(t), "100008");
}

TEST_F(Machines, TypeAndNameAreRequiredAndABadYearIsRefused) {
    // There is one refusal per attempt, in order: the empty type, the year with a letter, then the
    // empty implement name; none of them saves.
    dialogs.Expect("Kérem a géptípus mezőt töltse ki!")
        .Expect("Hiba! A(z) 'Beszerzés éve' értéke nem egész szám !")
        .Expect("Kérem a gépnév mezőt töltse ki!");
    forms.On<TEszkozfel>([](TEszkozfel& d) {
        EnterTractor(d, "", "T-1", "Nagy", "1985");
        EnterTractor(d, "MTZ", "T-1", "Nagy", "19a5");
        EnterImplement(d, "", "RABA");
        EXPECT_EQ(d.Edit4->Text(), "MTZ"); // the dialog keeps its texts
        // Button3 closes the dialog; the counts below show no refused entry was written.
        d.Button3->click();
    });
    ui::ShowModalForm(Eszkozfel, session);
    EXPECT_EQ(dialogs.Shown().at(0).caption, "Hiányos adat!");
    EXPECT_EQ(Count("Erogepek"), 0);
    EXPECT_EQ(Count("Munkagepek"), 0);
}

TEST_F(Machines, AnOlderDatabaseGetsTheNoMachineRowsAndKeepsAnOwnMachine100000) {
    // In this older database an own tractor already sits at 100000, and the implements table lacks
    // code 100000.
    AddMachine(session, "Erogepek", "100000", "Régi saját traktor", 0);
    AddMachine(session, "Munkagepek", "100004", "Tárcsa", 0);
    // true reports a repair; the tractor table gets no second row at 100000, so an own machine
    // there is kept with Tul 0.
    EXPECT_TRUE(core::EnsureNoMachineRows(session));
    EXPECT_EQ(Column("Erogepek", "Geptip"), (std::vector<std::string>{"Régi saját traktor"}));
    EXPECT_EQ(Column("Erogepek", "Tul"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Column("Munkagepek", "Gepkod", {}, "Gepkod"),
              (std::vector<std::string>{"100000", "100004"}));
    EXPECT_EQ(Column("Munkagepek", "Tul", "Gepkod = '100000'"), (std::vector<std::string>{"1"}));
    // A second run finds both tables complete, returns false and adds nothing.
    EXPECT_FALSE(core::EnsureNoMachineRows(session)); // nothing more to repair
    EXPECT_EQ(Count("Munkagepek"), 2);
}

// The list of own machines: service providers' and retired rows stay out; retiring keeps
// the row with Tul 1.
TEST_F(Machines, RetiringAMachineKeepsItsRowOutOfTheOwnList) {
    core::InsertNoMachineRow(session, "Munkagepek");
    // Of four rows only 100001 and 100003 are own machines in use, and only these two belong in
    // the list.
    AddMachine(session, "Munkagepek", "100001", "Vetőgép", 0);
    AddMachine(session, "Munkagepek", "100002", "Bérelt permetező", 1);
    AddMachine(session, "Munkagepek", "100003", "Eke", 0);
    dialogs.Expect("Valóban töröljem a kijelölt gépet ?", ui::mrNo)
        .Expect("Valóban töröljem a kijelölt gépet ?", ui::mrYes);
    forms.On<TGeplist>([](TGeplist& f) {
        f.PageControl1->SetActivePage(f.TabSheet2);
        ASSERT_EQ(f.Table2.RecordCount(), 2);
        f.Table2.First();
        // Name order puts Eke first although its code is higher.
        EXPECT_EQ(f.Table2.FieldByName("Gepnev").AsString(), "Eke"); // name order
        // Button10 deletes after the question: No keeps the count at 2, and Yes leaves only
        // Vetőgép.
        f.Button10->click();
        EXPECT_EQ(f.Table2.RecordCount(), 2);
        f.Button10->click();
        EXPECT_EQ(f.Table2.RecordCount(), 1);
        EXPECT_EQ(f.Table2.FieldByName("Gepnev").AsString(), "Vetőgép");
        f.Button1->click();
    });
    ui::ShowModalForm(Geplist, session);
    // Retiring wrote Tul 1 into Eke's row instead of removing it, so four rows remain.
    EXPECT_EQ(Column("Munkagepek", "Tul"), (std::vector<std::string>{"1", "0", "1", "1"}));
}

TEST_F(Machines, TheModifyBoxSavesAndItsCancelDropsWhatWasTyped) {
    AddMachine(session, "Erogepek", "100001", "MTZ", 0);
    AddMachine(session, "Munkagepek", "100001", "Eke", 0);
    dialogs.Expect("Valóban töröljem a kijelölt gépet ?", ui::mrYes)
        .Expect("Nincsenek módosítható elemek!");
    forms.On<TGeplist>([](TGeplist& f) {
        // The category is set directly in the table so the modify box can be seen showing a stored
        // value.
        f.Table1.Edit();
        f.Table1.FieldByName("Kategoria").SetAsString("Kis");
        f.Table1.Post();
        f.Button4->click();
        ASSERT_TRUE(f.GroupBox1->Visible());
        EXPECT_EQ(f.ComboBox1->Text(), "Kis");
        // While the box is open, Button1 is out of the tab order; closing the box restores it.
        EXPECT_FALSE(f.Button1->TabStop());
        // Type appends to the stored type rather than replacing it, as the saved Geptip shows.
        Type(f.DBEdit1, "-80");
        f.ComboBox1->SetText("Közép");
        Key(f.DBEdit1, Qt::Key_S, Qt::ControlModifier); // saves
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_TRUE(f.Button1->TabStop());

        f.PageControl1->SetActivePage(f.TabSheet2);
        f.Button4->click();
        ASSERT_TRUE(f.GroupBox2->Visible());
        Type(f.DBEdit4, "XYZ");
        // Cancelling drops the typed name from the record itself, before any refresh.
        f.PopupMenu2->Items(1)->Click(); // "Mégsem" drops the typing
        EXPECT_EQ(f.Table2.FieldByName("Gepnev").AsString(), "Eke");
        f.Table2.Refresh();
        // After the refresh Button10 retires the implement with a Yes answer, setting its Tul to
        // 1.
        f.Button10->click();
        f.Button1->click();
    });
    forms.On<TGeplist>([](TGeplist& f) {
        f.PageControl1->SetActivePage(f.TabSheet2);
        // With the only implement retired the list is empty, so Button4 shows the no-items message
        // and opens no box.
        f.Button4->click(); // nothing left to modify
        f.Button1->click();
    });
    ui::ShowModalForm(Geplist, session);
    ui::ShowModalForm(Geplist, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Column("Erogepek", "Geptip"), (std::vector<std::string>{"MTZ-80"}));
    EXPECT_EQ(Column("Erogepek", "Kategoria"), (std::vector<std::string>{"Közép"}));
    EXPECT_EQ(Column("Munkagepek", "Gepnev"), (std::vector<std::string>{"Eke"}));
    EXPECT_EQ(Column("Munkagepek", "Tul"), (std::vector<std::string>{"1"}));
}

// A house number names one own machine in use, on entry and on edit; an unchanged save
// never collides with the machine itself.
TEST_F(Machines, AHouseNumberInUseIsRefusedOnEntryAndOnEdit) {
    const char* const more = "További gép felvitele ?";
    const char* const taken = "Ilyen háziszámú gép már van: ";
    // T-01 is saved. " t-01" is refused as taken, so case and a leading space do not count, and no
    // more-machines question follows the refusal. T-02 is saved, and No closes the dialog.
    dialogs.Expect(more, ui::mrYes).ExpectContaining(taken).Expect(more, ui::mrNo);
    forms.On<TEszkozfel>([](TEszkozfel& d) {
        for (const char* number : {"T-01", " t-01", "T-02"})
            EnterTractor(d, "MTZ", number, "Nagy", "");
    });
    ui::ShowModalForm(Eszkozfel, session);
    // A second taken message is expected for the edit made in the list.
    dialogs.ExpectContaining(taken);
    forms.On<TGeplist>([](TGeplist& f) {
        // 100002 is T-02, because an empty table numbers from 100001.
        ASSERT_TRUE(f.Table1.Locate("Gepkod", {db::Value("100002")}));
        f.Button4->click();
        // Saving T-02 unchanged does not collide with the machine itself.
        f.Button6->click(); // unchanged
        f.Button4->click();
        // selectAll makes Type replace the number instead of appending to it.
        f.DBEdit2->selectAll();
        Type(f.DBEdit2, "T-01");
        f.Button6->click();
        // The taken number is refused and the box stays open; Button5 then cancels it.
        EXPECT_TRUE(f.GroupBox1->Visible());
        f.Button5->click();
        f.Button1->click();
    });
    ui::ShowModalForm(Geplist, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Column("Erogepek", "Haziszam"), (std::vector<std::string>{"T-01", "T-02"}));
}

// The modify box refuses a purchase year that the entry form refuses, and keeps the box.
TEST_F(Machines, TheModifyBoxRefusesAYearOutOfRange) {
    AddMachine(session, "Erogepek", "100001", "MTZ", 0);
    AddMachine(session, "Munkagepek", "100001", "Eke", 0);
    // The two messages give the bounds 1900 and 2100; -1 lies below and 3024 above.
    dialogs.ExpectContaining("'Beszerzés éve' értéke nem lehet kisebb, mint 1900");
    dialogs.ExpectContaining("'Beszerzés éve' értéke nem lehet nagyobb, mint 2100");
    forms.On<TGeplist>([](TGeplist& f) {
        f.Button4->click();
        Type(f.DBEdit3, "-1");
        // Button6 saves the tractor box and Button5 cancels it; Button8 and Button7 do the same
        // for the implement box.
        f.Button6->click();
        EXPECT_TRUE(f.GroupBox1->Visible());
        f.Button5->click();
        f.PageControl1->SetActivePage(f.TabSheet2);
        f.Button4->click();
        Type(f.DBEdit7, "3024");
        f.Button8->click();
        EXPECT_TRUE(f.GroupBox2->Visible());
        f.Button7->click();
        f.Button1->click();
    });
    ui::ShowModalForm(Geplist, session);
    dialogs.VerifyDone();
    // Both refused years left Beszev empty.
    EXPECT_EQ(Column("Erogepek", "Beszev"), (std::vector<std::string>{""}));
    EXPECT_EQ(Column("Munkagepek", "Beszev"), (std::vector<std::string>{""}));
}

TEST_F(Machines, TheListsPrintOwnMachinesOnlyAndNothingForAnEmptyList) {
    core::InsertNoMachineRow(session, "Munkagepek");
    AddMachine(session, "Munkagepek", "100001", "Vetőgép", 0);
    AddMachine(session, "Munkagepek", "100002", "Bérelt permetező", 1);
    AddMachine(session, "Munkagepek", "100003", "Eke", 0);
    forms.On<TGeplist>([](TGeplist& f) {
        // Erogepek holds no row here, so Button2 on the tractor page prints nothing.
        f.Button2->click(); // no own tractor: nothing printed
        f.PageControl1->SetActivePage(f.TabSheet2);
        f.DBGrid2->SetFocus();
        Key(f.DBGrid2, Qt::Key_I, Qt::ControlModifier);
        f.Button1->click();
    });
    ui::ShowModalForm(Geplist, session);
    ASSERT_EQ(output.documents.size(), 1u);
    EXPECT_EQ(output.asked, (std::vector<std::string>{"Munkagepek.rav"}));
    const std::vector<std::string> lines = report::DocumentLines(output.documents[0]);
    EXPECT_THAT(lines, ::testing::Contains("Munkagépek listája"));
    const auto eke = std::find(lines.begin(), lines.end(), "Eke");
    const auto drill = std::find(lines.begin(), lines.end(), "Vetőgép");
    EXPECT_NE(eke, lines.end());
    // Eke comes before Vetőgép in name order, and the rented Tul 1 row and the no-machine row are
    // both left out.
    EXPECT_LT(eke, drill);
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::HasSubstr("Bérelt"))));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(::testing::HasSubstr("---"))));
}

} // namespace

namespace {

// Both lists saved as PDF files: the own machines in the list's order, accents intact.
TEST_F(Machines, BothListsSavedAsPdfReadBack) {
    // The PDF is read back with pdftotext, so the test is skipped when that tool is absent.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    // The Nev of Alapadatok appears in the printed tractor list, as checked below.
    restest::AddRow(session, "Alapadatok",
                    [](db::TTable& t) { t.FieldByName("Nev").SetAsString("Zöldmező Kft."); });
    core::InsertNoMachineRow(session, "Erogepek");
    core::InsertNoMachineRow(session, "Munkagepek");
    AddMachine(session, "Erogepek", "100001", "Zetor Forterra", 0);
    AddMachine(session, "Erogepek", "100002", "MTZ 82", 0);
    AddMachine(session, "Erogepek", "100003", "Bérgép", 1);
    AddMachine(session, "Munkagepek", "100001", "Vetőgép", 0);
    AddMachine(session, "Munkagepek", "100002", "Ekekapa", 0);
    std::vector<std::string> texts;
    for (const char* name : {"erogepek.pdf", "munkagepek.pdf"}) {
        const std::filesystem::path pdf = std::filesystem::current_path() / name;
        // output.answer selects PDF-file output at this path for the next print.
        output.answer = report::OutputChoice{report::Destination::PdfFile, pdf};
        const bool tractors = std::string(name) == "erogepek.pdf";
        // tractors is captured by value, so each handler prints its own page with Button3.
        forms.On<TGeplist>([tractors](TGeplist& f) {
            f.PageControl1->SetActivePage(tractors ? f.TabSheet1 : f.TabSheet2);
            f.Button3->click();
            f.Button1->click();
        });
        ui::ShowModalForm(Geplist, session);
        const testenv::CommandResult read =
            testenv::run("pdftotext -layout '" + pdf.string() + "' -");
        ASSERT_EQ(read.exitCode, 0);
        texts.push_back(read.out);
        // When FARM_SCREENSHOT_DIR is set, each PDF is also copied there, replacing an earlier
        // copy.
        if (const char* keep = std::getenv("FARM_SCREENSHOT_DIR"))
            std::filesystem::copy_file(pdf, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_THAT(texts[0], ::testing::HasSubstr("Erőgépek listája"));
    EXPECT_THAT(texts[0], ::testing::HasSubstr("Zöldmező Kft."));
    // Name order puts the earlier name first; the Tul 1 row and the no-machine row are absent.
    EXPECT_LT(texts[0].find("MTZ 82"), texts[0].find("Zetor Forterra"));
    EXPECT_EQ(texts[0].find("Bérgép"), std::string::npos);
    EXPECT_EQ(texts[0].find("---"), std::string::npos);
    EXPECT_THAT(texts[1], ::testing::HasSubstr("Munkagépek listája"));
    EXPECT_LT(texts[1].find("Ekekapa"), texts[1].find("Vetőgép"));
}

} // namespace

namespace {

// The start-up check of a complete database of an older version writes the missing
// no-machine rows and leaves the own machines as they are.
TEST(MachineStartUp, ACompleteOlderDatabaseGetsItsNoMachineRowsBack) {
    // This plain test uses its own session at the working directory, outside the fixture.
    db::Session session(std::filesystem::current_path());
    core::CreateFreshDatabase(session);
    for (const char* table : {"Erogepek", "Munkagepek"}) {
        db::TTable t(session);
        t.SetTableName(table);
        t.Open();
        // Emptying both tables of a fresh database removes their no-machine rows, as in an older
        // database.
        t.EmptyTable();
    }
    restest::AddMachine(session, "Erogepek", "100000", "Régi saját traktor", 0);
    // fresh false and an empty missing list mean the database counts as existing and complete, yet
    // the call still restores the no-machine rows.
    const core::DatabaseCheck check = core::PrepareDatabase(session);
    EXPECT_FALSE(check.fresh);
    EXPECT_TRUE(check.missing.empty());
    db::TTable tractors(session);
    tractors.SetTableName("Erogepek");
    tractors.Open();
    ASSERT_EQ(tractors.RecordCount(), 1);
    // The own tractor at 100000 keeps its Tul 0 and gets no extra row.
    EXPECT_EQ(tractors.FieldByName("Tul").AsInteger(), 0);
    db::TTable implements(session);
    implements.SetTableName("Munkagepek");
    implements.Open();
    ASSERT_EQ(implements.RecordCount(), 1);
    EXPECT_EQ(implements.FieldByName("Gepkod").AsString(), "100000");
    EXPECT_EQ(implements.FieldByName("Tipus").AsString(), "---");
    EXPECT_EQ(implements.FieldByName("Tul").AsInteger(), 1);
}

} // namespace

namespace {

TEST_F(Machines, WithTheTallListOptionTheListTakesTheScreenHeight) {
    // The option flag switches the list to the tall layout.
    NumericInt->SetOptionFlag("_GepekFormState", true);
    forms.On<TGeplist>([](TGeplist& f) {
        // Each size is a fixed offset from the one above it. A screen 1080 high gives a form 1020
        // high; a client height of 1000 gives a bevel of 932, a grid of 798 and a Button1 top of
        // 930.
        EXPECT_EQ(f.Height(), ui::Screen::Height() - 60);
        EXPECT_EQ(f.Bevel1->Height(), f.ClientHeight() - 68);
        EXPECT_EQ(f.DBGrid1->Height(), f.Bevel1->Height() - 97 - 37);
        EXPECT_EQ(f.Button1->Top(), f.ClientHeight() - 110 + 40);
        f.Button1->click();
    });
    ui::ShowModalForm(Geplist, session);
}

} // namespace

namespace {

TEST_F(Machines, ANewMachineFromTheListShowsInItAtOnce) {
    // The new-machine dialog opened from the list asks once, and No closes it.
    dialogs.Expect("További gép felvitele ?", ui::mrNo);
    forms.On<TGeplist>([](TGeplist& f) {
        EXPECT_TRUE(f.Table1.IsEmpty());
        // Ctrl+U on the grid opens the new-machine dialog, and the TEszkozfel handler below runs
        // before this key press returns.
        Key(f.DBGrid1, Qt::Key_U, Qt::ControlModifier); // "Új gép"
        // The list shows the new row without being reopened.
        EXPECT_EQ(f.Table1.RecordCount(), 1);
        EXPECT_EQ(f.Table1.FieldByName("Geptip").AsString(), "Rába Steiger");
        f.Button1->click();
    });
    forms.On<TEszkozfel>(
        [](TEszkozfel& d) { EnterTractor(d, "Rába Steiger", "T-9", "Nagy", "1979"); });
    ui::ShowModalForm(Geplist, session);
    dialogs.VerifyDone();
}

} // namespace
