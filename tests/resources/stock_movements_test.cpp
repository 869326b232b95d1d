// The stock movements form: purchases and sales booked in the material's unit with the
// rounding and the stock check of the ledger, on today or a past day; the date marker;
// the variety list narrowed to a species; the add dialogs opened from it.

#include "materials_fixture.h"
#include "register/Egyebfajh.h"
#include "resources/Egyebnovvedh.h"
#include "resources/Egyebternovh.h"
#include "resources/Egyebvetmagh.h"
#include "resources/Keszletkezelesu.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using mattest::MaterialsTest;

// Asked after every booking: Yes keeps the form open for another, No closes it.
const char* const kMore = "További készletmódosítás ?";
// The refusal of a withdrawal that the stock of its day does not hold.
const char* const kTooMuch = "Nincs ekkora mennyiség készleten! Túl sok kiadás!";

class StockMovements : public MaterialsTest {
protected:
    // Plays the form: `body` runs on it, then it is closed unless it closed itself.
    void WithForm(const std::function<void(Tkeszletkezeles&)>& body) {
        forms.On<Tkeszletkezeles>([&](Tkeszletkezeles& f) {
            body(f);
            // A form already closed by a No answer is not clicked again.
            if (f.ModalResult() == ui::mrNone)
                f.Button2->click();
        });
        // ShowModalForm returns once the script has closed the form; VerifyDone then checks that
        // every expected dialog was shown.
        ui::ShowModalForm(keszletkezeles, session);
        dialogs.VerifyDone();
    }
    // Types a quantity and a unit on the active tab and records it.
    static void Record(Tkeszletkezeles& f, ui::TEdit* edit, ui::TComboBox* units,
                       const std::string& quantity, const std::string& unit) {
        edit->SetText(quantity);
        // The unit is chosen by its text among the combo box's items.
        units->SetItemIndex(units->Items().IndexOf(unit));
        f.Button1->click();
    }
};

TEST_F(StockMovements, PurchasesAndSalesAreConvertedAndRoundedIntoTheMaterialsUnit) {
    AddFertiliser("100000", "Pétisó", "g");
    // The fourth argument gives Urea a Halmaza other than the default, and choosing Urea checks
    // the second radio button instead of the first.
    AddFertiliser("100001", "Urea", "kg", "F");
    WithForm([&](Tkeszletkezeles& f) {
        f.DBLookupComboBox1->Choose(0); // Pétisó
        EXPECT_TRUE(f.RadioButton1->Checked());
        ShowActive(f);
        Snapshot(f, "keszletkezeles");
        dialogs.Expect(kMore, ui::IDYES).Expect(kMore, ui::IDYES);
        // 2,5 g is booked as 3 and -2,5 g as -2, so halves round upwards in both directions and
        // the stock shows 1 g.
        Record(f, f.Edit10, f.ComboBox3, "2,5", "g");
        EXPECT_EQ(f.StockText1->Caption(), "3 g");
        Record(f, f.Edit10, f.ComboBox3, "-2,5", "g");
        EXPECT_EQ(f.StockText1->Caption(), "1 g");
        EXPECT_EQ(f.Edit10->Text(), "");
        // Nothing, typed or left by the rounding, books no row.
        dialogs.Expect("A(z) 'Vásárlás, eladás' értéke nem lehet nulla !")
            .ExpectContaining("kisebb a legkisebb könyvelhető mennyiségnél");
        Record(f, f.Edit10, f.ComboBox3, "0", "g");
        // -0,4 g would book 0, so it is refused like a typed 0.
        Record(f, f.Edit10, f.ComboBox3, "-0,4", "g");
        f.DBLookupComboBox1->Choose(1); // Urea
        EXPECT_TRUE(f.RadioButton2->Checked());
        dialogs.Expect(kMore, ui::IDYES).Expect(kMore, ui::IDYES).Expect(kMore, ui::IDNO);
        // Urea is kept in kg: 1 t books 1000, 0,0004 kg books 0.001 and 1100 g books 1.1.
        Record(f, f.Edit10, f.ComboBox3, "1", "t");
        Record(f, f.Edit10, f.ComboBox3, "0,0004", "kg");
        Record(f, f.Edit10, f.ComboBox3, "1100", "g");
    });
    EXPECT_EQ(Quantities("100000"), (std::vector<double>{3, -2}));
    EXPECT_EQ(Quantities("100001"), (std::vector<double>{1000, 0.001, 1.1}));
    // The untouched date picker books today.
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Anyagkod = '100001'").front(),
              sys::dateToText(sys::today()));
}

