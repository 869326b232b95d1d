// A save that changes nothing writes nothing: every edit form a command of the main window
// opens, on each record of its list (among them records whose machine, worker, KET, field,
// material or owner is retired, inactive or gone), opened for modifying and saved without a
// change, leaves every table holding the same rows, value for value, and refuses nothing.

#include "app/startup.h"
#include "core/catalogue.h"
#include "long_lived_forms.h"
#include "operations/Agazatimuvadath.h"
#include "operations/Muvadatf.h"
#include "operations/Muvmod.h"
#include "operations/Muvmodvalh.h"
#include "operations/Ujmuvh.h"
#include "operations/operations_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "register/Dolvarenp.h"
#include "register/Egyebfajh.h"
#include "register/Parcaktivh.h"
#include "register/Parcmodh.h"
#include "register/Ujparcella.h"
#include "register/Ujtulajok.h"
#include "resources/stock.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QFocusEvent>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace {

using opstest::AddRow;
using Snapshot = std::map<std::string, std::multiset<std::string>>;

// Every row of every table of the folder, as the text of its values.
Snapshot Take(db::Session& session) {
    Snapshot tables;
    for (const core::TableDef& def : core::Catalogue()) {
        if (!std::filesystem::exists(def.name + ".db") &&
            !std::filesystem::exists(def.name + ".DB"))
            continue;
        db::TTable rows(session, "Snapshot");
        rows.SetTableName(def.name);
        rows.Open();
        std::multiset<std::string>& texts = tables[def.name];
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::string text;
            for (int i = 0; i < rows.FieldCount(); ++i)
                text += rows.Fields(i).FieldName() + "=" + rows.Fields(i).AsString() + "|";
            texts.insert(text);
        }
    }
    return tables;
}

// What differs between two snapshots: each row gone or come, by table.
std::string Differences(const Snapshot& before, const Snapshot& after) {
    std::string text;
    for (const auto& [table, rows] : before) {
        const std::multiset<std::string>& now = after.at(table);
        for (const std::string& row : rows)
            if (!now.count(row))
                text += "\n  " + table + " lost " + row;
        for (const std::string& row : now)
            if (!rows.count(row))
                text += "\n  " + table + " got  " + row;
    }
    return text;
}

template <class W>
W* Find(ui::TForm& form, const std::function<bool(W&)>& wanted) {
    for (W* w : form.findChildren<W*>())
        if (w->isVisibleTo(&form) && w->isEnabled() && wanted(*w))
            return w;
    return nullptr;
}

ui::TButton* ButtonNamed(ui::TForm& form, std::initializer_list<const char*> words) {
    return Find<ui::TButton>(form, [&](ui::TButton& b) {
        const QString caption = b.text().toLower();
        for (const char* word : words)
            if (caption.contains(QString::fromUtf8(word)))
                return true;
        return false;
    });
}

// The edit forms that show a record as they open, or as its row is clicked, and save it
// without a "modify" button.
const std::set<std::string> kSavedAsShown = {"TForm2", "TAlapadatok", "TElorejelforr"};

// How the sweep reaches the rows of forms that do not list them as they open: the form
// activated (it builds its lists then), the first field or KET chosen in a list of its own,
// the rows in the form's `grid`-th filled list.
struct Reach {
    bool activate = false, chooseFirst = false;
    int grid = 0;
};
const std::map<std::string, Reach> kReach = {{"TParcBefTeny", {false, true}},
                                             {"TTapterv", {false, true}},
                                             {"TTalamintaKet", {false, true}},
                                             {"TTalajmintalist", {true, false, 1}}};

