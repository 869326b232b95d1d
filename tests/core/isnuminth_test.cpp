// The number checks with their messages, the option rows of Alapadatok.db and the marked
// value of a material use.

#include "core/Isnuminth.h"
#include "core_tables.h"
#include "platform/db/table.h"
#include "platform/sys/conversion_error.h"
#include "support/ui_test.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Members are built before this body runs, session first and then numeric from it, so the
// Alapadatok and felhanyag tables are created after numeric already exists; each test starts with
// no option rows.
class NumericIntTest : public testui::UiTest {
protected:
    NumericIntTest() {
        coretest::MakeAlapadatok(session);
        coretest::MakeFelhanyag(session);
    }

    // Checks the form of the last message, whose text the test has already queued with
    // dialogs.Expect: a plain box with the fixed error caption and an OK button alone.
    void ExpectBox(const std::string& text) {
        const ui::Message& shown = dialogs.Last();
        EXPECT_EQ(shown.kind, ui::MessageKind::Box);
        EXPECT_EQ(shown.caption, "Hejtelen bevitel!");
        EXPECT_EQ(shown.text, text);
        EXPECT_THAT(shown.buttons, ElementsAre(ui::mbOK));
    }

    // Nev and Cim of every row of Alapadatok.db.
    std::vector<std::string> Options() {
        std::vector<std::string> rows;
        for (const std::string& row : coretest::Rows(session, "Alapadatok")) {
            // Each row comes as fields joined by '|'; Nev is the second field and Cim the fourth,
            // so a row "a|_kesz|b|no" yields "_kesz=no". When Cim is the last field, find gives
            // npos and substr reads to the end.
            const auto nev = row.find('|') + 1;
            const auto cim = row.find('|', row.find('|', nev) + 1) + 1;
            rows.push_back(row.substr(nev, row.find('|', nev) - nev) + "=" +
                           row.substr(cim, row.find('|', cim) - cim));
        }
        return rows;
    }

    // A null csira or felelos leaves that field unset, which is not the same as the empty string:
    // an empty Felelos lets Csira be read in the marked-value test.
    void AddUse(const std::string& felhkod, const char* csira, const char* felelos) {
        db::TTable t(session);
        t.SetTableName("felhanyag");
        t.Open();
        t.Append();
        t.FieldByName("Felhkod").SetAsString(felhkod);
        if (csira)
            t.FieldByName("Csira").SetAsString(csira);
        if (felelos)
            t.FieldByName("Felelos").SetAsString(felelos);
        t.Post();
    }

    db::Session session;
    TNumericInt numeric{session};
};

} // namespace

// A point groups thousands in Hungarian: "1.234" is no number, never 1,234.
TEST_F(NumericIntTest, RealKeepsToTheHungarianNotation) {
    // Only the comma is the decimal sign; an empty text and surrounding spaces pass, and a passing
    // value shows no message.
    for (const char* good : {"", "12", "12,5", "-0,25", " 3 "})
        EXPECT_TRUE(numeric.IsValidReal(good, "Terület")) << good;
    EXPECT_TRUE(dialogs.Shown().empty());

    dialogs.Expect("A(z) 'Terület' értéke nem szám !");
    EXPECT_FALSE(numeric.IsValidReal("abc", "Terület"));
    ExpectBox("A(z) 'Terület' értéke nem szám !");
    // A point anywhere, or a second comma, fails; with Bound::Positive given, the message is still
    // the not-a-number one.
    for (const char* bad : {"1,2,3", "1.234", "12.5"}) {
        dialogs.Expect("A(z) 'Adag' értéke nem szám !");
        EXPECT_FALSE(numeric.IsValidReal(bad, "Adag", TNumericInt::Bound::Positive)) << bad;
    }
    dialogs.Expect("A(z) 'Aranykorona érték' értéke nem szám !");
    // IsValidFor, given a table and field as well, refuses "1.234" with the same message and the
    // caller's label.
    EXPECT_FALSE(numeric.IsValidFor("1.234", "Aranykorona érték", "Tablak", "Arany"));
}

TEST_F(NumericIntTest, IntegerRefusesFractionsWithTheCallersLabel) {
    // Empty text passes here as in IsValidReal, and a leading minus is allowed.
    for (const char* good : {"", "0", "2009", "-15"})
        EXPECT_TRUE(numeric.IsValidInteger(good, "Év")) << good;
    EXPECT_TRUE(dialogs.Shown().empty());

    // A fraction fails in either notation, and so does an eleven-digit value; each failure shows a
    // box whose text carries the label passed in.
    for (const char* bad : {"1.5", "1,5", "x", "99999999999"}) {
        dialogs.Expect("Hiba! A(z) 'Sorszám' értéke nem egész szám !");
        EXPECT_FALSE(numeric.IsValidInteger(bad, "Sorszám")) << bad;
        ExpectBox("Hiba! A(z) 'Sorszám' értéke nem egész szám !");
    }
}

