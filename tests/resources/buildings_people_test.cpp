// Buildings, employees and forecast sources: what their boxes write, the soft delete of
// a person, and the single row of the forecast sources.

#include "resources/Elorejelforrh.h"
#include "resources/Gazdeph.h"
#include "resources/Szemelyh.h"
#include "resources_fixture.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

using Buildings = restest::ResourcesTest;
using Employees = restest::ResourcesTest;
using ForecastSources = restest::ResourcesTest;

// Drives the buildings form (TGazdep), the employees form (TSzemelyek) and the forecast-sources
// form (TElorejelforr) through their buttons, keys and pop-up menus, then reads the stored rows
// back. Each test first queues the expected message boxes on dialogs and a handler on forms for
// the form type. ui::ShowModalForm then runs the form, and the handler plays the user until a
// closing button ends it. The column checks after the showing see only what was saved. NewBuilding
// is the shared path for one building: open the new-entry box, fill it and save.
void NewBuilding(TGazdep& f, const std::string& name, bool animals, const std::string& capacity,
                 const std::string& year) {
    // Button1 opens an empty entry box and Button6 saves it; a refused value leaves the box open,
    // which the refusal test relies on.
    f.Button1->click();
    f.Edit1->SetText(name);
    // Ticking the animals box forces the unit combo to m2 and disables it; without animals the
    // unit is kg.
    f.CheckBox1->SetChecked(animals);
    f.Edit2->SetText(capacity);
    f.Edit3->SetText(year);
    f.Button6->click();
}

