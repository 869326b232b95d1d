// Controls bound to one field, lookup controls and the control grid: they show the right
// field of the current row, write what the user enters into it, write the chosen key, and
// let go of a data set that is destroyed.

#include "platform/sys/conversion_error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_ctrl_grid.h"
#include "platform/ui/db_lookup.h"
#include "platform/ui/db_test_support.h"
#include "support/ui_test.h"

#include <QFocusEvent>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace uitest;

namespace {

// Sends the focus-out event straight to the widget, so no window has to be shown and no second
// widget has to take the focus; a data control reacts as if the user had left it and writes its
// text into the field.
void focusOut(QWidget& widget) {
    QFocusEvent event(QEvent::FocusOut);
    QApplication::sendEvent(&widget, &event);
}

// A second table on the same session, used as the list source of the lookup controls. Its rows
// have keys Id 10 at item 0 and 12 at item 2, and Faj "búza" at item 1 and "zab" at item 2.
struct Crops {
    // makeCrops stores the rows before the table is named and opened, so Open reads them.
    explicit Crops(db::Session& session) : table(session, "Crops") {
        makeCrops(session);
        table.SetTableName("magfajtak");
        table.Open();
    }
    db::TTable table;
    // Declared after `table` because it is built from its address: members are built in
    // declaration order and destroyed in reverse, so the source goes before the table.
    db::TDataSource source{&table};
};

// Each test runs with the application and its scripted dialogs: an error that reaches
// the error display without a test expecting it fails the test.
using DBEdit = testui::UiTest;
using DBText = testui::UiTest;
using DBCheckBox = testui::UiTest;
using DBComboBox = testui::UiTest;
using DBLookupComboBox = testui::UiTest;
using DBLookupListBox = testui::UiTest;
using DBCtrlGrid = testui::UiTest;
using DBControls = testui::UiTest;

} // namespace

TEST_F(DBEdit, ShowsTheFieldOfTheCurrentRowAndWritesWhatIsTyped) {
    Parcels parcels;
    ui::TDBEdit edit;
    edit.SetDataSource(&parcels.source);
    edit.SetDataField("Agazat");
    // Rows are made so that row n shows "ágazat n", code "P0000n" and year 2000+n.
    EXPECT_EQ(edit.Text(), "ágazat 0");
    parcels.table.MoveBy(2);
    EXPECT_EQ(edit.Text(), "ágazat 2");
    // 30 is the width of the Agazat text field; with no limit set, the box takes it whole.
    EXPECT_EQ(edit.maxLength(), 30);

    edit.selectAll();
    QTest::keyClicks(&edit, "rozs");
    EXPECT_EQ(parcels.table.State(), db::DataSetState::Edit); // the first key edits
    // Typing changed only the box: the field still holds the old text until Return or leaving the
    // box writes it.
    EXPECT_EQ(parcels.table.FieldByName("Agazat").AsString(), "ágazat 2");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(parcels.table.FieldByName("Agazat").AsString(), "rozs");
    parcels.table.Post();
    EXPECT_EQ(parcels.stored("P00002", "Agazat"), "rozs");

    edit.selectAll();
    QTest::keyClicks(&edit, "koles");
    focusOut(edit);
    EXPECT_EQ(parcels.table.FieldByName("Agazat").AsString(), "koles");
    // Cancel drops the unposted "koles", and the box shows the row's last posted value, "rozs",
    // again.
    parcels.table.Cancel();
    EXPECT_EQ(edit.Text(), "rozs");
}

TEST_F(DBEdit, TypedTextIsWrittenWhenTheRowIsPostedOrLeft) {
    Parcels parcels;
    ui::TDBEdit year;
    year.SetDataSource(&parcels.source);
    year.SetDataField("Evj");
    year.selectAll();
    QTest::keyClicks(&year, "1999");
    parcels.table.Post(); // a shortcut posts while the box has the focus
    EXPECT_EQ(parcels.stored("P00000", "Evj"), "1999");

    year.selectAll();
    QTest::keyClicks(&year, "1998");
    parcels.table.Next(); // leaving the row posts it
    EXPECT_EQ(parcels.stored("P00000", "Evj"), "1998");
    // After the move the box shows the year of row P00001, 2001, not the text typed for P00000.
    EXPECT_EQ(year.Text(), "2001");

    year.selectAll();
    QTest::keyClicks(&year, "nem szam");
    // "nem szam" is not a number, so writing it to the integer field throws, and the error reaches
    // the caller.
    EXPECT_THROW(year.UpdateRecord(), sys::ConversionError);
    EXPECT_TRUE(year.Modified()); // the text stays for the user to correct
    // Escape drops the typed text and shows the field's value again.
    QTest::keyClick(&year, Qt::Key_Escape);
    EXPECT_EQ(year.Text(), "2001");
    // The typed keys put the row in Edit; Cancel ends it with nothing written.
    parcels.table.Cancel();
}

