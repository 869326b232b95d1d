// Machine repairs in both modes: the repairs of one kind listed by date with their
// machine, new, modified and deleted repairs, and the form without own machines.

#include "resources/Gepjavitash.h"
#include "resources_fixture.h"

#include <gtest/gtest.h>

namespace {

// The user clicks the row the list's cursor is on.
void ClickCurrentRow(ui::TDBGrid& grid) {
    const QModelIndex row = grid.currentIndex();
    // Setting the index the grid already has would change nothing, so it is cleared first.
    // Restoring it is then a real change of current row, and the grid reacts as it would to a
    // click on that row.
    grid.setCurrentIndex(QModelIndex());
    grid.setCurrentIndex(row);
}

using restest::AddMachine;

class Repairs : public restest::ResourcesTest {
protected:
    Repairs() {
        // Both kinds get the codes 100001 and 100002, so a repair's Gepid names a machine only
        // together with its Erogep flag. The last argument 0 makes these the farm's own machines,
        // unlike the 1 given to retired ones further on.
        AddMachine(session, "Erogepek", "100001", "MTZ 82", 0);
        AddMachine(session, "Erogepek", "100002", "Zetor", 0);
        AddMachine(session, "Munkagepek", "100001", "Eke", 0);
        AddMachine(session, "Munkagepek", "100002", "Tárcsa", 0);
    }

    // Writes one Gepjavitas row; `tractor` sets the Erogep flag that decides which mode lists it.
    // Every date falls in May 2010, so `day` alone orders the repairs.
    void AddRepair(const std::string& gepid, bool tractor, int day, const std::string& fault) {
        restest::AddRow(session, "Gepjavitas", [&](db::TTable& t) {
            t.FieldByName("Gepid").SetAsString(gepid);
            t.FieldByName("Erogep").SetAsBoolean(tractor);
            t.FieldByName("Datum").SetAsDateTime(sys::encodeDate(2010, 5, day));
            t.FieldByName("Hiba").SetAsString(fault);
        });
    }

    // Opens the form in a mode and plays `body` on it, then closes it.
    void WithRepairs(bool tractors, const std::function<void(TGepjavitas&)>& body) {
        // The script is registered before the form is shown and runs once the form is open.
        // Button1 closes the form, so ShowModal below returns after `body`.
        forms.On<TGepjavitas>([&](TGepjavitas& f) {
            body(f);
            f.Button1->click();
        });
        ui::OwnedForm<TGepjavitas> form(Gepjavitas, session);
        // The mode is set before ShowModal, so the form opens with the caption, help context, list
        // and machine grid of that kind.
        form->PowerMachineMode = tractors;
        form->ShowModal();
    }