TEST_F(StockMovements, TheFormShowsTheMaterialABookingGoesTo) {
    AddPesticide("200000", "Roundup", "l");
    AddSpecies("1", "Búza");
    AddSeed("300000", "GK Öthalom", "1");
    AddMovement("200000", sys::today(), 4);
    WithForm([&](Tkeszletkezeles& f) {
        // On opening: no fertiliser, the first pesticide named beside its stock.
        EXPECT_EQ(f.DBLookupComboBox1->Text(), "");
        f.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(f.DBLookupComboBox2->Text(), "Roundup");
        // The pesticide page names the first pesticide with its stock of 4 l.
        EXPECT_EQ(f.StockText2->Caption(), "4 l");
        // A species chosen names the variety a booking goes to.
        f.PageControl1->setCurrentIndex(2);
        f.DBLookupComboBox4->Choose(0);
        EXPECT_EQ(f.DBLookupComboBox3->Text(), "GK Öthalom");
        // A solid fertiliser added to the empty list is named and shown solid.
        f.PageControl1->setCurrentIndex(0);
        forms.On<TEgyebTerNov>([](TEgyebTerNov& d) {
            d.Edit1->SetText("Pétisó");
            d.RadioButton1->SetChecked(true);
            d.Button2->click();
        });
        // Saving in the add dialog is followed by the further-change question, answered Yes so the
        // form stays open.
        dialogs.Expect(kMore, ui::IDYES);
        f.Button3->click();
        // The new fertiliser becomes the chosen one.
        EXPECT_EQ(f.DBLookupComboBox1->Text(), "Pétisó");
        EXPECT_TRUE(f.RadioButton1->Checked());
        EXPECT_FALSE(f.RadioButton2->Checked());
    });
}

TEST_F(StockMovements, ASaleBeyondTheStockIsRefusedAndOneEqualToItAccepted) {
    AddPesticide("200000", "Roundup", "l");
    AddMovement("200000", sys::today() - 3, 0.5);
    WithForm([&](Tkeszletkezeles& f) {
        f.PageControl1->setCurrentIndex(1); // as the user picks the tab
        f.DBLookupComboBox2->Choose(0);
        EXPECT_EQ(f.StockText2->Caption(), "0,5 l");
        ShowActive(f);
        Snapshot(f, "keszletkezeles-2");
        dialogs.ExpectContaining(kTooMuch);
        // -501 ml would take 0.501 l out of 0.5 l, so it is refused.
        Record(f, f.Edit12, f.ComboBox1, "-501", "ml");
        EXPECT_EQ(dialogs.Last().caption, "Sok kiadás");
        EXPECT_EQ(f.Edit12->Text(), "-501"); // the text stays
        dialogs.Expect(kMore, ui::IDNO);
        // -500 ml equals the stock and is booked; No then closes the form.
        Record(f, f.Edit12, f.ComboBox1, "-500", "ml");
        EXPECT_EQ(f.ModalResult(), ui::mrCancel); // No closed the form
    });
    EXPECT_EQ(Quantities("200000"), (std::vector<double>{0.5, -0.5}));
}

