// Copying operations with their irrigation, workers, materials and stock, and realising
// planned operations.

#include "operations/copy_operation.h"
#include "operations/operation_records.h"
#include "register/field_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

// Three fields for 2025; only 100001 has an area stored, 25000 m², larger than the 10000 of the
// full operation.
class CopyOperationTest : public regtest::FieldTest {
protected:
    CopyOperationTest() {
        AddField("100000", 2025, 1);
        AddField("100001", 2025, 2, {{"Ter", "25000"}});
        AddField("100002", 2025, 3);
    }

    // Sums every Raktarmozgas quantity of one material, purchases and withdrawals alike.
    double Stock(const std::string& material) {
        double sum = 0;
        for (const std::string& q :
             Column("Raktarmozgas", "Menny", "Anyagkod = '" + material + "'"))
            sum += std::stod(q);
        return sum;
    }

    // An operation with irrigation, two workers and two material uses, each with its
    // withdrawal; the second use has a second ledger row.
    void AddFullOperation(bool planned, const std::string& muvkod, const std::string& field) {
        const std::string p = planned ? "Terv" : "";
        Insert(planned ? "Tervelvmuv" : "ElvMuv", {{"Muvkod", muvkod},
                                                   {"Tablakod", field},
                                                   {"Datum", "2025. 04. 01."},
                                                   {"Muvnev", "Műtrágyázás"},
                                                   {"Muvid", "100003"},
                                                   {"Ter", "10000"},
                                                   {"Nha", "1.5"},
                                                   {"Agazat", "búza"},
                                                   {"Gepora", "2"},
                                                   {"Szolg", "NEM"}});
        Insert(
            planned ? "Tervontozes" : "Ontozes",
            {{"Muvkod", muvkod}, {"Parckod", field}, {"Ko", "6"}, {"Uora", "3"}, {"Menny", "40"}});
        for (const char* worker : {"1", "2"})
            Insert(planned ? "Tervmunkas" : "Munkavegz",
                   {{"Muvkod", muvkod}, {"Szemkod", worker}, {"Mora", "4"}});
        int n = 0;
        for (const auto& [material, quantity] :
             {std::pair{"100000", 200}, std::pair{"200000", 3}}) {
            // Use codes are the operation code plus 500 and 501, so operation "100000" gets uses
            // 100500 and 100501.
            const std::string felhkod = std::to_string(std::stoi(muvkod) + 500 + n++);
            Insert(planned ? "Tervfanyag" : "felhanyag", {{"Felhkod", felhkod},
                                                          {"Muvkod", muvkod},
                                                          {"Tablakod", field},
                                                          {"Anyagkod", material},
                                                          {"Menny", std::to_string(quantity)},
                                                          {"Mert", "kg"}});
            Insert(planned ? "Tervrmozgas" : "Raktarmozgas", {{"Anyagkod", material},
                                                              {"Menny", std::to_string(-quantity)},
                                                              {"Felhanykod", felhkod},
                                                              {"Datum", "2025. 04. 01."}});
        }
        // This extra -1 a day later belongs to the second use, so material 200000 is withdrawn 3 +
        // 1 = 4 per full operation.
        Insert(planned ? "Tervrmozgas" : "Raktarmozgas",
               {{"Anyagkod", "200000"},
                {"Menny", "-1"},
                {"Felhanykod", std::to_string(std::stoi(muvkod) + 501)},
                {"Datum", "2025. 04. 02."}});
    }

    void Purchase(const std::string& material, int quantity) {
        Insert("Raktarmozgas", {{"Anyagkod", material},
                                {"Menny", std::to_string(quantity)},
                                {"Datum", "2025. 03. 01."}});
    }
};