    static std::vector<std::string> Listed(TGepjavitas& f, const std::string& field) {
        std::vector<std::string> values;
        for (f.Query1.First(); !f.Query1.Eof(); f.Query1.Next())
            values.push_back(f.Query1.FieldByName(field).AsString());
        // Rewinding makes the first row current again, which the tests rely on before they press
        // Modify or Delete.
        f.Query1.First();
        return values;
    }
};

TEST_F(Repairs, EachModeListsItsOwnKindByDateWithTheMachine) {
    AddRepair("100002", true, 20, "kuplung");
    AddRepair("100001", false, 3, "ekevas");
    AddRepair("100001", true, 7, "olajcsere");
    // No machine has the code 100009, so this repair appears in neither list.
    AddRepair("100009", true, 1, "a gép már nincs meg");
    WithRepairs(true, [](TGepjavitas& f) {
        EXPECT_EQ(f.Label1->Caption(), "Erőgépek javítása");
        EXPECT_EQ(f.HelpContext(), 31);
        EXPECT_EQ(Listed(f, "Hiba"), (std::vector<std::string>{"olajcsere", "kuplung"}));
        EXPECT_EQ(Listed(f, "Geptip"), (std::vector<std::string>{"MTZ 82", "Zetor"}));
        EXPECT_TRUE(f.DBGrid2->Visible());
        EXPECT_FALSE(f.DBGrid3->Visible());
    });
    WithRepairs(false, [](TGepjavitas& f) {
        EXPECT_EQ(f.Label1->Caption(), "Munkagép javítása");
        EXPECT_EQ(f.HelpContext(), 32);
        EXPECT_EQ(Listed(f, "Hiba"), (std::vector<std::string>{"ekevas"}));
        EXPECT_EQ(Listed(f, "Haziszam"), (std::vector<std::string>{"Eke"}));
    });
    EXPECT_EQ(Count("Gepjavitas"), 4); // the orphan repair stays in the table
}

TEST_F(Repairs, ANewImplementRepairIsWrittenForTheMachineChosenInTheBox) {
    WithRepairs(false, [](TGepjavitas& f) {
        f.Button2->click();
        ASSERT_TRUE(f.GroupBox1->Visible());
        EXPECT_EQ(f.GroupBox1->Caption(), "Új javítás");
        EXPECT_FALSE(f.DBGrid1->Enabled());
        f.DateTimePicker1->SetDate(sys::encodeDate(2011, 3, 4));
        // Locating on Table3, the implements, makes Tárcsa current there, and the save writes the
        // machine that is current.
        ASSERT_TRUE(f.Table3.Locate("Gepkod", {db::Value(std::string("100002"))}));
        f.Edit1->SetText("csapágy");
        f.Edit2->SetText("Kovács");
        // Ctrl+S in the last edit saves and closes the box; the list then holds the new row with
        // its machine's Haziszam.
        Key(f.Edit2, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(f.GroupBox1->Visible());
        EXPECT_EQ(Listed(f, "Haziszam"), (std::vector<std::string>{"Tárcsa"}));
    });
    EXPECT_EQ(Column("Gepjavitas", "Erogep"), (std::vector<std::string>{"False"}));
    EXPECT_EQ(Column("Gepjavitas", "Gepid"), (std::vector<std::string>{"100002"}));
    EXPECT_EQ(Column("Gepjavitas", "Szerelo"), (std::vector<std::string>{"Kovács"}));
    EXPECT_EQ(Column("Gepjavitas", "Datum"), (std::vector<std::string>{"2011. 03. 04."}));
}

TEST_F(Repairs, ModifyKeepsTheIdAndDeleteAsksFirst) {
    AddRepair("100001", true, 7, "olajcsere");
    AddRepair("100002", true, 9, "fék");
    // Ids are read before the form changes anything, so the check afterwards can tell an update in
    // place from a new row.
    const std::vector<std::string> ids = Column("Gepjavitas", "Id");
    // The two confirmations are used in order: the first delete gets No, the second Yes.
    dialogs.Expect("Biztosan törli a kijelölt elemet?", ui::mrNo)
        .Expect("Biztosan törli a kijelölt elemet?", ui::mrYes);
    WithRepairs(true, [](TGepjavitas& f) {
        f.Query1.First();
        f.Button3->click();
        EXPECT_EQ(f.GroupBox1->Caption(), "Javítás módosítása");
        EXPECT_EQ(f.Edit1->Text(), "olajcsere");
        // Modify positions Table2 on the repair's own machine when the box opens.
        EXPECT_EQ(f.Table2.FieldByName("Gepkod").AsString(), "100001");
        ASSERT_TRUE(f.Table2.Locate("Gepkod", {db::Value(std::string("100002"))}));
        // Locating alone only moves the table; the click is what the form takes as the user's
        // choice of machine.
        ClickCurrentRow(*f.DBGrid2);
        f.Edit1->SetText("olaj- és szűrőcsere");
        f.Button6->click();
        EXPECT_EQ(Listed(f, "Hiba"), (std::vector<std::string>{"olaj- és szűrőcsere", "fék"}));
        f.Query1.Last();
        f.Button4->click(); // No
        f.Button4->click(); // Yes
        EXPECT_EQ(Listed(f, "Hiba"), (std::vector<std::string>{"olaj- és szűrőcsere"}));
    });
    dialogs.VerifyDone();
    // The remaining row keeps the Id it had before the form, so the modification was written to
    // the row it came from.
    EXPECT_EQ(Column("Gepjavitas", "Id"), (std::vector<std::string>{ids.front()}));
    EXPECT_EQ(Column("Gepjavitas", "Gepid"), (std::vector<std::string>{"100002"}));
}

// A repair of a machine retired since: the box shows that machine chosen, a save keeps it
// unless another is picked, and a new repair is offered own machines only.
TEST_F(Repairs, AModifiedRepairKeepsItsRetiredMachine) {
    AddMachine(session, "Erogepek", "100003", "Rába", 1);
    AddMachine(session, "Munkagepek", "100003", "Vetőgép", 1);
    for (bool tractors : {true, false}) {
        SCOPED_TRACE(tractors);
        AddRepair("100003", tractors, 7, "csapágy");
        WithRepairs(tractors, [&](TGepjavitas& f) {
            db::TTable& machines = tractors ? f.Table2 : f.Table3;
            // An empty `picked` saves without touching the grid; 100001 picks an own machine in
            // place of the retired one.
            for (const char* picked : {"", "100001"}) {
                f.Query1.First();
                f.Button3->click();
                // The box opens on the retired machine, and the grid has a current row for it.
                EXPECT_EQ(machines.FieldByName("Gepkod").AsString(), "100003");
                EXPECT_TRUE((tractors ? f.DBGrid2 : f.DBGrid3)->currentIndex().isValid());
                if (*picked) {
                    ASSERT_TRUE(machines.Locate("Gepkod", {db::Value(std::string(picked))}));
                    ClickCurrentRow(*(tractors ? f.DBGrid2 : f.DBGrid3));
                }
                f.Edit2->SetText("Nagy Béla");
                f.Button6->click();
                // The filter keeps to this mode's repair, because the first pass of the loop
                // leaves a repair of the other kind in the table.
                EXPECT_EQ(
                    Column("Gepjavitas", "Gepid", tractors ? "Erogep = True" : "Erogep = False"),
                    (std::vector<std::string>{*picked ? picked : "100003"}));
            }
            // A new repair offers only the two own machines of this kind, not the retired one;
            // Button5 then leaves the box without saving.
            f.Button2->click();
            EXPECT_EQ(machines.RecordCount(), 2);
            f.Button5->click();
        });
    }
}

TEST_F(Repairs, WithoutOwnMachinesOfTheKindTheFormOnlyLists) {
    db::TTable implements(session); // every implement retired
    implements.SetTableName("Munkagepek");
    implements.SetFilter("Tul = 0");
    implements.SetFiltered(true);
    implements.Open();
    // Each Post takes the edited row out of the Tul = 0 filter, so the loop needs no Next and ends
    // when no own implement is left.
    while (!implements.IsEmpty()) {
        implements.Edit();
        implements.FieldByName("Tul").SetAsInteger(1);
        implements.Post();
    }
    WithRepairs(false, [](TGepjavitas& f) {
        // With no own implement to choose, New, Modify and Delete are all disabled.
        EXPECT_FALSE(f.Button2->Enabled());
        EXPECT_FALSE(f.Button3->Enabled());
        EXPECT_FALSE(f.Button4->Enabled());
        Key(f.DBGrid1, Qt::Key_U, Qt::ControlModifier);
        EXPECT_FALSE(f.GroupBox1->Visible());
    });
    WithRepairs(true, [](TGepjavitas& f) {
        // Tractor mode still has own machines, so New stays enabled although no repair is listed.
        EXPECT_TRUE(f.Button2->Enabled());
        Key(f.DBGrid1, Qt::Key_U, Qt::ControlModifier); // an empty list: the key does nothing
        EXPECT_FALSE(f.GroupBox1->Visible());
        f.Button2->click(); // the button still opens the box
        EXPECT_TRUE(f.GroupBox1->Visible());
        f.Button5->click();
    });
    // Neither mode wrote a repair; the box opened in tractor mode was left with Button5.
    EXPECT_EQ(Count("Gepjavitas"), 0);
}

} // namespace
