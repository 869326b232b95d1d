// The copier form and the planned-operations list, driven as the user drives them.

#include "operations/Muvmasoloh.h"
#include "operations/Tervkezelesh.h"
#include "register/field_fixture.h"

#include <gtest/gtest.h>

namespace {

// Every test starts with three 2025 fields, 100000 to 100002, and one purchase of 500 of material
// 100000, so Stock() begins at 500.
class CopierForms : public regtest::FieldTest {
protected:
    CopierForms() {
        AddField("100000", 2025, 1);
        AddField("100001", 2025, 2);
        AddField("100002", 2025, 3);
        Insert("Raktarmozgas",
               {{"Anyagkod", "100000"}, {"Menny", "500"}, {"Datum", "2025. 03. 01."}});
    }
    void AddOperation(bool planned, const std::string& muvkod, const std::string& field,
                      const std::string& felhkod) {
        // planned picks the Terv tables for all three rows: the operation, one use of 100 of
        // material 100000, and its ledger row of -100 tied to the use by Felhanykod; each
        // performed operation added therefore lowers Stock() by 100.
        Insert(planned ? "Tervelvmuv" : "ElvMuv", {{"Muvkod", muvkod},
                                                   {"Tablakod", field},
                                                   {"Datum", "2025. 04. 01."},
                                                   {"Muvnev", "Tárcsázás"}});
        Insert(planned ? "Tervfanyag" : "felhanyag", {{"Felhkod", felhkod},
                                                      {"Muvkod", muvkod},
                                                      {"Tablakod", field},
                                                      {"Anyagkod", "100000"},
                                                      {"Menny", "100"}});
        Insert(planned ? "Tervrmozgas" : "Raktarmozgas", {{"Anyagkod", "100000"},
                                                          {"Menny", "-100"},
                                                          {"Felhanykod", felhkod},
                                                          {"Datum", "2025. 04. 01."}});
    }
    // Sums only Raktarmozgas, so planned movements in Tervrmozgas never count toward it.
    double Stock() {
        double sum = 0;
        for (const std::string& q : Column("Raktarmozgas", "Menny", "Anyagkod = '100000'"))
            sum += std::stod(q);
        return sum;
    }
};

TEST_F(CopierForms, TheSelectedOperationAndThenAllOperationsGoToTwoTargetFields) {
    AddOperation(false, "100000", "100000", "100000");
    Insert("ElvMuv", {{"Muvkod", "100001"},
                      {"Tablakod", "100000"},
                      {"Datum", "2025. 05. 01."},
                      {"Muvnev", "Vetés"}});
    // Table2 lists the source field's operations and Table3 the target fields; Button1 copies the
    // current operation to Table3's current field and Button2 copies all of the source's
    // operations.
    forms.On<Tmuvmasolo>([&](Tmuvmasolo& f) {
        EXPECT_EQ(f.Table2.RecordCount(), 2);
        f.Table3.Next(); // the second field
        f.Button1->Click();
        // After the first copy the cursors stay put, so one Next reaches the third field.
        f.Table3.Next(); // the third field: the lists stayed where they were
        EXPECT_EQ(f.Table3.FieldByName("Parckod").AsString(), "100002");
        f.Button2->Click();
    });
    // Answers are queued in the order the form asks: Yes to the closing question keeps the form
    // open for another copy, No ends it.
    dialogs.Expect("Valóban másolja a kijelölt műveletet a céltábla műveleteihet?", ui::mrYes);
    dialogs.Expect("A másolás befejeződött. Kér további másolását?", ui::mrYes);
    dialogs.Expect("Valóban másolja a kijelölt forrás parcellához tartozó összes műveletet a "
                   "céltábla műveleteihet?",
                   ui::mrYes);
    dialogs.Expect("A másolás befejeződött. Kér további másolását?", ui::mrNo);
    ui::ShowModalForm(muvmasolo, session);
    dialogs.VerifyDone();
    // The third field gets both operations, the second only the selected one; the uses grow from 1
    // to 3 because "Vetés" has none, and each copied use books -100, leaving 500 - 300 = 200.
    EXPECT_EQ(Count("ElvMuv", "Tablakod = '100001'"), 1u);
    EXPECT_EQ(Count("ElvMuv", "Tablakod = '100002'"), 2u);
    EXPECT_EQ(Count("felhanyag"), 3u);
    EXPECT_EQ(Stock(), 200);
}

// 100 kg/ha on 52 000 m² copied onto a field of 12 345 m².
TEST_F(CopierForms, ACopyOntoASmallerFieldTakesItsAreaAndBooksTheDoseForItAndSaysSo) {
    AddField("100003", 2025, 4, {{"Ter", "12345"}});
    Insert("Tapanyagok", {{"Kod", "100000"}, {"Mert", "kg"}});
    Insert("ElvMuv", {{"Muvkod", "100000"},
                      {"Tablakod", "100000"},
                      {"Ter", "52000"},
                      {"Nha", "5,2"},
                      {"Datum", "2025. 04. 01."}});
    Insert("felhanyag", {{"Felhkod", "100000"},
                         {"Muvkod", "100000"},
                         {"Tablakod", "100000"},
                         {"Anyagkod", "100000"},
                         {"Menny", "100"},
                         {"Mert", "kg"}});
    Insert("Raktarmozgas", {{"Anyagkod", "100000"}, {"Menny", "1000"}, {"Datum", "2025. 03. 01."}});
    Insert("Raktarmozgas", {{"Anyagkod", "100000"},
                            {"Menny", "-520"},
                            {"Felhanykod", "100000"},
                            {"Datum", "2025. 04. 01."}});
    forms.On<Tmuvmasolo>([&](Tmuvmasolo& f) {
        // Locate makes the small field Table3's current row, the one Button1 copies onto.
        ASSERT_TRUE(f.Table3.Locate("Parckod", {db::Value(std::string("100003"))}));
        f.Button1->Click();
    });
    dialogs.Expect("Valóban másolja a kijelölt műveletet a céltábla műveleteihet?", ui::mrYes);
    // This notice comes between the confirmation and the closing question, and only because the
    // source area exceeds the target's.
    dialogs.Expect("A másolt művelet területe (52000 m²) nagyobb, mint a cél tábla területe "
                   "(12345 m²): a másolat a tábla területét kapta, és anyagait ugyanazzal a "
                   "hektáronkénti adaggal erre a területre vonja le.");
    dialogs.Expect("A másolás befejeződött. Kér további másolását?", ui::mrNo);
    ui::ShowModalForm(muvmasolo, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Column("ElvMuv", "Ter", "Muvkod = '100001'"), std::vector<std::string>{"12345"});
    EXPECT_EQ(Column("ElvMuv", "Nha", "Muvkod = '100001'"), std::vector<std::string>{"1,2345"});
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod = '100001'"),
              std::vector<std::string>{"-123,45"});
}

