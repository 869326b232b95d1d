// The new land parcel form: what a save writes, the required entries and number checks,
// and a new owner added from the form.

#include "core/fresh_database.h"
#include "platform/report/layouts.h"
#include "platform/report/output.h"
#include "register/Dolvarenp.h"
#include "register/Tablalistac.h"
#include "register/Ujtulajok.h"
#include "register/layouts.h"
#include "register/parcel_fields.h"
#include "register_fixture.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using regtest::RegisterTest;
using NewParcel = RegisterTest;

// Fills the four required entries; the owner is the list's first (name order).
void FillRequired(TUjtabla& f) {
    f.Edit1->SetText("0123/4");
    f.Edit2->SetText("Kút melletti");
    f.TulajBox1->Choose(0);
    f.Edit4->SetText("25000");
}

// With only the four required entries, the save fills the defaults: active "1", Parcella T, the
// expiry today, Bmert "búza kg/AK", Ont 0, Muvagid 0, and empty Muvag and Arany. It also adds one
// Tablak2 row keyed by the new Tableid, with an empty soil type.
TEST_F(NewParcel, RequiredEntriesOnlyStoreTheDefaults) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f);
        f.Button1->click();
    });
    ui::ShowModalForm(Ujtabla, session);

    // Checked first so that stoi below never reads an empty column.
    ASSERT_EQ(Column("Tablak", "Tableid").size(), 1u);
    int id = std::stoi(Column("Tablak", "Tableid").front());
    EXPECT_EQ(ParcelField(id, "Helysz"), "0123/4");
    EXPECT_EQ(ParcelField(id, "Hazmeg"), "Kút melletti");
    EXPECT_EQ(ParcelField(id, "Tulkod"), "100000");
    EXPECT_EQ(ParcelField(id, "Ter"), "25000");
    EXPECT_EQ(ParcelField(id, "Aktiv"), "1");
    EXPECT_EQ(ParcelField(id, "Parcella"), "T");
    // The picker starts on today, and the expiry is stored as date text.
    EXPECT_EQ(ParcelField(id, "Berveg"), sys::dateToText(sys::today()));
    EXPECT_EQ(ParcelField(id, "Bmert"), "búza kg/AK");
    EXPECT_EQ(ParcelField(id, "Ont"), "0");
    EXPECT_EQ(ParcelField(id, "Muvagid"), "0");
    EXPECT_EQ(ParcelField(id, "Muvag"), "");
    EXPECT_EQ(ParcelField(id, "Arany"), "");
    EXPECT_EQ(Column("Tablak2", "Tablakod"), std::vector<std::string>{std::to_string(id)});
    EXPECT_EQ(Column("Tablak2", "Talajtip"), std::vector<std::string>{""});
    dialogs.VerifyDone();
}

// Each optional entry lands in its own column. ComboBox2's index 2 stores Parcella SZ, CheckBox1
// stores Ont 1, and Edit5 goes to Tablak2 rather than Tablak.
TEST_F(NewParcel, EveryEntryReachesItsField) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    regtest::AddOwner(session, "100001", "Anna Szabó");
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f); // Anna Szabó, first by name
        f.MaskEdit1->SetText("AB12C-D-3E");
        f.DBLookupComboBox1->Choose(10); // "kivett", Id 11
        f.Edit7->SetText("12,5");
        f.Edit3->SetText("3000");
        f.ComboBox1->SetText("EU tám 20%-a");
        // The picker's date is stored as text in the form "2030. 10. 31.".
        f.DateTimePicker1->SetDate(sys::encodeDate(2030, 10, 31));
        f.ComboBox2->SetItemIndex(2);
        f.CheckBox1->SetChecked(true);
        f.Edit5->SetText("K2");
        f.Button1->click();
    });
    ui::ShowModalForm(Ujtabla, session);

    int id = std::stoi(Column("Tablak", "Tableid").at(0));
    EXPECT_EQ(ParcelField(id, "Tulkod"), "100001");
    EXPECT_EQ(ParcelField(id, "Blok"), "AB12C-D-3E");
    EXPECT_EQ(ParcelField(id, "Muvagid"), "11");
    EXPECT_EQ(ParcelField(id, "Muvag"), "kivett");
    EXPECT_EQ(ParcelField(id, "Arany"), "12,5");
    EXPECT_EQ(ParcelField(id, "Berl"), "3000");
    EXPECT_EQ(ParcelField(id, "Bmert"), "EU tám 20%-a");
    EXPECT_EQ(ParcelField(id, "Berveg"), "2030. 10. 31.");
    EXPECT_EQ(ParcelField(id, "Parcella"), "SZ");
    EXPECT_EQ(ParcelField(id, "Ont"), "1");
    EXPECT_EQ(Column("Tablak2", "Talajtip"), std::vector<std::string>{"K2"});
}

