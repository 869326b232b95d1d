// Modifying a field: data and links round trip, the grassland typed by hand, closing the
// field, a KET the list does not show kept, and the checks before the save.

#include "field_fixture.h"
#include "register/Parcmodh.h"
#include "register/side_data.h"

#include <gtest/gtest.h>

namespace {

class ModifyField : public regtest::FieldTest {
public:
    ModifyField() {
        Insert("Magfajtak", {{"Fajkod", "1"}, {"Faj", "búza"}});
        Insert("Magfajtak", {{"Fajkod", "2"}, {"Faj", "zab"}});
        north = regtest::AddParcel(session, {.helysz = "010/1", .ter = 10000});
        south = regtest::AddParcel(session, {.helysz = "020/2", .ter = 5000});
        AddField("100000", 2023, 1);
        AddField("100001", 2024, 1);
        AddField("100002", 2024, 2, {{"Agazat", "zab"}});
        // Ketid 77 is checked later as matching no listed KET. Agrkor is set true.
        AddField("100003", 2025, 1, {{"Hazmeg", "Dűlő"}, {"Ketid", "77"}, {"Agrkor", "True"}});
        // 100003 follows 100001 and 100000. 100002 follows 100000.
        Insert("Szparcellak",
               {{"Szulkod", "100000"}, {"Parckod", "100003"}, {"Szparckod", "100001"}});
        Insert("Szparcellak",
               {{"Szulkod", "100001"}, {"Parckod", "100003"}, {"Szparckod", "100000"}});
        Insert("Szparcellak",
               {{"Szulkod", "100002"}, {"Parckod", "100002"}, {"Szparckod", "100000"}});
        // Each Sorsz is 100000 plus the rows already present, giving 100000, 100001 and 100002.
        for (const char* field : {"100003", "100001", "100002"})
            Insert("Szhelyrajzi", {{"Sorsz", std::to_string(Count("Szhelyrajzi") + 100000)},
                                   {"Parcellakod", field},
                                   {"Helysz", std::to_string(north)}});
        std::string programme = Column("celprogramok", "Id").front();
        ket = Insert("kotegyter",
                     {{"Sorsz", "1"}, {"Akgkod", programme}, {"Deleted", "False"}})["Id"];
    }
    int north = 0, south = 0;
    std::string ket;
};

// Choose locates the field and opens it with Button1. The picker panel hides once a field is
// chosen.
void Choose(TParcmod& f, const std::string& code) {
    ASSERT_TRUE(f.Table1.Locate("Parckod", {db::Value(code)}));
    f.Button1->click();
}

TEST_F(ModifyField, DataAndLinksRoundTrip) {
    forms.On<TParcmod>([&](TParcmod& f) {
        EXPECT_TRUE(f.Panel1->isVisible());
        Choose(f, "100003");
        EXPECT_FALSE(f.Panel1->isVisible());
        EXPECT_EQ(f.Label1->Caption(), "1/2025 parcella módosítása");
        EXPECT_FALSE(f.DBGrid5->currentIndex().isValid()); // its KET is gone: none shown chosen
        EXPECT_EQ(f.Edit1->Text(), "Dűlő");
        // The predecessor grid has a header row, so 3 rows mean two predecessors, sorted by year.
        ASSERT_EQ(f.StringGrid1->RowCount(), 3); // 2023 first
        EXPECT_EQ(f.StringGrid1->Cells(0, 1), "2023");
        EXPECT_EQ(f.StringGrid2->Cells(0, 2), "100001");
        EXPECT_EQ(f.StringGrid3->Cells(0, 1), "010/1");
        f.StringGrid1->SetRow(1);
        // Row 1 is 100000, which Button5 removes.
        f.Button5->click(); // 100000 no longer a predecessor
        f.Button4->click();
        // Of the four fields, 100003 itself and its remaining predecessor 100001 are left out,
        // leaving 100000 and 100002.
        EXPECT_EQ(f.Table3.RecordCount(), 2); // neither itself nor 100001
        EXPECT_FALSE(f.Button12->isEnabled() || f.StringGrid1->isEnabled()); // until picked
        ASSERT_TRUE(f.Table3.Locate("Parckod", {db::Value(std::string("100002"))}));
        f.Button8->click();
        f.Button6->click();
        // Only the south parcel is offered, since north is already linked.
        EXPECT_EQ(f.Table4.RecordCount(), 1);
        f.Button9->click();
        f.Edit1->SetText("Új dűlő");
        // 14500 m² fits within north and south together, 10000 + 5000 = 15000.
        f.Edit2->SetText("14500");
        f.ComboBox2->SetItemIndex(1);
        f.CheckBox2->SetChecked(true);
        f.Button3->click();
    });
    dialogs.Expect("Valóban mentsem a módosításokat ?", ui::mrYes);
    ui::ShowModalForm(Parcmod, session);
    EXPECT_EQ(FieldOf("100003", "Hazmeg"), "Új dűlő");
    EXPECT_EQ(FieldOf("100003", "Ter"), "14500");
    EXPECT_EQ(FieldOf("100003", "Agazat"), "zab");
    EXPECT_EQ(FieldOf("100003", "Masod"), "IGEN");
    // A Ketid matching no listed KET is saved back unchanged.
    EXPECT_EQ(FieldOf("100003", "Ketid"), "77"); // matches no listed KET: kept
    EXPECT_EQ(Column("Szparcellak", "Szparckod", "Parckod = '100003'"),
              (std::vector<std::string>{"100001", "100002"}));
    EXPECT_EQ(Column("Szparcellak", "Szparckod", "Parckod = '100002'"),
              std::vector<std::string>{"100000"});
    EXPECT_EQ(Column("Szhelyrajzi", "Helysz", "Parcellakod = '100003'"),
              (std::vector<std::string>{std::to_string(north), std::to_string(south)}));
    // No grassland row is written when the side data was not edited.
    EXPECT_EQ(Count("gyepalap"), 0u);
    dialogs.VerifyDone();
}

TEST_F(ModifyField, ASectorNoLongerAmongTheSpeciesIsShownForItsFieldAlone) {
    AddField("100004", 2024, 3, {{"Agazat", "rozs"}});
    forms.On<TParcmod>([&](TParcmod& f) {
        Choose(f, "100004");
        // rozs is not among the species, yet it is shown for 100004. For 100002 it is absent from
        // the list.
        EXPECT_EQ(f.ComboBox2->Text(), "rozs");
        f.Button12->click();
        Choose(f, "100002");
        EXPECT_EQ(f.ComboBox2->Text(), "zab");
        EXPECT_EQ(f.ComboBox2->Items().IndexOf("rozs"), -1);
        f.Button2->click();
    });
    ui::ShowModalForm(Parcmod, session);
}

TEST_F(ModifyField, AGrassTypeTypedByHandIsStoredAs111AndShownAgain) {
    // play opens 100001. A typed grass type is saved through Side.Button25 and Button3; an empty
    // string instead checks what is shown on reopening.
    auto play = [&](const std::string& typed) {
        forms.On<TParcmod>([&, typed](TParcmod& f) {
            Choose(f, "100001");
            if (typed.empty()) {
                EXPECT_EQ(f.Side.ComboBox3->Text(), "sziklagyep");
                EXPECT_EQ(f.Side.ComboBox1->ItemIndex(), 0);
                f.Button2->click();
                return;
            }
            f.Button13->click();
            f.Side.ComboBox1->SetItemIndex(0);
            f.Side.ComboBox3->SetText(typed);
            f.Side.Button25->click();
            f.Button3->click();
        });
        ui::ShowModalForm(Parcmod, session);
    };
    dialogs.Expect("Valóban mentsem a módosításokat ?", ui::mrYes);
    play("sziklagyep");
    // A hand-typed grass type is stored as code 111, with the text kept in Egyebtip.
    EXPECT_EQ(Column("gyepalap", "Gyeptip"), std::vector<std::string>{"111"});
    EXPECT_EQ(Column("gyepalap", "Egyebtip"), std::vector<std::string>{"sziklagyep"});
    EXPECT_EQ(Column("gyepalap", "Hasznmod"), std::vector<std::string>{"0"});
    play("");
    dialogs.VerifyDone();
}

TEST_F(ModifyField, ClosingTheFieldKeepsItsStoredData) {
    forms.On<TParcmod>([&](TParcmod& f) {
        Choose(f, "100003");
        f.Edit1->SetText("nem mentett");
        f.Button20->click();
        // After a No the form stays open. The later Yes closes it without saving the edited name.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.Button20->click();
    });
    dialogs.ExpectContaining("Valóban zároljam az aktuális táblát ?", ui::mrNo)
        .ExpectContaining("Valóban zároljam az aktuális táblát ?", ui::mrYes);
    ui::ShowModalForm(Parcmod, session);
    EXPECT_EQ(FieldOf("100003", "Aktiv"), "N");
    EXPECT_EQ(FieldOf("100003", "Hazmeg"), "Dűlő");
    dialogs.VerifyDone();
}

TEST_F(ModifyField, AChosenKetIsStoredAndAClashingSerialRefused) {
    forms.On<TParcmod>([&](TParcmod& f) {
        Choose(f, "100002");
        // The question is answered No, so nothing is saved and the form stays open for the next
        // attempts.
        f.Button3->click();    // answered No
        f.Edit4->SetText("1"); // 100001's serial in 2024
        f.Button3->click();
        f.Edit4->SetText("x");
        f.Button3->click();
        f.Edit4->SetText("5");
        f.Edit9->SetText("-1"); // a planned yield below nothing
        f.Button3->click();
        f.Edit9->SetText("");
        // -300 is refused as not positive, 10001 as larger than the parcel, and 10000 is saved
        // along with the clicked KET.
        for (const char* area : {"-300", "10001", "10000"}) { // its land parcel has 10000
            f.Edit2->SetText(area);
            f.DBGrid5->setCurrentIndex(f.DBGrid5->model()->index(0, 0)); // a KET clicked
            f.Button3->click();
        }
    });
    const std::string question = "Valóban mentsem a módosításokat ?";
    dialogs.Expect(question, ui::mrNo)
        .Expect(question, ui::mrYes)
        .Expect("Ez a tábla sorszám már létezik az adott gazdasági évben!")
        .Expect(question, ui::mrYes)
        .ExpectContaining("'Tábla sorszám' értéke nem egész szám")
        .Expect(question, ui::mrYes)
        .Expect("A(z) 'Hozamterv' értéke nem lehet negatív !")
        .Expect(question, ui::mrYes)
        .Expect("A(z) 'Terület' értéke nem lehet nulla vagy negatív !")
        .Expect(question, ui::mrYes)
        .ExpectContaining("A tábla területe nem lehet nagyobb mint a kijelölt területek(hrsz.) "
                          "összterülete!")
        .Expect(question, ui::mrYes);
    ui::ShowModalForm(Parcmod, session);
    EXPECT_EQ(FieldOf("100002", "Parcsor"), "5");
    EXPECT_EQ(FieldOf("100002", "Ketid"), ket);
    // The predecessor link of 100002 is untouched by these saves.
    EXPECT_EQ(Column("Szparcellak", "Szparckod", "Parckod = '100002'"),
              std::vector<std::string>{"100000"});
    dialogs.VerifyDone();
}

TEST_F(ModifyField, WithoutActiveFieldsTheFormClosesAtOnce) {
    db::TTable fields(session);
    fields.SetTableName("parcellak");
    // With parcellak emptied, the form reports no field to modify and returns mrCancel without
    // being scripted.
    fields.EmptyTable();
    dialogs.Expect("Nincs módosítható parcella !");
    EXPECT_EQ(ui::ShowModalForm(Parcmod, session), ui::mrCancel);
    dialogs.VerifyDone();
}

} // namespace