// A field with no area stored limits nothing: the copy keeps its source's area.
TEST_F(CopierForms, ACopyOntoAFieldOfNoStoredAreaKeepsItsArea) {
    // An empty Ter counts as no limit, so no area notice is queued and Ter stays 52000.
    AddField("100003", 2025, 4, {{"Ter", ""}});
    Insert("ElvMuv", {{"Muvkod", "100000"}, {"Tablakod", "100000"}, {"Ter", "52000"}});
    forms.On<Tmuvmasolo>([&](Tmuvmasolo& f) {
        ASSERT_TRUE(f.Table3.Locate("Parckod", {db::Value(std::string("100003"))}));
        f.Button1->Click();
    });
    dialogs.Expect("Valóban másolja a kijelölt műveletet a céltábla műveleteihet?", ui::mrYes);
    dialogs.Expect("A másolás befejeződött. Kér további másolását?", ui::mrNo);
    ui::ShowModalForm(muvmasolo, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Column("ElvMuv", "Ter", "Muvkod = '100001'"), std::vector<std::string>{"52000"});
}

TEST_F(CopierForms, ACopyWithoutATargetFieldIsRefusedAndNoAnswerCopiesNothing) {
    AddOperation(false, "100000", "100000", "100000");
    // All three fields are made inactive, so the active-field list Table1 has no target for the
    // copy.
    for (const char* field : {"100000", "100001", "100002"}) {
        db::TTable rows(session, "Fields");
        rows.SetTableName("parcellak");
        rows.Open();
        ASSERT_TRUE(rows.Locate("Parckod", {db::Value(std::string(field))}));
        rows.Edit();
        rows.FieldByName("Aktiv").SetAsString("N");
        rows.Post();
    }
    forms.On<Tmuvmasolo>([&](Tmuvmasolo& f) {
        EXPECT_TRUE(f.Table1.IsEmpty());
        // Unchecked, the source list takes inactive fields too, which brings back the one
        // operation of field 100000.
        f.CheckBox1->SetChecked(false); // the inactive fields of the source list
        EXPECT_EQ(f.Table2.RecordCount(), 1);
        // The first click is answered No and does nothing; the second, answered Yes, stops at the
        // missing target with a message, and Button3 closes the form with ElvMuv still holding
        // only the source row.
        f.Button1->Click();
        f.Button1->Click();
        f.Button3->Click();
    });
    dialogs.Expect("Valóban másolja a kijelölt műveletet a céltábla műveleteihet?", ui::mrNo);
    dialogs.Expect("Valóban másolja a kijelölt műveletet a céltábla műveleteihet?", ui::mrYes);
    dialogs.Expect("Nincs kiválasztott cél tábla, a másolás nem végezhető el!");
    ui::ShowModalForm(muvmasolo, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Count("ElvMuv"), 1u);
}