// Clearing the expiry box disables the picker and stores the day 1899. 12. 30. as the expiry.
TEST_F(NewParcel, ClearedExpiryStoresTheNoDateDay) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f);
        f.CheckBox2->SetChecked(false);
        EXPECT_FALSE(f.DateTimePicker1->Enabled());
        f.Button1->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    int id = std::stoi(Column("Tablak", "Tableid").at(0));
    EXPECT_EQ(ParcelField(id, "Berveg"), "1899. 12. 30.");
}

// Whichever required entry is missing, the message lists all four. The form stays open with what
// was entered, and neither table gets a row.
TEST_F(NewParcel, MissingEntriesAreNamedAndNothingIsWritten) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    const std::string missing =
        "Kérem a következőket megadni: Helyrajzi Szám, Házi Megnevezés, Tulajdonos, Terület!";
    dialogs.Expect(missing).Expect(missing);
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f);
        f.DateTimePicker1->SetDate(sys::encodeDate(2031, 1, 15));
        f.Edit4->SetText("");
        f.Button1->click(); // no area
        f.Edit4->SetText("100");
        f.TulajBox1->SetKeyValue(db::Null{});
        f.Button1->click(); // no owner
        // mrNone shows the refused save kept the form open.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        // What was typed stays, the chosen date too.
        EXPECT_EQ(f.Edit1->Text(), "0123/4");
        EXPECT_EQ(f.DateTimePicker1->Date(), sys::encodeDate(2031, 1, 15));
        f.Button2->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    EXPECT_TRUE(Column("Tablak", "Tableid").empty());
    EXPECT_TRUE(Column("Tablak2", "Tablakod").empty());
    EXPECT_EQ(dialogs.Shown().at(0).caption, "Hiányzó Adatok!");
    dialogs.VerifyDone();
}

// An impossible expiry typed into the picker refuses the save each time, and the save
// after the day is mended stores one whole land parcel.
TEST_F(NewParcel, ARefusedExpiryLeavesNoRowBehind) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    dialogs.ExpectContaining("('2024. 02. 30.') nem érvényes dátum")
        .ExpectContaining("('2024. 02. 30.') nem érvényes dátum");
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f);
        f.CheckBox1->SetChecked(true);
        // Selecting all first makes the typed text replace the picker's whole text.
        f.DateTimePicker1->Editor().selectAll();
        Type(&f.DateTimePicker1->Editor(), "2024. 02. 30.");
        f.Button1->click();
        f.Button1->click();
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.DateTimePicker1->SetDate(sys::encodeDate(2024, 2, 29));
        f.Button1->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    ASSERT_EQ(Column("Tablak", "Tableid").size(), 1u);
    const int id = std::stoi(Column("Tablak", "Tableid").front());
    EXPECT_EQ(ParcelField(id, "Berveg"), "2024. 02. 29.");
    EXPECT_EQ(ParcelField(id, "Ont"), "1");
    EXPECT_EQ(ParcelField(id, "Parcella"), "T");
    EXPECT_EQ(Column("Tablak2", "Tablakod"), std::vector<std::string>{std::to_string(id)});
    dialogs.VerifyDone();
}

