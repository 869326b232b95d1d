// The spray log from its conditions form: the pesticide uses of the chosen fields, year,
// sector and dates, the columns worked out per row, the listing's two printouts and the
// diary's spray sheet of each period, and the messages of an empty log.

#include "core/Folap.h"
#include "lists_fixture.h"
#include "register/keep_pdf.h"
#include "reports/Permnaploh.h"
#include "reports/Permnaploszukh.h"
#include "reports/spray_log.h"

#include <QHeaderView>
#include <QStyle>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

struct Use {
    std::string muvkod, tablakod, anyagkod, anyagtip = "000001";
    double menny = 0;
    std::string mert = "l", permetle = "", felelos = "";
    std::string vido = ""; // the waiting days recorded with the use
};

class SprayLog : public liststest::ListsReportTest {
protected:
    SprayLog() {
        // Field 100000 is active in 2009 with sector Búza. The printouts name it "Nagyföld", as
        // the expected lines show. Its row number 1 is the second column of each printed row.
        AddField({.parckod = "100000", .parcsor = 1, .evj = 2009, .agazat = "Búza"});
        // Field 100001 is inactive ("N"). It is visible in the conditions grid only while the
        // active-field restriction is off. Its name "Alsó rét" sorts before "Nagyföld", which
        // decides the order of two uses on the same day.
        AddField({.parckod = "100001",
                  .parcsor = 2,
                  .evj = 2009,
                  .agazat = "Kukorica",
                  .aktiv = "N",
                  .hazmeg = "Alsó rét"});
        // Field 100002 belongs to 2010, yet its operation is dated 2009. A 2009 year condition
        // leaves it out while the date range alone keeps it.
        AddField(
            {.parckod = "100002", .parcsor = 1, .evj = 2010, .agazat = "Búza", .hazmeg = "Ék"});
        AddMachine("Erogepek", "E00001", "MTZ-82", "1");
        AddMachine("Munkagepek", "M00001", "Permetező RAU", "2");
        // The last argument is the pesticide's own waiting days. The listing's Vido_1 column shows
        // it, as "14" for Decis on field 100000.
        AddPesticide("200000", "Decis", "deltametrin", "14");
        AddPesticide("200001", "Karate", "lambda-cihalotrin", "21");
        // The area 12345 prints as "12 345" in the listing and as "1,2345" hectares on the sheet,
        // HectaresText giving 12345 / 10000. Only this operation has machines, which fill the
        // Erogep and Munkagep columns.
        AddOperation({.muvkod = "100000",
                      .tablakod = "100000",
                      .datum = sys::encodeDate(2009, 5, 10),
                      .muvnev = "Permetezés",
                      .ter = 12345,
                      .erogep = "E00001",
                      .munkagep = "M00001"});
        // 5000 becomes "0,5" hectares on the sheet.
        AddOperation({.muvkod = "100001",
                      .tablakod = "100001",
                      .datum = sys::encodeDate(2009, 5, 10),
                      .muvnev = "Gyomirtás",
                      .ter = 5000});
        AddOperation({.muvkod = "100002",
                      .tablakod = "100002",
                      .datum = sys::encodeDate(2009, 6, 1),
                      .muvnev = "Vetés",
                      .ter = 10000});
        // A ploughing with no material use, so it never becomes a row. Its date, 2009-04-01, is
        // still where the default date range starts.
        AddOperation({.muvkod = "100003",
                      .tablakod = "100000",
                      .datum = sys::encodeDate(2009, 4, 1),
                      .muvnev = "Szántás"});
        // Operation 100000 uses two pesticides, giving two rows. The third use is of type "000000"
        // and is dropped by the query's Anyagtip='000001' condition. "Nagy Béla" is the printed
        // responsible person.
        AddUse({"100000", "100000", "200000", "000001", 0.25, "l", "300", "Nagy Béla"});
        AddUse({"100000", "100000", "200001", "000001", 0.2, "l", "300"});
        AddUse({"100000", "100000", "100000", "000000", 100, "kg"});
        // This use records its own waiting days, "10", which the GN-10 sheet prints for the row.
        // Field 100001 carries this single pesticide use.
        AddUse({"100001", "100001", "200000", "000001", 0.3, "l", "200", "", "10"});
        // Type "000002" is not a pesticide, so this seed use yields no row.
        AddUse({"100002", "100002", "300000", "000002", 180, "kg"});
        // A dose of 0.0075 checks that the sheet prints small doses with every digit, "0,0075".
        AddUse({"100002", "100002", "200001", "000001", 0.0075, "l", "250"});
        // Workers are added Zoltán before Anna, yet the listing expects "Anna Nagy, Zoltán Kiss".
        // The names therefore come out in alphabetical order, not insertion order.
        const int zoltan = AddPerson("Zoltán Kiss"), anna = AddPerson("Anna Nagy");
        AddWorker("100000", zoltan);
        AddWorker("100000", anna);
        AddWorker("100001", AddPerson("Kovács-Szabó Erzsébet Margit"));
        AddWorker("100001", AddPerson("Ábel Péter"));
        // Observations with serial numbers 7 and 9 are linked to operation 100000. The sheet row
        // of that operation shows 7 after the waiting days.
        LinkObservation("100000", AddObservation(7));
        LinkObservation("100000", AddObservation(9));
    }

