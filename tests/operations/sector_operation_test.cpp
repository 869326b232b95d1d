// Recording one operation on every active field of a sector.

#include "operations/Agazatimuvadath.h"
#include "operations/Ujmuvh.h"
#include "register/cascade_deletes.h"
#include "register/field_fixture.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The test below expects rows only for 100000 and 100001 when búza and 2025 are chosen; 100002 is
// inactive, 100003 belongs to 2024, and 100004 is in another sector whose name holds apostrophes.
class SectorOperationTest : public regtest::FieldTest {
protected:
    SectorOperationTest() {
        AddField("100000", 2025, 1, {{"Ter", "12345"}});
        AddField("100001", 2025, 2, {{"Ter", "12300"}});
        AddField("100002", 2025, 3, {{"Aktiv", "N"}});
        AddField("100003", 2024, 1);
        AddField("100004", 2025, 4, {{"Agazat", "Gyep 'A'"}});
        // Type 900000 has the factor 1 and Extra 1, which makes the form show the depth input.
        Insert("Normalhektar", {{"Kod", "900000"},
                                {"Muv", "Szántás teszt"},
                                {"Muvid", "0"},
                                {"Nha", "1"},
                                {"Extra", "1"}});
        // There is only one tractor and one implement; a test below deletes the implement to get
        // the refusal for missing machines.
        Insert("Erogepek", {{"Gepkod", "100000"}, {"Geptip", "MTZ"}, {"Tul", "0"}});
        Insert("Munkagepek", {{"Gepkod", "100007"}, {"Gepnev", "Eke"}, {"Tul", "0"}});
    }

    // Selects the first entry of ComboBox3, positions Table1 on type 900000, then sets the list
    // box key and calls its click handler as a user click would, so the form reacts to the pick.
    void ChooseType(TAgazatimuvadat& f) {
        f.ComboBox3->SetItemIndex(0);
        ASSERT_TRUE(f.Table1.Locate("Kod", {db::Value(std::string("900000"))}));
        f.DBLookupListBox1->SetKeyValue(f.Table1.FieldByName("Kod").AsValue());
        f.DBLookupListBox1Click(nullptr);
    }
};

// The value is factor × area ÷ 10000 raised to the next hundredth: 12345 gives 1.2345 and becomes
// 1.24, while 12300 gives exactly 1.23 and is not raised.
TEST_F(SectorOperationTest, NormalHectaresAreRaisedToTheNextHundredth) {
    EXPECT_DOUBLE_EQ(ops::SectorNha(1.0, 12345), 1.24);
    EXPECT_DOUBLE_EQ(ops::SectorNha(1.0, 12300), 1.23);
    EXPECT_DOUBLE_EQ(ops::SectorNha(0.5, 10000), 0.5);
    EXPECT_FALSE(std::signbit(ops::SectorNha(0, 12345))); // a type without factor stores 0, not -0
}

// The stored row 100041, on the 2024 field, makes the new codes continue at 100042 and 100043 in
// field order.
TEST_F(SectorOperationTest, EveryActiveFieldOfTheSectorAndYearGetsARowWithConsecutiveCodes) {
    Insert("ElvMuv", {{"Muvkod", "100041"}, {"Tablakod", "100003"}});
    forms.On<TAgazatimuvadat>([&](TAgazatimuvadat& f) {
        f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf("búza"));
        EXPECT_EQ(f.ComboBox2->Text(), "2025"); // the latest year is chosen
        ChooseType(f);
        EXPECT_FALSE(f.Edit3->isHidden()); // the depth input of the type
        EXPECT_EQ(f.Label9->Caption(), "Mélység:");
        const QList<QLabel*> labels = f.findChildren<QLabel*>(); // the note on active fields
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            return label->text() == "Művelet kizárólag aktív táblára kerül." &&
                   label->isVisibleTo(&f);
        }));
        // The 1,5 hours are stored whole on each field rather than shared, the depth 25 goes to
        // Szantm, and the checked box stores Szolg as IGEN.
        f.Edit1->SetText("1,5");
        f.Edit3->SetText("25");
        f.CheckBox1->SetChecked(true);
        f.Button1->Click();
    });
    // The script passed to forms.On is played on the form that ShowModalForm opens here, so every
    // check above runs before the rows are read.
    ui::ShowModalForm(Agazatimuvadat, session);
    EXPECT_EQ(Column("ElvMuv", "Tablakod"),
              (std::vector<std::string>{"100003", "100000", "100001"}));
    EXPECT_EQ(Column("ElvMuv", "Muvkod", "Tablakod <> '100003'"),
              (std::vector<std::string>{"100042", "100043"}));
    EXPECT_EQ(Column("ElvMuv", "Nha", "Tablakod <> '100003'"),
              (std::vector<std::string>{"1,24", "1,23"}));
    EXPECT_EQ(Column("ElvMuv", "Ter", "Muvkod = '100042'"), std::vector<std::string>{"12345"});
    EXPECT_EQ(Column("ElvMuv", "Gepora", "Muvkod = '100042'"), std::vector<std::string>{"1,5"});
    EXPECT_EQ(Column("ElvMuv", "Szantm", "Muvkod = '100042'"), std::vector<std::string>{"25"});
    EXPECT_EQ(Column("ElvMuv", "Szolg", "Muvkod = '100042'"), std::vector<std::string>{"IGEN"});
    EXPECT_EQ(Column("ElvMuv", "Erogepkod", "Muvkod = '100042'"),
              std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("ElvMuv", "Munkagepkod", "Muvkod = '100043'"),
              std::vector<std::string>{"100007"});
    // Muvid holds the type's code, 900000.
    EXPECT_EQ(Column("ElvMuv", "Muvid", "Muvkod = '100043'"), std::vector<std::string>{"900000"});
}