// Forms a command opens that the sweep does not save, and why.
const std::map<std::string, std::string> kLeftOutGroups = {
    {"TAgazatimuvadat TEszkozfel TMuvadat TParcAktiv TTalajmintabev TUjparcellaF TUjtabla "
     "TEgyebFaj TNormalhek Tkeszletkezeles",
     "enters new records only"},
    {"TAboutBox TForgalom TGN200914 TGazdNaploValaszto TGepmuvleker THozam TKeszlist TMezei "
     "TParcInput TParcKiosztGraph TParcListSzuk TProbaVForgo TTablalista Telvmuvlist Tgrafikon "
     "Tpermnaploszuk TMunkautalvany",
     "lists, queries or prints; stores nothing"},
    {"Tmuvmasolo", "copies: the copy sweep covers it"},
    {"TParckezeles Tfoldhasznterv TTervkezeles",
     "deletes, reactivates, plans or realises a plan; edits no record"},
};
const std::map<std::string, std::string> kLeftOut = [] {
    std::map<std::string, std::string> forms;
    for (const auto& [names, why] : kLeftOutGroups)
        for (const QString& name : QString::fromStdString(names).split(' '))
            forms[name.toStdString()] = why;
    return forms;
}();

// The button of `caption` (any case), the `nth` of those shown and enabled.
ui::TButton* ButtonCaptioned(ui::TForm& form, const std::string& caption, int nth) {
    return Find<ui::TButton>(form, [&](ui::TButton& b) {
        return b.text().toLower() == QString::fromStdString(caption).toLower() && nth-- == 0;
    });
}

// Plays one form: the list's row `row` chosen, "modify", then "save"; a form opened from it
// is saved the same way. Before a form of a class `dialogs` names is saved, each of its
// lists takes the focus and the buttons named are clicked in turn ("caption" or
// "caption@n", the nth of that caption). Notes what it found.
class Saver : public ui::ModalDriver {
public:
    void Run(ui::TForm& form) override {
        ++depth_;
        testui::ProcessEvents();
        if (depth_ == 1) {
            name = testui::ClassName(typeid(form));
            Play(form);
        } else {
            nested.insert(testui::ClassName(typeid(form)));
            PlayDialogs(form);
            if (ui::TButton* save = ButtonNamed(form, {"rögzít", "rendben", "mentés"})) {
                save->Click();
                saved = true;
            }
        }
        --depth_;
        form.SetModalResult(ui::mrCancel);
    }
    std::map<std::string, std::vector<std::string>> dialogs;
    std::set<std::string> clicked; // "class: caption" of the buttons clicked
    int row = 0;
    int rows = 0; // of the list
    bool saved = false;
    std::string name;
    std::set<std::string> nested;

private:
    void Play(ui::TForm& form) {
        rows = 0;
        saved = false;
        if (kLeftOut.count(name))
            return;
        const Reach reach = kReach.count(name) ? kReach.at(name) : Reach{};
        if (reach.activate)
            form.Activate();
        auto filledList = [&form, &reach] {
            int skip = reach.grid;
            return Find<ui::TDBGrid>(form, [&skip](ui::TDBGrid& g) {
                return g.DataSet() && g.DataSet()->Active() && !g.DataSet()->IsEmpty() &&
                       skip-- == 0;
            });
        };
        ui::TDBGrid* list = filledList();
        ui::TButton* choose = ButtonNamed(form, {"kiválaszt"});
        if (list && choose && reach.chooseFirst) {
            choose->Click();
            testui::ProcessEvents();
            list = filledList();
        }
        ui::TButton* modify = ButtonNamed(form, {"módosít", "módisít"});
        modify = modify ? modify : choose;
        if (!modify && !kSavedAsShown.count(name))
            return;
        if (list) {
            rows = list->DataSet()->RecordCount();
            list->DataSet()->First();
            list->DataSet()->MoveBy(row);
            if (list->OnCellClick)
                list->OnCellClick(list->Columns()[0]);
        }
        if (modify)
            modify->Click();
        testui::ProcessEvents();
        PlayDialogs(form);
        if (ui::TButton* save = ButtonNamed(form, {"rögzít", "rendben", "mentés"})) {
            save->Click();
            saved = true;
        }
    }
    void PlayDialogs(ui::TForm& form) {
        const std::string type = testui::ClassName(typeid(form));
        if (!dialogs.count(type))
            return;
        for (ui::TDBGrid* list : form.findChildren<ui::TDBGrid*>())
            if (list->isVisibleTo(&form) && list->isEnabled()) {
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
                QApplication::sendEvent(list, &in);
            }
        for (const std::string& step : dialogs.at(type)) {
            const std::size_t at = step.find('@');
            const std::string caption = step.substr(0, at);
            const int nth = at == std::string::npos ? 0 : std::stoi(step.substr(at + 1));
            if (ui::TButton* button = ButtonCaptioned(form, caption, nth)) {
                clicked.insert(type + ": " + step);
                button->Click();
                testui::ProcessEvents();
            }
        }
    }
    int depth_ = 0;
};