TEST_F(NumericIntTest, MissingOptionRowsReadTheirDefaults) {
    // With no option rows, stock keeping reads as on while GetOptionFlag reads an absent name as
    // off, even "_kesz" itself; reading adds no row.
    EXPECT_TRUE(numeric.IsStockKeepingEnabled());
    EXPECT_FALSE(numeric.GetOptionFlag("_MuvFormState"));
    EXPECT_FALSE(numeric.GetOptionFlag("_kesz"));
    EXPECT_TRUE(Options().empty());
}

TEST_F(NumericIntTest, OnlyNoSwitchesAnOptionOff) {
    // IsStockKeepingEnabled follows the "_kesz" row once it exists: false turns stock keeping off
    // and true turns it back on.
    numeric.SetOptionFlag("_kesz", false);
    EXPECT_FALSE(numeric.IsStockKeepingEnabled());
    numeric.SetOptionFlag("_kesz", true);
    EXPECT_TRUE(numeric.IsStockKeepingEnabled());

    // Values other than "no", in any case, count as on.
    db::TTable t(session);
    t.SetTableName("Alapadatok");
    t.Open();
    // Only the exact lower-case "no" that SetOptionFlag writes turns a flag off: "No", "NO", an
    // empty Cim and any other word read as on.
    for (const char* value : {"No", "NO", "", "igen"}) {
        t.Append();
        t.FieldByName("Nev").SetAsString(std::string("_opt") + value);
        t.FieldByName("Cim").SetAsString(value);
        t.Post();
        EXPECT_TRUE(numeric.GetOptionFlag(std::string("_opt") + value)) << value;
    }
    // The test's own table is closed before numeric edits the "_optNo" row; setting false on that
    // existing row makes it read as off.
    t.Close();
    numeric.SetOptionFlag("_optNo", false);
    EXPECT_FALSE(numeric.GetOptionFlag("_optNo"));
}

TEST_F(NumericIntTest, SetInsertsOnceThenEditsTheSameRow) {
    numeric.SetOptionFlag("_MuvFormState", true);
    EXPECT_THAT(Options(), ElementsAre("_MuvFormState=yes"));
    numeric.SetOptionFlag("_MuvFormState", false);
    numeric.SetOptionFlag("_ElozoParc", true);
    // Setting an existing name edits its row in place, so after three writes there is still one
    // "_MuvFormState" row, listed before "_ElozoParc" in the order the rows were added.
    numeric.SetOptionFlag("_MuvFormState", true);
    EXPECT_THAT(Options(), ElementsAre("_MuvFormState=yes", "_ElozoParc=yes"));
    EXPECT_TRUE(numeric.GetOptionFlag("_MuvFormState"));
    // A name is matched whole: neither a prefix nor a pattern reaches another row.
    EXPECT_FALSE(numeric.GetOptionFlag("_MuvForm"));
    EXPECT_FALSE(numeric.GetOptionFlag("_MuvForm*"));
}

TEST_F(NumericIntTest, OptionNamesWithApostrophesAreQuoted) {
    // A name holding an apostrophe is stored whole and found again, so the second call edits the
    // first call's row instead of adding one.
    numeric.SetOptionFlag("_O'Brien", true);
    numeric.SetOptionFlag("_O'Brien", false);
    EXPECT_THAT(Options(), ElementsAre("_O'Brien=no"));
    EXPECT_FALSE(numeric.GetOptionFlag("_O'Brien"));
    // A name shaped like a filter clause, with quotes inside, still reads as off.
    EXPECT_FALSE(numeric.GetOptionFlag("x' Or Nev <> '"));
}

TEST_F(NumericIntTest, MarkedValueIsTheFirstNumberAfterTheX) {
    // The rows cover Felelos and Csira in turn; the marked value is the number between a leading
    // upper-case 'X' and the first ';', or the end of the text.
    AddUse("100001", nullptr, "X12,5;3;0;");
    AddUse("100002", "X7.25;1;", "");
    AddUse("100003", "X1;", "Kiss Pál");
    AddUse("100004", nullptr, nullptr);
    AddUse("100005", nullptr, "X42");
    AddUse("100006", nullptr, "x5;");
    // Both "12,5" and "7.25" parse, so the marked value accepts the point as well as the comma,
    // unlike IsValidReal.
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("100001"), 12.5);
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("100002"), 7.25); // Csira stands in
    // A non-empty Felelos without an 'X' gives 0 and Csira's "X1;" is not read; only an empty
    // Felelos hands over to Csira.
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("100003"), 0);    // Felelos wins
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("100004"), 0);
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("100005"), 42); // no ';': to the end
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("100006"), 0);  // lower-case x
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("999999"), 0);
    // An unknown code, or one with an apostrophe, gives 0 without raising, and Table1 is closed
    // again after every read.
    EXPECT_DOUBLE_EQ(numeric.ReadUsedMaterialMarkedValue("1'0"), 0);
    EXPECT_FALSE(numeric.Table1.Active());
}

TEST_F(NumericIntTest, MarkedValueThatIsNoNumberRaises) {
    AddUse("100001", nullptr, "Xsok;1;");
    // Text after the 'X' that is no number raises sys::ConversionError, and Table1 is closed on
    // that path too.
    EXPECT_THROW(numeric.ReadUsedMaterialMarkedValue("100001"), sys::ConversionError);
    EXPECT_FALSE(numeric.Table1.Active());
}