    void AddPesticide(const std::string& kod, const std::string& nev, const std::string& hata,
                      const std::string& vido) {
        // The Kod written here is what felhanyag.Anyagkod joins to in the spray log query.
        AddRow("Novenyvedok", [&](db::TTable& t) {
            t.FieldByName("Kod").SetAsString(kod);
            t.FieldByName("Nev").SetAsString(nev);
            t.FieldByName("Hata").SetAsString(hata);
            t.FieldByName("Vido").SetAsString(vido);
        });
    }

    void AddUse(const Use& u) {
        // Each Use becomes one felhanyag row. Muvkod and Tablakod must match an ElvMuv row for the
        // query's joins to keep it.
        AddRow("felhanyag", [&](db::TTable& t) {
            t.FieldByName("Muvkod").SetAsString(u.muvkod);
            t.FieldByName("Tablakod").SetAsString(u.tablakod);
            t.FieldByName("Anyagkod").SetAsString(u.anyagkod);
            t.FieldByName("Anyagtip").SetAsString(u.anyagtip);
            t.FieldByName("Menny").SetAsFloat(u.menny);
            t.FieldByName("Mert").SetAsString(u.mert);
            t.FieldByName("Permetle").SetAsString(u.permetle);
            t.FieldByName("Felelos").SetAsString(u.felelos);
            t.FieldByName("Vido").SetAsString(u.vido);
        });
    }

    int AddPerson(const std::string& name) {
        // The returned number is the new person's Szid, which AddWorker stores as Szemkod.
        return AddRow(
            "Szemely", [&](db::TTable& t) { t.FieldByName("Sznev").SetAsString(name); }, "Szid");
    }

    void AddWorker(const std::string& muvkod, int person) {
        AddRow("Munkavegz", [&](db::TTable& t) {
            t.FieldByName("Muvkod").SetAsString(muvkod);
            t.FieldByName("Szemkod").SetAsInteger(person);
        });
    }

    int AddObservation(int sorsz) {
        // Every observation is recorded on field 100000. The returned Id is what LinkObservation
        // stores as Megfid.
        return AddRow(
            "Novvedmegf",
            [&](db::TTable& t) {
                t.FieldByName("Parc_id").SetAsString("100000");
                t.FieldByName("Sorsz").SetAsInteger(sorsz);
            },
            "Id");
    }

    void LinkObservation(const std::string& muvkod, int observation) {
        AddRow("muv_novmegf", [&](db::TTable& t) {
            t.FieldByName("Muvid").SetAsString(muvkod);
            t.FieldByName("Megfid").SetAsInteger(observation);
        });
    }