class UnchangedSave : public testui::UiTest {
protected:
    UnchangedSave() {
        app->SetDialogs(agree);
        app->SetModal(saver);
        app::PrepareWorkingDatabase(session);
        AddRecords();
        app::CreateForms(*app, session);
        Folap1->Timer1->SetEnabled(false);
    }
    ~UnchangedSave() override {
        app.reset();
        testapp::ForgetLongLivedForms();
    }
    void AddRecords();

    db::Session session{std::filesystem::current_path()};
    testui::AgreeingDialogs agree;
    Saver saver;
};

// Two of each kind where a reference can go stale: the second refers to a retired machine,
// an inactive field, a deleted KET, a missing owner, worker or material; rows hold what
// their forms write.
void UnchangedSave::AddRecords() {
    AddRow(session, "tulaj", "Tulkod=100000|Tulnev=Kiss Péter|Cim=Szeged");
    for (const std::string owner : {"100000", "100009"}) {
        AddRow(session, "Tablak",
               "Helysz=01" + owner.substr(5) + "|Tulkod=" + owner +
                   "|Ter=30000|Ont=0|Berveg=1899. 12. 30.|Parcella=T|Blok=     "
                   "- -  |Muvagid=1|Muvag=szántó|Aktiv=1");
        AddRow(session, "Tablak2", std::string("Tablakod=") + (owner == "100000" ? "1" : "2"));
    }
    const std::string programme = testenv::ColumnValues(session, "celprogramok", "Id").front();
    for (const char* deleted : {"False", "True"})
        AddRow(session, "kotegyter",
               "Sorsz=1|Akgkod=" + programme + "|Akgmuvag=1|Ter=3|Deleted=" + deleted);
    const std::vector<std::string> kets = testenv::ColumnValues(session, "kotegyter", "Id");
    for (const char* table : {"Erogepek", "Munkagepek"})
        for (const std::string tul : {"0", "1"})
            AddRow(session, table,
                   "Gepkod=10000" + tul + (table[0] == 'E' ? "|Geptip=gép" : "|Gepnev=gép") +
                       "|Tul=" + tul);
    for (const std::string erogep : {"True", "False"})
        for (const std::string gep : {"100000", "100001"})
            AddRow(session, "Gepjavitas",
                   "Gepid=" + gep + "|Erogep=" + erogep + "|Datum=2010. 05. 03.|Hiba=kopás");
    AddRow(session, "Szemely", "Sznev=Nagy Béla|Deleted=False");
    AddRow(session, "Szemely", "Sznev=Kis Ede|Deleted=True");
    opstest::AddFertiliser(session, "100000", "Pétisó", "kg");
    // Fields active, active on a deleted KET, and closed, each with an operation (the
    // second's with the retired machines, a deleted worker and a material gone), a planned
    // operation, a grazing, a force majeure and an observation.
    for (int i = 0; i < 3; ++i) {
        const std::string code = "10000" + std::to_string(i), one = i == 1 ? "1" : "0";
        const std::string on = "|Tablakod=" + code + "|Datum=2010. 03. 05.|Muvnev=Szántás|Ter=1000";
        AddRow(session, "parcellak",
               "Parckod=" + code + "|Evj=2010|Parcsor=" + std::to_string(i + 1) +
                   "|Ter=20000|Agazat=búza|Masod=NEM|Ketid=" + kets[i % 2] +
                   "|Aktiv=" + (i == 2 ? "N" : "A"));
        AddRow(session, "Szhelyrajzi",
               "Sorsz=" + code + "|Parcellakod=" + code + "|Helysz=" + std::to_string(i % 2 + 1));
        AddRow(session, "ElvMuv",
               "Muvkod=" + code + on + "|Erogepkod=10000" + one + "|Munkagepkod=10000" + one +
                   "|Deleted=False");
        AddRow(session, "Tervelvmuv", "Muvkod=" + code + on);
        AddRow(session, "felhanyag",
               "Felhkod=" + code + "|Muvkod=" + code + "|Tablakod=" + code + "|Anyagkod=10000" +
                   (i == 1 ? "9" : "0") + "|Anyagtip=000000|Menny=100|Mert=kg");
        AddRow(session, "Munkavegz", "Muvkod=" + code + "|Szemkod=" + std::to_string(i % 2 + 1));
        AddRow(session, "Vismajor",
               "Parcid=" + code + "|Vister=1|Visok=jégeső|Bejido=2010. 06. 01.|Deleted=False");
        AddRow(session, "Novvedmegf", "Parc_id=" + code + "|Sorsz=1|Datum=2010. 05. 04.");
        AddRow(session, "legnaplo",
               "Parcid=" + code +
                   "|Legkezd=2010. 05. 04.|Legveg=2010. 05. 08.|Ter=10000|Allid=1|"
                   "Deleted=False|Kor_id=" +
                   std::to_string(i % 2 + 1));
    }
    AddRow(session, "Allatfajok", "Megnev=juh|Deleted=False");
    AddRow(session, "Korcsoport", "Allid=1|Korcs=anya|Deleted=False");
    AddRow(session, "Korcsoport", "Allid=1|Korcs=bárány|Deleted=True");
    AddRow(session, "Csapadek", "Datum=2010. 05. 04.|Menny=12|Helye=tanya");
    AddRow(session, "Gazdepulet", "Epkod=1|Epnev=istálló|Allat=NEM|Deleted=False");
    AddRow(session, "Megffej", "Kar=1|Ido=2");
    AddRow(session, "Alapadat2", "Cegiranyito=1234");
    AddRow(session, "Alapadatok",
           "Nev=Kiss Gazda|Adosz=12345678-1-12|Szamlasz=        -        -        ");
    AddRow(session, "Gazolajszla", "Dat=2010. 05. 04.|Szlaszam=A1|Liter=100|Osszeg=30000");
    AddRow(session, "szlatet", "Szlaszam=A1|Teljkelt=2010. 05. 04.|Gmenny=100");
    // The first field's plan (its second item's material gone) and influencing factors, a
    // soil result and two sampling places of the first KET (the second of no depth).
    for (const std::string material : {"100000", "100009"})
        AddRow(session, "Tapterv",
               "Parckod=100000|Anyagkod=" + material + "|Menny=30|Me=kg|N=10|P=4,1|E1=0,7");
    AddRow(session, "Parcteny", "Parckod=100000|Megnev=belvíz|Beavat=drénezés|Beavido=2009");
    AddRow(session, "Parcteny", "Parckod=100000|Megnev=szél");
    for (const std::string& parcel : testenv::ColumnValues(session, "Tablak", "Tableid"))
        AddRow(session, "Talajmintak",
               "Mintakod=10000" + parcel + "|Tablakod=" + parcel +
                   "|Datum=2010. 04. 01.|Ev=2010|Mintas=1|PH=6,5|Humuszk=közepes|Labor=Lab");
    AddRow(session, "TalajmintaKet",
           "Ketid=" + kets[0] +
               "|Jele=A|Ter=2|Elsominatido=2010. 04. "
               "01.|Utolmintaido=2010. 05. 01.|025=True|Deleted=False");
    AddRow(session, "TalajmintaKet",
           "Ketid=" + kets[0] + "|Jele=B|Ter=1|Elsominatido=2010. 04. 02.|Deleted=False");
}