// A box on a text field takes the smaller of its limit and the field's width; a longer
// text already stored is shown whole (neither shown nor stored cut). A limit holds for
// the other fields.
TEST_F(DBEdit, ATextFieldTakesTheSmallerOfItsWidthAndTheLimitAndShowsAStoredTextWhole) {
    Parcels parcels;
    ui::TDBEdit edit;
    edit.SetMaxLength(12);
    edit.SetDataSource(&parcels.source);
    edit.SetDataField("Agazat");
    EXPECT_EQ(edit.maxLength(), 12);
    // The limit of 40 is wider than the 30-letter field, so the field's width wins.
    edit.SetMaxLength(40);
    EXPECT_EQ(edit.maxLength(), 30);
    // 5 would cut the stored "ágazat 0", which has 8 letters, so the box takes 8 and shows it
    // whole.
    edit.SetMaxLength(5);
    EXPECT_EQ(edit.Text(), "ágazat 0");
    EXPECT_EQ(edit.maxLength(), 8);
    // Evj is not a text field, so the limit of 5 is kept as set.
    edit.SetDataField("Evj");
    EXPECT_EQ(edit.maxLength(), 5);
}

TEST_F(DBEdit, IsReadOnlyWhenTheControlOrTheDataSetIs) {
    Parcels parcels;
    ui::TDBEdit edit;
    edit.SetDataSource(&parcels.source);
    edit.SetDataField("Kod");
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    edit.SetReadOnly(false);
    EXPECT_FALSE(edit.isReadOnly());
    parcels.table.Close();
    // A closed data set makes the box read-only although its own ReadOnly is false, and it empties
    // the text.
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.Text(), "");
}

TEST_F(DBText, FollowsTheCursor) {
    Parcels parcels;
    ui::TDBText label;
    label.SetDataSource(&parcels.source);
    label.SetDataField("Kod");
    EXPECT_EQ(label.Caption(), "P00000");
    parcels.table.Last();
    // Last is the sixth row, P00005.
    EXPECT_EQ(label.Caption(), "P00005");
}

TEST_F(DBCheckBox, ReadsAndWritesItsCheckedAndUncheckedValues) {
    Parcels parcels;
    ui::TDBCheckBox active;
    active.SetDataSource(&parcels.source);
    active.SetDataField("Aktiv");
    active.SetValueChecked("A");
    active.SetValueUnchecked("N");
    EXPECT_TRUE(active.Checked());
    parcels.table.Next();
    // The Aktiv value of row P00001 is not "A", so the box shows unchecked.
    EXPECT_FALSE(active.Checked());
    // The click puts the row in Edit and writes the checked value at once, with no post.
    active.click();
    EXPECT_EQ(parcels.table.FieldByName("Aktiv").AsString(), "A");
    EXPECT_TRUE(active.Checked());
    parcels.table.Post();
    EXPECT_EQ(parcels.stored("P00001", "Aktiv"), "A");

    ui::TDBCheckBox logical; // True/False by default, on a logical field
    logical.SetDataSource(&parcels.source);
    logical.SetDataField("Ont");
    EXPECT_FALSE(logical.Checked());
    logical.SetChecked(true);
    parcels.table.Post();
    // With no values set, the logical field stores the text "True".
    EXPECT_EQ(parcels.stored("P00001", "Ont"), "True");

    active.SetReadOnly(true);
    active.click();
    // A read-only box ignores the click, so the posted row stays in Browse.
    EXPECT_EQ(parcels.table.State(), db::DataSetState::Browse);
}

