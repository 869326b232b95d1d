// The cascade deletes of operations and fields, and the closed-field screen that
// reactivates and deletes fields.

#include "field_fixture.h"
#include "register/Parckeze.h"
#include "register/cascade_deletes.h"
#include "register/codes.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

using CascadeDeletes = regtest::FieldTest;

// The stock of a material: the sum of its ledger quantities.
double Stock(regtest::FieldTest& t, const std::string& material) {
    double sum = 0;
    // Purchases are stored as positive quantities and withdrawals as negative ones, so the sum is
    // the stock left. For example, 500 bought less 200 and 50 withdrawn gives 250.
    for (const std::string& q : t.Column("Raktarmozgas", "Menny", "Anyagkod = '" + material + "'"))
        sum += std::stod(q);
    return sum;
}

// A performed or planned operation on a field with one material use per material (each
// with its withdrawal), workers, an irrigation row and an observation link.
void AddOperation(regtest::FieldTest& t, const std::string& muvkod, const std::string& field,
                  bool planned, std::vector<std::pair<std::string, int>> uses, int workers) {
    std::string p = planned ? "Terv" : "";
    // The planned flag sends every row to the Terv-prefixed tables instead of the performed ones,
    // so a planned and a performed operation can share one code.
    t.Insert(planned ? "Tervelvmuv" : "ElvMuv", {{"Muvkod", muvkod}, {"Tablakod", field}});
    int n = 0;
    for (const auto& [material, quantity] : uses) {
        // The use code is the operation code without its first three characters, followed by 100,
        // 101 and so on per use. Operation 100000 gets 000100 and 000101, and operation 100001
        // gets 001100, so the uses of different operations here never collide.
        std::string felhkod = muvkod.substr(3) + std::to_string(100 + n++);
        t.Insert(planned ? "Tervfanyag" : "felhanyag", {{"Felhkod", felhkod},
                                                        {"Muvkod", muvkod},
                                                        {"Tablakod", field},
                                                        {"Anyagkod", material},
                                                        {"Menny", std::to_string(quantity)}});
        // Each withdrawal records the use code in Felhanykod, which is how deleting a use finds
        // the stock movement that belongs to it.
        t.Insert(planned ? "Tervrmozgas" : "Raktarmozgas", {{"Anyagkod", material},
                                                            {"Menny", std::to_string(-quantity)},
                                                            {"Felhanykod", felhkod},
                                                            {"Datum", "2025. 04. 01."}});
    }
    // Workers are numbered 1 up to the count given, so a count of 3 writes Szemkod 1, 2 and 3.
    for (int w = 0; w < workers; ++w)
        t.Insert(planned ? "Tervmunkas" : "Munkavegz",
                 {{"Muvkod", muvkod}, {"Szemkod", std::to_string(w + 1)}});
    // The irrigation row names the field in Parckod, not Tablakod.
    t.Insert(planned ? "Tervontozes" : "Ontozes", {{"Muvkod", muvkod}, {"Parckod", field}});
    // Only performed operations get the observation link, keyed by Muvid rather than Muvkod.
    if (!planned)
        t.Insert("muv_novmegf", {{"Muvid", muvkod}, {"Megfid", "7"}});
}

// A purchase is a positive movement with no Felhanykod, so no use points at it and no use delete
// may take it.
void Purchase(regtest::FieldTest& t, const std::string& material, int quantity) {
    t.Insert(
        "Raktarmozgas",
        {{"Anyagkod", material}, {"Menny", std::to_string(quantity)}, {"Datum", "2025. 03. 01."}});
}