// Arany is checked before the rent, and only the first bad entry is reported per click. The rent
// only has to be a number, while the area has to be whole. Every one of these messages uses the
// caption "Hejtelen bevitel!".
TEST_F(NewParcel, NumberChecksStopAtTheFirstBadEntry) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    dialogs.Expect("A(z) 'Aranykorona érték' értéke nem szám !")
        .Expect("A(z) 'Bérleti díj' értéke nem szám !")
        .Expect("Hiba! A(z) 'Terület' értéke nem egész szám !")
        .Expect("Hiba! A(z) 'Terület' értéke nem egész szám !");
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f);
        f.Edit7->SetText("sok");
        f.Edit3->SetText("x");
        f.Button1->click(); // the gold-crown value only
        f.Edit7->SetText("");
        f.Button1->click(); // then the rent
        // "1,5" passes as the rent, since a comma is the decimal sign, but fails as an area.
        f.Edit3->SetText("1,5");
        f.Edit4->SetText("1,5");
        f.Button1->click(); // an area must be whole
        f.Edit4->SetText("ezer");
        f.Button1->click();
        f.Button2->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    EXPECT_TRUE(Column("Tablak", "Tableid").empty());
    for (const ui::Message& message : dialogs.Shown())
        EXPECT_EQ(message.caption, "Hejtelen bevitel!");
    dialogs.VerifyDone();
}

