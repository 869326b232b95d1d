// The material-use modifier as the operation modifier opens it: changing, adding and
// deleting uses moves the stock on the operation's date; nothing is written before every
// value is checked; a pesticide use keeps an empty date.

#include "operations/Felhanymodh.h"
#include "operations/recorded_uses.h"
#include "operations_fixture.h"
#include "resources/stock.h"

#include <gtest/gtest.h>

namespace opstest {
namespace {

// The operation's date. Every stock check and Stock() reads the stock on this day, so purchases
// ten days earlier count and purchases a day later do not.
const sys::DateTime kDay = sys::encodeDate(2010, 4, 15);

// The fixture sets up field 100001 of 20000 m², a fertiliser, a pesticide and a seed of one
// species. It buys 100 kg, 10 l and 500 kg of them before kDay, and records operation 100000 on
// 10000 m² (1 ha), so that operation's per-hectare doses equal the quantities booked.
class MaterialUseModifierTest : public OperationsTest {
protected:
    MaterialUseModifierTest() {
        AddField(session, "100001", 20000);
        AddFertiliser(session, "100000", "Pétisó", "kg");
        AddPesticide(session, "200000", "Decis", "l");
        AddRow(session, "Vetomagok", [](db::TTable& t) {
            t.FieldByName("Magkod").SetAsString("300000");
            t.FieldByName("Nev").SetAsString("GK Öthalom");
            t.FieldByName("Mert").SetAsString("kg");
            t.FieldByName("Magfaj").SetAsString("1");
        });
        AddRow(session, "Magfajtak", [](db::TTable& t) {
            t.FieldByName("Fajkod").SetAsString("1");
            t.FieldByName("Faj").SetAsString("búza");
        });
        Buy(session, "100000", 100, kDay - 10);
        Buy(session, "200000", 10, kDay - 10);
        Buy(session, "300000", 500, kDay - 10);
        AddOperation("100000", 10000);
    }
    // Records an operation on field 100001, dated kDay, covering ter square metres.
    void AddOperation(const std::string& muvkod, double ter) {
        AddRow(session, "ElvMuv", [&](db::TTable& t) {
            t.FieldByName("Muvkod").SetAsString(muvkod);
            t.FieldByName("Tablakod").SetAsString("100001");
            t.FieldByName("Datum").SetAsDateTime(kDay);
            t.FieldByName("Ter").SetAsFloat(ter);
        });
    }
    // A recorded use with its withdrawal (none when `withdrawal` is 0).
    void AddUse(const std::string& felhkod, const std::string& anyagkod, const std::string& type,
                double dose, const std::string& unit, double withdrawal,
                const std::string& muvkod = "100000") {
        // Felhkod is the use's own code. The withdrawal row carries it as Felhanykod, which is how
        // Withdrawal() and the stock find a use's booking.
        AddRow(session, "felhanyag", [&](db::TTable& t) {
            t.FieldByName("Felhkod").SetAsString(felhkod);
            t.FieldByName("Muvkod").SetAsString(muvkod);
            t.FieldByName("Tablakod").SetAsString("100001");
            t.FieldByName("Anyagkod").SetAsString(anyagkod);
            t.FieldByName("Anyagtip").SetAsString(type);
            t.FieldByName("Menny").SetAsFloat(dose);
            t.FieldByName("Mert").SetAsString(unit);
        });
        if (withdrawal != 0)
            AddRow(session, "Raktarmozgas", [&](db::TTable& t) {
                t.FieldByName("Anyagkod").SetAsString(anyagkod);
                t.FieldByName("Menny").SetAsFloat(withdrawal);
                t.FieldByName("Felhanykod").SetAsString(felhkod);
                // A withdrawal is dated on the operation's day, so Stock() on kDay includes it.
                t.FieldByName("Datum").SetAsDateTime(kDay);
            });
    }
    // Registers play for the modifier form, then opens the modifier on the given operation with
    // kDay as the date. Afterwards it checks that the form handler ran and that every expected
    // message was shown.
    void Open(std::function<void(TFelhAnyMod&)> play, const std::string& muvkod = "100000") {
        forms.On<TFelhAnyMod>([play](TFelhAnyMod& f) {
            play(f);
            f.Close(); // as "Rendben" does, which a box left open by a refusal keeps inert
        });
        OpenMaterialUseModifier(session, muvkod, [] { return kDay; });
        forms.VerifyDone();
        dialogs.VerifyDone();
    }
    // Opens the quantity box through a list's change button, types the dose and confirms with
    // Button4. A refusal leaves Panel1 visible, which several tests check.
    void ChangeDose(ui::TButton* change, TFelhAnyMod& f, const std::string& dose) {
        change->Click();
        EXPECT_TRUE(f.Panel1->Visible());
        f.Edit1->SetText(dose);
        f.Button4->Click();
    }
    double Stock(const std::string& code) { return res::StockOnDate(session, code, kDay); }
    // The withdrawal amounts booked for one use, read as text with a decimal comma.
    std::vector<std::string> Withdrawal(const std::string& felhkod) {
        return Column("Raktarmozgas", "Menny", "Felhanykod = '" + felhkod + "'");
    }
    // Adds an Alapadatok row named "_kesz" with Cim "no". The tests that call this expect changes
    // and adds to book no new withdrawal and to skip the stock test.
    void StockKeepingOff() {
        AddRow(session, "Alapadatok", [](db::TTable& t) {
            t.FieldByName("Nev").SetAsString("_kesz");
            t.FieldByName("Cim").SetAsString("no");
        });
    }
};

TEST_F(MaterialUseModifierTest, TheListsShowTheirTitlesAndValuesWhole) {
    AddUse("100000", "100000", "000000", 0.5, "kg", -0.5);
    Open([&](TFelhAnyMod& f) {
        ShowActive(f);
        // None of the three lists cuts a title or a value.
        for (ui::TDBGrid* grid : {f.DBGrid1, f.DBGrid2, f.DBGrid3})
            EXPECT_EQ(CutGridTexts(*grid), std::vector<std::string>{});
    });
}

TEST_F(MaterialUseModifierTest, ChangingADoseRewritesTheWithdrawalToAWholeBaseUnit) {
    AddUse("100000", "100000", "000000", 0.5, "kg", -0.5);
    Open([&](TFelhAnyMod& f) {
        EXPECT_EQ(f.Query3.FieldByName("Menny_1").AsFloat(), 0.5);
        EXPECT_EQ(f.Query3.FieldByName("Mert_1").AsString(), "kg");
        EXPECT_EQ(f.Query3.FieldByName("Mert").AsString(), "kg");
        // Changing 0,5 to 0,3 kg on 1 ha rewrites the withdrawal to -0,3 and leaves 100 − 0.3 =
        // 99.7 kg in stock.
        ChangeDose(f.Button2, f, "0,3");
        EXPECT_FALSE(f.Panel1->Visible());
        EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-0,3"});
        EXPECT_DOUBLE_EQ(Stock("100000"), 99.7);
        // 0,0012 kg is 1.2 g, which books a whole 2 g as -0,002. The use keeps 0,0012, and the
        // stock becomes 99.998.
        ChangeDose(f.Button2, f, "0,0012");
        EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-0,002"});
        EXPECT_EQ(f.Query3.FieldByName("Menny_1").AsFloat(), 0.0012);
        EXPECT_DOUBLE_EQ(Stock("100000"), 99.998);
    });
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod = '100000'"),
              std::vector<std::string>{sys::dateToText(kDay)});
}

// 100 to 90 kg/ha on 12 000 m² books 108 kg, not 108,001; 180 kg/ha added books 216.
TEST_F(MaterialUseModifierTest, AChangedOrAddedDoseBooksTheExactQuantityOfTheArea) {
    // With 900 kg more, 1000 kg are in stock. The 12000 m² operation is 1.2 ha, so the recorded
    // 100 kg/ha books -120.
    Buy(session, "100000", 900, kDay - 10);
    AddOperation("100001", 12000);
    AddUse("100000", "100000", "000000", 100, "kg", -120, "100001");
    Open(
        [&](TFelhAnyMod& f) {
            // 90 kg/ha × 1.2 ha books exactly -108. The added 180 kg/ha use gets code 100001 and
            // books 216.
            ChangeDose(f.Button2, f, "90");
            f.Button3->Click();
            f.DBLookupComboBox1->Choose(0);
            f.Edit2->SetText("180");
            f.Button12->Click();
        },
        "100001");
    EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-108"});
    EXPECT_EQ(Withdrawal("100001"), std::vector<std::string>{"-216"});
}

// 100,5 kg/ha on 12 345 m² booked -124,06725 kg at the entry; the dose confirmed as shown
// rewrites neither the use nor the withdrawal (as a whole unit it would be -124,068).
TEST_F(MaterialUseModifierTest, AnUnchangedDoseConfirmedWritesNothing) {
    Buy(session, "100000", 900, kDay - 10);
    AddOperation("100001", 12345);
    // The recorded withdrawal is 100.5 × 1.2345 ha = 124.06725, which a rewrite would round to a
    // whole gram.
    AddUse("100000", "100000", "000000", 100.5, "kg", -124.06725, "100001");
    Open(
        [&](TFelhAnyMod& f) {
            f.Button2->Click();
            EXPECT_EQ(f.Edit1->Text(), "100,5");
            f.Button4->Click();
            EXPECT_FALSE(f.Panel1->Visible());
        },
        "100001");
    EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-124,06725"});
    EXPECT_EQ(Column("felhanyag", "Menny"), std::vector<std::string>{"100,5"});
}

TEST_F(MaterialUseModifierTest, ADoseInGramsOfAMaterialKeptInKilogramsIsConverted) {
    AddOperation("100001", 20000);
    // 250 g/ha on 2 ha is 500 g, recorded as -0.5 kg.
    AddUse("100000", "100000", "000000", 250, "g", -0.5, "100001");
    Open(
        [&](TFelhAnyMod& f) {
            // 500 g/ha on 2 ha is 1000 g, booked as -1 kg. The use keeps its unit g, and the stock
            // becomes 100 − 1 = 99.
            ChangeDose(f.Button2, f, "500");
            EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-1"});
            EXPECT_EQ(Column("felhanyag", "Mert"), std::vector<std::string>{"g"});
        },
        "100001");
    EXPECT_DOUBLE_EQ(Stock("100000"), 99);
}

TEST_F(MaterialUseModifierTest, AChangeBeyondTheStockOnTheDateIsRefused) {
    // After the 2 l use, 10 − 2 = 8 l are left on kDay.
    AddUse("100000", "200000", "000001", 2, "l", -2);
    Buy(session, "200000", 50, kDay + 1); // bought later: not on the operation's date
    dialogs.Expect("Nincs elegendő mennyiség raktáron ! (dátum szerint)");
    Open([&](TFelhAnyMod& f) {
        ChangeDose(f.Button7, f, "10,5"); // 8.5 l more, 8 l left
        EXPECT_TRUE(f.Panel1->Visible());
        ChangeDose(f.Button7, f, "10"); // exactly the stock
        EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-10"});
    });
    // The 50 l bought after kDay are not counted on the operation's day, so that day's stock ends
    // at 0.
    EXPECT_DOUBLE_EQ(Stock("200000"), 0);
}

TEST_F(MaterialUseModifierTest, WithoutStockKeepingAChangeTouchesNoWithdrawal) {
    StockKeepingOff();
    // A 100 kg seed use with its withdrawal, and a 50 kg one without. The stock on the date is
    // 400, so 900 would fail a stock test.
    AddUse("100000", "300000", "000002", 100, "kg", -100);
    AddUse("100001", "300000", "000002", 50, "kg", 0);
    Open([&](TFelhAnyMod& f) {
        ChangeDose(f.Button10, f, "900");
        EXPECT_EQ(Column("felhanyag", "Menny"), (std::vector<std::string>{"900", "50"}));
        EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-100"});
        f.Query1.Next();
        f.Button9->Click(); // the use without a withdrawal takes no other one
        // The purchase row and the first use's withdrawal remain.
        EXPECT_EQ(Count("Raktarmozgas", "Anyagkod = '300000'"), 2);
        f.Query1.First();
        f.Button9->Click(); // a deletion still takes the withdrawal
    });
    EXPECT_EQ(Count("felhanyag"), 0);
    // Deleting the first use removes its -100, so all 500 kg are back.
    EXPECT_DOUBLE_EQ(Stock("300000"), 500);
}

TEST_F(MaterialUseModifierTest, AQuantityThatIsNoNumberOrEmptyWritesNothing) {
    AddUse("100000", "100000", "000000", 0.5, "kg", -0.5);
    dialogs.ExpectContaining("'mennyiség'");
    dialogs.Expect("Mennyiség nélkül a felhasználás nem nyugtázható!");
    Open([&](TFelhAnyMod& f) {
        // Text that is no number is refused with a message naming 'mennyiség'. The empty box is
        // refused with the second expected message, and neither the use nor the withdrawal
        // changes.
        ChangeDose(f.Button2, f, "0,3x");
        ChangeDose(f.Button2, f, "");
        EXPECT_TRUE(f.Panel1->Visible());
    });
    EXPECT_EQ(Column("felhanyag", "Menny"), std::vector<std::string>{"0,5"});
    EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-0,5"});
}

TEST_F(MaterialUseModifierTest, EnterOnAListOpensTheQuantityBoxWhereEnterSavesAndEscCloses) {
    AddUse("100000", "100000", "000000", 0.5, "kg", -0.5);
    Open([&](TFelhAnyMod& f) {
        QApplication::setActiveWindow(&f);
        f.DBGrid3->SetFocus();
        Key(f.DBGrid3, Qt::Key_Return);
        EXPECT_TRUE(f.Panel1->Visible());
        EXPECT_EQ(f.Panel1->Top(), 168);
        f.Edit1->SetText("0,4");
        // Return in the quantity box saves like Button4: 0,4 kg books -0,4.
        Key(f.Edit1, Qt::Key_Return);
        EXPECT_FALSE(f.Panel1->Visible());
        EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-0,4"});
        Key(f.DBGrid3, Qt::Key_Return);
        EXPECT_TRUE(f.Edit1->hasFocus());
        f.Edit1->SetText("9");
        // Escape closes the box without writing 9, so the use keeps 0,4.
        Key(f.Edit1, Qt::Key_Escape);
        EXPECT_FALSE(f.Panel1->Visible());
    });
    EXPECT_EQ(Column("felhanyag", "Menny"), std::vector<std::string>{"0,4"});
}

TEST_F(MaterialUseModifierTest, DeletingAUseReturnsItsOwnWithdrawalToStock) {
    AddUse("100000", "100000", "000000", 20, "kg", -20);
    AddUse("100001", "100000", "000000", 30, "kg", -30);
    Open([&](TFelhAnyMod& f) {
        EXPECT_EQ(f.Query3.RecordCount(), 2);
        // Deletes the second use, the 30 kg one. Only the 20 kg withdrawal stays, so the stock is
        // 100 − 20 = 80.
        f.Query3.Next();
        f.Button1->Click();
        EXPECT_EQ(f.Query3.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(Stock("100000"), 80);
        EXPECT_DOUBLE_EQ(f.Query5.FieldByName("Kossz").AsFloat(), 80); // the add box follows
    });
    EXPECT_EQ(Column("felhanyag", "Felhkod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-20"});
}

// A dose of zero or less, changed or added, is refused: it would give stock back.
TEST_F(MaterialUseModifierTest, EveryDoseBoxRefusesZeroAndLess) {
    AddUse("100000", "100000", "000000", 0.5, "kg", -0.5);
    const std::string refused = "' értéke nem lehet nulla vagy negatív !";
    // The five refusals come in order: the two changes and the fertiliser add name 'mennyiség';
    // the pesticide add (Edit12) and the seed add (Edit11) name 'Felhasznált mennyiség'.
    for (const char* label :
         {"mennyiség", "mennyiség", "mennyiség", "Felhasznált mennyiség", "Felhasznált mennyiség"})
        dialogs.Expect("A(z) '" + std::string(label) + refused);
    Open([&](TFelhAnyMod& f) {
        ChangeDose(f.Button2, f, "-100");
        ChangeDose(f.Button2, f, "0");
        f.Panel1->Hide(); // left by Esc: the lists come back
        f.Button3->Click();
        f.DBLookupComboBox1->Choose(0);
        f.Edit2->SetText("-5");
        f.Button12->Click();
        f.Button17->Click();
        f.Edit12->SetText("-1");
        f.Button13->Click();
        f.Edit11->SetText("0");
        f.Button14->Click();
    });
    EXPECT_EQ(Column("felhanyag", "Menny"), std::vector<std::string>{"0,5"});
    EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-0,5"});
}

// With no use recorded, the add takes code 100001. The stock box shows 100 before the add and 99,7
// after.
TEST_F(MaterialUseModifierTest, AddingIntoAnEmptyUseTableGivesTheFirstCodeAndTheDatedWithdrawal) {
    Open([&](TFelhAnyMod& f) {
        f.Button3->Click();
        EXPECT_TRUE(f.Panel2->Visible());
        f.DBLookupComboBox1->Choose(0);
        EXPECT_EQ(f.DBEdit2->Text(), "100");
        f.Edit2->SetText("0,3");
        f.Button12->Click();
        EXPECT_FALSE(f.Panel2->Visible());
        EXPECT_EQ(f.Query3.RecordCount(), 1);
        EXPECT_EQ(f.DBEdit2->Text(), "99,7");
    });
    EXPECT_EQ(Column("felhanyag", "Felhkod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("felhanyag", "Muvkod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("felhanyag", "Tablakod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("felhanyag", "Anyagtip"), std::vector<std::string>{"000000"});
    EXPECT_EQ(Column("felhanyag", "Menny"), std::vector<std::string>{"0,3"});
    EXPECT_EQ(Column("felhanyag", "Mert"), std::vector<std::string>{"kg"});
    // The fertiliser's kind and composition, as the entry writes them.
    EXPECT_EQ(Column("felhanyag", "Mutr"), std::vector<std::string>{"True"});
    // A composition string of three numbers. The nutrient test shows that the second is read back
    // as Phat and the third is the 'Kálium %' box, Edit8.
    EXPECT_EQ(Column("felhanyag", "Felelos"), std::vector<std::string>{"X34;0;0;"});
    EXPECT_EQ(Withdrawal("100001"), std::vector<std::string>{"-0,3"});
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod = '100001'"),
              std::vector<std::string>{sys::dateToText(kDay)});
    EXPECT_DOUBLE_EQ(Stock("100000"), 99.7);
}

TEST_F(MaterialUseModifierTest, AnAddBeyondTheStockIsRefusedAndAnEmptyFertiliserBoxDoesNothing) {
    dialogs.Expect("Nincs a raktáron elegendő anyag !");
    Open([&](TFelhAnyMod& f) {
        f.Button3->Click();
        // Without a chosen material and a dose, Button12 neither writes nor shows a message.
        f.Button12->Click(); // no dose: nothing, no message
        f.DBLookupComboBox1->Choose(0);
        // 100,001 kg exceeds the 100 kg in stock, so the add is refused, the panel stays open and
        // the stock is unchanged.
        f.Edit2->SetText("100,001");
        f.Button12->Click();
        EXPECT_TRUE(f.Panel2->Visible());
    });
    EXPECT_EQ(Count("felhanyag"), 0);
    EXPECT_DOUBLE_EQ(Stock("100000"), 100);
}

// 0.4 g of a material kept in kg shows as 0 and gives nothing; a negative stock is listed
// and a change that lowers the withdrawal by the deficit passes.
TEST_F(MaterialUseModifierTest, AStockShownAsZeroGivesNothingAndANegativeOneOnlyBack) {
    AddFertiliser(session, "100001", "Ammónium-nitrát", "kg");
    // 0.0004 kg shows as "0" in the stock box, and even 0,0001 is refused by the first expected
    // message.
    Buy(session, "100001", 0.0004, kDay - 10);
    // A 150 kg use against 100 kg of stock leaves -50 on kDay.
    AddUse("100000", "100000", "000000", 150, "kg", -150); // 50 kg short
    dialogs.Expect("Nincs a raktáron elegendő anyag !");
    dialogs.Expect("Nincs elegendő mennyiség raktáron ! (dátum szerint)");
    Open([&](TFelhAnyMod& f) {
        f.Button3->Click();
        f.DBLookupComboBox1->Choose(f.DBLookupComboBox1->findText("Ammónium-nitrát"));
        EXPECT_EQ(f.DBEdit2->Text(), "0");
        f.Edit2->SetText("0,0001");
        f.Button12->Click();
        EXPECT_TRUE(f.Panel2->Visible());
        f.Button17->Click();
        ChangeDose(f.Button2, f, "120"); // 30 kg back: still 20 kg short
        EXPECT_TRUE(f.Panel1->Visible());
        ChangeDose(f.Button2, f, "100"); // 50 kg back: the deficit
        EXPECT_FALSE(f.Panel1->Visible());
    });
    EXPECT_EQ(Count("felhanyag", "Anyagkod = '100001'"), 0);
    EXPECT_EQ(Withdrawal("100000"), std::vector<std::string>{"-100"});
    EXPECT_DOUBLE_EQ(Stock("100000"), 0);
}

// A pesticide add is checked whole before it writes: "sok" as the spray liquid is refused with a
// message naming 'Permetlé mennyisége', and an empty dose is refused too. Only the third try, with
// a dose, liquid and responsible person, writes the use.
TEST_F(MaterialUseModifierTest, APesticideAddChecksEveryValueBeforeWriting) {
    dialogs.ExpectContaining("'Permetlé mennyisége'");
    dialogs.Expect("Mennyiség nélkül a felhasználás nem nyugtázható!");
    Open([&](TFelhAnyMod& f) {
        f.Button8->Click();
        f.Edit12->SetText("1,5");
        f.Edit4->SetText("sok");
        f.Button13->Click();
        f.Edit12->SetText("");
        f.Edit4->SetText("300");
        f.Button13->Click();
        EXPECT_EQ(Count("felhanyag"), 0);
        f.Edit12->SetText("1,5");
        f.Edit3->SetText("Kiss Péter");
        f.Button13->Click(); // the material the list stands on
        EXPECT_EQ(f.Query2.RecordCount(), 1);
    });
    EXPECT_EQ(Column("felhanyag", "Anyagkod"), std::vector<std::string>{"200000"});
    EXPECT_EQ(Column("felhanyag", "Permetle"), std::vector<std::string>{"300"});
    EXPECT_EQ(Column("felhanyag", "Felelos"), std::vector<std::string>{"Kiss Péter"});
    // A new pesticide use gets June 20 of the current year as its Betido, which is why the year
    // comes from today's date and not from kDay.
    const int year = sys::decodeDate(sys::today()).year;
    EXPECT_EQ(Column("felhanyag", "Betido"),
              std::vector<std::string>{sys::dateToText(sys::encodeDate(year, 6, 20))});
    // The use takes code 100001 and books 1,5 l for the 1 ha operation.
    EXPECT_EQ(Withdrawal("100001"), std::vector<std::string>{"-1,5"});
}

TEST_F(MaterialUseModifierTest, ASeedAddOffersTheChosenSpeciesAndWithoutStockKeepingBooksNothing) {
    StockKeepingOff();
    Open([&](TFelhAnyMod& f) {
        // Choosing the species leaves one seed in Query7. A dose of 0,2 t on 1 ha is 200 kg.
        f.Button11->Click();
        f.DBLookupComboBox4->Choose(0);
        EXPECT_EQ(f.Query7.RecordCount(), 1);
        f.Edit11->SetText("0,2");
        f.ComboBox3->SetText("t");
        f.Edit5->SetText("5000000");
        f.Button14->Click(); // 200 kg of 500, and no stock test anyway
    });
    EXPECT_EQ(Column("felhanyag", "Csira"), std::vector<std::string>{"5000000"});
    EXPECT_EQ(Column("felhanyag", "Anyagtip"), std::vector<std::string>{"000002"});
    // No withdrawal tied to any use is booked, so the seed stock stays at 500.
    EXPECT_EQ(Count("Raktarmozgas", "Felhanykod <> ''"), 0);
    EXPECT_DOUBLE_EQ(Stock("300000"), 500);
}

TEST_F(MaterialUseModifierTest, APesticideUseWithoutADateKeepsItEmptyUnlessOneIsSet) {
    AddUse("100000", "200000", "000001", 2, "l", -2);
    dialogs.ExpectContaining("'Permetlé mennyisége'");
    Open([&](TFelhAnyMod& f) {
        // Button23 opens the pesticide details. The date picker is unticked because the use has no
        // date, and saving keeps Betido empty while storing the responsible person.
        f.Button23->Click();
        EXPECT_TRUE(f.GroupBox3->Visible());
        EXPECT_FALSE(f.DateTimePicker3->Checked());
        f.Table2.FieldByName("Felelos").SetAsString("Kiss Péter");
        f.Button25->Click();
        EXPECT_EQ(Column("felhanyag", "Betido"), std::vector<std::string>{""});
        EXPECT_EQ(Column("felhanyag", "Felelos"), std::vector<std::string>{"Kiss Péter"});

        f.Button23->Click();
        // Spray liquid that is no number is refused and the box stays open. A ticked date of kDay
        // + 3 is then written along with 250.
        f.Table2.FieldByName("Permetle").SetAsString("sok");
        f.Button25->Click(); // refused: the box stays
        EXPECT_TRUE(f.GroupBox3->Visible());
        f.Table2.FieldByName("Permetle").SetAsString("250");
        f.DateTimePicker3->SetChecked(true);
        f.DateTimePicker3->SetDate(kDay + 3);
        f.Button25->Click();
        EXPECT_FALSE(f.GroupBox3->Visible());
    });
    EXPECT_EQ(Column("felhanyag", "Betido"), std::vector<std::string>{sys::dateToText(kDay + 3)});
    EXPECT_EQ(Column("felhanyag", "Permetle"), std::vector<std::string>{"250"});
}

TEST_F(MaterialUseModifierTest, TheNutrientBoxAndTheIncorporationDate) {
    AddUse("100000", "100000", "000000", 20, "kg", -20);
    AddUse("100001", "100000", "000000", 30, "kg", -30);
    // Gives the first use the composition "X34;5;6;" and an incorporation date of kDay; the second
    // use has neither.
    ops::UpdateRecordedUse(session, "100000", [](db::TTable& t) {
        t.FieldByName("Felelos").SetAsString("X34;5;6;");
        t.FieldByName("Betido").SetAsDateTime(kDay);
    });
    dialogs.ExpectContaining("'Kálium %'");
    Open([&](TFelhAnyMod& f) {
        EXPECT_EQ(f.Query3.FieldByName("Phat").AsString(), "5");
        f.Button18->Click();
        EXPECT_EQ(f.Edit8->Text(), "6");
        // "hat" in the 'Kálium %' box is refused, and the composition stays as it was.
        f.Edit8->SetText("hat");
        f.Button20->Click(); // nothing written
        EXPECT_EQ(Column("felhanyag", "Felelos"), (std::vector<std::string>{"X34;5;6;", ""}));
        f.Query3.Next();
        EXPECT_EQ(f.Query3.FieldByName("Nhat").AsString(), "0");
        f.Button18->Click();
        f.Edit6->SetText("");
        f.Edit7->SetText("");
        f.Edit8->SetText("");
        f.RadioButton5->SetChecked(true);
        // On the second use, empty boxes with RadioButton5 write "X0;0;0;", and that row ends with
        // Higtr and Szervestr True.
        f.Button20->Click();

        // The date box shows the first row's date ticked. Unticking it and clicking O clears
        // Betido on both rows.
        f.Button21->Click();
        EXPECT_TRUE(f.CheckBox1->Checked()); // the first row's date
        f.CheckBox1->SetChecked(false);
        f.O->Click(); // "Összesre" unticked: every date cleared
    });
    EXPECT_EQ(Column("felhanyag", "Felelos"), (std::vector<std::string>{"X34;5;6;", "X0;0;0;"}));
    EXPECT_EQ(Column("felhanyag", "Higtr", "Felhkod = '100001'"), std::vector<std::string>{"True"});
    EXPECT_EQ(Column("felhanyag", "Szervestr", "Felhkod = '100001'"),
              std::vector<std::string>{"True"});
    EXPECT_EQ(Column("felhanyag", "Betido"), (std::vector<std::string>{"", ""}));
}

// The master records no manure kind (as a fertiliser added on the stock form): the box
// shows the kind the use was recorded with, and a change of the percentages keeps it.
TEST_F(MaterialUseModifierTest, ANutrientChangeKeepsTheUsesManureKind) {
    AddUse("100000", "100000", "000000", 20, "kg", -20);
    // Only the use row is marked as manure (Mutr); the material's own record is left without a
    // manure kind.
    ops::UpdateRecordedUse(session, "100000",
                           [](db::TTable& t) { t.FieldByName("Mutr").SetAsBoolean(true); });
    Open([&](TFelhAnyMod& f) {
        f.Button18->Click();
        // The box takes the kind from the use. Changing only the first percentage to 27 writes
        // "X27;0;0;" and keeps Mutr True.
        EXPECT_TRUE(f.RadioButton3->Checked());
        f.Edit6->SetText("27");
        f.Button20->Click();
    });
    EXPECT_EQ(Column("felhanyag", "Felelos"), std::vector<std::string>{"X27;0;0;"});
    EXPECT_EQ(Column("felhanyag", "Mutr"), std::vector<std::string>{"True"});
}

// Two openings leave a single Raktarmozgas row with an empty Anyagkod, dated today rather than
// kDay.
TEST_F(MaterialUseModifierTest, EachActivationLeavesOneDateMarker) {
    Open([](TFelhAnyMod&) {});
    Open([](TFelhAnyMod&) {});
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Anyagkod = ''"),
              std::vector<std::string>{sys::dateToText(sys::today())});
}

} // namespace
} // namespace opstest
