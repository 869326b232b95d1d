// Plant-protection observations: serials across the whole table, exactly one pest row
// per observation, the calculated pest columns, deletion, and copying one observation
// and all of a field's.

#include "resources/Novvedmegfh.h"
#include "resources/observations.h"
#include "resources_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using restest::AddField;

// Each test starts from three fields. The one added with the trailing false stays in the choice
// list only once "Aktív parcellák" is unticked, as the last test shows.
class Observations : public restest::ResourcesTest {
protected:
    Observations() {
        AddField(session, "100000", 2010, 1, "búza");
        AddField(session, "100001", 2010, 2, "kukorica");
        AddField(session, "100002", 2009, 5, "árpa", false);
    }

    // Plays the form; `body` runs on it, then it is closed.
    void WithForm(const std::function<void(TNovvedmegf&)>& body) {
        // The handler is registered before the form is shown, because ShowModalForm blocks until
        // the form closes. The body therefore runs inside the live form, and Button1 must close it
        // or the call would never return.
        forms.On<TNovvedmegf>([&](TNovvedmegf& f) {
            body(f);
            f.Button1->click();
        });
        ui::ShowModalForm(Novvedmegf, session);
    }

    // A fatal assertion inside a helper only leaves the helper. A field code missing from Table2
    // fails the test, but the caller still runs its remaining steps on whatever field is current.
    static void ChooseField(TNovvedmegf& f, const std::string& parckod) {
        ASSERT_TRUE(f.Table2.Locate("Parckod", {db::Value(parckod)}));
    }

    // Button2 opens the new-record box and Button6 saves it. Edit2 ends up in the observation's
    // Karfejl. Edit4, the stage, ends up in the pest row's Karfejl and the list's karfej column.
    // Edit5 ends up in karjel. Edit6, the serial, is left to the form.
    static void Record(TNovvedmegf& f, int day, const std::string& pest,
                       const std::string& pestStage, const std::string& signs) {
        f.Button2->click();
        f.DateTimePicker1->SetDate(sys::encodeDate(2010, 5, day));
        f.Edit1->SetText("bokrosodás");
        f.Edit2->SetText(pest);
        f.Edit3->SetText("szemrevételezés");
        f.Edit4->SetText(pestStage);
        f.Edit5->SetText(signs);
        f.Edit7->SetText("gyenge");
        f.Button6->click();
    }

    // Walking the list moves Table1's cursor, so it is rewound to the first row afterwards.
    // Callers that click right after a check then act on the first observation of the chosen
    // field.
    static std::vector<std::string> Listed(TNovvedmegf& f, const std::string& field) {
        std::vector<std::string> values;
        for (f.Table1.First(); !f.Table1.Eof(); f.Table1.Next())
            values.push_back(f.Table1.FieldByName(field).AsString());
        f.Table1.First();
        return values;
    }
};

