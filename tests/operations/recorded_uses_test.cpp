// The material uses of a recorded operation: the single-precision quantities, and a use
// that reaches the disk only with its withdrawal.

#include "operations/recorded_uses.h"
#include "operations_fixture.h"
#include "support/fault_vfs.h"
#include "support/table_rows.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace opstest {
namespace {

namespace fs = std::filesystem;

const sys::DateTime kDay = sys::encodeDate(2010, 4, 15);

TEST(RecordedUseQuantities, TheWithdrawalIsTheQuantityRaisedToAWholeBaseUnit) {
    // 0.3 kg/ha on 1 ha is 300 g, not 301 g; 0.0012 kg/ha is 1.2 g: 2 g are withdrawn.
    EXPECT_EQ(ops::RecordedWithdrawal(0.3, "kg", 10000, "kg"), -0.3);
    EXPECT_EQ(ops::RecordedWithdrawal(0.0012, "kg", 10000, "kg"), -0.002);
    // 250 g/ha on 0.5 ha, 500 g/ha on 2 ha of a material kept in kg.
    EXPECT_EQ(ops::RecordedWithdrawal(250, "g", 5000, "kg"), -0.125);
    EXPECT_EQ(ops::RecordedWithdrawal(500, "g", 20000, "kg"), -1);
    // 0.2 t/ha of seed kept in kg; pieces of seed kept in pieces.
    EXPECT_EQ(ops::RecordedWithdrawal(0.2, "t", 10000, "kg"), -200);
    EXPECT_EQ(ops::RecordedWithdrawal(90000, "db", 10000, "db"), -90000);
}

class RecordedUsesTest : public OperationsTest {
protected:
    RecordedUsesTest() {
        AddFertiliser(session, "100000", "Pétisó", "kg");
        Buy(session, "100000", 100, kDay - 10);
    }
    ops::MaterialUse Fertiliser() {
        ops::MaterialUse use;
        use.kind = res::MaterialKind::Fertiliser;
        use.muvkod = "100000";
        use.materialCode = "100000";
        use.materialUnit = "kg";
        use.dose = 0.3;
        use.doseUnit = "kg";
        return use;
    }
};

// Wherever the power goes while the use is added, the use and its withdrawal are on the
// disk together or not at all.
TEST_F(RecordedUsesTest, APowerCutLeavesNoUseWithoutItsWithdrawal) {
    const fs::path original = fs::current_path();
    bool added = false;
    for (long call = 1; !added && call < 200; ++call) {
        const fs::path dir = original / ("try" + std::to_string(call));
        fs::create_directory(dir);
        for (const auto& entry : fs::directory_iterator(original)) {
            const std::string stem = entry.path().stem().string();
            if (stem == "felhanyag" || stem == "Raktarmozgas")
                fs::copy_file(entry.path(), dir / entry.path().filename());
        }
        {
            testenv::FaultVfs vfs(dir);
            db::Session faulty(dir, db::Durability::Fsync, &vfs);
            vfs.cutPowerAt(call, static_cast<std::uint32_t>(call));
            try {
                ops::AddRecordedUse(faulty, Fertiliser(), "100001", kDay, -0.3);
                added = !vfs.powerIsCut();
            } catch (const std::exception&) { // the power went
            }
            vfs.restart();
        }
        db::Session after(dir);
        after.recoverInterruptedChanges();
        const int uses = testenv::RowCount(after, "felhanyag");
        EXPECT_EQ(testenv::RowCount(after, "Raktarmozgas", "Felhanykod = '100001'"), uses)
            << "power cut at step " << call;
    }
    EXPECT_TRUE(added);
}

} // namespace
} // namespace opstest