// A point groups thousands in Hungarian: "1.234" is refused, never stored as 1,234; the
// keypad's decimal key types the comma in a number box.
TEST_F(NewParcel, APointIsRefusedAndTheKeypadDecimalKeyTypesTheComma) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    dialogs.Expect("A(z) 'Aranykorona érték' értéke nem szám !");
    forms.On<TUjtabla>([](TUjtabla& f) {
        FillRequired(f);
        f.Edit7->SetText("1.234");
        f.Button1->click();
        f.Edit7->SetText("1");
        // The cursor goes to the end without selecting, so the next key appends after "1".
        f.Edit7->end(false);
        Key(f.Edit7, Qt::Key_Period, Qt::KeypadModifier);
        Type(f.Edit7, "5");
        f.Button1->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    EXPECT_EQ(Column("Tablak", "Arany"), std::vector<std::string>{"1,5"});
    dialogs.VerifyDone();
}

// The owner saved through the plus button takes the next code, 100001. It is listed at once and,
// by name, before Kovács Péter. The owner already chosen stays chosen; choosing index 0 afterwards
// picks the new owner.
TEST_F(NewParcel, AnOwnerAddedThroughPlusIsListedAtOnceInNameOrder) {
    regtest::AddOwner(session, "100000", "Kovács Péter");
    forms.On<Tujtulaj>([](Tujtulaj& d) {
        d.Edit3->SetText("Bakos Éva");
        d.Edit2->SetText("Kossuth u. 2.");
        d.Button1->click();
    });
    std::vector<std::string> listed;
    std::string chosenBefore, chosenAfter;
    forms.On<TUjtabla>([&](TUjtabla& f) {
        f.TulajBox1->Choose(0);
        f.DateTimePicker1->SetDate(sys::encodeDate(2031, 1, 15));
        chosenBefore = f.TulajBox1->Text();
        // Opens Tujtulaj, whose script above saves the owner Bakos Éva.
        f.Button3->click();
        chosenAfter = f.TulajBox1->Text();
        // Coming back from the dialog keeps what was entered.
        EXPECT_EQ(f.DateTimePicker1->Date(), sys::encodeDate(2031, 1, 15));
        for (int i = 0; i < f.TulajBox1->count(); ++i)
            listed.push_back(f.TulajBox1->itemText(i).toStdString());
        f.TulajBox1->Choose(0);
        f.Edit1->SetText("7");
        f.Edit2->SetText("Rét");
        f.Edit4->SetText("10");
        f.Button1->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    EXPECT_EQ(listed, (std::vector<std::string>{"Bakos Éva", "Kovács Péter"}));
    EXPECT_EQ(chosenBefore, "Kovács Péter");
    EXPECT_EQ(chosenAfter, "Kovács Péter"); // the choice does not change by itself
    EXPECT_EQ(Column("Tablak", "Tulkod"), std::vector<std::string>{"100001"});
}

} // namespace

namespace {

using RegisterFreshDatabase = testui::UiTest;

// The whole road in a fresh database: an owner, a land parcel, the list printed.
TEST_F(RegisterFreshDatabase, TakesOwnersAndLandParcelsAndPrintsThem) {
    // A new session on a freshly created database; layouts are registered and written to the
    // working directory before anything prints. Printed output goes into output while use lives.
    db::Session session;
    core::CreateFreshDatabase(session);
    reg::RegisterLayouts();
    report::WriteBuiltInLayouts(std::filesystem::current_path());
    ui::OwnedForm<TNumericInt> numbers(NumericInt, session);
    report::CaptureOutput output;
    report::ScopedOutput use(output);

    forms.On<Tujtulaj>([](Tujtulaj& d) {
        d.Edit3->SetText("Kiss Ádám");
        d.Edit2->SetText("Eger");
        d.Button1->click();
    });
    // The owner is added through the plus button, so the list's first entry is the only owner,
    // with code 100000.
    forms.On<TUjtabla>([](TUjtabla& f) {
        f.Button3->click();
        f.TulajBox1->Choose(0);
        // Index 0 is the land use that the check below reads back as szántó with Muvagid 1.
        f.DBLookupComboBox1->Choose(0);
        f.Edit1->SetText("0112/3");
        f.Edit2->SetText("Tó mellett");
        f.Edit4->SetText("12345");
        f.Button1->click();
    });
    // Button1 then Button2 on the list form give exactly one captured document.
    forms.On<TTablalista>([](TTablalista& f) {
        f.Button1->click();
        f.Button2->click();
    });
    ui::ShowModalForm(Ujtabla, session);
    ui::ShowModalForm(Tablalista, session);

    ASSERT_EQ(output.documents.size(), 1u);
    std::vector<std::string> lines = report::DocumentLines(output.documents[0]);
    // The area 12345 prints with a space grouping its thousands, next to 12345 divided by 10000
    // with a decimal comma.
    EXPECT_THAT(lines, ::testing::Contains("0112/3 | Tó mellett | 12 345 | 1,2345 | nem"));
    EXPECT_THAT(lines, ::testing::Contains("Kiss Ádám | Eger"));
    EXPECT_THAT(lines, ::testing::Contains("Összesen: | 12 345 | 1,2345"));
    db::TTable parcels(session);
    parcels.SetTableName("Tablak");
    parcels.Open();
    EXPECT_EQ(parcels.FieldByName("Tulkod").AsString(), "100000");
    EXPECT_EQ(parcels.FieldByName("Muvag").AsString(), "szántó");
    EXPECT_EQ(parcels.FieldByName("Muvagid").AsInteger(), 1);
}

} // namespace

namespace {

// The text lengths the form allows: 40 for Edit1, Edit2 and Edit5, and 20 for the editable
// ComboBox1.
TEST_F(NewParcel, TheEditsHoldNoMoreThanTheirFields) {
    forms.On<TUjtabla>([](TUjtabla& f) {
        EXPECT_EQ(f.Edit1->maxLength(), 40);
        EXPECT_EQ(f.Edit2->maxLength(), 40);
        EXPECT_EQ(f.Edit5->maxLength(), 40);
        ASSERT_NE(f.ComboBox1->lineEdit(), nullptr);
        EXPECT_EQ(f.ComboBox1->lineEdit()->maxLength(), 20);
        f.Button2->click();
    });
    ui::ShowModalForm(Ujtabla, session);
}

// Clearing the expiry box sets the picker to reg::NoExpiry. Ticking it again sets it to today, not
// back to the earlier date.
TEST_F(NewParcel, AClearedExpiryShowsNoDate) {
    forms.On<TUjtabla>([](TUjtabla& f) {
        f.CheckBox2->SetChecked(false);
        EXPECT_EQ(f.DateTimePicker1->Date(), reg::NoExpiry);
        f.CheckBox2->SetChecked(true);
        EXPECT_EQ(f.DateTimePicker1->Date(), sys::today());
        f.Button2->click();
    });
    ui::ShowModalForm(Ujtabla, session);
}

} // namespace