TEST_F(DBComboBox, WritesTheChosenOrTypedText) {
    Parcels parcels;
    ui::TDBComboBox sector;
    sector.SetDataSource(&parcels.source);
    sector.SetDataField("Agazat");
    sector.SetItems({"árpa", "búza", "ágazat 0"});
    EXPECT_EQ(sector.Text(), "ágazat 0");
    sector.setCurrentIndex(1);
    // setCurrentIndex alone is a change by code; the field is written on `activated`, which the
    // test emits as a pick by the user would.
    emit sector.activated(1);
    EXPECT_EQ(parcels.table.FieldByName("Agazat").AsString(), "búza");
    parcels.table.Post();

    sector.lineEdit()->selectAll();
    QTest::keyClicks(sector.lineEdit(), "kender");
    // A typed text is written when the box loses the focus.
    focusOut(sector);
    parcels.table.Post();
    EXPECT_EQ(parcels.stored("P00000", "Agazat"), "kender");

    sector.SetStyleDropDownList(true);
    parcels.table.Next();
    // A drop-down list can only show its items, so a value not among them leaves no item chosen.
    EXPECT_EQ(sector.currentIndex(), -1); // "ágazat 1" is not in the list
}

// A field whose domain allows fewer letters than its width: a longer text stored before is
// shown whole, so that a post of the row never writes it back cut.
TEST_F(DBComboBox, AStoredTextLongerThanItsLettersIsShownWhole) {
    Parcels parcels;
    db::FieldDef sector = field("Agazat", db::FieldType::Alpha, 30);
    sector.domain.letters = 5;
    // Static, so the lambda can refer to it without a capture and the pointer it returns stays
    // valid; it is reassigned on each run.
    static std::vector<db::FieldDef> defined;
    defined = {sector};
    // The table is closed while the catalogue is swapped and opened again afterwards, so the open
    // table has Agazat with a five-letter domain.
    parcels.table.Close();
    parcels.session.setDomainCatalogue([](std::string_view) { return &defined; });
    parcels.table.Open();
    ui::TDBComboBox box;
    box.SetDataSource(&parcels.source);
    box.SetDataField("Agazat");
    // "ágazat 0" has 8 letters, more than the domain's 5, yet it is shown whole.
    EXPECT_EQ(box.currentText().toStdString(), "ágazat 0");
}

TEST_F(DBLookupComboBox, ShowsTheListFieldAndWritesTheKey) {
    Parcels parcels;
    Crops crops(parcels.session);
    ui::TDBLookupComboBox box;
    box.SetDataSource(&parcels.source);
    box.SetDataField("Evj");
    box.SetListSource(&crops.source);
    box.SetKeyField("Id");
    box.SetListField("Faj");
    box.SetDropDownRows(12);
    // One item per crop row, in Faj text.
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(1), "búza");
    EXPECT_EQ(box.currentIndex(), -1); // 2000 is no crop's key
    EXPECT_EQ(box.DropDownRows(), 12);

    int clicks = 0;
    box.OnClick = [&](ui::TObject*) { ++clicks; };
    // Emitting `activated(2)` picks "zab", whose key is 12. The pick writes that key into Evj,
    // runs OnClick once, and moves the crops cursor to that row.
    emit box.activated(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(parcels.table.FieldByName("Evj").AsInteger(), 12);
    EXPECT_EQ(box.Text(), "zab");
    EXPECT_EQ(crops.table.FieldByName("Faj").AsString(), "zab"); // the list follows
    parcels.table.Post();
    EXPECT_EQ(parcels.stored("P00000", "Evj"), "12");

    parcels.table.Next();
    // Row P00001 holds 2001, which is no crop's key, so nothing is chosen.
    EXPECT_EQ(box.currentIndex(), -1);
    parcels.table.Prior();
    EXPECT_EQ(box.Text(), "zab");
    // The key keeps the type of the Id field; std::get throws if it holds another alternative.
    EXPECT_EQ(std::get<std::int32_t>(box.KeyValue()), 12);
}

TEST_F(DBLookupComboBox, WritesAKeyOfAnotherTypeAsTextAndKeepsAKeyWithoutAField) {
    Parcels parcels;
    Crops crops(parcels.session);
    ui::TDBLookupComboBox box;
    box.SetDataSource(&parcels.source);
    box.SetDataField("Agazat");
    box.SetListSource(&crops.source);
    box.SetKeyField("Id");
    box.SetListField("Faj");
    box.Choose(0);
    // Agazat is a text field, so the integer key 10 of item 0 is written as "10".
    EXPECT_EQ(parcels.table.FieldByName("Agazat").AsString(), "10");
    parcels.table.Cancel();

    ui::TDBLookupComboBox free; // no field: the choice is its key value
    free.SetListSource(&crops.source);
    free.SetKeyField("Faj");
    free.Choose(1);
    // With Faj as the key field, the key is the crop's name as a string.
    EXPECT_EQ(std::get<std::string>(free.KeyValue()), "búza");
    free.SetKeyValue(std::string("zab"));
    EXPECT_EQ(free.Text(), "zab");

    crops.table.Append(); // the list reads its rows again when they change
    crops.table.FieldByName("Faj").SetAsString("kukorica");
    crops.table.Post();
    // The appended row makes four, and the choice of "zab" survives the reload.
    EXPECT_EQ(free.count(), 4);
    EXPECT_EQ(free.Text(), "zab");
}

