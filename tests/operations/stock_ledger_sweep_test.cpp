// Every path that writes the stock ledger, tried against a later withdrawal: 1 000 kg
// bought on D, an operation taking 100 kg on D+5, a sale of 850 kg on D+10 (50 kg left).
// A path that takes more before D+10 is refused with nothing written; one that gives back
// leaves every day's stock at zero or above.

#include "operations/Anyagfelv.h"
#include "operations/Felhanymodh.h"
#include "operations/Muvadatf.h"
#include "operations/Muvmod.h"
#include "operations/Muvmodvalh.h"
#include "operations/copy_operation.h"
#include "operations/recorded_uses.h"
#include "operations_fixture.h"
#include "register/cascade_deletes.h"
#include "resources/Fogalomh.h"
#include "resources/Keszletkezelesu.h"

#include <gtest/gtest.h>

namespace opstest {
namespace {

// The operation on field 100001, its 100 kg use and the -100 withdrawal are dated five days after
// kD; the withdrawal is tied to the use through Felhanykod=100000.
const sys::DateTime kD = sys::encodeDate(2011, 3, 1);
const char* const kOperation = "Muvkod=100000|Tablakod=100001|Datum=2011. 03. 06.|Ter=10000|"
                               "Muvnev=műtrágyaszórás|Muvid=900001|Nha=1";
const char* const kUse = "Felhkod=100000|Muvkod=100000|Tablakod=100001|Anyagkod=100000|"
                         "Anyagtip=000000|Menny=100|Mert=kg";
const char* const kWithdrawal = "Anyagkod=100000|Datum=2011. 03. 06.|Menny=-100|Felhanykod=100000";

// Declared ahead so that LedgerPath::run can take the fixture by reference.
class StockLedgerSweep;
// With refused set, a path must meet the shortfall dialog and leave the ledger as it was; with it
// clear, the path gives stock back, and only the check that no day goes below zero applies.
struct LedgerPath {
    const char* name;
    bool refused; // else it gives back
    std::function<void(StockLedgerSweep&)> run;
    const char* ask = nullptr; // a question answered Yes first
};
// Lets gtest print a path by its name instead of its raw bytes.
void PrintTo(const LedgerPath& path, std::ostream* out) {
    *out << path.name;
}

class StockLedgerSweep : public OperationsTest, public ::testing::WithParamInterface<LedgerPath> {
public:
    using OperationsTest::Count;
    using OperationsTest::session;
    using UiTest::forms;
    // The ledger is built in date order: 1000 bought on kD, 100 taken on kD+5, 850 sold on kD+10,
    // which leaves 50.
    StockLedgerSweep() {
        AddField(session, "100001", 20000);
        AddField(session, "100002", 20000);
        AddFertiliser(session, "100000", "Pétisó", "kg");
        AddRow(session, "Normalhektar", "Kod=900001|Muv=műtrágyaszórás|Muvid=2|Nha=1|Extra=0");
        Buy(session, "100000", 1000, kD);
        // The table name's first letter picks the matching row constant.
        for (const char* row : {"ElvMuv", "felhanyag", "Raktarmozgas"})
            AddRow(session, row, row[0] == 'E' ? kOperation : row[0] == 'f' ? kUse : kWithdrawal);
        Buy(session, "100000", -850, kD + 10);
    }
    // The lowest stock of any day from D-1 to D+30.
    double LowestStock() {
        double lowest = 0;
        for (sys::DateTime day = kD - 1; day <= kD + 30; day += 1)
            lowest = std::min(lowest, res::StockOnDate(session, "100000", day));
        return lowest;
    }
    // Plays a modal form, closed afterwards unless it closed itself.
    template <class Form, class Open>
    void Play(const std::function<void(Form&)>& play, Open open) {
        forms.On<Form>([&](Form& f) {
            play(f);
            if (f.ModalResult() == ui::mrNone)
                f.Close();
        });
        open();
    }
    // "Raktárforgalom": the movement of `stored` changed to `changed`, or deleted.
    void Turnover(double stored, const std::string& changed = "") {
        Play<TForgalom>(
            [&](TForgalom& f) {
                ASSERT_TRUE(f.Query1.Locate("Menny", {db::Value(stored)}));
                if (changed.empty())
                    return f.Button7->click();
                f.Button6->click();
                f.Edit1->SetText(changed);
                f.Button8->click();
                f.Button9->click();
            },
            [&] { ui::ShowModalForm(Forgalom, session); });
    }
    void UseModifier(const std::function<void(TFelhAnyMod&)>& play) {
        // Opens the use editor for operation 100000 with its date fixed at kD+5.
        Play(play, [&] { OpenMaterialUseModifier(session, "100000", [] { return kD + 5; }); });
    }
    void ModifyOperation(const std::function<void(TMuvModo&)>& play) {
        // The chooser is kept alive while TMuvModo is shown, and its SelectedOperationCode tells
        // that form which operation to edit.
        ui::OwnedForm<TMuvModVal> chooser(MuvModVal, session);
        chooser->SelectedOperationCode = "100000";
        Play<TMuvModo>(
            [&](TMuvModo& f) {
                play(f);
                f.Button2->click();
                if (f.ModalResult() == ui::mrNone)
                    f.Button1->click();
            },
            [&] { ui::ShowModalForm(MuvModo, session); });
    }
    // Filled by the copy and realise calls, then passed to RefuseShortfall, which is expected to
    // raise the shortfall dialog and undo the change.
    std::optional<res::StockShortfall> shortfall;
};

// The first twelve paths each take enough stock to push some day below zero: for example, a
// purchase lowered to 900 leaves 900 - 100 - 850 = -50 on kD+10, and a second 100 kg use does the
// same; the last four paths only give stock back.
const LedgerPath kPaths[] = {
    {"StockFormSaleDatedInThePast", true,
     [](StockLedgerSweep& t) {
         // A sale of 100 on kD+2 leaves 1000 - 100 - 100 - 850 = -50 once the later sale is
         // booked.
         t.Play<Tkeszletkezeles>(
             [](Tkeszletkezeles& f) {
                 f.DBLookupComboBox1->Choose(0);
                 f.DateTimePicker4->SetDate(kD + 2);
                 f.Edit10->SetText("-100");
                 f.ComboBox3->SetItemIndex(f.ComboBox3->Items().IndexOf("kg"));
                 f.Button1->click();
             },
             [&] { ui::ShowModalForm(keszletkezeles, t.session); });
     }},
    {"TurnoverPurchaseLowered", true, [](StockLedgerSweep& t) { t.Turnover(1000, "900"); }},
    {"TurnoverSaleRaised", true, [](StockLedgerSweep& t) { t.Turnover(-850, "-950"); }},
    {"TurnoverPurchaseDeleted", true, [](StockLedgerSweep& t) { t.Turnover(1000); },
     "Biztosan törli a kijelölt raktármozgást ?"},
    {"UseModifierDoseRaised", true,
     [](StockLedgerSweep& t) {
         t.UseModifier([](TFelhAnyMod& f) {
             f.Button2->Click();
             f.Edit1->SetText("200");
             f.Button4->Click();
         });
     }},
    {"UseModifierUseAdded", true,
     [](StockLedgerSweep& t) {
         t.UseModifier([](TFelhAnyMod& f) {
             f.Button3->Click();
             f.DBLookupComboBox1->Choose(0);
             f.Edit2->SetText("100");
             f.Button12->Click();
         });
     }},
    {"OperationAreaRaised", true,
     [](StockLedgerSweep& t) {
         t.ModifyOperation([](TMuvModo& f) { f.Edit7->SetText("20000"); });
     }},
    {"OperationMovedBeforeThePurchase", true,
     [](StockLedgerSweep& t) {
         t.ModifyOperation([](TMuvModo& f) { f.DateTimePicker1->SetDate(kD - 1); });
     }},
    {"EntryMaterialPosted", true,
     [](StockLedgerSweep& t) {
         // The material dialog is scripted first because the operation form opens it while it
         // runs; it posts 100 kg and closes.
         t.forms.On<TAnyagfel>([](TAnyagfel& d) {
             d.Edit10->SetText("100");
             d.Button2->click();
             d.Close();
         });
         t.Play<TMuvadat>(
             [](TMuvadat& f) {
                 f.DateTimePicker1->SetDate(kD + 5);
                 // The new operation goes on field 100002, on the same day as the stored one.
                 ASSERT_TRUE(f.Table8.Locate("Parckod", {db::Value(std::string("100002"))}));
                 f.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
                 f.DBGrid2CellClick(f.DBGrid2->Columns()[0]);
                 f.Button1->click();
                 f.Button3->click();
             },
             [&] { ui::OwnedForm<TMuvadat>(Muvadat, t.session)->ShowModal(); });
     }},
    {"OperationCopied", true,
     [](StockLedgerSweep& t) {
         // Copying operation 100000 to field 100002 repeats its 100 kg withdrawal.
         ops::CopyOperation(t.session, false, "100000", "100002", true, nullptr, &t.shortfall);
         res::RefuseShortfall(t.session, t.shortfall);
     }},
    {"FieldsOperationsCopied", true,
     [](StockLedgerSweep& t) {
         ops::CopyAllOperations(t.session, "100001", "100002", true, nullptr, &t.shortfall);
         res::RefuseShortfall(t.session, t.shortfall);
     }},
    {"PlanRealised", true,
     [](StockLedgerSweep& t) {
         AddRow(t.session, "Tervelvmuv", kOperation);
         AddRow(t.session, "Tervfanyag", kUse);
         AddRow(t.session, "Tervrmozgas", kWithdrawal);
         ops::RealisePlannedOperation(t.session, "100000", true, nullptr, &t.shortfall);
         res::RefuseShortfall(t.session, t.shortfall);
         // A refused realisation keeps the planned operation.
         EXPECT_EQ(t.Count("Tervelvmuv"), 1);
     }},
    {"DoseLowered", false,
     [](StockLedgerSweep& t) { ops::ChangeRecordedDose(t.session, "100000", 50, -50); }},
    {"UseDeleted", false, [](StockLedgerSweep& t) { ops::DeleteRecordedUse(t.session, "100000"); }},
    {"OperationDeleted", false,
     [](StockLedgerSweep& t) { reg::DeleteOperation(t.session, "100000", false); },
     "Valóban törli a kijelölt műveletet?"},
    {"DateMarkerWritten", false,
     [](StockLedgerSweep& t) { res::WriteDateMarker(t.session, kD + 20); }},
};

// The sweep starts with the lowest stock at exactly 0, queues the Yes answer to any question and
// then the shortfall message, and checks that every dialog and form was used; the Anyagkod filter
// leaves out the date marker row that DateMarkerWritten adds.
TEST_P(StockLedgerSweep, IsRefusedOrKeepsEveryDaysStock) {
    ASSERT_DOUBLE_EQ(LowestStock(), 0);
    const char* const materials = "Anyagkod <> ''"; // not the date marker
    const auto before = Column("Raktarmozgas", "Menny", materials);
    if (GetParam().ask)
        dialogs.Expect(GetParam().ask, ui::mrYes);
    if (GetParam().refused)
        dialogs.ExpectContaining("napon nulla alá csökkenne");
    GetParam().run(*this);
    forms.VerifyDone();
    dialogs.VerifyDone();
    if (GetParam().refused) {
        EXPECT_EQ(Column("Raktarmozgas", "Menny", materials), before);
    }
    EXPECT_GE(LowestStock(), 0);
}

// Each instance is named after its path's name.
INSTANTIATE_TEST_SUITE_P(EveryPath, StockLedgerSweep, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<LedgerPath>& path) {
                             return std::string(path.param.name);
                         });

} // namespace
} // namespace opstest
