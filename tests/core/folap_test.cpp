// The main window: the caption, the first show's database steps, the commands and their
// openers, the repeat question after recording operations, the strip, the exit with the
// backup offer, help and Ctrl+X.

#include "core/Adatkarbh.h"
#include "core/Folap.h"
#include "core/Settings.h"
#include "core/fresh_database.h"
#include "platform/db/session.h"
#include "platform/db/table.h"
#include "platform/sys/datetime.h"
#include "support/child_process.h"
#include "support/ui_test.h"

#include <QMenu>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives the main window TFolap1 through the UiTest recorders for dialogs, modal forms and help.
// Each test builds a fresh database in the fixture and opens the window with Open. It then scripts
// the expected dialogs and form handlers in order, triggers a menu item, toolbar button, key or
// timer tick, and checks the caption, settings, opened commands or exit codes. SetFormOpener binds
// a command name to a callback, which is how the tests see what a command opens. Open turns Timer1
// off and swaps ExitProcess for a recorder, so the strip moves only when a test ticks it and no
// exit ends the test binary.
const std::string kCaption = "Dolvaren - Gazdálkodási Napló [2009-14] 3.05";
// The question shown after each recorded operation; the tests answer mrYes to show the form again
// and mrNo to stop.
const std::string kAskForMore = "Kéri további művelet felvitelét?";
// Asked on exit only when the stored safetysave day lies more than 21 days back, as the day-21 and
// day-22 exit tests pin down.
const std::string kBackupQuestion =
    "Automatikus adatmentés. Az adatmentés során a BackUp tartalma fölülíródik. "
    "Engedélyezi az adatmentést?";

// Stands in for the operation-recording form: it notes the last field it was opened
// with and, like that form after saving, leaves its own field behind.
class TMuvadatStandIn : public ui::TForm {
public:
    // OnShow fires at every modal showing, so FormShow records the main window's last field code
    // as it stood when that showing began.
    explicit TMuvadatStandIn(db::Session&) { OnShow = Handler(&TMuvadatStandIn::FormShow); }
    void FormShow(TObject*) { SeenFields.push_back(Folap1->LastFieldCode()); }
    // Static, so the record spans every instance shown during a test; the fixture constructor
    // clears it before each test.
    static inline std::vector<std::string> SeenFields;
};
// Passed to ui::ShowModalForm by the opener that InstallOperationForm sets.
TMuvadatStandIn* MuvadatStandIn = nullptr;

class FolapTest : public testui::UiTest {
protected:
    // The database is built before any form exists, so the window's first show finds a fresh
    // database to upgrade.
    FolapTest() {
        core::CreateFreshDatabase(session);
        TMuvadatStandIn::SeenFields.clear();
    }
    ~FolapTest() override {
        app.reset(); // the forms go before the session
        // Folap1 is global; clearing it keeps a later test from reaching a window that app.reset()
        // has removed.
        Folap1 = nullptr;
    }

    // Creates the main window as the application's main form; `show` shows it as
    // start-up does.
    TFolap1& Open(bool show = true) {
        // CreateForm stores the new window in the global Folap1, which TMuvadatStandIn::FormShow
        // reads.
        app->CreateForm(Folap1, session);
        Folap1->Timer1->SetEnabled(false); // the tests move the strip themselves
        // Replaces the real process exit with a recorder, so the Ctrl+X test sees the code instead
        // of the test binary ending.
        Folap1->ExitProcess = [this](int code) { exitCodes.push_back(code); };
        if (show)
            ShowActive(*Folap1);
        return *Folap1;
    }

    // Installs the stand-in as the operation form; each showing saves on field "100123".
    void InstallOperationForm() {
        // The opener shows the form modally, so a click returns only after the queued handler has
        // set a modal result.
        Folap1->SetFormOpener("TMuvadat", [this] { ui::ShowModalForm(MuvadatStandIn, session); });
    }
    void ExpectOperationRecorded(int times) {
        // Queues one handler per expected showing; each sets the code "100123" before closing with
        // mrOk, and that is the code the following showing records.
        for (int i = 0; i < times; ++i)
            forms.On<TMuvadatStandIn>([](TMuvadatStandIn& form) {
                Folap1->SetLastFieldCode("100123");
                form.SetModalResult(ui::mrOk);
            });
    }