TEST_F(StockMovements, ASaleOnAPastDayIsComparedWithThatDaysStock) {
    AddSpecies("1", "Búza");
    AddSeed("300000", "GK Öthalom", "1", "kg");
    const sys::DateTime today = sys::today();
    AddMovement("300000", today - 30, 10);
    AddMovement("300000", today - 5, 90);
    WithForm([&](Tkeszletkezeles& f) {
        f.PageControl1->setCurrentIndex(2); // as the user picks the tab
        // Today's stock is 10 + 90.
        EXPECT_EQ(f.StockText3->Caption(), "100 kg");
        f.DateTimePicker4->SetDate(today - 10);
        // The exit handler is called as if the user left the picker, and it recomputes the stock
        // for the picked day.
        f.DateTimePicker4Exit(f.DateTimePicker4);
        // On today - 10 only the purchase of today - 30 counts, giving 10 kg.
        EXPECT_EQ(f.StockText3->Caption(), "10 kg");
        dialogs.ExpectContaining(kTooMuch);
        // -11 is refused against those 10 kg, though today's stock of 100 would hold it.
        Record(f, f.Edit13, f.ComboBox2, "-11", "kg");
        dialogs.Expect(kMore, ui::IDNO);
        Record(f, f.Edit13, f.ComboBox2, "-3", "db"); // 3 pieces of a seed kept in kg
    });
    // The refused -11 wrote nothing; 3 db of this seed is booked as -0.003 in its kg.
    EXPECT_EQ(Quantities("300000"), (std::vector<double>{10, 90, -0.003}));
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Menny < 0"),
              (std::vector<std::string>{sys::dateToText(today - 10)}));
}

TEST_F(StockMovements, ANegativeStockOfLaterDaysShowsCutTowardsMinusInfinity) {
    AddFertiliser("100000", "Pétisó", "kg");
    AddMovement("100000", sys::today() - 2, 0.0006);
    AddMovement("100000", sys::today() - 1, -0.001);
    // -0.0004 is cut down to -0,001 instead of being rounded to 0.
    WithForm([&](Tkeszletkezeles& f) { EXPECT_EQ(f.StockText1->Caption(), "-0,001 kg"); });
}

TEST_F(StockMovements, APurchaseIsTakenOnALedgerAlreadyBelowZero) {
    AddFertiliser("100000", "Pétisó", "kg");
    AddMovement("100000", sys::today() - 1, -200);
    WithForm([&](Tkeszletkezeles& f) {
        dialogs.Expect(kMore, ui::IDNO);
        // The stock check does not refuse a purchase, even when the stock is -200.
        Record(f, f.Edit10, f.ComboBox3, "50", "kg");
    });
    EXPECT_EQ(Quantities("100000"), (std::vector<double>{-200, 50}));
}

TEST_F(StockMovements, BadOrMissingInputWritesNothing) {
    AddFertiliser("100000", "Pétisó", "q"); // a unit with no factor
    WithForm([&](Tkeszletkezeles& f) {
        f.Button1->click(); // empty: nothing happens
        dialogs.Expect("A(z) 'Vásárlás, eladás' értéke nem szám !");
        f.Edit10->SetText("abc");
        f.Button1->click();
        // A typing slip far beyond any farm's purchase or sale.
        dialogs.Expect("A(z) 'Vásárlás, eladás(-)' értéke nem lehet nagyobb, mint 1000000000 !")
            .Expect("A(z) 'Vásárlás, eladás(-)' értéke nem lehet kisebb, mint -1000000000 !");
        // Each slip lies beyond one of the 1000000000 bounds and gets that bound's message.
        for (const char* slip : {"2000000000", "-1e300"}) {
            f.Edit10->SetText(slip);
            f.Button1->click();
        }
        dialogs.ExpectContaining("mértékegysége ('q') ismeretlen");
        f.Edit10->SetText("5");
        // A valid number in a unit with no conversion factor is refused, with the unit named.
        f.Button1->click();
        f.PageControl1->setCurrentIndex(1); // as the user picks the tab // no pesticide to book
        dialogs.Expect("Kérem válassza ki az anyagot!");
        f.Edit12->SetText("5");
        // With no pesticide recorded, a booking on that tab asks for a material.
        f.Button1->click();
    });
    // The one row left is the date marker that opening the form writes, with its empty code; no
    // booking reached the ledger.
    EXPECT_EQ(Column("Raktarmozgas", "Anyagkod"), (std::vector<std::string>{""}));
}