TEST_F(CopyOperationTest, CopiesTheOperationWithIrrigationWorkersAndMaterialsAndBooksTheStock) {
    Purchase("100000", 1000);
    Purchase("200000", 10);
    AddFullOperation(false, "100000", "100000");
    ASSERT_EQ(Stock("100000"), 800);

    // The second argument picks the planned tables as source and the last turns stock booking on;
    // the result is the new operation code, the one after the last in ElvMuv.
    EXPECT_EQ(ops::CopyOperation(session, false, "100000", "100001", true), "100001");

    EXPECT_EQ(Column("ElvMuv", "Tablakod", "Muvkod = '100001'"),
              std::vector<std::string>{"100001"});
    // Area and normal hectares stay the source's, although the target field is larger.
    EXPECT_EQ(Column("ElvMuv", "Ter", "Muvkod = '100001'"), std::vector<std::string>{"10000"});
    EXPECT_EQ(Column("ElvMuv", "Nha", "Muvkod = '100001'"), std::vector<std::string>{"1,5"});
    EXPECT_EQ(Column("ElvMuv", "Datum", "Muvkod = '100001'"),
              Column("ElvMuv", "Datum", "Muvkod = '100000'"));
    EXPECT_EQ(Column("ElvMuv", "Muvnev", "Muvkod = '100001'"),
              std::vector<std::string>{"Műtrágyázás"});
    EXPECT_EQ(Column("ElvMuv", "Irany", "Muvkod = '100001'"), std::vector<std::string>{""});
    EXPECT_EQ(Column("Ontozes", "Parckod", "Muvkod = '100001'"),
              std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("Ontozes", "Menny", "Muvkod = '100001'"), std::vector<std::string>{"40"});
    EXPECT_EQ(Column("Munkavegz", "Szemkod", "Muvkod = '100001'"),
              (std::vector<std::string>{"1", "2"}));
    // The uses take consecutive codes after the last one.
    EXPECT_EQ(Column("felhanyag", "Felhkod", "Muvkod = '100001'"),
              (std::vector<std::string>{"100502", "100503"}));
    EXPECT_EQ(Column("felhanyag", "Tablakod", "Muvkod = '100001'"),
              (std::vector<std::string>{"100001", "100001"}));
    // One ledger row per use, from its first movement.
    EXPECT_EQ(Count("Raktarmozgas", "Felhanykod = '100502'"), 1u);
    EXPECT_EQ(Count("Raktarmozgas", "Felhanykod = '100503'"), 1u);
    // One ledger row per use, from its first movement: material 100000 goes 1000 - 200 - 200 =
    // 600, and 200000 goes 10 - 4 - 3 = 3, since the copy books the -3 and not the extra -1.
    EXPECT_EQ(Stock("100000"), 600);
    EXPECT_EQ(Stock("200000"), 3);
}

// A copy is its source on another field: every column but the keys and the field, from
// the performed and from the planned tables.
TEST_F(CopyOperationTest, ACopyKeepsEveryColumnButItsKeysAndField) {
    using testenv::RowValues;
    // The excluded columns per table, in the order operations, irrigation, workers, uses, stock;
    // each set holds the keys and field that the copy may change.
    const std::vector<std::vector<std::string>> except{{"Muvkod", "Tablakod"},
                                                       {"Ont_id", "Muvkod", "Parckod"},
                                                       {"Munk_id", "Muvkod"},
                                                       {"Felhid", "Felhkod", "Muvkod", "Tablakod"},
                                                       {"Mozgkod", "Felhanykod"}};
    for (const bool planned : {false, true}) {
        const ops::OperationTables& from = ops::TablesFor(planned);
        // Distinct codes keep the performed pass's rows apart from the planned pass's.
        const std::string code = planned ? "100100" : "100000";
        const std::string byCode = "Muvkod = '" + code + "'";
        testenv::InsertFullRow(session, from.operations,
                               {{"Muvkod", code}, {"Tablakod", "100000"}, {"Ter", "9000"}});
        for (const char* table : {from.irrigation, from.workers})
            testenv::InsertFullRow(session, table, {{"Muvkod", code}});
        testenv::InsertFullRow(session, from.uses, {{"Felhkod", code}, {"Muvkod", code}});
        testenv::InsertFullRow(session, from.stock, {{"Felhanykod", code}});
        std::vector<testenv::RowTexts> sources;
        for (const char* table : {from.operations, from.irrigation, from.workers, from.uses})
            sources.push_back(RowValues(session, table, byCode, except[sources.size()]));
        sources.push_back(RowValues(session, from.stock, "Felhanykod = '" + code + "'", except[4]));
        // The planned pass realises the plan into the performed tables; the performed pass copies
        // onto field 100001.
        const std::string copy = planned ? ops::RealisePlannedOperation(session, code, true)
                                         : ops::CopyOperation(session, false, code, "100001", true);
        const std::string copied = "Muvkod = '" + copy + "'";
        // The copy's use code is read from the copied use row, since the copy's ledger row is
        // found only through it.
        const std::string use = RowValues(session, "felhanyag", copied)["Felhkod"];
        std::vector<testenv::RowTexts> copies;
        for (const char* table : {"ElvMuv", "Ontozes", "Munkavegz", "felhanyag"})
            copies.push_back(RowValues(session, table, copied, except[copies.size()]));
        copies.push_back(
            RowValues(session, "Raktarmozgas", "Felhanykod = '" + use + "'", except[4]));
        // Tagged with planned, so a failure tells which pass differed.
        EXPECT_EQ(copies, sources) << planned;
    }
}

TEST_F(CopyOperationTest, WithStockKeepingOffTheUsesAreCopiedWithoutLedgerRows) {
    AddFullOperation(false, "100000", "100000");
    const std::size_t ledger = Count("Raktarmozgas");
    // With stock keeping off the two uses are still copied, but the ledger keeps its row count.
    ops::CopyOperation(session, false, "100000", "100002", false);
    EXPECT_EQ(Count("felhanyag", "Muvkod = '100001'"), 2u);
    EXPECT_EQ(Count("Raktarmozgas"), ledger);
}