    void StoreSafetySaveDay(double day) {
        // The day number is truncated to whole days by the cast, e.g. 45000.7 is stored as
        // "45000".
        core::WriteSetting(session, "safetysave", std::to_string(static_cast<long>(day)));
    }

    // Opens the working directory, the same place CreateFreshDatabase writes and where the tests
    // reopen it with a second Session.
    db::Session session{std::filesystem::current_path()};
    std::vector<int> exitCodes;
};

// --- caption and first show ---------------------------------------------------------------

TEST_F(FolapTest, EmptyBasicDataGivesEmptyBracketsInTheCaption) {
    TFolap1& form = Open();
    // With no Alapadatok row the brackets stay, empty, rather than being dropped.
    EXPECT_EQ(form.Caption(), kCaption + " ()");
    EXPECT_EQ(form.ClientWidth(), 867);
    EXPECT_EQ(form.ClientHeight(), 54);
    EXPECT_EQ(form.HelpContext(), 40);
}

TEST_F(FolapTest, CaptionNamesTheFarmNeverAnOptionRow) {
    db::TTable alapadatok(session);
    alapadatok.SetTableName("Alapadatok");
    alapadatok.Open();
    alapadatok.Insert();
    // A row whose Nev begins with an underscore holds an option, not the farm name, so the caption
    // skips it.
    alapadatok.FieldByName("Nev").SetAsString("_kesz");
    alapadatok.FieldByName("Cim").SetAsString("no");
    alapadatok.Post();
    TFolap1& form = Open();
    EXPECT_EQ(form.Caption(), kCaption + " ()");
    alapadatok.Insert();
    alapadatok.FieldByName("Nev").SetAsString("Kovács Béla");
    alapadatok.Post();
    alapadatok.Close();
    // The caption is worked out again on activation, not only on the first show, so the row added
    // after Open appears now.
    form.Activate(); // as when a form it opened closes
    EXPECT_EQ(form.Caption(), kCaption + " (Kovács Béla)");
}

TEST_F(FolapTest, DesignCaptionUntilShown) {
    // Without a show the caption is the bare design text with no bracket part.
    EXPECT_EQ(Open(false).Caption(), kCaption);
}

TEST_F(FolapTest, FirstShowCentresAtTheTopAndUpgradesAFreshDatabase) {
    // Confirms the database starts without DBVersion, so the settings checked below are written by
    // the first show.
    EXPECT_FALSE(core::ReadSetting(session, "DBVersion").has_value());
    TFolap1& form = Open();
    // The window manager may add its frame after the move.
    EXPECT_NEAR(form.Left(), ui::Screen::Width() / 2 - form.Width() / 2, 4);
    EXPECT_EQ(form.Top(), 0);
    // The first show sets the last field code to "xxxxxx", the value the tests treat as no last
    // field.
    EXPECT_EQ(form.LastFieldCode(), "xxxxxx");
    // A second Session reads the settings from the files, not through the window's own session.
    db::Session reread(std::filesystem::current_path());
    EXPECT_EQ(core::ReadSetting(reread, "fhasznjog"), "2009");
    EXPECT_EQ(core::ReadSetting(reread, "DBVersion"), "3.05");
    EXPECT_EQ(core::ReadSetting(reread, "munkavegz"), "mezonkent");
}

TEST_F(FolapTest, OnlyTheFirstShowRunsTheStartUpSteps) {
    TFolap1& form = Open();
    form.SetLastFieldCode("100007");
    form.Hide();
    // A second show must not reset the code set above, so the start-up steps run once per window.
    form.Show();
    EXPECT_EQ(form.LastFieldCode(), "100007");
}