// A date typed over the whole box is the day booked; an impossible one is told and books
// nothing, never on another day.
TEST_F(StockMovements, ADateTypedOverTheBoxIsTheDayBooked) {
    AddFertiliser("100000", "Pétisó", "kg");
    WithForm([&](Tkeszletkezeles& f) {
        QLineEdit& box = f.DateTimePicker4->Editor();
        // Selecting all first makes the typed text replace the whole date.
        box.selectAll();
        Type(&box, "2011. 02. 30.");
        dialogs.ExpectContaining("A(z) 'Készletváltozás dátuma' értéke ('2011. 02. 30.') nem "
                                 "érvényes dátum");
        ui::UserEvent(f.DateTimePicker4->OnExit, f.DateTimePicker4); // leaving the box
        dialogs.ExpectContaining("nem érvényes dátum");
        // A booking with the impossible date is refused with the same message and writes nothing.
        Record(f, f.Edit10, f.ComboBox3, "5", "kg");
        box.selectAll();
        Type(&box, "2024. 03. 05.");
        // The exit handler takes the typed date before the booking.
        f.DateTimePicker4Exit(f.DateTimePicker4);
        dialogs.Expect(kMore, ui::IDNO);
        Record(f, f.Edit10, f.ComboBox3, "5", "kg");
    });
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Menny > 0"),
              std::vector<std::string>{"2024. 03. 05."});
}

TEST_F(StockMovements, EveryActivationLeavesExactlyOneDateMarkerDatedToday) {
    // An old marker dated 2009 is already in the ledger.
    AddMovement("", sys::encodeDate(2009, 1, 1), 0);
    // FormActivate runs once more after the activation on showing, and the form is then opened a
    // second time.
    WithForm([&](Tkeszletkezeles& f) { f.FormActivate(&f); });
    WithForm([](Tkeszletkezeles&) {});
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Anyagkod = ''"),
              (std::vector<std::string>{sys::dateToText(sys::today())}));
}

TEST_F(StockMovements, ASpeciesNarrowsTheVarietiesAndOneWithoutACodeLeavesNone) {
    AddSpecies("1", "Búza");
    AddSpecies("2", "Kukorica");
    AddSpecies("", "Kód nélkül");
    AddSeed("300000", "GK Öthalom", "1");
    AddSeed("300001", "Mv Magdaléna", "1");
    AddSeed("300002", "DK 440", "2");
    AddSeed("300003", "Névtelen", "");
    WithForm([&](Tkeszletkezeles& f) {
        f.PageControl1->setCurrentIndex(2); // as the user picks the tab
        // Before a species is chosen, all four seeds are listed, including the one with no
        // species.
        EXPECT_EQ(f.Table3.RecordCount(), 4);
        f.DBLookupComboBox4->Choose(2); // Kukorica, in name order
        // Choosing Kukorica leaves only its one variety.
        EXPECT_EQ(f.Table3.RecordCount(), 1);
        EXPECT_EQ(f.Table3.FieldByName("Nev").AsString(), "DK 440");
        f.DBLookupComboBox4->Choose(0); // Búza
        EXPECT_EQ(f.Table3.RecordCount(), 2);
        f.DBLookupComboBox4->Choose(1); // the species without a code
        // The species with an empty code matches no seed, not even the seed whose species is
        // empty.
        EXPECT_EQ(f.Table3.RecordCount(), 0);
        // With no variety current, no stock is shown.
        EXPECT_EQ(f.StockText3->Caption(), "");
    });
}

