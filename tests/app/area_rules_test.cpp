// Every rule between records of the catalogue (core::AreaRules), changed at each end through
// the forms that change it: an outer area lowered below what lies in it, or an inner area
// raised above its room, is refused naming what does not fit and nothing is written; a
// record already out of its room is saved when its area is left as it is.

#include "core/area_rules.h"
#include "operations/Legeltetesh.h"
#include "operations/Muvadatf.h"
#include "operations/Muvmod.h"
#include "operations/Muvmodvalh.h"
#include "operations/operations_fixture.h"
#include "platform/sys/numbers.h"
#include "register/Csoportostablamodh.h"
#include "register/Parcmodh.h"
#include "register/Ujtablak.h"
#include "resources/Vismajoru.h"
#include "support/table_rows.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using opstest::AddRow;

class AreaRulesTest;
// One change of an area through a form: the table whose area it changes, and the play
// that types `area` m² (and, with `remark`, a new remark) and saves.
struct Change {
    const char* table;
    const char* form;
    void (*run)(AreaRulesTest&, const std::string& area, bool remark);
};

class AreaRulesTest : public opstest::OperationsTest {
protected:
    static const std::vector<Change>& All();

    // A land parcel of 20 000 m² with a field of 20 000 m² on it, and in the field an
    // operation, a planned operation and a grazing of 15 000 m² and a 1,5 ha force majeure.
    AreaRulesTest() {
        AddRow(session, "Tablak", "Helysz=010/1|Ter=20000|Aktiv=1");
        opstest::AddField(session, "100001", 20000, "legelő", 1);
        AddRow(session, "Szhelyrajzi", "Parcellakod=100001|Helysz=1");
        for (const char* table : {"ElvMuv", "Tervelvmuv"})
            AddRow(session, table,
                   "Muvkod=100000|Tablakod=100001|Datum=2010. 04. 01.|Muvnev=Szántás|Ter=15000");
        AddRow(session, "Allatfajok", "Megnev=juh|Deleted=False");
        AddRow(session, "Korcsoport", "Allid=1|Korcs=anya|Deleted=False");
        AddRow(session, "legnaplo",
               "Allid=1|Kor_id=1|Parcid=100001|Legkezd=2010. 04. 01.|Legveg=2010. 04. "
               "01.|Ter=15000|Deleted=False");
        AddRow(session, "Vismajor", "Parcid=100001|Vister=1,5|Visok=jégeső|Deleted=False");
        app->SetDialogs(agree);
    }
    template <class F>
    void Play(F*& global, std::function<void(F&)> play) {
        forms.On<F>([play](F& f) {
            play(f);
            f.Close();
        });
        ui::ShowModalForm(global, session);
    }
    void InField(std::function<void(TParcmod&)> play) {
        Play<TParcmod>(Parcmod, [play](TParcmod& f) {
            f.Button1->click();
            play(f);
        });
    }
    testui::AgreeingDialogs agree;
    static void Retype(QWidget* box, const std::string& text) {
        dynamic_cast<QLineEdit*>(box)->selectAll();
        Type(box, text);
    }
    // The stored areas of a rule's inner or outer table.
    std::vector<std::string> Areas(const core::AreaRule& rule, bool inner) {
        return Column(inner ? rule.inner : rule.outer, inner ? rule.innerArea : rule.outerArea);
    }
    // Sets every stored area of a table to `area`, past the rules.
    void Store(const std::string& table, const char* field, double area) {
        db::TTable rows(session);
        rows.SetTableName(table);
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            rows.Edit();
            rows.FieldByName(field).SetAsFloat(area);
            rows.Post();
        }
    }
};

std::string Hectares(const std::string& squareMetres) {
    return sys::floatToText(sys::parseFloat(squareMetres) / 10000);
}