// The form's serial counts every observation in the table, not only the chosen field's. With one
// row on 100000, a new record on 100001 is offered serial 2. Table1 lists only the chosen field's
// rows.
TEST_F(Observations, SerialsCountTheWholeTableAndEachObservationGetsOnePestRow) {
    // On an empty table the next serial is 1. At the end, with serials 1 and 2 used, it is 3.
    EXPECT_EQ(res::NextObservationSerial(session), 1);
    WithForm([](TNovvedmegf& f) {
        ChooseField(f, "100000");
        f.Button2->click();
        EXPECT_EQ(f.Edit6->Text(), "1");
        EXPECT_EQ(f.GroupBox1->Caption(), "Új feljegyzés");
        // The grid is disabled while the edit box is open, so the current row cannot change under
        // an unsaved record.
        EXPECT_FALSE(f.DBGrid1->Enabled());
        f.Button5->click(); // "Mégsem" writes nothing
        EXPECT_TRUE(f.DBGrid1->Enabled());
        Record(f, 12, "levéltetű", "lárva", "");
        ChooseField(f, "100001");
        f.Button2->click();
        EXPECT_EQ(f.Edit6->Text(), "2"); // the other field's serial counts
        f.Edit4->SetText("");
        // Ctrl+S saves like Button6. Even with both pest edits empty, a pest row is written with
        // empty text, as the column check below expects.
        Key(f.Edit4, Qt::Key_S, Qt::ControlModifier); // both pest boxes empty: still a row
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(f.Table1.RecordCount(), 1);
        ChooseField(f, "100000");
        EXPECT_EQ(Listed(f, "Karfejl"), (std::vector<std::string>{"levéltetű"}));
        EXPECT_EQ(Listed(f, "karfej"), (std::vector<std::string>{"lárva"}));
    });
    EXPECT_EQ(Column("Novvedmegf", "Sorsz"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column("Novvedmegf", "Parc_id"), (std::vector<std::string>{"100000", "100001"}));
    // Comparing the whole columns pins the rule of exactly one pest row per observation, in the
    // same order as the observations.
    EXPECT_EQ(Column("Novvedmeg2", "Megfid"), Column("Novvedmegf", "Id"));
    // The pest row's Karfejl holds the stage typed into Edit4, not the pest name from Edit2. That
    // is why the list's karfej column shows "lárva".
    EXPECT_EQ(Column("Novvedmeg2", "Karfejl"), (std::vector<std::string>{"lárva", ""}));
    EXPECT_EQ(res::NextObservationSerial(session), 3);
}

// The observation is inserted without any pest row, the case older data can have. Saving a
// modification must create the missing row, and a second save must edit it rather than add
// another. Count("Novvedmeg2") equal to 1 proves both.
TEST_F(Observations, ModifyEditsThePestRowOrAddsTheMissingOne) {
    restest::AddRow(session, "Novvedmegf", [](db::TTable& t) {
        t.FieldByName("Parc_id").SetAsString("100000");
        t.FieldByName("Datum").SetAsDateTime(sys::encodeDate(2010, 4, 1));
        t.FieldByName("Karfejl").SetAsString("gabonafutrinka");
        t.FieldByName("Sorsz").SetAsInteger(7);
    });
    // Exactly one dialog is expected: the refusal of "7a" as a serial. Neither save that succeeds
    // may raise any message.
    dialogs.Expect("Hiba! A(z) 'Sorszám' értéke nem egész szám !");
    WithForm([](TNovvedmegf& f) {
        ChooseField(f, "100000");
        EXPECT_EQ(Listed(f, "karfej"), (std::vector<std::string>{""})); // no pest row yet
        f.Button3->click();
        EXPECT_EQ(f.GroupBox1->Caption(), "Feljegyzés módosítása");
        EXPECT_EQ(f.Edit6->Text(), "7");
        EXPECT_EQ(f.Edit2->Text(), "gabonafutrinka");
        f.Edit4->SetText("imágó");
        f.Edit5->SetText("rágott levelek");
        f.Button6->click();
        f.Button3->click();
        EXPECT_EQ(f.Edit4->Text(), "imágó");
        f.Edit4->SetText("lárva");
        // The serial must be a whole number. After the refusal the box stays visible with its
        // edits kept, so changing only Edit6 and saving again writes both the new stage and serial
        // 8.
        f.Edit6->SetText("7a"); // refused: nothing is written, the box stays open
        f.Button6->click();
        EXPECT_TRUE(f.GroupBox1->Visible());
        f.Edit6->SetText("8");
        f.Button6->click();
        EXPECT_EQ(Listed(f, "karjel"), (std::vector<std::string>{"rágott levelek"}));
    });
    EXPECT_EQ(Count("Novvedmeg2"), 1);
    EXPECT_EQ(Column("Novvedmeg2", "Karfejl"), (std::vector<std::string>{"lárva"}));
    EXPECT_EQ(Column("Novvedmegf", "Sorsz"), (std::vector<std::string>{"8"}));
}

TEST_F(Observations, DeleteAsksAndTakesThePestRowWithIt) {
    // The answers are used in order. The click on the empty list must raise no question, otherwise
    // it would use up the No meant for the first real delete.
    dialogs.Expect("Biztosan törli a kijelölt elemet?", ui::mrNo)
        .Expect("Biztosan törli a kijelölt elemet?", ui::mrYes);
    WithForm([](TNovvedmegf& f) {
        ChooseField(f, "100000");
        f.Button4->click(); // an empty list: no question
        Record(f, 1, "aknázómoly", "báb", "aknák");
        Record(f, 2, "levéltetű", "lárva", "");
        // rowValue reads row 0 while the cursor sits on the last row. This shows the calculated
        // pest columns are filled for every listed row, not only the current one.
        f.Table1.Last(); // the list shows the pest columns of every row
        const int stage = f.Table1.FieldByName("karfej").Index();
        EXPECT_EQ(std::get<std::string>(f.Table1.rowValue(0, stage)), "báb");
        f.Table1.First();
        f.Button4->click();
        EXPECT_EQ(f.Table1.RecordCount(), 2);
        // Ctrl+T on the grid deletes like Button4, and this time the question is answered Yes.
        Key(f.DBGrid1, Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(Listed(f, "Karfejl"), (std::vector<std::string>{"levéltetű"}));
    });
    dialogs.VerifyDone();
    EXPECT_EQ(Count("Novvedmegf"), 1);
    // The deleted observation's pest row went with it. Only the pest row of the remaining
    // observation is left, and its Karjel is empty because its signs were "".
    EXPECT_EQ(Column("Novvedmeg2", "Karjel"), (std::vector<std::string>{""}));
}

// CopyObservation returns the new Id. Source 1 has a pest row; source 2 has none. Its copy
// therefore gets no pest row either, and Megfid lists only 1 and 3.
TEST_F(Observations, CopiesKeepTheSourceButGetANewIdAndTheFirstPestRow) {
    restest::AddRow(session, "Novvedmegf", [](db::TTable& t) {
        t.FieldByName("Parc_id").SetAsString("100000");
        t.FieldByName("Karfejl").SetAsString("kukoricabogár");
        t.FieldByName("Mneve").SetAsString("Kiss");
        t.FieldByName("Het").SetAsInteger(23);
        t.FieldByName("Javdatum").SetAsDateTime(sys::encodeDate(2010, 6, 1));
        t.FieldByName("Agrotechsorsz").SetAsInteger(4);
        t.FieldByName("Sorsz").SetAsInteger(5);
    });
    restest::AddRow(session, "Novvedmeg2", [](db::TTable& t) {
        t.FieldByName("Megfid").SetAsInteger(1);
        t.FieldByName("Karfejl").SetAsString("imágó");
        t.FieldByName("Egyeb").SetAsString("x");
    });
    restest::AddRow(session, "Novvedmegf", [](db::TTable& t) {
        t.FieldByName("Parc_id").SetAsString("100000");
        t.FieldByName("Karfejl").SetAsString("nincs kártevő sor");
    });
    const int copy = res::CopyObservation(session, 1, "100001");
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(res::CopyObservation(session, 2, "100001"), 4);
    EXPECT_EQ(Column("Novvedmegf", "Parc_id"),
              (std::vector<std::string>{"100000", "100000", "100001", "100001"}));
    // The copy keeps its source's serial 5, while Agrotechsorsz is cleared.
    EXPECT_EQ(Column("Novvedmegf", "Sorsz", "Id = 3"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Column("Novvedmegf", "Mneve", "Id = 3"), (std::vector<std::string>{"Kiss"}));
    EXPECT_EQ(Column("Novvedmegf", "Het", "Id = 3"), (std::vector<std::string>{"23"}));
    EXPECT_EQ(Column("Novvedmegf", "Javdatum", "Id = 3"),
              (std::vector<std::string>{"2010. 06. 01."}));
    EXPECT_EQ(Column("Novvedmegf", "Agrotechsorsz", "Id = 3"), (std::vector<std::string>{""}));
    EXPECT_EQ(Column("Novvedmeg2", "Megfid"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Column("Novvedmeg2", "Egyeb", "Megfid = 3"), (std::vector<std::string>{"x"}));
}

// A copy is its source on another field, in every column but its key, its field and the
// serial of the source field's records.
TEST_F(Observations, ACopyKeepsEveryColumnOfItsSource) {
    // RowValues compares every column except the listed ones. Any other column CopyObservation
    // left out would show up as a difference.
    testenv::InsertFullRow(session, "Novvedmegf", {{"Parc_id", "100000"}});
    testenv::InsertFullRow(session, "Novvedmeg2", {{"Megfid", "1"}});
    const int copy = res::CopyObservation(session, 1, "100001");
    const std::vector<std::string> except{"Id", "Parc_id", "Agrotechsorsz"};
    EXPECT_EQ(testenv::RowValues(session, "Novvedmegf", "Id = " + std::to_string(copy), except),
              testenv::RowValues(session, "Novvedmegf", "Id = 1", except));
    EXPECT_EQ(
        testenv::RowValues(session, "Novvedmeg2", "Megfid = " + std::to_string(copy), {"Megfid"}),
        testenv::RowValues(session, "Novvedmeg2", "Megfid = 1", {"Megfid"}));
}

TEST_F(Observations, CopyingOneAndAllOfAFieldFromTheCopyBox) {
    // The expected dialogs are consumed in order. The Yes to the further-copy question keeps the
    // copy box open after Button8. The No to the completion message lets Button9 close it.
    dialogs.Expect("Figyelem! Nincs másolható, kijelölt elem.")
        .Expect("Biztosan másolja a kijelölt elemet a célparcellára?", ui::mrYes)
        .ExpectContaining("Kéri a kijelölt elem további másolását?", ui::mrYes)
        .Expect("Biztosan másolja a célparcellára az összes megfigyelést a forrásparcelláról?",
                ui::mrYes)
        .ExpectContaining("A másolás befejeződött.", ui::mrNo);
    WithForm([](TNovvedmegf& f) {
        ChooseField(f, "100000");
        f.Button7->click(); // nothing to copy yet
        EXPECT_FALSE(f.GroupBox2->Visible());
        Record(f, 3, "levéltetű", "lárva", "");
        Record(f, 9, "bagolylepke", "hernyó", "");
        f.Table1.First();
        f.Button7->click();
        ASSERT_TRUE(f.GroupBox2->Visible());
        // While the copy box (GroupBox2) is open, deletion is disabled, so the rows being copied
        // cannot disappear.
        EXPECT_FALSE(f.Button4->isEnabled()); // no deletion under the copy box
        ASSERT_TRUE(f.Table3.Locate("Parckod", {db::Value(std::string("100001"))}));
        f.Button8->click(); // the first observation to the other field; the box stays
        EXPECT_TRUE(f.GroupBox2->Visible());
        ASSERT_TRUE(f.Table3.Locate("Parckod", {db::Value(std::string("100000"))}));
        // Copying all of 100000's observations onto 100000 itself adds one copy of each of its two
        // observations. The copies made during the run are not copied again, so 2 rows become 4.
        f.Button9->click(); // all onto the source field itself: doubled once
        EXPECT_FALSE(f.GroupBox2->Visible());
        EXPECT_TRUE(f.Button4->isEnabled());
        EXPECT_EQ(Listed(f, "Karfejl"), (std::vector<std::string>{"levéltetű", "levéltetű",
                                                                  "bagolylepke", "bagolylepke"}));
        ChooseField(f, "100001");
        EXPECT_EQ(Listed(f, "karfej"), (std::vector<std::string>{"lárva"}));
    });
    dialogs.VerifyDone();
    // There are five observations: four on 100000 and one on 100001. Every copy also got its pest
    // row, so Novvedmeg2 has five rows too.
    EXPECT_EQ(Count("Novvedmegf"), 5);
    EXPECT_EQ(Count("Novvedmeg2"), 5);
}

TEST_F(Observations, WithoutActiveFieldsTheEditingButtonsStayDisabled) {
    db::TTable fields(session);
    fields.SetTableName("parcellak");
    fields.Open();
    // Each field is set inactive with its own Edit and Post, directly in the table, before the
    // form opens.
    for (fields.First(); !fields.Eof(); fields.Next()) {
        fields.Edit();
        fields.FieldByName("Aktiv").SetAsString("N");
        fields.Post();
    }
    WithForm([](TNovvedmegf& f) {
        EXPECT_FALSE(f.Button2->Enabled());
        // Ctrl+A untoggles the active-only filter. CheckBox1 and popup item 4 follow it, and
        // Table2 then offers all three fields, yet Button2 stays disabled.
        Key(f.DBGrid1, Qt::Key_A, Qt::ControlModifier); // "Aktív parcellák" unticked
        EXPECT_FALSE(f.CheckBox1->Checked());
        EXPECT_FALSE(f.PopupMenu1->Items(4)->Checked());
        EXPECT_FALSE(f.PopupMenu1->Items(0)->Enabled());
        EXPECT_EQ(f.Table2.RecordCount(), 3);
        EXPECT_FALSE(f.Button2->Enabled());
        // Ctrl+U must not open the edit box either, so no observation can be started.
        // Count("Novvedmegf") is 0 at the end.
        Key(f.DBGrid1, Qt::Key_U, Qt::ControlModifier);
        EXPECT_FALSE(f.GroupBox1->Visible());
    });
    EXPECT_EQ(Count("Novvedmegf"), 0);
}

} // namespace