    // Runs the conditions form: `choose` sets the controls, then "Nyomtatás" opens the
    // listing, which `look` reads before it prints both lists and closes.
    void Run(const std::function<void(Tpermnaploszuk&)>& choose,
             const std::function<void(TPermNaplo&)>& look) {
        // Button2 opens the listing and Button3 then closes the conditions form. The listing
        // handler below runs while Button2's click is in progress.
        forms.On<Tpermnaploszuk>([&](Tpermnaploszuk& f) {
            choose(f);
            f.Button2->click();
            f.Button3->click();
        });
        forms.On<TPermNaplo>([&](TPermNaplo& l) {
            look(l);
            // Button2 prints the list and Button5 the machine list, in the order output.asked
            // expects them. Button1 closes the listing.
            l.Button2->click();
            l.Button5->click();
            l.Button1->click();
        });
        // The queued handlers run as each form is shown by this call.
        OpenSprayLogConditions(session);
    }

    // Prints the diary's sheet with the conditions `choose` sets.
    void PrintSheet(const std::function<void(Tpermnaploszuk&)>& choose,
                    const std::string& projectFile = {}) {
        // Button4 prints the diary sheet straight from the conditions form, without opening the
        // listing.
        forms.On<Tpermnaploszuk>([&](Tpermnaploszuk& f) {
            choose(f);
            f.Button4->click();
            f.Button3->click();
        });
        // An empty projectFile leaves the form's own sheet, "GN08Permetez.rav" in these tests. A
        // name given here selects another period's sheet.
        OpenSprayLogConditions(session, projectFile);
    }

    // "Muvkod Nev" of each row, in order.
    static std::vector<std::string> Rows(db::TDataSet& q) {
        std::vector<std::string> rows;
        // The walk leaves the cursor at Eof, so callers that read fields afterwards call First
        // again.
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("Muvkod").AsString() + " " +
                           q.FieldByName("Nev").AsString());
        return rows;
    }
};

TEST(SprayLogTexts, TheQueryHasTheFixedWhereTextAndTheTailAfterItsBlank) {
    // The tail is appended after a blank to the fixed WHERE text. ORDER BY Datum,Hazmeg then
    // orders the rows by date and, within a day, by field name.
    const std::vector<std::string> sql = spray::SprayLogSql("AND (Tablakod = '100000')");
    ASSERT_EQ(sql.size(), 3u);
    EXPECT_EQ(sql[0], "SELECT * FROM parcellak,ElvMuv,felhanyag,Novenyvedok");
    EXPECT_EQ(sql[1], "WHERE (Anyagtip='000001') AND (felhanyag.Tablakod = parcellak.Parckod) "
                      "AND (ElvMuv.Tablakod = felhanyag.Tablakod) AND (felhanyag.muvkod = "
                      "ElvMuv.muvkod) AND (felhanyag.Anyagkod = Novenyvedok.Kod) AND (Tablakod "
                      "= '100000')");
    EXPECT_EQ(sql[2], "ORDER BY Datum,Hazmeg;");

    lists::OperationChoices choices;
    choices.fieldCodes = {"100000", "100001"};
    choices.year = "2009";
    choices.sector = "Kiss' Búza";
    // Field codes are ORed inside one parenthesis, while year and sector are ANDed. The apostrophe
    // in the sector is doubled, so "Kiss' Búza" becomes 'Kiss'' Búza'.
    EXPECT_EQ(spray::SprayConditionTail(choices),
              "AND (Tablakod = '100000' OR Tablakod = '100001') AND Evj = '2009' AND Agazat = "
              "'Kiss'' Búza'");
    choices.fieldCodes.clear();
    // With no field codes the tail starts with a blank before "AND Evj".
    EXPECT_EQ(spray::SprayConditionTail(choices), " AND Evj = '2009' AND Agazat = 'Kiss'' Búza'");
    // 12345 / 10000 is printed with a decimal comma, and zero prints as a bare "0".
    EXPECT_EQ(spray::HectaresText(12345), "1,2345");
    EXPECT_EQ(spray::HectaresText(0), "0");
}