TEST_F(DBLookupListBox, WritesTheKeyOfTheRowClicked) {
    Parcels parcels;
    Crops crops(parcels.session);
    ui::TDBLookupListBox list;
    list.SetDataSource(&parcels.source);
    list.SetDataField("Agazat");
    list.SetListSource(&crops.source);
    // No list field is set; the items shown are the Faj keys themselves.
    list.SetKeyField("Faj");
    ASSERT_EQ(list.count(), 3);
    list.resize(200, 200);
    // Shown and sized so that visualItemRect gives a real place to click.
    list.show();
    const QRect rect = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(parcels.table.FieldByName("Agazat").AsString(), "búza");
    EXPECT_EQ(list.SelectedText(), "búza");
    parcels.table.Cancel();
    // Cancel puts back "ágazat 0", which is not among the keys, so no row stays selected.
    EXPECT_EQ(list.currentRow(), -1);
}

TEST_F(DBCtrlGrid, RepeatsAPanelPerRowAroundTheCursor) {
    Parcels parcels;
    ui::TDBCtrlGrid rows;
    rows.SetRowCount(3);
    // The grid calls the factory to build each panel's content from a row; here that is a label
    // with the row's code.
    rows.SetPanelFactory([](const ui::DbRow& row) {
        return new QLabel(QString::fromStdString(row.AsString("Kod")));
    });
    rows.SetDataSource(&parcels.source);
    rows.resize(200, 300);
    rows.show();
    // Finds the label the factory put into panel i; the test relies on it being there.
    const auto panelText = [&](int i) { return rows.Panel(i)->findChild<QLabel*>()->text(); };
    ASSERT_EQ(rows.PanelCount(), 3);
    EXPECT_EQ(panelText(2), "P00002");
    EXPECT_EQ(rows.PanelIndex(), 0);

    QTest::mouseClick(&rows, Qt::LeftButton, {}, rows.Panel(2)->geometry().center());
    // RecNo counts from 1: with the top row at 0, panel 2 holds the third row.
    EXPECT_EQ(parcels.table.RecNo(), 3);
    EXPECT_EQ(rows.PanelIndex(), 2);
    QTest::keyClick(&rows, Qt::Key_Down); // the window follows the cursor
    // The cursor moves to the fourth row, below the three panels, so the window slides down one:
    // panel 2 now holds P00003.
    EXPECT_EQ(rows.TopRow(), 1);
    EXPECT_EQ(panelText(2), "P00003");
    parcels.table.Last();
    // Six rows with three panels: the last row, index 5, sits in panel 2 when the top row is 5 − 2
    // = 3.
    EXPECT_EQ(rows.TopRow(), 3);
    EXPECT_EQ(panelText(2), "P00005");
    EXPECT_EQ(rows.PanelIndex(), 2);
}

TEST_F(DBControls, LetGoOfADestroyedDataSet) {
    Parcels parcels;
    // Held in a unique_ptr so that it can be destroyed mid-test while the source and the controls
    // still live.
    auto table = std::make_unique<db::TTable>(parcels.session, "Temp");
    table->SetTableName("parcellak");
    table->Open();
    db::TDataSource source(table.get());
    ui::TDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("Kod");
    ui::TDBCheckBox check;
    check.SetDataSource(&source);
    check.SetDataField("Ont");
    ui::TDBLookupListBox list;
    list.SetListSource(&source);
    list.SetKeyField("Kod");
    ui::TDBCtrlGrid rows;
    rows.SetPanelFactory([](const ui::DbRow&) { return new QLabel("x"); });
    rows.SetDataSource(&source);
    EXPECT_EQ(edit.Text(), "P00000");
    EXPECT_EQ(list.count(), 6);
    // Each control must drop its hold on the destroyed table and show nothing, rather than keep
    // its old rows.
    table.reset();
    EXPECT_EQ(edit.Text(), "");
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(rows.PanelCount(), 0);
}