TEST_F(CopyOperationTest, AnEmptyTableGivesTheFirstCodesAndAMissingSourceWritesNothing) {
    // With ElvMuv empty the source is missing: the result is empty and nothing is written.
    EXPECT_EQ(ops::CopyOperation(session, false, "100000", "100001", true), "");
    EXPECT_EQ(Count("ElvMuv"), 0u);
    Insert("Tervelvmuv", {{"Muvkod", "100007"}, {"Tablakod", "100000"}});
    Insert("Tervfanyag", {{"Felhkod", "100009"}, {"Muvkod", "100007"}, {"Anyagkod", "100000"}});
    // With a planned source and an empty ElvMuv the copy gets the first code, 100000, and its use
    // also gets 100000 although the planned use was 100009, so the codes come from the performed
    // tables.
    EXPECT_EQ(ops::CopyOperation(session, true, "100007", "100000", true), "100000");
    EXPECT_EQ(Column("felhanyag", "Felhkod"), std::vector<std::string>{"100000"});
    // An operation alone is copied as its row alone.
    EXPECT_EQ(Count("Ontozes"), 0u);
    EXPECT_EQ(Count("Munkavegz"), 0u);
    EXPECT_EQ(Count("Raktarmozgas"), 0u);
    // No target field: nothing.
    EXPECT_EQ(ops::CopyOperation(session, true, "100007", "", true), "");
    EXPECT_EQ(Count("ElvMuv"), 1u);
}

TEST_F(CopyOperationTest, CopyAllOntoTheSameFieldCopiesEachOperationOnce) {
    Purchase("100000", 1000);
    Purchase("200000", 10);
    AddFullOperation(false, "100000", "100000");
    Insert("ElvMuv", {{"Muvkod", "100001"}, {"Tablakod", "100000"}, {"Muvnev", "Vetés"}});
    Insert("ElvMuv", {{"Muvkod", "100002"}, {"Tablakod", "100001"}});
    // Operations 100000 and 100001 are on the field and 100002 is not; the copies get 100003 and
    // 100004, after the highest code of any field, and the count of 2 shows the new copies are not
    // copied again.
    EXPECT_EQ(ops::CopyAllOperations(session, "100000", "100000", true), 2);
    EXPECT_EQ(Column("ElvMuv", "Muvkod", "Tablakod = '100000'"),
              (std::vector<std::string>{"100000", "100001", "100003", "100004"}));
    // The copy of "Vetés" takes the later code, 100004, after the copy of 100000.
    EXPECT_EQ(Column("ElvMuv", "Muvnev", "Muvkod = '100004'"), std::vector<std::string>{"Vetés"});
    EXPECT_EQ(Count("felhanyag", "Muvkod = '100003'"), 2u);
}

TEST_F(CopyOperationTest, RealisingAPlanMovesItsRowsAndStockAndRemovesThePlan) {
    Purchase("100000", 1000);
    Purchase("200000", 10);
    AddFullOperation(true, "100000", "100001");
    Insert("ElvMuv", {{"Muvkod", "100004"}, {"Tablakod", "100000"}});

    // The plan is realised under the code after ElvMuv's last, 100004, not under the plan's own
    // code.
    EXPECT_EQ(ops::RealisePlannedOperation(session, "100000", true), "100005");

    EXPECT_EQ(Column("ElvMuv", "Tablakod", "Muvkod = '100005'"),
              std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("ElvMuv", "Datum", "Muvkod = '100005'"),
              std::vector<std::string>{"2025. 04. 01."});
    EXPECT_EQ(Count("Ontozes", "Muvkod = '100005'"), 1u);
    EXPECT_EQ(Count("Munkavegz", "Muvkod = '100005'"), 2u);
    EXPECT_EQ(Count("felhanyag", "Muvkod = '100005'"), 2u);
    // Planned movements were never counted, so the realisation books 200 and 3 anew: 1000 - 200 =
    // 800 and 10 - 3 = 7; the planned extra -1 is not carried over.
    EXPECT_EQ(Stock("100000"), 800);
    EXPECT_EQ(Stock("200000"), 7);
    // Realising removes the plan from all five planned tables.
    for (const char* table :
         {"Tervelvmuv", "Tervfanyag", "Tervrmozgas", "Tervontozes", "Tervmunkas"})
        EXPECT_EQ(Count(table), 0u) << table;
    // A second realisation of the same plan finds nothing to copy.
    EXPECT_EQ(ops::RealisePlannedOperation(session, "100000", true), "");
    EXPECT_EQ(Count("ElvMuv"), 2u);
}

TEST_F(CopyOperationTest, RealisingWithStockKeepingOffWritesNoLedgerRowAndDropsThePlannedOnes) {
    AddFullOperation(true, "100000", "100001");
    // On an empty ElvMuv the code is 100000; the uses are written without ledger rows, and the
    // planned movements are still removed.
    EXPECT_EQ(ops::RealisePlannedOperation(session, "100000", false), "100000");
    EXPECT_EQ(Count("felhanyag"), 2u);
    EXPECT_EQ(Count("Raktarmozgas"), 0u);
    EXPECT_EQ(Count("Tervrmozgas"), 0u);
}

} // namespace