TEST_F(CopierForms, RealisingAndDeletingPlansFromTheList) {
    AddOperation(true, "100000", "100001", "100000");
    AddOperation(true, "100001", "100002", "100001");
    AddOperation(true, "100002", "100002", "100002");
    // Query1 lists the plans with 100000 current; Button2 realises the current plan into the
    // performed tables and drops it from the list, Button4 deletes it without realising.
    forms.On<TTervkezeles>([&](TTervkezeles& f) {
        ASSERT_EQ(f.Query1.RecordCount(), 3);
        EXPECT_EQ(f.Query1.FieldByName("Muvkod").AsString(), "100000");
        f.Button2->Click();
        EXPECT_EQ(f.Query1.RecordCount(), 2);
        f.Button2->Click(); // the next one gets the next code
        EXPECT_EQ(f.Query1.RecordCount(), 1);
        f.Button4->Click();
        EXPECT_TRUE(f.Query1.IsEmpty());
        // On an empty list both buttons return quietly, and Button1 closes the form.
        f.Button2->Click(); // nothing is current: nothing happens
        f.Button4->Click();
        f.Button1->Click();
    });
    ui::ShowModalForm(Tervkezeles, session);
    // Realised copies take codes 100000 and 100001 on an empty ElvMuv, keep their fields and
    // dates, and each books -100, so Stock() is 500 - 200 = 300.
    EXPECT_EQ(Column("ElvMuv", "Muvkod"), (std::vector<std::string>{"100000", "100001"}));
    EXPECT_EQ(Column("ElvMuv", "Tablakod"), (std::vector<std::string>{"100001", "100002"}));
    EXPECT_EQ(Column("ElvMuv", "Datum", "Muvkod = '100000'"),
              std::vector<std::string>{"2025. 04. 01."});
    EXPECT_EQ(Count("felhanyag"), 2u);
    EXPECT_EQ(Stock(), 300);
    // The deleted plan took its use and movement with it, so all three planned tables end empty.
    for (const char* table : {"Tervelvmuv", "Tervfanyag", "Tervrmozgas"})
        EXPECT_EQ(Count(table), 0u) << table;
}

} // namespace