TEST_F(UnchangedSave, EveryEditFormSavedWithoutAChangeWritesNothing) {
    std::map<std::string, int> covered; // form: records saved
    std::set<std::string> notEditing;
    for (const std::string& command : Folap1->Commands()) {
        if (command == "TAdatkarb")
            continue;
        for (saver.row = 0;; ++saver.row) {
            const Snapshot before = Take(session);
            const std::size_t shown = agree.shown.size();
            Folap1->RunCommand(command);
            if (!saver.saved) {
                notEditing.insert(saver.name);
                break;
            }
            ++covered[saver.name];
            const std::string on = saver.name + " on row " + std::to_string(saver.row);
            EXPECT_EQ(Differences(before, Take(session)), "") << on;
            EXPECT_EQ(agree.Refusals(shown), std::vector<std::string>{}) << on;
            if (saver.row + 1 >= saver.rows)
                break;
        }
    }
    std::cout << covered.size() << " edit forms saved unchanged:";
    for (const auto& [form, records] : covered)
        std::cout << " " << form << " (" << records << ")";
    std::cout << "; nested:";
    for (const std::string& form : saver.nested)
        std::cout << " " << form;
    std::cout << "\n" << kLeftOut.size() << " left out\n";
    // Every form reached is saved or left out with its reason.
    for (const std::string& form : notEditing)
        EXPECT_TRUE(covered.count(form) || kLeftOut.count(form)) << form << " neither";
    EXPECT_GE(covered.size(), 20u);
}