// Called without the form: the apostrophes in the sector name must still match field 100004, and
// the return value counts the rows stored; 2023 has no fields, so it returns 0 and adds nothing.
TEST_F(SectorOperationTest, ASectorWithAnApostropheWorksAndOneWithoutActiveFieldsStoresNothing) {
    ops::SectorOperation run;
    run.agazat = "Gyep 'A'";
    run.evj = 2025;
    run.factor = 1;
    EXPECT_EQ(ops::RecordSectorOperation(session, run), 1);
    EXPECT_EQ(Column("ElvMuv", "Tablakod"), std::vector<std::string>{"100004"});
    run.evj = 2023;
    EXPECT_EQ(ops::RecordSectorOperation(session, run), 0);
    EXPECT_EQ(Count("ElvMuv"), 1u);
}

// Each run clicks Button1 to record and then Button2 to leave, and each dialog must arrive in the
// order queued below; at every stage the refusal comes before anything is written.
TEST_F(SectorOperationTest, ARunWithoutTypeOrMachinesOrWithBadHoursIsRefused) {
    auto run = [&](const std::string& hours, bool pick = true) {
        forms.On<TAgazatimuvadat>([&](TAgazatimuvadat& f) {
            f.ComboBox1->SetItemIndex(f.ComboBox1->Items().IndexOf("búza"));
            if (pick)
                ChooseType(f);
            f.Edit1->SetText(hours);
            f.Button1->Click();
            f.Button2->Click();
        });
        ui::ShowModalForm(Agazatimuvadat, session);
    };
    dialogs.Expect("Nincs kiválasztott művelet! Válasszon művelet típust és megnevezést.");
    run("2", false); // the list's first type is not taken for a pick
    dialogs.ExpectContaining("'Gépóra' értéke nem szám");
    run("másfél");
    dialogs.Expect("A(z) 'Gépóra' értéke nem lehet negatív !");
    run("-2");
    // Without the only implement the machine check fails, even with valid hours and a picked type.
    reg::DeleteRows(session, "Munkagepek", "Gepkod = '100007'");
    dialogs.Expect("Nincs kiválasztott erőgép vagy munkagép! Válasszon mindkettőből.");
    run("2");
    dialogs.VerifyDone();
    EXPECT_EQ(Count("ElvMuv"), 0u);
}

// The plus button opens TUjmuv, which is cancelled, and Button2 then closes the sector form, so
// exactly these two forms are shown.
TEST_F(SectorOperationTest, ThePlusBesideTheTypeOpensTheNewTypeForm) {
    forms.On<TAgazatimuvadat>([&](TAgazatimuvadat& f) {
        f.SpeedButton1->Click();
        f.Button2->Click();
    });
    forms.CloseWith<TUjmuv>(ui::mrCancel);
    ui::ShowModalForm(Agazatimuvadat, session);
    forms.VerifyDone();
    EXPECT_EQ(forms.Shown(), (std::vector<std::string>{"TAgazatimuvadat", "TUjmuv"}));
}

} // namespace