// Material 100000 starts at 500 - 200 - 50 = 250 and material 100001 at 80 - 30 = 50. Raktarmozgas
// then holds two purchases and three withdrawals.
TEST_F(CascadeDeletes, APerformedOperationGoesOnlyAfterYesAndItsMaterialsReturnToStock) {
    Purchase(*this, "100000", 500);
    Purchase(*this, "100001", 80);
    AddOperation(*this, "100000", "100000", false, {{"100000", 200}, {"100001", 30}}, 3);
    AddOperation(*this, "100001", "100000", false, {{"100000", 50}}, 1);
    ASSERT_EQ(Stock(*this, "100000"), 250);

    // A No answer must leave both operations and all five stock movements in place.
    dialogs.Expect("Valóban törli a kijelölt műveletet?", ui::mrNo);
    EXPECT_FALSE(reg::DeleteOperation(session, "100000", false));
    EXPECT_EQ(Count("ElvMuv"), 2u);
    EXPECT_EQ(Count("Raktarmozgas"), 5u);

    dialogs.Expect("Valóban törli a kijelölt műveletet?", ui::mrYes);
    // After Yes the call returns true and a warning follows. Only operation 100000's withdrawals
    // are removed: 250 + 200 = 450, and 50 + 30 = 80.
    EXPECT_TRUE(reg::DeleteOperation(session, "100000", false));
    EXPECT_EQ(dialogs.Last().type, ui::mtWarning);
    EXPECT_EQ(Column("ElvMuv", "Muvkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("felhanyag", "Muvkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Stock(*this, "100000"), 450);
    EXPECT_EQ(Stock(*this, "100001"), 80);
    // The three workers of 100000 go, and the single worker of 100001 stays.
    EXPECT_EQ(Count("Munkavegz", "Muvkod = '100000'"), 0u);
    EXPECT_EQ(Count("Munkavegz"), 1u);
    EXPECT_EQ(Column("Ontozes", "Muvkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("muv_novmegf", "Muvid"), std::vector<std::string>{"100001"});
    dialogs.VerifyDone();
}

// The planned and performed operations share code 100000. With planned set, no question is
// expected, and only the planned tables are emptied.
TEST_F(CascadeDeletes, APlannedOperationGoesWithoutAQuestionFromThePlannedTablesOnly) {
    AddOperation(*this, "100000", "100000", true, {{"100000", 20}}, 2);
    AddOperation(*this, "100000", "100000", false, {{"100000", 20}}, 2);
    reg::DeleteOperation(session, "100000", true);
    for (const char* table :
         {"Tervelvmuv", "Tervfanyag", "Tervrmozgas", "Tervmunkas", "Tervontozes"})
        EXPECT_EQ(Count(table), 0u) << table;
    for (const char* table : {"ElvMuv", "felhanyag", "Raktarmozgas", "Ontozes", "muv_novmegf"})
        EXPECT_EQ(Count(table), 1u) << table;
    // The performed operation's two workers are untouched.
    EXPECT_EQ(Count("Munkavegz"), 2u);
    dialogs.VerifyDone();
}

TEST_F(CascadeDeletes, PendingRowsAndPurchasesAreNeverTakenForAnEmptyCode) {
    Purchase(*this, "100000", 500);
    // A use without a code of its own (stock keeping off, or an older row).
    Insert("ElvMuv", {{"Muvkod", "100000"}, {"Tablakod", "100000"}});
    // A use with an empty Felhkod that belongs to the operation is removed with it. The purchase
    // has no Felhanykod, and the stock still reads 500 afterwards, so it was not taken.
    Insert("felhanyag", {{"Felhkod", ""}, {"Muvkod", "100000"}, {"Anyagkod", "100000"}});
    // This use belongs to no operation, so deleting operation 100000 must not reach it.
    Insert("felhanyag", {{"Felhkod", "100009"}, {"Muvkod", ""}, {"Anyagkod", "100000"}});
    dialogs.Expect("Valóban törli a kijelölt műveletet?", ui::mrYes);
    reg::DeleteOperation(session, "100000", false);
    EXPECT_EQ(Column("felhanyag", "Felhkod"), std::vector<std::string>{"100009"});
    EXPECT_EQ(Stock(*this, "100000"), 500);
    // With an empty code, neither the use with an empty Muvkod nor the purchase without a
    // Felhanykod may be matched. Both counts stay at 1.
    reg::DeleteMaterialUses(session, "", false);
    reg::DeleteStockMovements(session, "", false);
    EXPECT_EQ(Count("felhanyag"), 1u);
    EXPECT_EQ(Count("Raktarmozgas"), 1u);
    dialogs.VerifyDone();
}

// Field 100001 follows 100000 and 100002; 100000 has every kind of side row.
void TwoYearsOfFields(regtest::FieldTest& t) {
    // Field 100000 is closed (Aktiv N) and shares 2024 with 100002. Field 100001 is in 2025.
    t.AddField("100000", 2024, 1, {{"Aktiv", "N"}});
    t.AddField("100002", 2024, 2);
    t.AddField("100001", 2025, 1);
    // In Szparcellak, Parckod is the field and Szparckod its predecessor. Field 100001 follows
    // 100000 and 100002, and field 100000 follows 099999.
    t.Insert("Szparcellak",
             {{"Szulkod", "100000"}, {"Parckod", "100001"}, {"Szparckod", "100000"}});
    t.Insert("Szparcellak",
             {{"Szulkod", "100001"}, {"Parckod", "100001"}, {"Szparckod", "100002"}});
    t.Insert("Szparcellak",
             {{"Szulkod", "100002"}, {"Parckod", "100000"}, {"Szparckod", "099999"}});
    t.Insert("Szhelyrajzi", {{"Sorsz", "100000"}, {"Parcellakod", "100000"}, {"Helysz", "1"}});
    t.Insert("Szhelyrajzi", {{"Sorsz", "100001"}, {"Parcellakod", "100001"}, {"Helysz", "1"}});
    // Insert returns the stored row, so the generated Kiegid can link the rootstock row to this
    // plantation.
    auto kieg = t.Insert("Parckiegadat", {{"Parckod", "100000"}, {"Fajta", "Olaszrizling"}});
    t.Insert("Ultkieg02", {{"Parckod", "100000"}, {"Ultkod", kieg["Kiegid"]}, {"Faj", "szőlő"}});
    for (const char* table : {"Parclellak02", "Tapterv", "Parcteny"})
        t.Insert(table, {{"Parckod", "100000"}});
    for (const char* table : {"gyumalap", "gyepalap", "legnaplo"})
        t.Insert(table, {{"Parcid", "100000"}});
    t.Insert("Vismajor", {{"Parcid", "100000"}, {"Visok", "jégeső"}});
    t.Insert("Novvedmegf", {{"Parc_id", "100000"}, {"Novfejl", "bokrosodás"}});
    // Operation 100000 withdraws 200 on field 100000 and operation 100001 withdraws 10 on field
    // 100001. The planned operation 200000 withdraws 5 only in the planned tables.
    AddOperation(t, "100000", "100000", false, {{"100000", 200}}, 3);
    AddOperation(t, "100001", "100001", false, {{"100000", 10}}, 1);
    AddOperation(t, "200000", "100000", true, {{"100000", 5}}, 1);
}

TEST_F(CascadeDeletes, ADeletedFieldTakesItsWorkLinksAndPlantationButKeepsPlansAndRecords) {
    TwoYearsOfFields(*this);
    Purchase(*this, "100000", 1000);
    // No question is expected here: deleting a field asks nothing.
    reg::DeleteField(session, "100000");

    EXPECT_EQ(Column("parcellak", "Parckod"), (std::vector<std::string>{"100002", "100001"}));
    // Every link naming 100000, as field or as predecessor, goes. Only 100001's link to 100002
    // survives.
    EXPECT_EQ(Column("Szparcellak", "Szparckod"), std::vector<std::string>{"100002"});
    EXPECT_EQ(Column("Szhelyrajzi", "Parcellakod"), std::vector<std::string>{"100001"});
    for (const char* table : {"Parckiegadat", "Ultkieg02", "Parclellak02"})
        EXPECT_EQ(Count(table), 0u) << table;
    // Nutrient plans, factors, crop records, grazing logs and the planned operation each keep
    // their single row.
    for (const char* table :
         {"Tapterv", "Parcteny", "gyumalap", "gyepalap", "legnaplo", "Tervelvmuv", "Tervfanyag",
          "Tervrmozgas", "Tervmunkas", "Tervontozes"})
        EXPECT_EQ(Count(table), 1u) << table;
    EXPECT_EQ(Column("ElvMuv", "Muvkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("Munkavegz", "Muvkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("Ontozes", "Muvkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("muv_novmegf", "Muvid"), std::vector<std::string>{"100001"});
    // 1000 - 200 - 10 gave 790. The deleted operation's 200 comes back, leaving 990.
    EXPECT_EQ(Stock(*this, "100000"), 990);
    EXPECT_EQ(Count("Vismajor"), 1u);
    EXPECT_EQ(Count("Novvedmegf"), 1u);
}

TEST_F(CascadeDeletes, NoFieldCodeIsHandedOutWhileARecordStillNamesIt) {
    // On an empty database the first code handed out is 100000.
    EXPECT_EQ(reg::NextFieldCode(session), "100000");
    TwoYearsOfFields(*this);
    // Code 100007 is above every field code here but named by a Vismajor record.
    Insert("Vismajor", {{"Parcid", "100007"}});
    reg::DeleteField(session, "100000");
    // The next code is one past 100007, not one past the highest remaining field, 100002.
    EXPECT_EQ(reg::NextFieldCode(session), "100008");
}

// OnScreen scripts the next TParckezeles shown: it runs body, then clicks Button1.
void OnScreen(regtest::FieldTest&, testui::ScriptedForms& forms,
              std::function<void(TParckezeles&)> body) {
    // The lambda copies body, so it can run after OnScreen has returned.
    forms.On<TParckezeles>([body](TParckezeles& f) {
        body(f);
        f.Button1->click();
    });
}

TEST_F(CascadeDeletes, TheScreenReactivatesAndDeletesTheSelectedClosedField) {
    TwoYearsOfFields(*this);
    // A second closed field from an earlier year, so the screen lists two closed fields with the
    // 2023 one first.
    AddField("100005", 2023, 4, {{"Aktiv", "N"}});
    // This start-up instance is kept alive for the whole test so it can still delete operations at
    // the end.
    ui::OwnedForm<TParckezeles> startup(Parckezeles, session);
    OnScreen(*this, forms, [](TParckezeles& f) {
        ASSERT_EQ(f.Table1.RecordCount(), 2); // 2023 first
        EXPECT_EQ(f.Table1.FieldByName("Parckod").AsString(), "100005");
        // Button2 is clicked twice. The first question is answered No and the second Yes, which
        // reactivates 100005 and drops it from the list.
        f.Button2->click();
        f.Button2->click();
        EXPECT_EQ(f.Table1.RecordCount(), 1);
        // Button3 is clicked twice in the same way. The Yes deletes 100000 and empties the list.
        f.Button3->click();
        f.Button3->click();
        EXPECT_TRUE(f.Table1.IsEmpty());
    });
    dialogs.Expect("Biztosan újraaktiválja a kijelölt parcellát?", ui::mrNo)
        .Expect("Biztosan újraaktiválja a kijelölt parcellát?", ui::mrYes)
        .ExpectContaining("Biztosan törölni szeretné a kiválasztott parcellát?", ui::mrNo)
        .ExpectContaining("Biztosan törölni szeretné a kiválasztott parcellát?", ui::mrYes);
    ui::ShowModalForm(Parckezeles, session);
    EXPECT_EQ(FieldOf("100005", "Aktiv"), "A");
    EXPECT_EQ(FieldOf("100000", "Aktiv"), "<none>");
    EXPECT_EQ(Count("ElvMuv", "Tablakod = '100000'"), 0u);
    dialogs.VerifyDone();

    // The start-up instance still deletes operations after the screen closed.
    dialogs.Expect("Valóban törli a kijelölt műveletet?", ui::mrYes);
    // Operation 100001 is the last performed one left after field 100000 was deleted.
    Parckezeles->DeleteOperation("100001", false);
    EXPECT_EQ(Count("ElvMuv"), 0u);
    dialogs.VerifyDone();
}

// A field closed on a land parcel lowered meanwhile stays closed, the parcel named; one
// its parcel still holds is reactivated.
TEST_F(CascadeDeletes, AFieldItsLandParcelNoLongerHoldsIsNotReactivated) {
    // The land parcel holds 10000 m². Field 100000 claims 20000 m² and does not fit; 100001 claims
    // exactly 10000 m² and does.
    auto parcel = Insert("Tablak", {{"Helysz", "0210"}, {"Ter", "10000"}});
    AddField("100000", 2024, 3, {{"Aktiv", "N"}, {"Ter", "20000"}});
    AddField("100001", 2024, 4, {{"Aktiv", "N"}, {"Ter", "10000"}});
    for (const char* field : {"100000", "100001"})
        Insert("Szhelyrajzi", {{"Parcellakod", field}, {"Helysz", parcel["Tableid"]}});
    OnScreen(*this, forms, [](TParckezeles& f) {
        // The first row is 100000. Next moves to 100001 for the second attempt.
        f.Button2->click();
        f.Table1.Next();
        f.Button2->click();
    });
    // The first Yes is refused with a message naming the parcel and its area. The second Yes
    // reactivates 100001.
    dialogs.Expect("Biztosan újraaktiválja a kijelölt parcellát?", ui::mrYes)
        .Expect("A tábla területe nem lehet nagyobb mint a kijelölt területek(hrsz.) "
                "összterülete!\nhrsz. 0210: 10000 m²")
        .Expect("Biztosan újraaktiválja a kijelölt parcellát?", ui::mrYes);
    ui::ShowModalForm(Parckezeles, session);
    EXPECT_EQ(FieldOf("100000", "Aktiv"), "N");
    EXPECT_EQ(FieldOf("100001", "Aktiv"), "A");
    dialogs.VerifyDone();
}

TEST_F(CascadeDeletes, WithNoClosedFieldTheQuestionsChangeNothing) {
    // The only field is active, so the closed-field list is empty and both Yes answers find
    // nothing to act on.
    AddField("100000", 2025, 1);
    OnScreen(*this, forms, [](TParckezeles& f) {
        f.Button2->click();
        f.Button3->click();
    });
    dialogs.Expect("Biztosan újraaktiválja a kijelölt parcellát?", ui::mrYes)
        .ExpectContaining("Biztosan törölni", ui::mrYes);
    ui::ShowModalForm(Parckezeles, session);
    EXPECT_EQ(FieldOf("100000", "Aktiv"), "A");
    dialogs.VerifyDone();
}

} // namespace