// Every edit form whose boxes and dialogs write at once, after such a write, then left by
// "Mégsem", Esc or its close box: every table holds the rows it held when the form opened.
// Not here: the list forms of master data and records (people, machines, grazings ...),
// whose own buttons write each row and which have no save of the whole form.
class CancelledEdit : public UnchangedSave {
protected:
    using Change = std::function<void(ui::TForm&)>;
    struct Case {
        std::string form;
        std::function<void(const Change&)> open; // shows it, played by the change
        Change change;                           // writes through a box or a dialog
    };
    template <class F>
    Case Of(F*& global, std::function<void(F&)> change) {
        return {testui::ClassName(typeid(F)),
                [this, &global](const Change& play) {
                    forms.On<F>([play](F& f) { play(f); });
                    ui::ShowModalForm(global, session);
                },
                [change](ui::TForm& f) { change(static_cast<F&>(f)); }};
    }
    // A dialog the change opens, played by `play`.
    template <class F>
    void Next(std::function<void(F&)> play) {
        forms.On<F>(std::move(play));
    }
};

TEST_F(CancelledEdit, EveryEditFormLeftUnsavedAfterItsDialogsWroteLeavesEveryTable) {
    app->SetModal(forms);
    auto newSector = [this] {
        Next<TEgyebFaj>([](TEgyebFaj& d) {
            d.Edit1->SetText("őszi árpa");
            d.Button2->click();
        });
    };
    auto newOwner = [this] {
        Next<Tujtulaj>([](Tujtulaj& d) {
            d.Edit3->SetText("Új Gazda");
            d.Edit2->SetText("Tanya 1");
            d.Button1->click();
        });
    };
    ui::OwnedForm<TMuvModVal> chooser(MuvModVal, session);
    chooser->SelectedOperationCode = "100000";
    const std::vector<Case> cases = {
        Of<TMuvModo>(MuvModo,
                     [](TMuvModo& f) {
                         f.Button8->click();
                         f.Button16->click();
                         f.Button18->click();
                     }),
        Of<TMuvadat>(Muvadat,
                     [](TMuvadat& f) {
                         f.Button15->click();
                         f.Button16->click();
                         f.Button18->click();
                     }),
        Of<TAgazatimuvadat>(Agazatimuvadat,
                            [this](TAgazatimuvadat& f) {
                                Next<TUjmuv>([](TUjmuv& d) {
                                    d.Edit1->SetText("Próbaművelet");
                                    d.ComboBox1->SetItemIndex(0);
                                    d.Edit2->SetText("1");
                                    d.ComboBox2->SetItemIndex(0);
                                    d.Button2->click();
                                    if (d.ModalResult() == ui::mrNone)
                                        d.Button1->click();
                                });
                                f.SpeedButton1->click();
                            }),
        Of<TParcmod>(Parcmod,
                     [](TParcmod& f) {
                         ASSERT_TRUE(
                             f.Table1.Locate("Parckod", {db::Value(std::string("100000"))}));
                         f.Button1->click();
                         f.Button13->click();
                         f.Side.Button28->click();
                         f.Side.Edit28->SetText("100");
                         f.Side.Edit30->SetText("juh");
                         f.Side.Button29->click();
                         f.Side.Button25->click();
                     }),
        Of<TForm2>(Form2, [newOwner](TForm2& f) { newOwner(), f.Button4->click(); }),
        Of<TUjtabla>(Ujtabla, [newOwner](TUjtabla& f) { newOwner(), f.Button3->click(); }),
        Of<TUjparcellaF>(UjparcellaF,
                         [newSector](TUjparcellaF& f) { newSector(), f.Button3->click(); }),
        Of<TParcAktiv>(ParcAktiv, [newSector](TParcAktiv& f) { newSector(), f.Button3->click(); }),
    };
    const std::vector<std::pair<std::string, Change>> leaves = {
        {"Mégsem",
         [](ui::TForm& f) {
             ButtonNamed(f, {"mégsem", "bezárás"})->Click();
         }},
        {"Esc", [](ui::TForm& f) { Key(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape); }},
        {"close box", [](ui::TForm& f) { f.close(); }},
    };
    std::set<std::string> escapeStays;
    for (const Case& edit : cases) {
        for (const auto& [way, leave] : leaves) {
            const Snapshot before = Take(session);
            edit.open([&](ui::TForm& f) {
                edit.change(f);
                EXPECT_NE(Differences(before, Take(session)), "")
                    << edit.form << ": nothing written";
                leave(f);
                if (f.ModalResult() == ui::mrNone) { // Esc does not close every form
                    escapeStays.insert(edit.form);
                    f.close();
                }
            });
            forms.VerifyDone();
            EXPECT_EQ(Differences(before, Take(session)), "") << edit.form << " left by " << way;
        }
    }
    std::cout << cases.size() << " edit forms left unsaved three ways; Esc keeps open:";
    for (const std::string& form : escapeStays)
        std::cout << " " << form;
    std::cout << "\n";
}