TEST_F(FolapTest, ColumnThatCannotBeAddedIsShownWithItsTable) {
    // A record so wide that the 200 characters of Megjegyzes no longer fit a block; the
    // narrower columns are added.
    std::filesystem::remove(session.tablePath("legnaplo"));
    // One Long key column plus 42 Alpha columns of 255 characters, 10710 characters of text, leave
    // no room in a block for the 200-character Megjegyzes.
    db::TableSchema wide{{{"Legid", db::FieldType::Long, 4}}, 1};
    for (int i = 0; i < 42; ++i)
        wide.fields.push_back({"Szoveg" + std::to_string(i), db::FieldType::Alpha, 255});
    session.create("legnaplo", wide);
    // The warning names the table and column followed by an opening bracket; the match stops at
    // that bracket.
    dialogs.ExpectContaining("legnaplo: Megjegyzes (");
    Open();
    EXPECT_EQ(dialogs.Last().type, ui::mtWarning);
    EXPECT_EQ(dialogs.Shown().size(), 1u); // the columns it could add are not named
    // Db is among the columns added without trouble, so the single warning must not name it.
    EXPECT_EQ(dialogs.Last().text.find("legnaplo: Db"), std::string::npos);
}

TEST_F(FolapTest, ColumnInAnotherLetterCaseIsFoundAndNothingIsShown) {
    std::filesystem::remove(session.tablePath("legnaplo"));
    // Only Legid and a lower-case db column exist; the check treats db as Db, shows nothing, and
    // the upgrade still reaches DBVersion 3.05.
    session.create(
        "legnaplo",
        db::TableSchema{{{"Legid", db::FieldType::Long, 4}, {"db", db::FieldType::Long, 4}}, 1});
    Open();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(core::ReadSetting(session, "DBVersion"), "3.05");
}

TEST_F(FolapTest, ADamagedTableStopsTheStartWithOneMessageNamingIt) {
    {
        std::fstream file(session.tablePath("Novvedmegf"),
                          std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the fifth byte of the file, near its start, so the table can no longer be
        // read.
        file.seekp(4);
        file.put(static_cast<char>(0x55));
    }
    dialogs.ExpectContaining("a(z) Novvedmegf.db nem olvasható (a fájl sérült)");
    try {
        Open();
        FAIL() << "the start went on";
    } catch (...) {
        app->HandleException(); // as the start-up's handler shows it
    }
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Last().type, ui::mtError);
    // The failed start never gets as far as writing the version.
    EXPECT_NE(core::ReadSetting(session, "DBVersion"), "3.05");
}

// --- commands and openers -----------------------------------------------------------------

TEST_F(FolapTest, CommandsWithoutOpenerAreDisabledUntilOneIsSet) {
    TFolap1& form = Open();
    ui::TMenuItem* newField =
        form.FindMenuItem({"Táblák (eddig parcellák)", "Új tábla kialakítása"});
    ASSERT_NE(newField, nullptr);
    EXPECT_FALSE(newField->Enabled());
    EXPECT_FALSE(form.ToolButton6->Enabled());
    int opened = 0;
    // One opener serves both the menu item and ToolButton6; setting it enables both, and each
    // click calls it once.
    form.SetFormOpener("TUjparcellaF", [&] { ++opened; });
    EXPECT_TRUE(newField->Enabled());
    EXPECT_TRUE(form.ToolButton6->Enabled());
    newField->Click();
    form.ToolButton6->Click();
    EXPECT_EQ(opened, 2);
    // A null opener disables the command again.
    form.SetFormOpener("TUjparcellaF", nullptr);
    EXPECT_FALSE(newField->Enabled());
    // An unknown command name is rejected rather than ignored.
    EXPECT_THROW(form.SetFormOpener("TNincsIlyen", [] {}), std::invalid_argument);
}

