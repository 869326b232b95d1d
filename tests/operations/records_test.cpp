// Saving an operation: codes, areas, hours, normal hectares, the pending rows it commits,
// irrigation, observation links, workers and the planned twins.

#include "core/operation_workers.h"
#include "operations/operation_records.h"
#include "operations_fixture.h"
#include "platform/sys/numbers.h"
#include "register/cascade_deletes.h"

#include <gtest/gtest.h>

namespace opstest {
namespace {

const sys::DateTime kDay = sys::encodeDate(2010, 3, 5);

// Builds an entry on the given fields whose type "100000" has the normal-hectare factor nha;
// singleArea is taken from the field only when there is exactly one field, and 0 otherwise, and a
// test below overrides it to store a different area.
ops::OperationEntry Entry(std::vector<ops::FieldPick> fields, double nha = 1.0) {
    ops::OperationEntry entry;
    entry.fields = std::move(fields);
    entry.type = {"100000", "szántás", nha, 0};
    entry.date = entry.endDate = kDay;
    entry.serial = 1;
    entry.singleArea = entry.fields.size() == 1 ? entry.fields.front().area : 0;
    entry.direction = "É-D";
    return entry;
}

// An empty column text counts as 0, so a blank number column compares as zero instead of failing
// to parse.
double Number(const std::string& text) {
    return text.empty() ? 0 : sys::parseFloat(text);
}

// The share is hours × field area ÷ total area, raised to the next hundredth: 5 × 30000 ÷ 40000 is
// 3.75, and 1 × 10000 ÷ 30000 is 0.333… and becomes 0.34; a total area of 0 gives 0 rather than a
// division by zero.
TEST(MachineHoursShare, SharesByAreaRoundedUpToHundredths) {
    EXPECT_DOUBLE_EQ(ops::MachineHoursShare(5, 40000, 30000), 3.75);
    EXPECT_DOUBLE_EQ(ops::MachineHoursShare(5, 40000, 10000), 1.25);
    EXPECT_DOUBLE_EQ(ops::MachineHoursShare(1, 30000, 10000), 0.34);
    EXPECT_DOUBLE_EQ(ops::MachineHoursShare(3, 12000, 12000), 3);
    EXPECT_DOUBLE_EQ(ops::MachineHoursShare(0, 12000, 12000), 0);
    EXPECT_DOUBLE_EQ(ops::MachineHoursShare(5, 0, 0), 0);
}

class SaveOperationTest : public OperationsTest {};

// One code is returned per field, in field order, and each row gets its own share of the 5 hours:
// 3.75 for 30000 and 1.25 for 10000; Keziora is written as 0 when the entry sets no hand hours.
TEST_F(SaveOperationTest, TwoFieldsShareTheMachineHoursByArea) {
    auto entry = Entry({{"100001", 30000}, {"100002", 10000}});
    entry.machineHours = 5;
    EXPECT_EQ(ops::SaveOperation(session, entry, false),
              (std::vector<std::string>{"100000", "100001"}));
    EXPECT_EQ(Column("ElvMuv", "Gepora"), (std::vector<std::string>{"3,75", "1,25"}));
    EXPECT_EQ(Column("ElvMuv", "Tablakod"), (std::vector<std::string>{"100001", "100002"}));
    EXPECT_EQ(Column("ElvMuv", "Keziora"), (std::vector<std::string>{"0", "0"}));
}

// With 100041 already stored, new codes continue from it and are handed out in the order the
// fields were picked, so 100003 gets 100042 although its field code is the highest.
TEST_F(SaveOperationTest, CodesFollowTheLastCodeInSelectionOrder) {
    AddRow(session, "ElvMuv", [](db::TTable& t) { t.FieldByName("Muvkod").SetAsString("100041"); });
    auto entry = Entry({{"100003", 10000}, {"100001", 10000}, {"100002", 10000}});
    EXPECT_EQ(ops::SaveOperation(session, entry, false),
              (std::vector<std::string>{"100042", "100043", "100044"}));
    EXPECT_EQ(Column("ElvMuv", "Tablakod", "Muvkod = '100042'"),
              std::vector<std::string>{"100003"});
}

// Nha is area × factor ÷ 10000 with no rounding: 25000 × 1.5 gives 3.75 and 20000 × 1.5 gives 3.
// For one field, singleArea 10000 replaces the field's 12000, so Ter is 10000, Nha is 1.2 and the
// 3 machine hours are kept whole; 1234 × 0.333 × 0.0001 is 0.0410922, kept as it is rather than
// raised to hundredths.
TEST_F(SaveOperationTest, NormalHectaresAreStoredUnrounded) {
    auto entry = Entry({{"100001", 25000}, {"100002", 20000}}, 1.5);
    ops::SaveOperation(session, entry, false);
    EXPECT_EQ(Column("ElvMuv", "Nha"), (std::vector<std::string>{"3,75", "3"}));
    auto single = Entry({{"100003", 12000}}, 1.2);
    single.singleArea = 10000;
    single.machineHours = 3;
    ops::SaveOperation(session, single, false);
    EXPECT_EQ(Column("ElvMuv", "Ter", "Tablakod = '100003'"), std::vector<std::string>{"10000"});
    // EXPECT_NEAR is used because 10000 × 1.2 × 0.0001 need not come out as exactly 1.2 in binary
    // floating point.
    EXPECT_NEAR(Number(Column("ElvMuv", "Nha", "Tablakod = '100003'").at(0)), 1.2, 1e-12);
    EXPECT_EQ(Column("ElvMuv", "Gepora", "Tablakod = '100003'"), std::vector<std::string>{"3"});
    auto odd = Entry({{"100004", 1234}}, 0.333);
    ops::SaveOperation(session, odd, false);
    EXPECT_DOUBLE_EQ(Number(Column("ElvMuv", "Nha", "Tablakod = '100004'").at(0)),
                     1234 * 0.333 * 0.0001);
}

// Each pending use takes the code of its own field's operation (field 100001 gets 100000, field
// 100002 gets 100001), while the two pending workers are copied under every code, giving 2 × 2
// rows.
TEST_F(SaveOperationTest, CommitsThePendingRowsOfEachField) {
    AddPendingUse(session, "100000", "100001", "100000", -200);
    AddPendingUse(session, "100001", "100002", "100000", -300);
    AddPendingWorker(session, 1);
    AddPendingWorker(session, 2);
    ops::SaveOperation(session, Entry({{"100001", 10000}, {"100002", 15000}}), false);
    EXPECT_EQ(Column("felhanyag", "Muvkod"), (std::vector<std::string>{"100000", "100001"}));
    // Both workers go under each field's operation.
    EXPECT_EQ(Column("Munkavegz", "Muvkod"),
              (std::vector<std::string>{"100000", "100000", "100001", "100001"}));
    // A pending withdrawal has a NULL Datum; after the save none is left undated, and each one
    // carries the entry's date.
    EXPECT_EQ(Count("Raktarmozgas", "Datum = NULL"), 0);
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod = '100001'"),
              std::vector<std::string>{sys::dateToText(kDay)});
}

// Run once for recorded and once for planned tables: each field gets its own copy of the worker,
// so deleting the first operation's rows leaves worker 1 under 100001.
TEST_F(SaveOperationTest, DeletingOneFieldsOperationKeepsTheOtherFieldsWorkers) {
    for (bool planned : {false, true}) {
        AddPendingWorker(session, 1, planned);
        ops::SaveOperation(session, Entry({{"100001", 10000}, {"100002", 15000}}), planned);
        reg::DeleteOperationRows(session, "100000", planned);
        EXPECT_EQ(Column(planned ? "Tervmunkas" : "Munkavegz", "Szemkod", "Muvkod = '100001'"),
                  std::vector<std::string>{"1"});
    }
}

// An entry stored with its workers under the first field's code only: the later fields'
// operations are found by their codes and columns, and the fix runs once.
TEST_F(SaveOperationTest, OldEntriesGiveTheFirstFieldsWorkersToEveryField) {
    // Writes an operation row into table and, when worker is non-zero, a worker row under the same
    // code, in Munkavegz for ElvMuv and in Tervmunkas for the planned table.
    const auto add = [&](const std::string& table, const std::string& code,
                         const std::string& columns, int worker) {
        AddRow(session, table, "Muvkod=" + code + "|Muvnev=permetezés|" + columns);
        if (worker)
            AddRow(session, table == "ElvMuv" ? "Munkavegz" : "Tervmunkas",
                   "Muvkod=" + code + "|Szemkod=" + std::to_string(worker));
    };
    // Entry Sorsz=1 is the consecutive codes 100000 to 100002, and only the first of them has a
    // worker; Sorsz=3 has 100004 and 100005, each with its own worker, plus 100007, which is left
    // out because 100006 breaks the run of codes.
    add("ElvMuv", "100000", "Tablakod=A|Sorsz=1|Ter=10000|Gepora=2", 1);
    add("ElvMuv", "100001", "Tablakod=B|Sorsz=1|Ter=5000|Gepora=1", 0);
    add("ElvMuv", "100002", "Tablakod=C|Sorsz=1|Ter=7000|Hozam=5", 0);
    add("ElvMuv", "100003", "Tablakod=D|Sorsz=2", 0); // another entry
    add("ElvMuv", "100004", "Tablakod=E|Sorsz=3", 3);
    add("ElvMuv", "100005", "Tablakod=F|Sorsz=3", 4); // its own worker
    add("ElvMuv", "100007", "Tablakod=G|Sorsz=3", 0); // no code of the entry
    add("ElvMuv", "100008", "Tablakod=H", 5);
    add("ElvMuv", "100009", "Tablakod=I", 0); // no Sorsz: joined to nothing
    // Plans typed one after another share the proposed Sorsz: they are left alone.
    add("Tervelvmuv", "100000", "Tablakod=A|Sorsz=4", 7);
    add("Tervelvmuv", "100001", "Tablakod=B|Sorsz=4", 0);
    core::SpreadEntryWorkers(session);
    EXPECT_EQ(
        Column("Munkavegz", "Muvkod"),
        (std::vector<std::string>{"100000", "100004", "100005", "100008", "100001", "100002"}));
    EXPECT_EQ(Column("Munkavegz", "Szemkod"),
              (std::vector<std::string>{"1", "3", "4", "5", "1", "1"}));
    // The planned entry with Sorsz=4 is not spread, so Tervmunkas keeps its single row.
    EXPECT_EQ(Count("Tervmunkas"), 1);
    // After C's copied worker is deleted, a second run does not add it again, so the count stays
    // at 5.
    reg::DeleteRows(session, "Munkavegz", "Muvkod = '100002'");
    core::SpreadEntryWorkers(session);
    EXPECT_EQ(Count("Munkavegz"), 5);
}

// The irrigation is written once per field, keyed by Parckod; its 12.5 goes to Uora, its 300 to
// Menny, and its last value, 7, to Vizkivid on every operation row; Evj = 1 marks each row as
// irrigated, and observation 4 is linked to each of the three codes.
TEST_F(SaveOperationTest, IrrigationOnEveryFieldAndTheObservationLink) {
    auto entry = Entry({{"100001", 10000}, {"100002", 10000}, {"100003", 10000}});
    entry.irrigation = ops::Irrigation{"6", "0", "18", "30", 12.5, 300, "éjjel", 7};
    entry.observation = 4;
    ops::SaveOperation(session, entry, false);
    EXPECT_EQ(Column("Ontozes", "Parckod"),
              (std::vector<std::string>{"100001", "100002", "100003"}));
    EXPECT_EQ(Column("Ontozes", "Menny"), (std::vector<std::string>{"300", "300", "300"}));
    EXPECT_EQ(Column("Ontozes", "Uora"), (std::vector<std::string>{"12,5", "12,5", "12,5"}));
    EXPECT_EQ(Column("ElvMuv", "Evj"), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(Column("ElvMuv", "Vizkivid"), (std::vector<std::string>{"7", "7", "7"}));
    EXPECT_EQ(Column("muv_novmegf", "Muvid"),
              (std::vector<std::string>{"100000", "100001", "100002"}));
    EXPECT_EQ(Column("muv_novmegf", "Megfid"), (std::vector<std::string>{"4", "4", "4"}));
}

// This entry sets neither a service mark nor a tractor, yet Szolg is stored as NEM and Erogepkod
// as 100000.
TEST_F(SaveOperationTest, WithoutIrrigationTheMarkStaysEmpty) {
    ops::SaveOperation(session, Entry({{"100001", 10000}}), false);
    EXPECT_EQ(Column("ElvMuv", "Evj"), std::vector<std::string>{""});
    EXPECT_EQ(Count("Ontozes"), 0);
    EXPECT_EQ(Column("ElvMuv", "Szolg"), std::vector<std::string>{"NEM"});
    EXPECT_EQ(Column("ElvMuv", "Erogepkod"), std::vector<std::string>{"100000"});
}

// A type with extra 1 stores the value in Szantm, which keeps "254" of the input "2546"; extra 2
// stores it in Hozam, and the by-product goes to Mellek.
TEST_F(SaveOperationTest, ExtraValuesByTheTypesExtra) {
    auto depth = Entry({{"100001", 10000}});
    depth.type.extra = 1;
    depth.extraValue = "2546";
    ops::SaveOperation(session, depth, false);
    EXPECT_EQ(Column("ElvMuv", "Szantm"), std::vector<std::string>{"254"});
    auto yield = Entry({{"100002", 10000}});
    yield.type.extra = 2;
    yield.extraValue = "5,5";
    yield.byProduct = "szalma";
    ops::SaveOperation(session, yield, false);
    EXPECT_EQ(Column("ElvMuv", "Hozam", "Tablakod = '100002'"), std::vector<std::string>{"5,5"});
    EXPECT_EQ(Column("ElvMuv", "Mellek", "Tablakod = '100002'"),
              std::vector<std::string>{"szalma"});
}

// Although ElvMuv already holds 100500, the planned code starts at 100000, so planned codes are
// numbered apart from the recorded ones.
TEST_F(SaveOperationTest, PlanModeWritesOnlyThePlannedTables) {
    AddRow(session, "ElvMuv", [](db::TTable& t) { t.FieldByName("Muvkod").SetAsString("100500"); });
    AddPendingUse(session, "100000", "100001", "100000", -5, true);
    AddPendingWorker(session, 3, true);
    auto entry = Entry({{"100001", 10000}});
    // A default-built Irrigation still produces one Tervontozes row, so it is whether the optional
    // is set, not its values, that decides.
    entry.irrigation = ops::Irrigation{};
    entry.observation = 4;
    EXPECT_EQ(ops::SaveOperation(session, entry, true), std::vector<std::string>{"100000"});
    EXPECT_EQ(Count("ElvMuv"), 1);
    EXPECT_EQ(Count("Tervelvmuv"), 1);
    EXPECT_EQ(Column("Tervfanyag", "Muvkod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("Tervmunkas", "Muvkod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Count("Tervontozes"), 1);
    EXPECT_EQ(Count("Tervrmozgas", "Datum = NULL"), 0);
    // No observation link is written under a planned code.
    EXPECT_EQ(Count("muv_novmegf"), 0);
    // None of the recorded tables gains a row in plan mode.
    EXPECT_EQ(Count("felhanyag") + Count("Munkavegz") + Count("Ontozes") + Count("Raktarmozgas"),
              0);
}

// The purchase of 600 and the use of -200 that the save committed must stay; only the use of -100
// and the worker added afterwards, still pending, are dropped.
TEST_F(SaveOperationTest, DroppingPendingRowsLeavesCommittedOnesAndPurchases) {
    Buy(session, "100000", 600, kDay);
    AddPendingUse(session, "100000", "100001", "100000", -200);
    ops::SaveOperation(session, Entry({{"100001", 10000}}), false);
    AddPendingUse(session, "100001", "100001", "100000", -100);
    AddPendingWorker(session, 1);
    ops::DropPendingRows(session, false, true);
    EXPECT_EQ(Column("felhanyag", "Felhkod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("Raktarmozgas", "Menny"), (std::vector<std::string>{"600", "-200"}));
    EXPECT_EQ(Count("Munkavegz"), 0);
}

} // namespace
} // namespace opstest