// The dialogs the edit forms open, each confirmed with nothing changed: the command that
// reaches the form, and the buttons clicked on each form before it is saved (a form named
// with none has its lists focused only).
struct DialogCase {
    const char* command;
    const char* dialog;
    std::map<std::string, std::vector<std::string>> steps;
};
const std::string kUses = "Felhasznált anyagok módosítása";
const DialogCase kDialogs[] = {
    {"TMuvModVal", "machines", {{"TMuvModo", {"Felhasznált gépek módosítása"}}, {"TFelhaszE", {}}}},
    {"TMuvModVal",
     "fertiliser dose",
     {{"TMuvModo", {kUses}}, {"TFelhAnyMod", {"Mennyiség módosítása", "OK"}}}},
    {"TMuvModVal",
     "pesticide dose",
     {{"TMuvModo", {kUses}}, {"TFelhAnyMod", {"Mennyiség módosítása@1", "OK"}}}},
    {"TMuvModVal",
     "seed dose",
     {{"TMuvModo", {kUses}}, {"TFelhAnyMod", {"Mennyiség módosítása@2", "OK"}}}},
    {"TMuvModVal",
     "nutrient shares",
     {{"TMuvModo", {kUses}}, {"TFelhAnyMod", {"Hatóanyag mód.", "Ok"}}}},
    {"TMuvModVal",
     "incorporation date",
     {{"TMuvModo", {kUses}}, {"TFelhAnyMod", {"Talajbaművelés időpontja", "OK"}}}},
    {"TMuvModVal",
     "pesticide item",
     {{"TMuvModo", {kUses}}, {"TFelhAnyMod", {"Tétel módosítása", "Rögzítés"}}}},
    {"TMuvModVal", "irrigation", {{"TMuvModo", {"Öntözési adatok", "Ok"}}}},
    {"TMuvModVal", "workers", {{"TMuvModo", {"Munkavégző személyek", "Rendben"}}}},
    {"TMuvModVal",
     "employees",
     {{"TMuvModo", {"Munkavégző személyek", "További alkalmazottak", "Rendben"}},
      {"TSzemelyek", {"Módosítás", "Rögzít"}}}},
    {"TMuvModVal", "observation", {{"TMuvModo", {"Növényvédelmi megfigyelés", "ok"}}}},
    {"TParcmod", "KET list", {{"TParcmod", {}}}},
    {"TParcmod",
     "nutrient plan",
     {{"TParcmod", {"Tápanyag-gazdálkodási terv"}}, {"TTapterv", {"Módosítás", "Rögzítés"}}}},
    {"TLegeltetes",
     "species",
     {{"TLegeltetes", {"+"}}, {"TAllatfajta", {"Módosítás", "rögzítés"}}}},
    {"TLegeltetes",
     "age groups",
     {{"TLegeltetes", {"+@1"}}, {"TKorcsoportok", {"Módosítás", "rögzítés"}}}},
};