TEST_F(FolapTest, OnlyTheCoreOwnCommandsAreReadyAtFirst) {
    TFolap1& form = Open();
    std::vector<std::string> ready;
    // Commands() lists every command name; before any opener is set only the three forms the core
    // builds itself have one.
    for (const std::string& command : form.Commands())
        if (form.HasFormOpener(command))
            ready.push_back(command);
    EXPECT_EQ(ready, (std::vector<std::string>{"TAlapadatok", "TAdatkarb", "TAboutBox"}));
    // 61 commands in all, so the other 58 stay disabled until the application sets their openers.
    EXPECT_EQ(form.Commands().size(), 61u);
}

TEST_F(FolapTest, ModeCommandsAreSeparateFromTheirForm) {
    TFolap1& form = Open();
    std::vector<std::string> opened;
    // The text after the colon picks a mode, so one form class backs several commands, each with
    // its own opener.
    form.SetFormOpener("TGepjavitas:true", [&] { opened.push_back("power"); });
    form.SetFormOpener("TGepjavitas:false", [&] { opened.push_back("implement"); });
    form.SetFormOpener("grafikon:3", [&] { opened.push_back("chart 3"); });
    form.FindMenuItem({"Feljegyzések", "Munkagép javítások"})->Click();
    form.FindMenuItem({"Feljegyzések", "Erőgép javítások"})->Click();
    // FindMenuItem matches captions exactly from the top menu down, trailing spaces included.
    form.FindMenuItem({"Lekérdezések  ", "Diagrammok", "Területek település szerint"})->Click();
    // Order follows the clicks: the Munkagép item opens the false mode, the Erőgép item the true
    // one.
    EXPECT_EQ(opened, (std::vector<std::string>{"implement", "power", "chart 3"}));
    // Only the chart whose opener was set is enabled; the neighbouring chart stays off.
    EXPECT_FALSE(form.FindMenuItem({"Lekérdezések  ", "Diagrammok", "Területek tulajdon szerint"})
                     ->Enabled());
}

TEST_F(FolapTest, TheCoreOwnFormsAndTheHiddenItems) {
    TFolap1& form = Open();
    EXPECT_TRUE(form.FindMenuItem({"Alapadatok", "Alapadatok"})->Enabled());
    EXPECT_TRUE(form.ToolButton22->Enabled());
    EXPECT_TRUE(form.FindMenuItem({"Segítség", "Beállítások"})->Enabled());
    EXPECT_TRUE(form.FindMenuItem({"Segítség", "Szoftver készítő"})->Enabled());
    // These items stay hidden, not just disabled, even with the window shown.
    EXPECT_FALSE(form.FindMenuItem({"Műveletek", "Műveletek tervezése"})->Visible());
    EXPECT_FALSE(form.FindMenuItem({"Segítség", "A helyes gazdálkodásról"})->Visible());
    EXPECT_TRUE(form.FindMenuItem({"Segítség", "Fogalmak (NVT)"})->Visible());
}

// --- the repeat question ----------------------------------------------------------------

TEST_F(FolapTest, ThreeYesFromTheMenuOpenTheFormFourTimesThenNoLastField) {
    TFolap1& form = Open();
    InstallOperationForm();
    // Four showings: the first, plus one for each of the three Yes answers.
    ExpectOperationRecorded(4);
    dialogs.Expect(kAskForMore, ui::mrYes)
        .Expect(kAskForMore, ui::mrYes)
        .Expect(kAskForMore, ui::mrYes)
        .Expect(kAskForMore, ui::mrNo);
    form.Elvgzettmveletekfelvitele1->Click();
    EXPECT_EQ(forms.Shown().size(), 4u);
    // The first showing sees the first-show value; each later one sees the code the previous
    // showing saved.
    EXPECT_EQ(TMuvadatStandIn::SeenFields,
              (std::vector<std::string>{"xxxxxx", "100123", "100123", "100123"}));
    // After a run of Yes answers the final No clears the code back to "xxxxxx", unlike the
    // immediate No below.
    EXPECT_EQ(form.LastFieldCode(), "xxxxxx");
    EXPECT_EQ(dialogs.Last().type, ui::mtConfirmation);
}