TEST_F(Buildings, NewBuildingsAllGetCodeOneAndAnimalsForceSquareMetres) {
    forms.On<TGazdep>([](TGazdep& f) {
        NewBuilding(f, "Magtár", false, "120", "1978");
        // A second box is opened only to watch the unit combo follow the checkbox, then dropped
        // with Button5.
        f.Button1->click();
        f.CheckBox1->SetChecked(true);
        EXPECT_EQ(f.ComboBox1->Text(), "m2");
        EXPECT_FALSE(f.ComboBox1->Enabled());
        f.CheckBox1->SetChecked(false);
        EXPECT_EQ(f.ComboBox1->Text(), "kg");
        EXPECT_TRUE(f.ComboBox1->Enabled());
        f.Button5->click(); // "Mégsem" writes nothing
        NewBuilding(f, "Istálló", true, "300", "1990");
        f.Button4->click();
    });
    ui::ShowModalForm(Gazdep, session);
    // Both buildings get Epkod 1, so the code does not tell rows apart; Allat is stored as IGEN or
    // NEM.
    EXPECT_EQ(Column("Gazdepulet", "Epkod"), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(Column("Gazdepulet", "Epnev"), (std::vector<std::string>{"Magtár", "Istálló"}));
    EXPECT_EQ(Column("Gazdepulet", "Allat"), (std::vector<std::string>{"NEM", "IGEN"}));
    EXPECT_EQ(Column("Gazdepulet", "Befmert"), (std::vector<std::string>{"kg", "m2"}));
    EXPECT_EQ(Column("Gazdepulet", "Letesit"), (std::vector<std::string>{"1978", "1990"}));
}

// A capacity is more than nothing and a year is a year: refused, the box stays open.
TEST_F(Buildings, ANegativeCapacityOrALetterInTheYearIsRefused) {
    // The two messages are expected in this order: the capacity check on the first save, the year
    // check on the second, each leaving GroupBox1 visible.
    dialogs.Expect("A(z) 'Befogadóképesség' értéke nem lehet nulla vagy negatív !");
    dialogs.Expect("Hiba! A(z) 'Létesítés éve' értéke nem egész szám !");
    forms.On<TGazdep>([](TGazdep& f) {
        NewBuilding(f, "Magtár", false, "-500", "1978");
        EXPECT_TRUE(f.GroupBox1->Visible());
        f.Edit2->SetText("500");
        f.Edit3->SetText("19a0");
        f.Button6->click();
        EXPECT_TRUE(f.GroupBox1->Visible());
        f.Button5->click();
        f.Button4->click();
    });
    ui::ShowModalForm(Gazdep, session);
    dialogs.VerifyDone();
    // The refused saves wrote nothing, and Button5 closed the box without a row.
    EXPECT_TRUE(Column("Gazdepulet", "Epnev").empty());
}

TEST_F(Buildings, ModifyKeepsAStoredUnitAndDeleteAsks) {
    // A stored building with animals but unit db: the modify box must show the stored unit, not
    // the m2 that ticking would force.
    restest::AddRow(session, "Gazdepulet", [](db::TTable& t) {
        t.FieldByName("Epkod").SetAsString("1");
        t.FieldByName("Epnev").SetAsString("Tyúkól");
        t.FieldByName("Allat").SetAsString("IGEN");
        t.FieldByName("Befmert").SetAsString("db");
        t.FieldByName("Befk").SetAsString("500");
    });
    // Button2 asks before deleting; answering mrNo keeps the row for the modify steps.
    dialogs.Expect("Valóban törölni szeretné a kijelölt épületel?", ui::mrNo);
    forms.On<TGazdep>([](TGazdep& f) {
        f.Button2->click();
        f.Button3->click();
        EXPECT_EQ(f.GroupBox1->Caption(), "Gazdasági épület módosítása");
        EXPECT_TRUE(f.CheckBox1->Checked());
        EXPECT_EQ(f.ComboBox1->Text(), "db");
        EXPECT_FALSE(f.ComboBox1->Enabled());
        f.Edit2->SetText("650");
        // Ctrl+S in the box saves like the save button and hides the box.
        Key(f.Edit2, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(f.GroupBox1->Visible());
        Key(f.DBGrid1, Qt::Key_Escape); // closes
    });
    ui::ShowModalForm(Gazdep, session);
    dialogs.VerifyDone();
    // The unit stays db although the row has animals; only the capacity changed.
    EXPECT_EQ(Column("Gazdepulet", "Befmert"), (std::vector<std::string>{"db"}));
    EXPECT_EQ(Column("Gazdepulet", "Befk"), (std::vector<std::string>{"650"}));
}

TEST_F(Buildings, ModifyAndDeleteOnAnEmptyListDoNothing) {
    // With no row, Button3 opens no box; the delete answer is queued but VerifyDone is not called,
    // so only the empty table is checked.
    dialogs.Expect("Valóban törölni szeretné a kijelölt épületel?", ui::mrYes);
    forms.On<TGazdep>([](TGazdep& f) {
        f.Button3->click();
        EXPECT_FALSE(f.GroupBox1->Visible());
        f.Button2->click();
        f.Button4->click();
    });
    ui::ShowModalForm(Gazdep, session);
    EXPECT_EQ(Count("Gazdepulet"), 0);
}

TEST_F(Employees, SavedPeopleAreListedByNameAndDeletedOnesKeepTheirRow) {
    forms.On<TSzemelyek>([](TSzemelyek& f) {
        // Button3 opens a new row in the box; DBEdit1 is the name, DBEdit2 the place, Button5
        // saves.
        f.Button3->click();
        Type(f.DBEdit1, "Tóth Béla");
        Type(f.DBEdit2, "Eger");
        f.Button5->click();
        f.Button3->click();
        Type(f.DBEdit1, "Antal Éva");
        Key(f.DBEdit1, Qt::Key_S, Qt::ControlModifier);
        f.Button3->click();
        EXPECT_FALSE(f.Button3->Enabled()); // the list waits while the box is open
        EXPECT_FALSE(f.Button1->Enabled());
        Type(f.DBEdit1, "Mégsem Máté");
        f.Button6->click(); // no row is left behind
        EXPECT_TRUE(f.Button3->Enabled());
        // Two rows, since the cancelled third left none; First() gives Antal Éva, so the list is
        // in name order.
        ASSERT_EQ(f.Table1.RecordCount(), 2);
        f.Table1.First();
        EXPECT_EQ(f.Table1.FieldByName("Sznev").AsString(), "Antal Éva");
        // The deleted person leaves the list, but the row stays in the table with Deleted True, as
        // the checks after the showing show.
        f.Button1->click(); // deletes Antal Éva, no question
        EXPECT_EQ(f.Table1.RecordCount(), 1);
        EXPECT_EQ(f.Table1.FieldByName("Sznev").AsString(), "Tóth Béla");
        f.Button2->click();
        Type(f.DBEdit5, "06-30-111");
        f.Button5->click();
        f.Button4->click();
    });
    ui::ShowModalForm(Szemelyek, session);
    EXPECT_EQ(Column("Szemely", "Sznev"), (std::vector<std::string>{"Tóth Béla", "Antal Éva"}));
    EXPECT_EQ(Column("Szemely", "Deleted"), (std::vector<std::string>{"False", "True"}));
    EXPECT_EQ(Column("Szemely", "Tel"), (std::vector<std::string>{"06-30-111", ""}));
    EXPECT_EQ(Column("Szemely", "Hely"), (std::vector<std::string>{"Eger", ""}));
}

// Two people may share a name: a name in use is asked about, on entry and on a rename; an
// unchanged save asks nothing.
TEST_F(Employees, ANameInUseIsAskedAboutBeforeItIsSaved) {
    // The question quotes the second spelling in lower case, so names match regardless of case:
    // the first No keeps the box open, and the repeated save gets Yes and stores the duplicate.
    const char* const question = "Ilyen nevű alkalmazott már van: tóth géza. Mégis rögzíti?";
    dialogs.Expect(question, ui::mrNo).Expect(question, ui::mrYes);
    forms.On<TSzemelyek>([](TSzemelyek& f) {
        for (const char* name : {"Tóth Géza", "tóth géza"}) {
            f.Button3->click();
            Type(f.DBEdit1, name);
            f.Button5->click();
        }
        EXPECT_TRUE(f.GroupBox1->Visible()); // No: the box stays
        f.Button5->click();
        // Button2 reopens the current row, and saving it unchanged raises no third question; the
        // count of two confirms both saves.
        f.Button2->click();
        f.Button5->click(); // unchanged
        f.Button4->click();
    });
    ui::ShowModalForm(Szemelyek, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Count("Szemely"), 2);
}

// Enter on "Rögzít" saves and hides the box; the next Enter lands on "Új", which opened
// it, and never on the hidden "Rögzít" (whose table is no longer in insert).
TEST_F(Employees, EnterAfterASaveReachesNoHiddenButton) {
    forms.On<TSzemelyek>([](TSzemelyek& f) {
        // The form is shown and active so that SetFocus and the Return keys act as on screen.
        ShowActive(f);
        f.Button3->SetFocus();
        Key(f.Button3, Qt::Key_Return);
        Type(f.DBEdit1, "Tóth Béla");
        f.Button5->SetFocus();
        Key(f.Button5, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.Button3);
        // A Return sent to the hidden Button5 must save nothing: the table ends with the single
        // row.
        Key(f.Button5, Qt::Key_Return);
        f.Button4->click();
    });
    ui::ShowModalForm(Szemelyek, session);
    EXPECT_EQ(Column("Szemely", "Sznev"), (std::vector<std::string>{"Tóth Béla"}));
    dialogs.VerifyDone();
}

TEST_F(Employees, ModifyAndDeleteOnAnEmptyListDoNothing) {
    forms.On<TSzemelyek>([](TSzemelyek& f) {
        // With an empty list Button2 opens no box and Button1 deletes nothing; no message is
        // queued.
        f.Button2->click();
        EXPECT_FALSE(f.GroupBox1->Visible());
        f.Button1->click();
        f.Button4->click();
    });
    ui::ShowModalForm(Szemelyek, session);
    EXPECT_EQ(Count("Szemely"), 0);
}

TEST_F(ForecastSources, TheFirstSaveMakesTheOneRowAndLaterSavesChangeIt) {
    // The three handlers serve the three showings below in order, and each showing reads back the
    // row stored by the one before.
    forms.On<TElorejelforr>([](TElorejelforr& f) {
        EXPECT_TRUE(f.RadioButton1->Checked());
        EXPECT_TRUE(f.RadioButton5->Checked());
        f.RadioButton4->SetChecked(true);
        Type(f.DBEdit1, "csapdák");
        f.Button2->click();
    });
    forms.On<TElorejelforr>([](TElorejelforr& f) {
        EXPECT_TRUE(f.RadioButton4->Checked());
        EXPECT_TRUE(f.RadioButton5->Checked());
        EXPECT_EQ(f.DBEdit1->Text(), "csapdák");
        f.RadioButton7->SetChecked(true);
        f.Button2->click();
    });
    forms.On<TElorejelforr>([](TElorejelforr& f) {
        Type(f.DBEdit4, "nem marad meg");
        // Button1 closes without saving, so the DBEdit4 text and the switch back to RadioButton1
        // are dropped.
        f.RadioButton1->SetChecked(true);
        f.Button1->click();
    });
    ui::ShowModalForm(Elorejelforr, session);
    ui::ShowModalForm(Elorejelforr, session);
    ui::ShowModalForm(Elorejelforr, session);
    // One row only: RadioButton4 stored Kar 3 and RadioButton7 stored Ido 2 from the second save;
    // Idoszr stays empty.
    EXPECT_EQ(Column("Megffej", "Kar"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Column("Megffej", "Ido"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Column("Megffej", "Karsr"), (std::vector<std::string>{"csapdák"}));
    EXPECT_EQ(Column("Megffej", "Idoszr"), (std::vector<std::string>{""}));
}

TEST_F(ForecastSources, AnUnknownStoredSourceShowsAsNoneAndIsSavedAsNone) {
    // Kar 7 matches no radio button, so the form shows RadioButton1, which saves 0; Ido 1 shows as
    // RadioButton6 and is kept.
    restest::AddRow(session, "Megffej", [](db::TTable& t) {
        t.FieldByName("Kar").SetAsInteger(7);
        t.FieldByName("Ido").SetAsInteger(1);
    });
    forms.On<TElorejelforr>([](TElorejelforr& f) {
        EXPECT_TRUE(f.RadioButton1->Checked());
        EXPECT_TRUE(f.RadioButton6->Checked());
        f.Button2->click();
    });
    ui::ShowModalForm(Elorejelforr, session);
    EXPECT_EQ(Column("Megffej", "Kar"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Column("Megffej", "Ido"), (std::vector<std::string>{"1"}));
}

} // namespace

namespace {

// The form's pop-up menu is the box's while the box is open, the list's otherwise.
TEST_F(Buildings, ThePopUpMenuFollowsTheBox) {
    forms.On<TGazdep>([](TGazdep& f) {
        // PopupMenu1 is the list's menu and PopupMenu2 the open box's; the form swaps them as the
        // box opens and closes.
        EXPECT_EQ(f.PopupMenu(), f.PopupMenu1);
        f.PopupMenu1->Items(0)->Click(); // "Új bevitele"
        EXPECT_TRUE(f.GroupBox1->Visible());
        EXPECT_EQ(f.PopupMenu(), f.PopupMenu2);
        f.Edit1->SetText("Góré");
        f.PopupMenu2->Items(0)->Click(); // "Rögzít"
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(f.PopupMenu(), f.PopupMenu1);
        f.PopupMenu1->Items(3)->Click(); // "Rendben"
    });
    ui::ShowModalForm(Gazdep, session);
    EXPECT_EQ(Column("Gazdepulet", "Epnev"), (std::vector<std::string>{"Góré"}));
}

} // namespace
