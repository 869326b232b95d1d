// The grazing log: rows inserted, modified and marked deleted, with their livestock units.

#include "operations/Legeltetesh.h"
#include "register/field_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture with one field, 100000, of 5000 m² in 2025, one species, and one age group whose Aepdb
// is "0,6" (decimal comma), so each head counts 0.6 livestock units.
class GrazingLog : public regtest::FieldTest {
protected:
    GrazingLog() {
        AddField("100000", 2025, 1, {{"Ter", "5000"}, {"Agazat", "legelő"}, {"Hazmeg", "Rét"}});
        // Insert returns the stored row; its "Id" ties the age group to the species through Allid.
        const std::string species =
            Insert("Allatfajok", {{"Megnev", "Szarvasmarha"}, {"Deleted", "False"}})["Id"];
        Insert(
            "Korcsoport",
            {{"Allid", species}, {"Korcs", "2 év felett"}, {"Aepdb", "0,6"}, {"Deleted", "False"}});
    }
    // Opens legnaplo through a separate table on the same session and reads Ae from its first row,
    // so it sees what the form wrote, not the form's buffers.
    double Ae() {
        db::TTable rows(session, "Check");
        rows.SetTableName("legnaplo");
        rows.Open();
        rows.First();
        return rows.FieldByName("Ae").AsFloat();
    }
};

TEST_F(GrazingLog, ARowIsInsertedModifiedAndMarkedDeleted) {
    forms.On<TLegeltetes>([&](TLegeltetes& f) {
        f.Button1->Click();
        // The caption is built from the field's Agazat, its year and its Hazmeg.
        EXPECT_EQ(f.Label1->Caption(), "Tábla : legelő/2025, Rét");
        f.Button3->Click();
        // The new row takes the field's area of 5000 as its Ter.
        EXPECT_EQ(f.Table2.FieldByName("Ter").AsString(), "5000");
        f.DBLookupComboBox1->Choose(0);
        f.DBLookupComboBox2->Choose(0);
        f.Edit2->SetText("12");
        // 12 head × 0.6 per head gives 7.2.
        EXPECT_DOUBLE_EQ(f.Table2.FieldByName("Ae").AsFloat(), 7.2);
        f.Edit1->SetText("szakaszos");
        // The area tries -1 and 6000 before 5000; the first two are refused with the two messages
        // expected at 61–62, so only the last save writes a row.
        for (const char* area : {"-1", "6000", "5000"}) { // the field has 5000 m²
            f.DBEdit2->selectAll();
            Type(f.DBEdit2, area);
            f.Button8->Click();
        }
        ASSERT_EQ(f.Query1.RecordCount(), 1);

        f.Button4->Click();
        EXPECT_EQ(f.Edit2->Text(), "12");
        // A head count that is no number zeroes Ae and brings up the calculation message expected
        // at 63.
        f.Edit2->SetText("x");
        EXPECT_DOUBLE_EQ(f.Table2.FieldByName("Ae").AsFloat(), 0);
        f.Edit2->SetText("10");
        f.Button8->Click();
        EXPECT_EQ(f.Query1.RecordCount(), 1);

        // The two clicks take the two delete questions expected at 65–66 in order; only the answer
        // "Yes" empties the list.
        f.Button5->Click(); // No
        f.Button5->Click(); // Yes
        EXPECT_TRUE(f.Query1.IsEmpty());
        f.Button6->Click();
    });
    dialogs.Expect("A(z) 'Terület' értéke nem lehet nulla vagy negatív !")
        .Expect("Az érintett terület nem lehet nagyobb a tábla területénél!");
    dialogs.Expect("Az állategység számítás nem sikerült. Valószínűleg a darabszám helytelenül "
                   "lett megadva.");
    dialogs.Expect("Valóban töröljem a kiválasztott legeltetést ?", ui::mrNo);
    dialogs.Expect("Valóban töröljem a kiválasztott legeltetést ?", ui::mrYes);
    ui::ShowModalForm(Legeltetes, session);
    dialogs.VerifyDone();
    EXPECT_EQ(dialogs.Last().type, ui::mtConfirmation); // a question, not an error
    // Deletion only sets Deleted to True; the stored head count of 10 gives Ae 10 × 0.6 = 6.
    EXPECT_EQ(Count("legnaplo"), 1u);                   // never removed
    EXPECT_EQ(Column("legnaplo", "Deleted"), std::vector<std::string>{"True"});
    EXPECT_EQ(Column("legnaplo", "Darab"), std::vector<std::string>{"10"});
    EXPECT_EQ(Column("legnaplo", "Legmod"), std::vector<std::string>{"szakaszos"});
    EXPECT_EQ(Column("legnaplo", "Parcid"), std::vector<std::string>{"100000"});
    EXPECT_DOUBLE_EQ(Ae(), 6);
}

TEST_F(GrazingLog, ARowWithoutSpeciesAndAgeGroupIsRefused) {
    forms.On<TLegeltetes>([&](TLegeltetes& f) {
        f.Button1->Click();
        f.Button3->Click();
        f.Edit2->SetText("3");
        f.Button8->Click();
        f.Button7->Click();
        f.Button4->Click(); // nothing chosen: nothing happens
        f.Button5->Click();
        f.Button6->Click();
    });
    dialogs.Expect("Kérem, adja meg az állatfajt és a korcsoportot!");
    ui::ShowModalForm(Legeltetes, session);
    dialogs.VerifyDone();
    EXPECT_EQ(Count("legnaplo"), 0u);
}

// A row modified, its head count changed, takes its own age group's factor, not that of the
// group picked on the row saved before it; another species does not keep the old group.
TEST_F(GrazingLog, AModifiedRowKeepsItsOwnAgeGroupFactor) {
    // The second species has no age group. The added "borjú" group (0.2) names Allid "1", which
    // must be the first species' Id for the loop below to offer two groups.
    Insert("Allatfajok", {{"Megnev", "Juh"}, {"Deleted", "False"}});
    Insert("Korcsoport",
           {{"Allid", "1"}, {"Korcs", "borjú"}, {"Aepdb", "0,2"}, {"Deleted", "False"}});
    forms.On<TLegeltetes>([&](TLegeltetes& f) {
        f.Button1->Click();
        // Saves two rows of 10 head: one with group 0 (0.6, Ae 6) and one with group 1 (0.2, Ae
        // 2).
        for (int group : {0, 1}) {
            f.Button3->Click();
            f.DBLookupComboBox1->Choose(0);
            f.DBLookupComboBox2->Choose(group);
            f.Edit2->SetText("10");
            f.Button8->Click();
        }
        f.Query1.First(); // the row of the group of 0.6
        f.Button4->Click();
        EXPECT_EQ(f.DBText1->Caption(), "0,6");
        // 20 head × 0.6 gives 12, the value Ae() reads from the first row at 124; the 0.2 group
        // would give 4.
        f.Edit2->SetText("20");
        f.Button8->Click();
        f.Button4->Click(); // another species drops the group: it must be picked again
        f.DBLookupComboBox1->Choose(1);
        // Saving without a group after the species change is refused with the message expected at
        // 121.
        f.Button8->Click();
        f.Button7->Click();
        f.Button6->Click();
    });
    dialogs.Expect("Kérem, adja meg az állatfajt és a korcsoportot!");
    ui::ShowModalForm(Legeltetes, session);
    dialogs.VerifyDone();
    EXPECT_DOUBLE_EQ(Ae(), 12);
}

} // namespace