TEST_F(StockMovements, TheAddDialogsNumberTheirKindsAndNoClosesBothWindows) {
    AddSpecies("1", "Búza");
    WithForm([&](Tkeszletkezeles& f) {
        forms.On<TEgyebTerNov>([](TEgyebTerNov& d) {
            d.Edit1->SetText("Pétisó");
            d.Edit2->SetText("12");
            d.Edit3->SetText("5");
            d.Edit4->SetText("8,5");
            d.RadioButton2->SetChecked(true);
            d.ComboBox3->SetItemIndex(d.ComboBox3->Items().IndexOf("t"));
            d.Button2->click();
        });
        dialogs.Expect(kMore, ui::IDYES);
        f.Button3->click();
        // The fertiliser dialog wrote one row, and the main form's table sees it.
        EXPECT_EQ(f.Table1.RecordCount(), 1);
        forms.On<TEgyebNovVed>([](TEgyebNovVed& d) {
            d.ComboBox4->SetText("gyomirtó");
            // A fresh database has no classes to offer: typed ones are kept.
            d.DBLookupComboBox1->SetText("Xn");
            d.DBLookupComboBox4->SetText("tűzveszélyes");
            d.ComboBox2->SetItemIndex(d.ComboBox2->Items().IndexOf("21"));
            d.Button2->click();
        });
        dialogs.Expect(kMore, ui::IDYES);
        f.Button4->click();
        forms.On<TEgyebVetMag>([](TEgyebVetMag& d) {
            d.Edit1->SetText("GK Öthalom");
            d.Button2->click();
        });
        dialogs.Expect(kMore, ui::IDNO);
        f.Button5->click();
        // No to the question after the seed dialog closes the main form too.
        EXPECT_EQ(f.ModalResult(), ui::mrCancel);
    });
    // The first fertiliser gets code 100000. The second radio button gave Halmaza F, and the stock
    // starts at 0.
    EXPECT_EQ(Column("Tapanyagok", "Kod"), (std::vector<std::string>{"100000"}));
    EXPECT_EQ(Column("Tapanyagok", "Halmaza"), (std::vector<std::string>{"F"}));
    EXPECT_EQ(Column("Tapanyagok", "Mert"), (std::vector<std::string>{"t"}));
    EXPECT_EQ(Column("Tapanyagok", "Nit"), (std::vector<std::string>{"12"}));
    EXPECT_EQ(Column("Tapanyagok", "Kal"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Column("Tapanyagok", "Fos"), (std::vector<std::string>{"8,5"}));
    EXPECT_EQ(Column("Tapanyagok", "Menny"), (std::vector<std::string>{"0"}));
    // The first pesticide gets code 200000, and the typed classes are stored as typed.
    EXPECT_EQ(Column("Novenyvedok", "Kod"), (std::vector<std::string>{"200000"}));
    EXPECT_EQ(Column("Novenyvedok", "Nev"), (std::vector<std::string>{""}));
    EXPECT_EQ(Column("Novenyvedok", "Vido"), (std::vector<std::string>{"21"}));
    EXPECT_EQ(Column("Novenyvedok", "Forgk"), (std::vector<std::string>{"I."}));
    EXPECT_EQ(Column("Novenyvedok", "Meregjelzes"), (std::vector<std::string>{"Xn"}));
    EXPECT_EQ(Column("Novenyvedok", "Tuz"), (std::vector<std::string>{"tűzveszélyes"}));
    // The seed gets code 300000 and the only species, 1, with the unit kg.
    EXPECT_EQ(Column("Vetomagok", "Magkod"), (std::vector<std::string>{"300000"}));
    EXPECT_EQ(Column("Vetomagok", "Magfaj"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Column("Vetomagok", "Mert"), (std::vector<std::string>{"kg"}));
}

TEST_F(StockMovements, TheFirstSpeciesOfAnEmptyTableIsOneAndShowsAtOnce) {
    WithForm([&](Tkeszletkezeles& f) {
        forms.On<TEgyebFaj>([](TEgyebFaj& d) {
            d.Edit1->SetText("Búza");
            d.Edit2->SetText("Triticum aestivum");
            d.Button2->click();
        });
        f.Button6->click();
        // The species shows in the main form at once, without reopening it.
        EXPECT_EQ(f.Table4.RecordCount(), 1);
        f.PageControl1->setCurrentIndex(2);
        f.DBLookupComboBox4->Choose(0);
        // The new species has no varieties yet.
        EXPECT_EQ(f.Table3.RecordCount(), 0);
    });
    EXPECT_EQ(Column("Magfajtak", "Fajkod"), (std::vector<std::string>{"1"}));
}

TEST_F(StockMovements, TheAddDialogsRefuseMissingInputAndBadNumbers) {
    forms.On<TEgyebTerNov>([&](TEgyebTerNov& d) {
        // A non-number in a content field is refused before the missing name is.
        dialogs.Expect("A(z) 'Foszfortartalom' értéke nem szám !");
        d.Edit3->SetText("sok");
        d.Button2->click();
        dialogs.Expect("Az anyag nevét kérem megadni !");
        d.Edit3->SetText("");
        d.Button2->click();
        // The missing-name message comes under its own caption; Button1 then closes the dialog
        // without saving.
        EXPECT_EQ(dialogs.Last().caption, "Hiányzó Adatok!");
        d.Button1->click();
    });
    ui::ShowModalForm(EgyebTerNov, session);
    forms.On<TEgyebNovVed>([&](TEgyebNovVed& d) {
        dialogs.Expect("Az anyag nevét, típusát, méregjelzését kérem megadni !");
        d.Button2->click();
        d.Button1->click();
    });
    ui::ShowModalForm(EgyebNovVed, session);
    forms.On<TEgyebVetMag>([&](TEgyebVetMag& d) {
        dialogs.Expect("A vetőmag nevét, fajtáját kérem megadni !");
        d.Button2->click();
        d.Button1->click();
    });
    ui::ShowModalForm(EgyebVetMag, session);
    dialogs.VerifyDone();
    // None of the three dialogs wrote a row.
    EXPECT_TRUE(Column("Tapanyagok", "Kod").empty());
    EXPECT_TRUE(Column("Novenyvedok", "Kod").empty());
    EXPECT_TRUE(Column("Vetomagok", "Magkod").empty());
}

// Offers `name` to an add dialog, then closes it.
template <class Dialog>
void OfferName(testui::ScriptedForms& forms, Dialog*& dialog, db::Session& session,
               const char* name) {
    // Button2 tries the save, which the callers expect to be refused; Button1 then closes the
    // dialog.
    forms.On<Dialog>([name](Dialog& d) {
        d.Edit1->SetText(name);
        d.Button2->click();
        d.Button1->click();
    });
    ui::ShowModalForm(dialog, session);
}

// Materials are never renamed: a name in use (blanks and letter case aside) is refused.
TEST_F(StockMovements, TheAddDialogsRefuseANameAlreadyInUse) {
    AddFertiliser("100000", "NPK 15-15-15", "kg");
    AddPesticide("200000", "Roundup", "l");
    AddSeed("300000", "GK Öthalom", "1", "kg");
    const char* const taken = "Ilyen nevű anyag már van a listában!";
    // Each of the three dialogs gives the name-in-use refusal once.
    dialogs.Expect(taken).Expect(taken).Expect(taken);
    // A leading blank and lower case still match NPK 15-15-15, upper case matches Roundup, and a
    // trailing blank matches GK Öthalom.
    OfferName(forms, EgyebTerNov, session, " npk 15-15-15");
    OfferName(forms, EgyebNovVed, session, "ROUNDUP");
    OfferName(forms, EgyebVetMag, session, "GK Öthalom ");
    dialogs.VerifyDone();
    // Each table still holds only its one material.
    for (const char* table : {"Tapanyagok", "Novenyvedok", "Vetomagok"})
        EXPECT_EQ(Column(table, "Nev").size(), 1u) << table;
}

TEST_F(StockMovements, ThePesticideDialogOffersTheTypesAlreadyRecorded) {
    AddPesticide("200004", "Roundup", "l", "gyomirtó");
    AddPesticide("200001", "Dithane", "kg", "gombaölő");
    AddPesticide("200002", "Dithane 2", "kg", "gombaölő");
    forms.On<TEgyebNovVed>([](TEgyebNovVed& d) {
        // The offered types are the distinct recorded ones in name order, with gombaölő listed
        // once for two pesticides.
        EXPECT_EQ(d.ComboBox4->Items().ToVector(),
                  (std::vector<std::string>{"gombaölő", "gyomirtó"}));
        d.Edit1->SetText("Új szer");
        ShowActive(d);
        Snapshot(d, "egyebnovved");
        d.Button2->click();
    });
    dialogs.Expect(kMore, ui::IDNO);
    ui::ShowModalForm(EgyebNovVed, session);
    // The new code follows the highest one, 200004, rather than the count of three, giving 200005.
    EXPECT_EQ(Column("Novenyvedok", "Kod").back(), "200005");
}

} // namespace