TEST_F(FolapTest, ImmediateNoFromTheMenuKeepsTheLastField) {
    TFolap1& form = Open();
    InstallOperationForm();
    ExpectOperationRecorded(1);
    dialogs.Expect(kAskForMore, ui::mrNo);
    form.Elvgzettmveletekfelvitele1->Click();
    // A No to the first question asked after a menu click keeps the field just saved.
    EXPECT_EQ(form.LastFieldCode(), "100123");
}

TEST_F(FolapTest, ImmediateNoFromTheToolbarLeavesNoLastField) {
    TFolap1& form = Open();
    InstallOperationForm();
    ExpectOperationRecorded(1);
    dialogs.Expect(kAskForMore, ui::mrNo);
    form.ToolButton1->Click();
    // The toolbar path clears the code even on an immediate No, unlike the menu path above.
    EXPECT_EQ(form.LastFieldCode(), "xxxxxx");
}

TEST_F(FolapTest, PlannedOperationsAskNothing) {
    TFolap1& form = Open();
    int opened = 0;
    // Planned operations have their own opener key, and no repeat question follows them.
    form.SetFormOpener("TMuvadat:terv", [&] { ++opened; });
    form.FindMenuItem({"Műveletek", "Műveletek tervezése", "Tervművelet rögzítése"})->Click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// --- the strip ------------------------------------------------------------------------------

TEST_F(FolapTest, StripRunsToAndFroBetweenOneAnd724) {
    TFolap1& form = Open();
    // Open leaves the strip at position 2 with direction 1, which moves it left.
    EXPECT_EQ(form.StripPosition(), 2);
    EXPECT_EQ(form.StripDirection(), 1);
    // One tick from 2 reaches the lower end 1 and turns the direction to 0, moving right.
    form.Timer1Timer(nullptr);
    EXPECT_EQ(form.Image1->Left(), 1);
    EXPECT_EQ(form.StripDirection(), 0);
    // Ticks until the upper end 724 turns the direction back to 1.
    while (form.StripDirection() == 0)
        form.Timer1Timer(nullptr);
    EXPECT_EQ(form.Image1->Left(), 724);
    form.Timer1Timer(nullptr);
    EXPECT_EQ(form.Image1->Left(), 723);
    // The count starts at 1 for the tick that took 724 to 723; 722 more reach 1, 723 in all.
    int ticks = 1;
    while (form.StripDirection() == 1) {
        form.Timer1Timer(nullptr);
        ++ticks;
    }
    EXPECT_EQ(form.Image1->Left(), 1);
    EXPECT_EQ(ticks, 723);
    EXPECT_TRUE(form.Image1->Visible());
    // Activation starts it again from 2, moving left.
    form.Activate();
    EXPECT_EQ(form.StripPosition(), 2);
    EXPECT_EQ(form.StripDirection(), 1);
}

// --- exit -------------------------------------------------------------------------------------

TEST_F(FolapTest, ExitOnTheTwentySecondDayOffersTheBackup) {
    TFolap1& form = Open();
    double today = sys::today();
    // 22 days back is more than 21, so the offer appears; a No answer still ends the application.
    StoreSafetySaveDay(today - 22);
    dialogs.Expect(kBackupQuestion, ui::mrNo);
    form.Kilps1->Click();
    EXPECT_TRUE(app->Terminated());
    // Exit stores today's day number as the new safetysave even when the backup is declined.
    EXPECT_EQ(core::ReadSetting(session, "safetysave"), std::to_string(static_cast<long>(today)));
}

TEST_F(FolapTest, AcceptedOfferBacksUpTwiceAndArchives) {
    TFolap1& form = Open();
    // Makes the BackUp folder so the backup has somewhere to write.
    std::filesystem::create_directory("BackUp");
    StoreSafetySaveDay(sys::today() - 40);
    const std::string done = "Az adatbázis biztonsági mentése hibátlanul befejeződött.";
    // Two completion messages, because the backup runs twice before the archive is written.
    dialogs.Expect(kBackupQuestion, ui::mrYes).Expect(done).Expect(done);
    form.ToolButton25->Click();
    EXPECT_TRUE(app->Terminated());
    EXPECT_TRUE(std::filesystem::exists("BackUp/Set.db"));
    EXPECT_TRUE(std::filesystem::exists("BackUp/parcellak.db"));
    int archives = 0;
    // Counts the res*.zip files in the working directory; exactly one must appear.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        archives += entry.path().filename().string().starts_with("res") &&
                    entry.path().extension() == ".zip";
    EXPECT_EQ(archives, 1);
    // Adatkarb is global; it is null afterwards because the form was made only for the backup and
    // then freed.
    EXPECT_EQ(Adatkarb, nullptr); // created for the backup only, and freed
}

TEST_F(FolapTest, ExitOnTheTwentyFirstDayOffersNothing) {
    TFolap1& form = Open();
    // Exactly 21 days back is not enough; the offer needs more than 21.
    StoreSafetySaveDay(sys::today() - 21);
    form.ToolButton25->Click();
    EXPECT_TRUE(app->Terminated());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FolapTest, ClosingTheWindowEndsWithoutTheOffer) {
    TFolap1& form = Open();
    StoreSafetySaveDay(sys::today() - 100);
    // Closing the window bypasses the exit command, so no offer appears even 100 days back.
    form.close();
    // Processing pending events lets the close reach the application before Terminated is checked.
    testui::ProcessEvents();
    EXPECT_TRUE(app->Terminated());
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FolapTest, CtrlXEndsTheProcessWithCodeOne) {
    TFolap1& form = Open();
    // Ctrl+X is caught even when ToolBar1 receives the key, and ends with code 1.
    Key(form.ToolBar1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    // A plain X without Ctrl adds no exit code.
    Key(&form, Qt::Key_X);
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FolapTest, TheProgramsOwnExitEndsTheProcessAtOnce) {
    app->CreateForm(Folap1, session);
    // Taken right after CreateForm, before anything replaces it; calling it in a child process
    // lets the real exit run without ending the test binary.
    std::function<void(int)> exitNow = Folap1->ExitProcess;
    testenv::Child child(0, [&](int) { exitNow(1); });
    // The child must end with the code it was given, 1.
    EXPECT_TRUE(child.wait().exited(1));
}

TEST_F(FolapTest, HelpItemOpensTheHelpContents) {
    TFolap1& form = Open();
    form.Sg1->Click();
    ASSERT_EQ(help.topics.size(), 1u);
    // The item opens HELP1.hlp with context -1, the pair this test expects for the contents.
    EXPECT_EQ(help.topics[0], (std::pair<std::string, int>{"HELP1.hlp", -1}));
}

// --- a picture to look at -----------------------------------------------------------------

// FARM_SCREENSHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24"
//     build/tests/farm_tests --gtest_filter='FolapTest.Screenshot'
TEST_F(FolapTest, Screenshot) {
    const char* folder = std::getenv("FARM_SCREENSHOT_DIR");
    // Skipped unless the folder variable is set.
    if (!folder)
        GTEST_SKIP() << "FARM_SCREENSHOT_DIR not set";
    TFolap1& form = Open();
    // An opener is set so the new-field items show as enabled in the picture.
    form.SetFormOpener("TUjparcellaF", [] {});
    // Turns back on the timer that Open switched off.
    form.Timer1->SetEnabled(true);
    QTest::qWait(400); // the strip moves a few steps
    std::filesystem::path out(folder);
    EXPECT_TRUE(form.grab().save(QString::fromStdString((out / "folap.png").string())));
    QMenu* menu = form.FindMenuItem({"Táblák (eddig parcellák)"})->Submenu();
    // Pops the submenu 20 pixels below the window's top-left corner.
    menu->popup(form.mapToGlobal(QPoint(0, 20)));
    QTest::qWait(100);
    EXPECT_TRUE(menu->grab().save(QString::fromStdString((out / "folap-menu.png").string())));
    menu->hide();
}

} // namespace