const std::vector<Change>& AreaRulesTest::All() {
    static const std::vector<Change> changes = {
        {"Tablak", "TForm2",
         [](AreaRulesTest& t, const std::string& area, bool) {
             t.Play<TForm2>(Form2, [&](TForm2& f) {
                 f.Edit4->SetText(area);
                 f.Button1->click();
             });
         }},
        {"parcellak", "TParcmod",
         [](AreaRulesTest& t, const std::string& area, bool remark) {
             t.InField([&](TParcmod& f) {
                 f.Edit2->SetText(area);
                 if (remark)
                     f.Edit16->SetText("új");
                 f.Button3->click();
             });
         }},
        {"parcellak", "TCsoportosTablamod",
         [](AreaRulesTest& t, const std::string& area, bool remark) {
             t.Play<TCsoportosTablamod>(CsoportosTablamod, [&](TCsoportosTablamod& f) {
                 f.DBGrid1->SelectedRows().SetCurrentRowSelected(true);
                 f.Button2->click();
                 f.Ticks[0]->SetChecked(true);
                 f.Edit1->SetText(Hectares(area));
                 f.Ticks[12]->SetChecked(remark);
                 f.Edit6->SetText("új");
                 f.Button4->click();
             });
         }},
        {"ElvMuv", "TMuvModo",
         [](AreaRulesTest& t, const std::string& area, bool remark) {
             ui::OwnedForm<TMuvModVal> chooser(MuvModVal, t.session);
             chooser->SelectedOperationCode = "100000";
             t.Play<TMuvModo>(MuvModo, [&](TMuvModo& f) {
                 f.Edit7->SetText(area);
                 if (remark)
                     f.Edit14->SetText("új");
                 f.Button2->click();
             });
         }},
        {"Tervelvmuv", "TMuvadat:terv",
         [](AreaRulesTest& t, const std::string& area, bool) {
             t.forms.On<TMuvadat>([&](TMuvadat& f) {
                 f.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
                 f.DBGrid2CellClick(f.DBGrid2->Columns()[0]);
                 f.ComboBox2->SetItemIndex(0);
                 f.ComboBox2Change(f.ComboBox2);
                 f.DBLookupListBox1->Choose(0);
                 f.DBLookupListBox1Click(f.DBLookupListBox1);
                 f.Edit5->SetText(area);
                 f.Button2->click();
                 f.Close();
             });
             ui::OwnedForm<TMuvadat> form(Muvadat, t.session);
             form->PlanMode = "terv";
             form->ShowModal();
         }},
        {"legnaplo", "TParcmod",
         [](AreaRulesTest& t, const std::string& area, bool remark) {
             t.InField([&](TParcmod& f) {
                 f.Side.Button27->click();
                 f.Side.Edit28->SetText(area);
                 if (remark)
                     f.Side.Edit29->SetText("új");
                 f.Side.Button29->click();
             });
         }},
        {"legnaplo", "TLegeltetes",
         [](AreaRulesTest& t, const std::string& area, bool remark) {
             t.Play<TLegeltetes>(Legeltetes, [&](TLegeltetes& f) {
                 f.Button1->Click();
                 f.Button4->Click();
                 Retype(f.DBEdit2, area);
                 if (remark)
                     f.Edit1->SetText("új");
                 f.Button8->Click();
             });
         }},
        {"Vismajor", "Tvismajor",
         [](AreaRulesTest& t, const std::string& area, bool remark) {
             t.Play<Tvismajor>(vismajor, [&](Tvismajor& f) {
                 f.Button2->click();
                 Retype(f.DBEdit1, Hectares(area));
                 if (remark)
                     Retype(f.DBEdit3, "új");
                 f.Button6->click();
             });
         }},
    };
    return changes;
}

TEST_F(AreaRulesTest, EachEndOfEachRuleIsKept) {
    int ends = 0;
    for (const core::AreaRule& rule : core::AreaRules())
        for (bool inner : {false, true}) {
            const std::string table = inner ? rule.inner : rule.outer;
            SCOPED_TRACE(rule.inner + (inner ? " raised" : " lowered its " + rule.outer));
            const std::vector<std::string> before = Areas(rule, inner);
            int changes = 0;
            for (const Change& change : All()) {
                if (table != change.table)
                    continue;
                SCOPED_TRACE(change.form);
                ++changes;
                const std::size_t shown = agree.shown.size();
                change.run(*this, inner ? "25000" : "10000", false);
                EXPECT_EQ(Areas(rule, inner), before);
                const std::vector<std::string> refusals = agree.Refusals(shown);
                ASSERT_EQ(refusals.size(), 1u);
                EXPECT_NE(refusals[0].find(inner ? "" : rule.noun), std::string::npos)
                    << refusals[0];
            }
            EXPECT_GT(changes, 0) << "no form changes this end";
            ends += changes;
        }
    std::cout << core::AreaRules().size() << " rules, " << ends << " ends changed by a form\n";
}

// A land parcel's or a field's area emptied leaves nothing for what lies in it: refused as
// one lowered.
TEST_F(AreaRulesTest, AnOuterAreaEmptiedIsRefusedAsOneLowered) {
    for (const Change& change : All()) {
        const std::string table = change.table, form = change.form;
        if ((table != "Tablak" && table != "parcellak") || form == "TCsoportosTablamod")
            continue;
        SCOPED_TRACE(form);
        const std::vector<std::string> before = Column(table, "Ter");
        const std::size_t shown = agree.shown.size();
        change.run(*this, "", false);
        EXPECT_EQ(Column(table, "Ter"), before);
        EXPECT_EQ(agree.Refusals(shown).size(), 1u);
    }
}

// Fields and land parcels lowered past the rules: every record in them is out of its room,
// and each is saved with a new remark while its area stays.
TEST_F(AreaRulesTest, ARecordOutOfItsRoomIsSavedWithItsAreaLeftAsItIs) {
    Store("Tablak", "Ter", 5000);
    Store("parcellak", "Ter", 5000);
    const std::map<std::string, std::string> stored = {
        {"parcellak", "5000"}, {"ElvMuv", "15000"}, {"legnaplo", "15000"}, {"Vismajor", "15000"}};
    for (const Change& change : All()) {
        if (!stored.count(change.table) || std::string(change.form) == "TCsoportosTablamod")
            continue;
        SCOPED_TRACE(change.form);
        const std::size_t shown = agree.shown.size();
        change.run(*this, stored.at(change.table), true);
        EXPECT_EQ(agree.Refusals(shown), std::vector<std::string>{});
    }
    EXPECT_EQ(Column("parcellak", "Megjegyzes"), std::vector<std::string>{"új"});
    EXPECT_EQ(Column("ElvMuv", "Megjegyzes"), std::vector<std::string>{"új"});
    EXPECT_EQ(Column("legnaplo", "Legmod"), std::vector<std::string>{"új"});
    EXPECT_EQ(Column("Vismajor", "Megjegy"), std::vector<std::string>{"új"});
}

// A closed field of a past year keeps its area as recorded and holds its land parcel no
// more: the parcel may be lowered below it.
TEST_F(AreaRulesTest, AClosedFieldNoLongerHoldsItsLandParcel) {
    testenv::SetFirstRow(session, "parcellak", {{"Aktiv", "N"}});
    All()[0].run(*this, "10000", false);
    EXPECT_EQ(Column("Tablak", "Ter"), std::vector<std::string>{"10000"});
}

} // namespace