TEST_F(SprayLog, EveryPesticideUseInTheDatesWithItsMachinesAndWorkers) {
    Run(
        [](Tpermnaploszuk& f) {
            // The default range runs from the earliest operation date (the ploughing) to the
            // latest (the sowing). There is no tail while nothing is chosen.
            EXPECT_DOUBLE_EQ(f.DateTimePicker1->Date(), sys::encodeDate(2009, 4, 1));
            EXPECT_DOUBLE_EQ(f.DateTimePicker2->Date(), sys::encodeDate(2009, 6, 1));
            EXPECT_EQ(f.ConditionTail, "");
        },
        [](TPermNaplo& l) {
            const std::vector<std::string> rows = Rows(l.Query1);
            ASSERT_EQ(rows.size(), 4u); // no fertiliser, seed or operation without a pesticide
            // Both 2009-05-10 rows share a date, so Hazmeg decides the order. The two uses of
            // field 100000 tie on both keys, hence the set comparison that follows.
            EXPECT_EQ(rows[0], "100001 Decis"); // same day: "Alsó rét" before "Nagyföld"
            EXPECT_EQ(std::set<std::string>(rows.begin() + 1, rows.begin() + 3),
                      (std::set<std::string>{"100000 Decis", "100000 Karate"}));
            EXPECT_EQ(rows[3], "100002 Karate");
            // Rows left the cursor at Eof. First returns it to the "Alsó rét" row.
            l.Query1.First();
            // Operation 100001 has no machines, so both machine columns are empty.
            EXPECT_EQ(l.Query1.FieldByName("Erogep").AsString(), "");
            EXPECT_EQ(l.Query1.FieldByName("Munkagep").AsString(), "");
            // Every name whole, separated.
            EXPECT_EQ(l.Query1.FieldByName("Szemely").AsString(),
                      "Ábel Péter, Kovács-Szabó Erzsébet Margit");
            l.Query1.Next();
            EXPECT_EQ(l.Query1.FieldByName("Erogep").AsString(), "MTZ-82");
            EXPECT_EQ(l.Query1.FieldByName("Munkagep").AsString(), "Permetező RAU");
            EXPECT_EQ(l.Query1.FieldByName("Szemely").AsString(), "Anna Nagy, Zoltán Kiss");
            EXPECT_EQ(l.Query1.FieldByName("Ter_1").AsInteger(), 12345);
            EXPECT_EQ(l.Query1.FieldByName("Vido_1").AsString(), "14"); // the pesticide's
            EXPECT_TRUE(l.Button2->isEnabled());
        });
    // The two list printouts ask for their project files in this order.
    EXPECT_EQ(output.asked, (std::vector<std::string>{"Permetnaplo.rav", "PermetnaploM.rav"}));
    ASSERT_EQ(output.documents.size(), 2u);
    regtest::KeepPdf(output.documents[0], "permetnaplo.pdf");
    regtest::KeepPdf(output.documents[1], "permetnaplom.pdf");
    const std::vector<std::string> list = report::DocumentLines(output.documents[0]);
    EXPECT_THAT(list, Contains("Permetezési napló"));
    // The printed row joins the date, row number, name, sector, area, operation, pesticide, dose,
    // unit, liquid, waiting days and responsible person.
    EXPECT_THAT(list, Contains(HasSubstr("2009. 05. 10. | 1 | Nagyföld | Búza | 12 345 | "
                                         "Permetezés | Decis | 0,25 | l | 300 | 14 | Nagy Béla")));
    EXPECT_THAT(list, Contains(HasSubstr("Kezelések száma: | 4")));
    const std::vector<std::string> machines = report::DocumentLines(output.documents[1]);
    EXPECT_THAT(machines, Contains(HasSubstr("Karate | 0,2 | l | 300 | MTZ-82 | Permetező RAU | "
                                             "Anna Nagy,")));
    // The text is checked only when PdfText yields any.
    const std::string pdf = regtest::PdfText(output.documents[1]);
    if (!pdf.empty()) {
        EXPECT_THAT(pdf, HasSubstr("Permetező RAU"));
    }
}