class UnchangedDialogs : public UnchangedSave {
protected:
    UnchangedDialogs() {
        // Today's date marker, as a stock form opened today leaves it. Each operation uses a
        // fertiliser, a pesticide and a seed, booked with quantities a recount would round
        // otherwise.
        res::WriteDateMarker(session, sys::today());
        opstest::AddPesticide(session, "200000", "Decis", "l");
        AddRow(session, "Vetomagok", "Magkod=300000|Nev=GK Öthalom|Mert=kg|Magfaj=1");
        AddRow(session, "Magfajtak", "Fajkod=1|Faj=búza");
        for (const std::string material : {"100000", "200000", "300000"})
            opstest::Buy(session, material, 500, sys::encodeDate(2010, 1, 4));
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i), code = "10000" + n;
            AddRow(session, "Raktarmozgas",
                   "Anyagkod=100000|Menny=-10,05025|Datum=2010. 03. 05.|Felhanykod=" + code);
            for (const auto& [kind, material] : {std::pair{"1", "200000"}, {"2", "300000"}}) {
                const std::string use = std::string(material).substr(0, 1) + "0000" + n;
                AddRow(session, "felhanyag",
                       "Felhkod=" + use + "|Muvkod=" + code + "|Tablakod=" + code +
                           "|Anyagkod=" + material + "|Anyagtip=00000" + kind + "|Menny=1,5|Mert=" +
                           (kind[0] == '1' ? "l" : "kg") + "|Permetle=300|Felelos=Nagy Béla");
                AddRow(session, "Raktarmozgas",
                       std::string("Anyagkod=") + material +
                           "|Menny=-0,15075|Datum=2010. 03. 05.|Felhanykod=" + use);
            }
        }
    }
};

TEST_F(UnchangedDialogs, EveryDialogConfirmedWithoutAChangeWritesNothing) {
    std::map<std::string, int> covered; // dialog: records
    for (const DialogCase& c : kDialogs) {
        saver.dialogs = c.steps;
        for (saver.row = 0;; ++saver.row) {
            saver.clicked.clear();
            const Snapshot before = Take(session);
            const std::size_t shown = agree.shown.size();
            Folap1->RunCommand(c.command);
            const std::string on = std::string(c.dialog) + " on row " + std::to_string(saver.row);
            EXPECT_EQ(Differences(before, Take(session)), "") << on;
            EXPECT_EQ(agree.Refusals(shown), std::vector<std::string>{}) << on;
            std::size_t steps = 0; // a record without the row the dialog works on has fewer
            for (const auto& [form, clicks] : c.steps)
                steps += clicks.size();
            covered[c.dialog] += saver.clicked.size() == steps;
            if (saver.row + 1 >= saver.rows)
                break;
        }
    }
    std::cout << covered.size() << " dialogs confirmed unchanged, on records:";
    for (const auto& [dialog, records] : covered) {
        std::cout << " " << dialog << " (" << records << ")";
        EXPECT_GT(records, 0) << dialog;
    }
    std::cout << "\n";
}

} // namespace