namespace {

// A head count changed here takes the livestock units the grazing sheet prints with it.
TEST_F(ModifyField, AGrazingsHeadCountChangedRecountsItsLivestockUnits) {
    // Livestock units are the head count times Aepdb: 10 × 0,6 = 6 before the change and 20 × 0,6
    // = 12 after.
    Insert("Korcsoport", {{"Id", "5"}, {"Korcs", "tehén"}, {"Aepdb", "0,6"}});
    Insert("legnaplo", {{"Parcid", "100001"}, {"Kor_id", "5"}, {"Darab", "10"}, {"Ae", "6"}});
    forms.On<TParcmod>([&](TParcmod& f) {
        Choose(f, "100001");
        f.Button13->click();
        f.Side.Button27->click();
        f.Side.Edit33->SetText("20");
        f.Side.Button29->click();
        f.Button3->click();
    });
    dialogs.Expect("Valóban mentsem a módosításokat ?", ui::mrYes);
    ui::ShowModalForm(Parcmod, session);
    EXPECT_EQ(Column("legnaplo", "Ae"), std::vector<std::string>{"12"});
}

TEST_F(ModifyField, PlantationAndGrazingRowsAreWrittenForTheField) {
    forms.On<TParcmod>([&](TParcmod& f) {
        Choose(f, "100001");
        f.Button13->click();
        reg::SideData& s = f.Side;
        s.Button15->click();
        s.Edit10->SetText("Cabernet");
        s.Edit5->SetText("szőlő");
        s.Edit15->SetText("2010.");
        // "2010." is not a whole number, so the plantation editor stays open for a corrected year.
        s.Button14->click(); // the planting year is no whole number
        EXPECT_TRUE(s.GroupBox6->isVisible());
        s.Edit15->SetText("2010");
        s.Button14->click();
        ASSERT_EQ(s.Query3.RecordCount(), 1);
        // Button16 reopens the saved plantation with its values, and the rootstock is added to it.
        s.Button16->click();
        EXPECT_EQ(s.Edit10->Text(), "Cabernet");
        EXPECT_EQ(s.Edit5->Text(), "szőlő");
        s.Edit6->SetText("Kober 5BB");
        s.Button14->click();
        s.Button28->click();
        s.Edit28->SetText("1200");
        s.Edit30->SetText("szarvasmarha");
        s.DateTimePicker2->SetDate(s.DateTimePicker1->Date() - 1);
        // An end date before the start is refused and the grazing editor stays visible.
        s.Button29->click(); // it ends the day before it begins
        EXPECT_TRUE(s.GroupBox8->Visible());
        s.DateTimePicker2->SetDate(s.DateTimePicker1->Date());
        s.Button29->click();
        s.Button28->click();
        s.Edit30->SetText("juh");
        s.Button29->click();
        // Two grazings are saved. The first is changed to 12 head and the last is deleted, leaving
        // one row.
        EXPECT_EQ(s.Table8.RecordCount(), 2);
        s.Table8.First();
        s.Button27->click();
        s.Edit33->SetText("12");
        s.Button29->click();
        s.Table8.Last();
        s.Button26->click();
        f.Button3->click();
    });
    dialogs.ExpectContaining("'Telepítés éve' értéke nem egész szám")
        .Expect("A legeltetés vége nem lehet korábbi a kezdeténél!")
        .Expect("Valóban mentsem a módosításokat ?", ui::mrYes);
    ui::ShowModalForm(Parcmod, session);
    EXPECT_EQ(Column("Parckiegadat", "Parckod"), std::vector<std::string>{"100001"});
    EXPECT_EQ(Column("Parckiegadat", "Teve"), std::vector<std::string>{"2010"});
    EXPECT_EQ(Column("Ultkieg02", "Alanynev"), std::vector<std::string>{"Kober 5BB"});
    // The rootstock row points at the plantation through Ultkod = Kiegid.
    EXPECT_EQ(Column("Ultkieg02", "Ultkod"), Column("Parckiegadat", "Kiegid"));
    EXPECT_EQ(Column("legnaplo", "Faj"), std::vector<std::string>{"szarvasmarha"});
    EXPECT_EQ(Column("legnaplo", "Darab"), std::vector<std::string>{"12"});
    EXPECT_EQ(Column("legnaplo", "Parcid"), std::vector<std::string>{"100001"});
    dialogs.VerifyDone();

    forms.On<TParcmod>([&](TParcmod& f) {
        Choose(f, "100001");
        // ShowWindow opens the side data directly. Button18 then deletes the plantation together
        // with its rootstock row.
        f.Side.ShowWindow();
        f.Side.Button18->click();
        f.Button3->click();
    });
    dialogs.Expect("Valóban mentsem a módosításokat ?", ui::mrYes);
    ui::ShowModalForm(Parcmod, session);
    EXPECT_EQ(Count("Parckiegadat"), 0u);
    EXPECT_EQ(Count("Ultkieg02"), 0u);
}

} // namespace