TEST_F(SprayLog, MarkedFieldsYearSectorAndDatesNarrowTheRows) {
    Run(
        [](Tpermnaploszuk& f) {
            // Unchecking removes the active-field filter, so the inactive field 100001 can be
            // marked.
            f.CheckBox1->SetChecked(false); // the inactive field too
            EXPECT_FALSE(f.Table1.Filtered());
            // Every field except 100002 gets marked. The year and sector then leave only Kukorica.
            for (f.Table1.First(); !f.Table1.Eof(); f.Table1.Next())
                if (f.Table1.FieldByName("Parckod").AsString() != "100002")
                    f.DBGrid1->SelectedRows().SetCurrentRowSelected(true);
            f.ComboBox2->SetText("2009");
            f.ComboBox1->SetText("Kukorica");
        },
        [](TPermNaplo& l) {
            // The tail is built from the marked fields, year and sector.
            EXPECT_EQ(permnaploszuk->ConditionTail,
                      "AND (Tablakod = '100000' OR Tablakod = '100001') AND Evj = '2009' AND "
                      "Agazat = 'Kukorica'");
            EXPECT_EQ(Rows(l.Query1), std::vector<std::string>{"100001 Decis"});
        });
    // A fresh run with only the start date moved past 2009-05-10. This leaves just the sowing's
    // row.
    Run([](Tpermnaploszuk& f) { f.DateTimePicker1->SetDate(sys::encodeDate(2009, 5, 11)); },
        [](TPermNaplo& l) {
            // Both dates are written as "YYYY. MM. DD.". The end date stays at its default.
            EXPECT_EQ(permnaploszuk->DateRangeFilter,
                      "Datum >= '2009. 05. 11.' and Datum <= '2009. 06. 01.'");
            EXPECT_EQ(Rows(l.Query1), std::vector<std::string>{"100002 Karate"});
        });
}

TEST_F(SprayLog, AnEmptyListingIsToldAndItsPrintoutsWait) {
    dialogs.Expect("Nincs megjeleníthető adat.");
    forms.On<Tpermnaploszuk>([&](Tpermnaploszuk& f) {
        // No field has this sector, so the listing opens empty.
        f.ComboBox1->SetText("Kiss' Búza"); // an apostrophe is a sector like any other
        f.Button2->click();
        f.Button3->click();
    });
    forms.On<TPermNaplo>([&](TPermNaplo& l) {
        EXPECT_TRUE(l.Query1.IsEmpty());
        EXPECT_FALSE(l.Button2->isEnabled());
        EXPECT_FALSE(l.Button5->isEnabled());
        ui::TKey key = ui::ctrlKey('I');
        l.FormKeyPress(nullptr, key);
        l.PopupMenu1->Items(0)->Click(); // "Nyomtatás"
        l.PopupMenu1->Items(1)->Click(); // "Nyomtatási kép"
        l.Button1->click();
    });
    OpenSprayLogConditions(session);
    dialogs.VerifyDone();
    // The "no data" message is shown as a confirmation dialog.
    EXPECT_EQ(dialogs.Last().type, ui::mtConfirmation);
    EXPECT_TRUE(output.documents.empty());
}

TEST_F(SprayLog, NoOperationAtAllClosesTheConditions) {
    // With no operations, opening the conditions form shows the message and closes again, so no
    // form handler is needed.
    RemoveEveryOperation();
    dialogs.Expect("Nincs megjeleníthető művelet!");
    OpenSprayLogConditions(session);
    dialogs.VerifyDone();
    EXPECT_EQ(dialogs.Last().caption, "Üres adattábla!");
}

