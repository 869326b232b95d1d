// The operation entry form end to end: choosing fields, a type, materials and machines,
// saving, cancelling, closing, and the checks before anything is written.

#include "core/Folap.h"
#include "core/catalogue.h"
#include "operations/Anyagfelv.h"
#include "operations/Felhaszneh.h"
#include "operations/Muvadatf.h"
#include "operations/Tovabbiaf.h"
#include "operations_fixture.h"
#include "platform/sys/numbers.h"
#include "resources/Keszletkezelesu.h"

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace opstest {
namespace {

// The operation date of most tests; the fixture's purchase is dated before it.
const sys::DateTime kDay = sys::encodeDate(2010, 3, 5);

// Fields 100001 and 100002 have 10000 m² each and 100003 has 5000 m² with a sector name holding an
// apostrophe; one fertiliser in kg starts with 600 in stock.
class EntryFormTest : public OperationsTest {
protected:
    EntryFormTest() {
        AddField(session, "100001", 10000, "búza", 1);
        AddField(session, "100002", 10000, "búza", 2);
        AddField(session, "100003", 5000, "O'Brien kukorica", 3);
        AddFertiliser(session, "100000", "Pétisó", "kg");
        Buy(session, "100000", 600, kDay - 10);
    }

    // Marks each code's grid row selected, then one cell click makes the form read the whole
    // selection; an ASSERT failure here returns from this helper only.
    static void Select(TMuvadat& form, const std::vector<std::string>& codes) {
        for (const auto& code : codes) {
            ASSERT_TRUE(form.Table8.Locate("Parckod", {db::Value(code)})) << code;
            form.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
        }
        form.DBGrid2CellClick(form.DBGrid2->Columns()[0]);
    }
    // Chooses the first type of a category.
    static void ChooseType(TMuvadat& form, int category, const std::string& name) {
        form.ComboBox2->SetItemIndex(category);
        form.ComboBox2Change(form.ComboBox2);
        ASSERT_TRUE(form.Table2.Locate("Muv", {db::Value(name)})) << name;
        form.DBLookupListBox1->SetKeyValue(form.Table2.FieldByName("Kod").AsValue());
        form.DBLookupListBox1Click(form.DBLookupListBox1);
    }
    // Posts a fertiliser dose through the material dialog, answering "Nem".
    void ExpectFertiliser(const std::string& dose) {
        // Button2 posts the dose; a dialog still open afterwards, with ModalResult none, is closed
        // so the handler ends with the dialog shut.
        forms.On<TAnyagfel>([dose](TAnyagfel& dialog) {
            dialog.PageControl1->SetActivePageIndex(0);
            dialog.Edit10->SetText(dose);
            dialog.Button2->click();
            if (dialog.ModalResult() == ui::mrNone)
                dialog.Close();
        });
    }
    // planMode is set before ShowModal, so the form opens already in that mode; "terv" gives
    // planned mode. ShowModal returns once play closes the form.
    void Run(std::function<void(TMuvadat&)> play, const std::string& planMode = "") {
        forms.On<TMuvadat>(std::move(play));
        ui::OwnedForm<TMuvadat> form(Muvadat, session);
        form->PlanMode = planMode;
        form->ShowModal();
    }
};

TEST_F(EntryFormTest, ThreeFieldsWithAFertiliserAreSavedWithTheirWithdrawals) {
    ExpectFertiliser("200");
    forms.On<TTovabbia>([](TTovabbia& ask) { ask.Button2->click(); });
    Run([](TMuvadat& form) {
        form.DateTimePicker1->SetDate(kDay);
        Select(form, {"100001", "100002", "100003"});
        // Several fields lock the area to their sum: 10000 + 10000 + 5000 = 25000.
        EXPECT_EQ(form.Edit5->Text(), "25000");
        EXPECT_FALSE(form.Edit5->Enabled());
        // After the material dialog the materials are locked, and so are the field grid and the
        // date, so the fields and date of the posted uses can no longer change.
        form.Button1->click();
        EXPECT_TRUE(form.MaterialsLocked());
        EXPECT_FALSE(form.DBGrid2->Enabled());
        EXPECT_FALSE(form.DateTimePicker1->Enabled());
        ChooseType(form, 2, "műtrágyaszórás");
        form.Edit2->SetText("5");
        form.Button2->click();
    });
    forms.VerifyDone();
    EXPECT_EQ(Column("ElvMuv", "Muvkod"), (std::vector<std::string>{"100000", "100001", "100002"}));
    EXPECT_EQ(Column("ElvMuv", "Muvnev"), std::vector<std::string>(3, "műtrágyaszórás"));
    // The 5 machine hours are split by area share: 5 × 10000 / 25000 = 2 for each large field and
    // 5 × 5000 / 25000 = 1 for the small one.
    EXPECT_EQ(Column("ElvMuv", "Gepora"), (std::vector<std::string>{"2", "2", "1"}));
    EXPECT_EQ(Column("felhanyag", "Muvkod"),
              (std::vector<std::string>{"100000", "100001", "100002"}));
    // The dose of 200 is per hectare: 200 on each 1 ha field and 100 on the 0,5 ha one, all dated
    // on the operation day, leaving 600 - 500 = 100.
    EXPECT_EQ(Column("Raktarmozgas", "Menny", "Felhanykod <> ''"),
              (std::vector<std::string>{"-200", "-200", "-100"}));
    EXPECT_EQ(Column("Raktarmozgas", "Datum", "Felhanykod <> ''"),
              std::vector<std::string>(3, sys::dateToText(kDay)));
    EXPECT_NEAR(res::StockOnDate(session, "100000", kDay), 100, 1e-9);
}

// The stock form opened from the entry's material dialog counts the entry's pending use
// (1 440 kg less 200 kg), and the save tests the stock again after a sale booked meanwhile.
TEST_F(EntryFormTest, TheEntrysStockFormCountsItsPendingUseAndTheSaveTestsAgain) {
    // Stock is now 600 + 840 = 1440; the dialog's dose of 100 on two 1 ha fields makes a pending
    // use of 200.
    Buy(session, "100000", 840, kDay - 10);
    forms.On<TAnyagfel>([this](TAnyagfel& dialog) {
        dialog.Edit10->SetText("100");
        dialog.Button2->click();
        forms.On<Tkeszletkezeles>([](Tkeszletkezeles& f) {
            f.DBLookupComboBox1->Choose(0);
            // The stock form shows 1440 - 200 = 1240, so the entry's pending use counts; the -1400
            // booked there would leave 1240 - 1400 = -160, the shortage of the first message.
            EXPECT_EQ(f.StockText1->Caption(), "1240 kg");
            f.Edit10->SetText("-1400");
            f.ComboBox3->SetItemIndex(f.ComboBox3->Items().IndexOf("kg"));
            f.Button1->click();
            f.Button2->click();
        });
        dialog.Button3->click();
        dialog.Close();
    });
    forms.On<TTovabbia>([](TTovabbia& ask) { ask.Button1->click(); });
    dialogs.ExpectContaining("Pétisó készlete " + sys::dateToText(sys::today()) +
                             " napon nulla alá csökkenne (hiány: 160 kg)");
    dialogs.ExpectContaining("Pétisó készlete " + sys::dateToText(kDay + 1) +
                             " napon nulla alá csökkenne (hiány: 160 kg)");
    Run([this](TMuvadat& form) {
        form.DateTimePicker1->SetDate(kDay);
        Select(form, {"100001", "100002"});
        form.Button1->click();
        // A sale of 1400 booked while the entry is open; at save, the stock on the next day would
        // be 1440 - 1400 - 200 = -160, so the save is refused and writes no operation.
        Buy(session, "100000", -1400, kDay + 1);
        ChooseType(form, 2, "műtrágyaszórás");
        form.Edit2->SetText("5");
        form.Button2->click();
        EXPECT_EQ(Count("ElvMuv"), 0);
        // Cancelling removes the entry's pending withdrawals, the ledger rows with no date.
        form.Button3->click();
    });
    dialogs.VerifyDone();
    EXPECT_EQ(Count("Raktarmozgas", "Datum = NULL"), 0);
    EXPECT_NEAR(res::StockOnDate(session, "100000", kDay + 1), 1440, 1e-9); // the sale went too
}

TEST_F(EntryFormTest, CancellingLeavesNoTrace) {
    ExpectFertiliser("100");
    forms.On<TTovabbia>([](TTovabbia& ask) { ask.Button2->click(); });
    // A person row, so the worker buttons have someone to add.
    AddRow(session, "Szemely", [](db::TTable& t) {
        t.FieldByName("Szid").SetAsInteger(1);
        t.FieldByName("Sznev").SetAsString("Kovács János");
        t.FieldByName("Deleted").SetAsBoolean(false);
    });
    Run([](TMuvadat& form) {
        Select(form, {"100001", "100002"});
        form.Button1->click();
        // Button15 and Button16 add a worker to the entry's pending list in Query2.
        form.Button15->click();
        form.Button16->click();
        EXPECT_EQ(form.Query2.RecordCount(), 1);
        // Cancel removes pending uses, workers and withdrawals alike, and the stock is back to the
        // purchase of 600.
        form.Button3->click();
    });
    EXPECT_EQ(Count("felhanyag"), 0);
    EXPECT_EQ(Count("Munkavegz"), 0);
    EXPECT_EQ(Count("Raktarmozgas", "Datum = NULL"), 0);
    EXPECT_EQ(Count("ElvMuv"), 0);
    EXPECT_NEAR(res::StockOnDate(session, "100000", kDay), 600, 1e-9);
}

TEST_F(EntryFormTest, ClosingWithPostedMaterialsAsksAndNoKeepsTheForm) {
    ExpectFertiliser("100");
    forms.On<TTovabbia>([](TTovabbia& ask) { ask.Button2->click(); });
    // Closing with posted materials asks first; No keeps the form, Yes lets the close go on.
    dialogs.ExpectContaining("anyagfelhasználások elvesznek", ui::mrNo);
    dialogs.ExpectContaining("anyagfelhasználások elvesznek", ui::mrYes);
    // After No the form is still open with its pending use; Yes then closes it.
    forms.On<TMuvadat>([](TMuvadat& form) {
        Select(form, {"100001"});
        form.Button1->click();
        form.Close();
    });
    forms.On<TMuvadat>([this](TMuvadat& form) {
        // A pending use has an empty Muvkod until the entry is saved.
        EXPECT_EQ(Count("felhanyag", "Muvkod = ''"), 1);
        form.Close();
    });
    {
        ui::OwnedForm<TMuvadat> form(Muvadat, session);
        form->ShowModal();
    }
    forms.VerifyDone();
    dialogs.VerifyDone();
    // Yes on closing removes the pending use and its undated withdrawal.
    EXPECT_EQ(Count("felhanyag"), 0);
    EXPECT_EQ(Count("Raktarmozgas", "Datum = NULL"), 0);
}

TEST_F(EntryFormTest, StalePendingRowsAreRemovedWhenTheFormOpens) {
    // These rows exist before the form opens and are removed on opening, so the save below writes
    // only the operation.
    AddPendingUse(session, "100000", "100001", "100000", -50);
    AddPendingWorker(session, 1);
    Run([](TMuvadat& form) {
        Select(form, {"100001"});
        ChooseType(form, 0, "tárcsázás");
        form.Button2->click();
    });
    EXPECT_EQ(Count("ElvMuv"), 1);
    EXPECT_EQ(Count("felhanyag"), 0);
    EXPECT_EQ(Count("Munkavegz"), 0);
    // The one ledger row left is the fixture's purchase.
    EXPECT_EQ(Count("Raktarmozgas"), 1);
}

TEST_F(EntryFormTest, ASaveRefusedByAnyCheckWritesNothing) {
    AddPendingUse(session, "100000", "100001", "100000", -50);
    // Messages are queued in the order the clicks below provoke them, one per refused save.
    dialogs.Expect("Nincs tábla kijelölve !");
    dialogs.Expect("A művelet típusát és a megnevezést kérem megadni !");
    dialogs.ExpectContaining("'Gépóra'");
    dialogs.Expect("A(z) 'Gépóra' értéke nem lehet negatív !");
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nulla vagy negatív !");
    dialogs.ExpectContaining("'Sorszám'");
    dialogs.ExpectContaining("'Mennyiség'");
    dialogs.Expect("A művelet típusát és a megnevezést kérem megadni !");
    Run([this](TMuvadat& form) {
        // The stale rows went when the form opened; these are this entry's own.
        AddPendingUse(session, "100000", "100001", "100000", -50);
        form.Button2->click();
        Select(form, {"100001"});
        form.Button2->click();
        ChooseType(form, 0, "tárcsázás");
        // Not a number, then negative: Gépóra gets two distinct messages.
        form.Edit2->SetText("öt");
        form.Button2->click();
        form.Edit2->SetText("-5");
        form.Button2->click();
        // An empty Gépóra passes, so the next refusal comes from the area.
        form.Edit2->SetText("");
        const std::string area = form.Edit5->Text();
        form.Edit5->SetText("-300");
        form.Button2->click();
        form.Edit5->SetText(area);
        // Edit15 is checked as an integer labelled Sorszám, and "1a" fails it.
        form.Edit15->SetText("1a");
        form.Button2->click();
        form.Edit15->SetText("3");
        // With irrigation marked as entered, its quantity in Edit12 is checked as well; the mark
        // is cleared afterwards so it no longer stops the later saves.
        form.IrrigationEntered = true;
        form.Edit12->SetText("sok");
        form.Button2->click();
        form.IrrigationEntered = false;
        // Changing category clears the chosen type, so the save asks for it again.
        form.ComboBox2->SetItemIndex(3); // another category: its first type was not picked
        form.ComboBox2Change(form.ComboBox2);
        form.Button2->click();
        EXPECT_EQ(Count("ElvMuv"), 0);
        // Refused saves leave the pending withdrawal in place and write no operation.
        EXPECT_EQ(Count("Raktarmozgas", "Datum = NULL"), 1);
        form.Button3->click();
    });
    dialogs.VerifyDone();
}

// One field's operation covers more than nothing and at most the field, and ends no earlier
// than it starts.
TEST_F(EntryFormTest, AnAreaOfNothingOrAboveTheFieldsOrAnEndBeforeTheStartIsRefused) {
    // The area of one field is capped by that field's stored area, which the message names.
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nagyobb, mint a tábla területe (10000) !");
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nulla vagy negatív !");
    // An end date before the start is refused, and the message names the start date.
    dialogs.Expect("A(z) 'Vége' nem lehet korábbi, mint a(z) 'Kezdete' (2024. 06. 05.) !");
    Run([this](TMuvadat& form) {
        Select(form, {"100001"});
        ChooseType(form, 0, "tárcsázás");
        form.Edit5->SetText("60000");
        form.Button2->click();
        form.Edit5->SetText("0");
        form.Button2->click();
        form.Edit5->SetText("10000");
        form.DateTimePicker1->SetDate(sys::encodeDate(2024, 6, 5));
        form.DateTimePicker2->SetDate(sys::encodeDate(2024, 6, 1));
        form.Button2->click();
        EXPECT_EQ(Count("ElvMuv"), 0);
        form.Button3->click();
    });
    dialogs.VerifyDone();
}

TEST_F(EntryFormTest, FieldsOfZeroAreaAreRefused) {
    // With no domain catalogue a zero-area field can be stored; the catalogue is put back before
    // the form opens.
    session.setDomainCatalogue({}); // a field stored before areas were checked
    AddField(session, "100004", 0, "búza", 4);
    session.setDomainCatalogue(core::DefinedFields);
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nulla vagy negatív !");
    // The area taken from the field is 0, so the save meets the zero-or-negative check.
    Run([this](TMuvadat& form) {
        Select(form, {"100004"});
        ChooseType(form, 0, "tárcsázás");
        form.Edit2->SetText("2");
        form.Button2->click();
        EXPECT_EQ(Count("ElvMuv"), 0);
        form.Button3->click();
    });
}

TEST_F(EntryFormTest, ASectorWithAnApostropheFiltersTheFields) {
    Run([](TMuvadat& form) {
        // Button8 opens the filter panel and Button9 applies the sector in ComboBox3; the
        // apostrophe in the name still leaves exactly one field.
        form.Button8->click();
        form.ComboBox3->SetText("O'Brien kukorica");
        form.Button9->click();
        EXPECT_EQ(form.Table8.RecordCount(), 1);
        EXPECT_EQ(form.Table8.FieldByName("Parckod").AsString(), "100003");
        // "összes" lifts the filter and all three fields return.
        form.ComboBox3->SetText("összes");
        form.Button9->click();
        EXPECT_EQ(form.Table8.RecordCount(), 3);
        form.Button3->click();
    });
}

// Enter on "Szűkítés" moves on, as on every button but the four the form names; its panel,
// opened, closes with Esc and leaves the form open.
TEST_F(EntryFormTest, EnterOnTheFilterButtonMovesOnAndEscClosesItsPanel) {
    Run([](TMuvadat& form) {
        QApplication::setActiveWindow(&form);
        form.Button8->setFocus();
        // Enter moves the focus on without opening Panel2.
        Key(form.Button8, Qt::Key_Return);
        EXPECT_TRUE(form.Panel2->isHidden());
        EXPECT_FALSE(form.Button8->hasFocus());
        form.Button8->click();
        ASSERT_FALSE(form.Panel2->isHidden());
        // Esc goes to whichever widget holds focus in the open panel, hides the panel and leaves
        // ModalResult none, so the form itself stays open.
        Key(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(form.Panel2->isHidden());
        EXPECT_EQ(form.ModalResult(), ui::mrNone);
        form.Button3->click();
    });
}

// The done-operations grid shows only with its option on; "Rendben" lies inside the
// narrow form too, where a plan (whose toggle is disabled) could not widen it.
TEST_F(EntryFormTest, PlanModeWritesThePlannedTwinsAndNoObservationLink) {
    // A Novvedmegf row on field 100001 gives the observation list something to link.
    AddRow(session, "Novvedmegf",
           [](db::TTable& t) { t.FieldByName("Parc_id").SetAsString("100001"); });
    Run([](TMuvadat& form) {
        // With "_MuvFormEddig" unset, the done-operations grid stays hidden.
        EXPECT_TRUE(form.DBGrid1->isHidden());
        EXPECT_LE(form.Button2->geometry().right(), form.ClientWidth());
        form.Button3->click();
    });
    // The option goes through the global NumericInt, and the next form shows the grid once it is
    // on.
    NumericInt->SetOptionFlag("_MuvFormEddig", true);
    Run(
        [](TMuvadat& form) {
            EXPECT_EQ(form.Caption(), "Elvégzendő Művelte Tervezése");
            EXPECT_FALSE(form.DBGrid1->isHidden());
            // In plan mode Button11 is disabled.
            EXPECT_FALSE(form.Button11->Enabled());
            EXPECT_LE(form.Button2->geometry().right(), form.ClientWidth());
            Select(form, {"100001"});
            ChooseType(form, 3, "permetezés");
            // Button27, CheckBox3 and Button28 link the observation, yet in plan mode the save
            // writes only Tervelvmuv and no muv_novmegf row.
            form.Button27->click();
            form.CheckBox3->SetChecked(true);
            form.Button28->click();
            form.Button2->click();
        },
        "terv");
    EXPECT_EQ(Column("Tervelvmuv", "Muvkod"), std::vector<std::string>{"100000"});
    EXPECT_EQ(Count("ElvMuv"), 0);
    EXPECT_EQ(Count("muv_novmegf"), 0);
}

TEST_F(EntryFormTest, AnObservationIsLinkedToAPerformedOperation) {
    AddRow(session, "Novvedmegf",
           [](db::TTable& t) { t.FieldByName("Parc_id").SetAsString("100001"); });
    Run([](TMuvadat& form) {
        Select(form, {"100001"});
        ChooseType(form, 3, "permetezés");
        form.Button27->click();
        form.CheckBox3->SetChecked(true);
        form.Button28->click();
        form.Button2->click();
    });
    // In performed mode the link row carries the new operation's code.
    EXPECT_EQ(Column("muv_novmegf", "Muvid"), std::vector<std::string>{"100000"});
}

TEST_F(EntryFormTest, TheLastFieldIsRememberedAndShownNextTime) {
    // The main form must exist for the entry to store the last field; "xxxxxx" is a marker that
    // the save overwrites.
    std::unique_ptr<ui::OwnedForm<TFolap1>> main;
    main = std::make_unique<ui::OwnedForm<TFolap1>>(Folap1, session);
    Folap1->SetLastFieldCode("xxxxxx");
    Run([](TMuvadat& form) {
        Select(form, {"100001", "100002"});
        ChooseType(form, 0, "tárcsázás");
        form.Button2->click();
    });
    // The last field of the selection is the one remembered.
    EXPECT_EQ(Folap1->LastFieldCode(), "100002");
    Run([](TMuvadat& form) {
        // The next entry opens positioned on that field with nothing selected yet.
        EXPECT_EQ(form.Table8.FieldByName("Parckod").AsString(), "100002");
        EXPECT_EQ(form.DBGrid2->SelectedRows().Count(), 0);
        form.Button3->click();
    });
    // The main form is destroyed before the fixture's session goes.
    main.reset();
}

TEST_F(EntryFormTest, MachineChoiceWithoutMachinesGivesTheNoMachineCode) {
    forms.On<TFelhaszE>([](TFelhaszE& dialog) {
        dialog.Button1->click(); // a service provider's tractor, but none named
        dialog.Button4->click();
    });
    Run([](TMuvadat& form) {
        // "xxx" shows that the dialog replaces both codes.
        form.TractorCode = "xxx";
        form.Button4->click();
        // With no machine named, both codes become 100000.
        EXPECT_EQ(form.TractorCode, "100000");
        EXPECT_EQ(form.ImplementCode, "100000");
        form.Button3->click();
    });
}

TEST_F(EntryFormTest, AServiceProvidersMachineIsRegistered) {
    // An implement of code 100001 with Tul 0.
    AddRow(session, "Munkagepek", [](db::TTable& t) {
        t.FieldByName("Gepkod").SetAsString("100001");
        t.FieldByName("Gepnev").SetAsString("Váderstad");
        t.FieldByName("Tul").SetAsInteger(0);
    });
    forms.On<TFelhaszE>([](TFelhaszE& dialog) {
        dialog.Button1->click();
        dialog.ComboBox1->SetText("MTZ-82");
        // A typed tractor name is registered as a new Erogepek row at the next code, 100001, with
        // Tul 1, and the entry takes it along with the implement.
        dialog.Button4->click();
    });
    forms.On<TFelhaszE>([](TFelhaszE& dialog) { dialog.Button3->click(); });
    Run([this](TMuvadat& form) {
        form.Button4->click();
        EXPECT_EQ(form.TractorCode, "100001");
        EXPECT_EQ(form.ImplementCode, "100001");
        form.Button4->click(); // "Mégsem" keeps the codes
        EXPECT_EQ(form.TractorCode, "100001");
        EXPECT_EQ(Column("Erogepek", "Geptip", "Gepkod = '100001'"),
                  std::vector<std::string>{"MTZ-82"});
        EXPECT_EQ(Column("Erogepek", "Tul", "Gepkod = '100001'"), std::vector<std::string>{"1"});
        form.Button3->click();
    });
    EXPECT_EQ(Count("Erogepek", "Gepkod = '100001'"), 0); // it goes with the entry cancelled
}

} // namespace
} // namespace opstest

namespace opstest {
namespace {

TEST_F(EntryFormTest, AWaterPointIsKeptAndChosenForTheIrrigation) {
    Run([this](TMuvadat& form) {
        Select(form, {"100001", "100002"});
        ChooseType(form, 3, "permetezés");
        // These three clicks reach the group for a new water point, as its caption shows.
        form.Button12->click();
        form.Button20->click();
        form.Button21->click();
        EXPECT_EQ(form.GroupBox5->Caption(), "Vízkivételi hely létrehozása");
        form.Table13.FieldByName("Nev").SetAsString("Kút 1");
        form.Table13.FieldByName("Hely").SetAsString("Tanya");
        // After Button25 and Button24 the new point is stored in vizkivet.
        form.Button25->click();
        form.Button24->click();
        EXPECT_EQ(Column("vizkivet", "Nev"), std::vector<std::string>{"Kút 1"});
        // Each dialog is queued just before the click that shows it.
        dialogs.ExpectContaining("'Üzemóra'");
        form.Edit11->SetText("öt");
        // "öt" is no number and -5 is negative; both are refused and IrrigationEntered stays
        // false.
        form.Button13->click(); // refused: the group stays
        dialogs.Expect("A(z) 'Üzemóra' értéke nem lehet negatív !");
        form.Edit11->SetText("-5");
        form.Button13->click();
        EXPECT_FALSE(form.IrrigationEntered);
        form.Edit11->SetText("5");
        form.Edit12->SetText("120");
        // Valid hours and quantity are accepted and mark the irrigation as entered.
        form.Button13->click();
        EXPECT_TRUE(form.IrrigationEntered);
        form.Button2->click();
    });
    dialogs.VerifyDone();
    // Each selected field gets an irrigation row with the full 120, not a share as with machine
    // hours.
    EXPECT_EQ(Column("Ontozes", "Menny"), (std::vector<std::string>{"120", "120"}));
    const auto id = Column("vizkivet", "Id");
    // Both operations point to the one water point created above.
    EXPECT_EQ(Column("ElvMuv", "Vizkivid"), std::vector<std::string>(2, id.at(0)));
}

} // namespace
} // namespace opstest

namespace opstest {
namespace {

// Pictures of the entry form and the material dialog for a look at their layout:
//     FARM_SCREENSHOT_DIR=/tmp/shots build/tests/farm_tests --gtest_filter='*EntryScreenshot*'
TEST_F(EntryFormTest, EntryScreenshot) {
    // Without the variable the test is skipped, so normal runs write no files.
    const char* folder = std::getenv("FARM_SCREENSHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "FARM_SCREENSHOT_DIR not set";
    const std::filesystem::path out(folder);
    // The material dialog is photographed as soon as it opens and then closed, so the entry form
    // can go on.
    forms.On<TAnyagfel>([out](TAnyagfel& dialog) {
        EXPECT_TRUE(dialog.grab().save(QString::fromStdString((out / "anyagfel.png").string())));
        dialog.Close();
    });
    Run([out](TMuvadat& form) {
        Select(form, {"100001", "100002"});
        ChooseType(form, 4, "aratás (kalászos, kombájnnal)");
        EXPECT_TRUE(form.grab().save(QString::fromStdString((out / "muvadat.png").string())));
        // Button1 opens the material dialog that the handler above photographs; Button3 then
        // cancels the entry.
        form.Button1->click();
        form.Button3->click();
    });
}

} // namespace
} // namespace opstest