TEST_F(SprayLog, ABadYearStopsBothPrintouts) {
    // "2005x" is not an integer, and both Button2 and Button4 report it. "200" is an integer but
    // not a year, so Button2 gives the third message.
    dialogs.Expect("Hiba! A(z) 'Betakarítás éve' értéke nem egész szám !");
    dialogs.Expect("Hiba! A(z) 'Betakarítás éve' értéke nem egész szám !");
    dialogs.Expect("Hiba! A(z) 'Betakarítás éve' értéke (\"200\") nem évszám !");
    forms.On<Tpermnaploszuk>([&](Tpermnaploszuk& f) {
        f.ComboBox2->SetText("2005x");
        f.Button2->click();
        f.Button4->click();
        f.ComboBox2->SetText("200");
        f.Button2->click();
        f.Button3->click();
    });
    OpenSprayLogConditions(session);
    dialogs.VerifyDone();
    // Neither the listing nor any printout was reached.
    EXPECT_EQ(forms.Shown(), std::vector<std::string>{"Tpermnaploszuk"});
    EXPECT_TRUE(output.documents.empty());
}

// Typing a year with a 9 in it leaves the active-field restriction alone; Ctrl+A
// toggles it, the check box and the popup item together.
TEST_F(SprayLog, OnlyCtrlATogglesTheActiveFields) {
    forms.On<Tpermnaploszuk>([&](Tpermnaploszuk& f) {
        f.ComboBox2->setFocus();
        Type(f.ComboBox2, "2009");
        EXPECT_EQ(f.ComboBox2->Text(), "2009");
        // 9 is the Tab key code.
        ui::TKey tab = 9;
        f.FormKeyPress(nullptr, tab);
        // The restriction is on when the form opens, and typing "2009" did not switch it off.
        EXPECT_TRUE(f.CheckBox1->Checked());
        EXPECT_TRUE(f.Table1.Filtered());
        // Ctrl+A turns off the check box, the popup item and the table filter together.
        Key(f.ComboBox2, Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(f.CheckBox1->Checked());
        EXPECT_FALSE(f.Aktvparcellk1->Checked());
        EXPECT_FALSE(f.Table1.Filtered());
        Key(f.ComboBox2, Qt::Key_T, Qt::ControlModifier); // clears, the toggle stays
        EXPECT_EQ(f.ComboBox2->Text(), "");
        EXPECT_FALSE(f.Table1.Filtered());
        f.Button3->click();
    });
    OpenSprayLogConditions(session);
}

TEST_F(SprayLog, TheDiarySheetOfEachPeriodPrintsItsRows) {
    PrintSheet([](Tpermnaploszuk& f) {
        // The filtered table starts at 100000. Marking only it keeps "Alsó rét" off the GN 08
        // sheet.
        f.Table1.First();
        f.DBGrid1->SelectedRows().SetCurrentRowSelected(true); // 100000, the first active
        EXPECT_EQ(f.Table1.FieldByName("Parckod").AsString(), "100000");
    });
    // With nothing marked, the GN-10 sheet covers every field in the date range.
    PrintSheet([](Tpermnaploszuk&) {}, "09GN10Permetez.rav");
    EXPECT_EQ(output.asked, (std::vector<std::string>{"GN08Permetez.rav", "09GN10Permetez.rav"}));
    ASSERT_EQ(output.documents.size(), 2u);
    regtest::KeepPdf(output.documents[0], "gn08permetez.pdf");
    regtest::KeepPdf(output.documents[1], "09gn10permetez.pdf");
    const std::vector<std::string> gn08 = report::DocumentLines(output.documents[0]);
    EXPECT_THAT(gn08, Contains(HasSubstr("GN 08")));
    EXPECT_THAT(gn08, Contains(HasSubstr("Permetezési napló")));
    // The sheet's columns are the date, operation, row number, name, sector, hectares, pesticide,
    // active substance, dose, unit, liquid, waiting days and the first linked observation's serial
    // number.
    EXPECT_THAT(gn08,
                Contains(HasSubstr("2009. 05. 10. | Permetezés | 1 | Nagyföld | Búza | "
                                   "1,2345 | Decis | deltametrin | 0,25 | l | 300 | 14 | 7")));
    EXPECT_THAT(gn08, Not(Contains(HasSubstr("Alsó rét"))));
    const std::vector<std::string> gn10 = report::DocumentLines(output.documents[1]);
    EXPECT_THAT(gn10, Contains(HasSubstr("GN-10")));
    EXPECT_THAT(gn10, Contains(HasSubstr("Nyilvántartás a növényvédő szeres kezelésekről")));
    EXPECT_THAT(gn10, Contains(HasSubstr("(l/ha)"))); // the doses and liquid are per hectare
    EXPECT_THAT(gn10, Contains(HasSubstr("2009. 05. 10. | Gyomirtás | 2 | Alsó rét | Kukorica | "
                                         "0,5 | Decis | deltametrin | 0,3 | l | 200 | 10")));
    // Field 100002's 10000 area prints as "1" hectare.
    EXPECT_THAT(gn10, Contains(HasSubstr("2009. 06. 01. | Vetés | 1 | Ék | Búza | 1 | Karate")));
    EXPECT_THAT(gn10, Contains(HasSubstr("| 0,0075 | l |"))); // a small dose printed whole
    const std::string pdf = regtest::PdfText(output.documents[1]);
    if (!pdf.empty()) {
        EXPECT_THAT(pdf, HasSubstr("deltametrin"));
        EXPECT_THAT(pdf, HasSubstr("Alsó rét"));
    }
}

TEST_F(SprayLog, TheMainWindowCommandAndToolButtonOpenTheConditions) {
    app->CreateForm(Folap1, session);
    // The main window's timer is stopped so it cannot act during the test.
    Folap1->Timer1->SetEnabled(false);
    ui::TMenuItem* item = Folap1->FindMenuItem({"Lekérdezések  ", "Permetezési napló"});
    ASSERT_NE(item, nullptr);
    // The command stays disabled until InstallReportCommands wires it.
    EXPECT_FALSE(item->Enabled());
    InstallReportCommands(*Folap1, session);
    ShowActive(*Folap1);
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(Folap1->ToolButton10->Enabled());
    // Two handlers are queued: the first serves the menu command and the second the tool button.
    // Both close the conditions form, and the second checks that the default sheet is
    // GN08Permetez.rav.
    forms.On<Tpermnaploszuk>([](Tpermnaploszuk& f) { f.Button3->click(); });
    forms.On<Tpermnaploszuk>([](Tpermnaploszuk& f) {
        EXPECT_EQ(f.RvProject1.ProjectFile(), "GN08Permetez.rav");
        f.Button3->click();
    });
    item->Click();
    Folap1->ToolButton10->Click();
    forms.VerifyDone();
    // The window is hidden and the application released, then the global pointer is cleared so
    // later tests do not reach the freed form.
    Folap1->Hide();
    app.reset();
    Folap1 = nullptr;
}

} // namespace

namespace {

TEST_F(SprayLog, TheListShowsItsHeadingsAndDatesWhole) {
    Run([](Tpermnaploszuk&) {},
        [](TPermNaplo& l) {
            ui::TDBGrid& grid = *l.DBGrid1;
            QHeaderView& header = *grid.horizontalHeader();
            // The header margin is counted on both sides of each title.
            const int headerMargins = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin);
            for (int c = 0; c < grid.model()->columnCount(); ++c) {
                const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_LE(header.fontMetrics().horizontalAdvance(title) + headerMargins,
                          grid.columnWidth(c))
                    << title.toStdString();
            }
            const QString date = grid.model()->index(0, 0).data().toString();
            // Each cell needs the focus-frame margin plus one pixel on each side. The first cell's
            // date must fit column 0 whole.
            const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            EXPECT_LE(grid.fontMetrics().horizontalAdvance(date) + margins, grid.columnWidth(0))
                << date.toStdString();
            // The columns fit the grid: nothing is to be scrolled to.
            int total = 0;
            // The column widths must sum to no more than the viewport width.
            for (int c = 0; c < grid.model()->columnCount(); ++c)
                total += grid.columnWidth(c);
            EXPECT_LE(total, grid.viewport()->width());
        });
}

} // namespace
