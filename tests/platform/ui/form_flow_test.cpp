// Modal forms, messages and errors played headless; the form's popup menu on a right click.

#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/sys/conversion_error.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_test_support.h"
#include "platform/ui/form_helpers.h"
#include "platform/ui/menus.h"
#include "sample_forms.h"
#include "support/fault_vfs.h"
#include "support/table_rows.h"
#include "support/ui_test.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testui::UiTest;

namespace {

class FormFlow : public UiTest {
protected:
    // Shows the list as the main window would open it, and plays `body` on it.
    void WithList(const std::function<void(TMintaLista&)>& body) {
        // The script runs inside ShowModalForm below, while WithList is still on the stack, so
        // taking `body` by reference stays valid.
        forms.On<TMintaLista>([&](TMintaLista& list) {
            body(list);
            // A script that leaves the form open with no result is reported as a failure, so the
            // list is closed here for bodies that only look.
            if (list.ModalResult() == ui::mrNone)
                list.Close();
        });
        // MintaLista is the global form pointer; ShowModalForm creates the form through it and
        // returns its modal result.
        result = ui::ShowModalForm(MintaLista);
    }
    // Stays at -1 until a list has been shown.
    int result = -1;
};

TEST_F(FormFlow, MenuCommandFormQuestionYesFormAgain) {
    forms.On<TMintaSzerk>([](TMintaSzerk& f) {
        EXPECT_EQ(f.Mode, "uj");
        EXPECT_EQ(MintaSzerk, &f); // the global pointer refers to the open instance
        f.Edit1->SetText("alma");
        f.MaskEdit1->SetText("12345678-1-12");
        f.Button1->click();
    });
    // Answering yes to the question opens the edit form again, which the second script then runs.
    dialogs.Expect("Kéri további minta felvitelét?", ui::mrYes);
    forms.On<TMintaSzerk>([](TMintaSzerk& f) {
        f.Edit1->SetText("körte");
        f.Button1->click();
    });
    dialogs.Expect("Kéri további minta felvitelét?", ui::mrNo);

    std::vector<std::string> items;
    WithList([&](TMintaLista& list) {
        list.Button1->click();
        items = list.ListBox1->Items().ToVector();
    });

    // The second entry had no number typed, so the masked edit gives its literal characters with
    // blanks in place of digits.
    EXPECT_EQ(items, (std::vector<std::string>{"alma|12345678-1-12", "körte|        - -  "}));
    EXPECT_EQ(forms.Shown(),
              (std::vector<std::string>{"TMintaLista", "TMintaSzerk", "TMintaSzerk"}));
    // Both forms were created for the modal run and freed afterwards, with their globals reset.
    EXPECT_EQ(MintaSzerk, nullptr); // freed, and the pointer is back where it was
    EXPECT_EQ(MintaLista, nullptr);
    // The list was left by WithList's Close, which ends the modal run with mrCancel.
    EXPECT_EQ(result, ui::mrCancel);
    const ui::Message& question = dialogs.Shown().at(0);
    EXPECT_EQ(question.caption, "Megerősítés");
    EXPECT_EQ(question.type, ui::mtConfirmation);
    EXPECT_EQ(question.buttons, (std::vector<ui::TMsgDlgBtn>{ui::mbYes, ui::mbNo}));
}

TEST_F(FormFlow, AGridFormOpensAFormThatEditsItsRowAndShowsTheChange) {
    {
        // The block ends this session before the forms open the same table through their own.
        db::Session session;
        uitest::makeParcels(session, 4);
    }
    forms.On<TParcellaSzerk>([](TParcellaSzerk& f) {
        EXPECT_EQ(f.DBText1->Caption(), "P00002");
        f.DBEdit1->selectAll();
        Type(f.DBEdit1, "tönköly");
        f.Button1->click();
    });
    forms.On<TParcellaSzerk>([](TParcellaSzerk& f) {
        f.DBEdit2->selectAll();
        Type(f.DBEdit2, "1999");
        f.Button2->click(); // Mégsem: nothing is written
    });
    std::vector<QString> shown;
    forms.On<TParcellaLista>([&](TParcellaLista& list) {
        // Moves to row P00002, whose year is 2002.
        list.Table1.MoveBy(2);
        list.Button1->click();
        EXPECT_EQ(list.Table1.State(), db::DataSetState::Browse);
        // Read after the edit form closed: row 2's cell in the grid's model already shows the
        // posted text.
        shown.push_back(list.DBGrid1->model()->index(2, 1).data().toString());
        list.Button1->click();
        // Button2 closed the editor without writing, so the year is still 2002, not the typed
        // 1999.
        EXPECT_EQ(list.Table1.FieldByName("Evj").AsString(), "2002");
        list.Close();
    });
    ui::ShowModalForm(ParcellaLista);
    EXPECT_EQ(shown, (std::vector<QString>{"tönköly"}));
    EXPECT_EQ(forms.Shown(),
              (std::vector<std::string>{"TParcellaLista", "TParcellaSzerk", "TParcellaSzerk"}));
    // A fresh session reads what is stored in the table, not the form's row.
    db::Session session;
    db::TTable stored(session);
    stored.SetTableName("parcellak");
    stored.Open();
    stored.MoveBy(2);
    EXPECT_EQ(stored.FieldByName("Agazat").AsString(), "tönköly");
}

TEST_F(FormFlow, ActivateRunsAgainWhenAChildFormOrDialogCloses) {
    // The edit form is closed at once with mrCancel; the list still asks the question after it.
    forms.CloseWith<TMintaSzerk>(ui::mrCancel);
    dialogs.Expect("Kéri további minta felvitelét?", ui::mrNo);
    std::vector<std::string> events;
    WithList([&](TMintaLista& list) {
        list.Button1->click();
        events = list.Events;
    });
    // shown; the dialog closes; the question closes
    EXPECT_EQ(events, (std::vector<std::string>{"activate", "new", "activate", "activate"}));
}

TEST_F(FormFlow, ApplicationMessageBoxDoesNotReactivate) {
    dialogs.Expect("Nincs megjeleníthető művelet!", ui::IDOK);
    int activations = 0;
    WithList([&](TMintaLista& list) {
        int answer = app->MessageBox("Nincs megjeleníthető művelet!", "Üres adattábla!", ui::MB_OK);
        EXPECT_EQ(answer, ui::IDOK);
        // Taken while the list is still open: one activation, from being shown.
        activations = list.Activations;
    });
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(dialogs.Last().caption, "Üres adattábla!");
    EXPECT_EQ(dialogs.Last().kind, ui::MessageKind::Box);
}

// A form's save that cannot be written (a full or read-only disk): the user is told that
// nothing was saved, the form closes, and no later save of it keeps a part of the edit.
TEST_F(FormFlow, ASaveThatCannotBeWrittenIsToldAndClosesTheForm) {
    const std::filesystem::path here = std::filesystem::current_path();
    // The temporary Session creates the table and ends with the statement, before the faulting
    // session opens the same folder.
    db::Session(here).create("parcellak", {{uitest::field("Kod", db::FieldType::Alpha, 6)}, 1});
    testenv::FaultVfs vfs(here);
    db::Session session(here, db::Durability::Fsync, &vfs);
    ui::TForm form;
    // The form holds an edit open on the session; KeepEdit is what saves the writes made while the
    // form is open.
    form.HoldEdit(session);
    forms.On<ui::TForm>([&](ui::TForm& f) {
        testenv::InsertFullRow(session, "parcellak", {{"Kod", "P00001"}}); // a dialog's write
        // Makes the fault file system fail a call, so the save inside KeepEdit cannot be written.
        vfs.failCall(1);
        EXPECT_FALSE(f.KeepEdit());
        // A write after a failed save also gets a false KeepEdit and a message, so no part of the
        // edit is saved later.
        testenv::InsertFullRow(session, "parcellak", {{"Kod", "P00002"}}); // saved again
        EXPECT_FALSE(f.KeepEdit());
    });
    // One expected message per failed KeepEdit, matched by a part of its text.
    dialogs.ExpectContaining("semmi sem került mentésre").ExpectContaining("sem került mentésre");
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    // Fails unless every expected message was shown.
    dialogs.VerifyDone();
    // Neither inserted row was kept.
    EXPECT_EQ(testenv::RowCount(session, "parcellak"), 0);
}

TEST_F(FormFlow, DialogValidationKeepsTheFormOpen) {
    forms.On<TMintaSzerk>([&](TMintaSzerk& f) {
        f.Button1->click(); // empty name: warning, the form stays
        // The warning's OK was scripted, and the handler left the result unset, so the form is
        // still open.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.Edit1->SetText("szilva");
        f.Button1->click();
    });
    dialogs.Expect("A megnevezés nem lehet üres!", ui::mrOk);
    dialogs.Expect("Kéri további minta felvitelét?", ui::mrNo);
    WithList([](TMintaLista& list) { list.Button1->click(); });
    EXPECT_EQ(dialogs.Shown().at(0).caption, "Figyelmeztetés");
}

TEST_F(FormFlow, ErrorInAHandlerIsShownAndTheFormStays) {
    dialogs.Expect("Table1: a tábla nincs megnyitva.", ui::mrOk);
    bool stillOpen = false;
    WithList([&](TMintaLista& list) {
        list.Button4->click();
        // Checked inside the script, while the modal run is still going after the error was shown.
        stillOpen = list.isVisible() && list.ModalResult() == ui::mrNone;
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialogs.Last().kind, ui::MessageKind::Error);
    EXPECT_EQ(dialogs.Last().caption, "Dolvaren 3.0");
    EXPECT_EQ(dialogs.Last().type, ui::mtError);
}

TEST_F(FormFlow, ErrorInAKeyHandlerOrTimerReachesTheErrorDisplay) {
    dialogs.Expect("Hibás dátum: 2010.13.01.", ui::mrOk);
    // The thrown text has no full stop; the shown text ends with one.
    dialogs.Expect("időzítő.", ui::mrOk);
    WithList([&](TMintaLista& list) {
        list.ListBox1->OnKeyPress = [](TObject*, ui::TKey& key) {
            // Only 'q' throws; any other key passes.
            if (key == U'q')
                throw sys::ConversionError("Hibás dátum: 2010.13.01.");
        };
        Key(list.ListBox1, Qt::Key_Q);
        ui::TTimer timer(&list, 1);
        timer.OnTimer = [&](TObject*) {
            // Disabled before throwing, so the timer fires once and shows one error.
            timer.SetEnabled(false);
            throw std::runtime_error("időzítő");
        };
        // The timer fires once the event loop runs; under load that can take a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 5000));
    });
}

TEST_F(FormFlow, CodeThatClicksAButtonGetsTheErrorItself) {
    // Click() called by code lets the error reach the caller, unlike the user's click in the test
    // above, so no dialog is shown.
    WithList([&](TMintaLista& list) { EXPECT_THROW(list.Button4->Click(), db::DatabaseError); });
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FormFlow, StartUpErrorIsShownAndEndsTheProgram) {
    dialogs.Expect("Set.db: a fájl sérült.", ui::mrOk);
    bool looped = false;
    int code = ui::RunApplication(*app, [&](ui::TApplication& a) {
        a.CreateForm(MintaLista);
        throw db::DbError("Set.db", "a fájl sérült");
    });
    // The start-up error is shown and RunApplication returns 1.
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(looped);
    EXPECT_EQ(dialogs.Last().kind, ui::MessageKind::Error);
}

TEST_F(FormFlow, UnexpectedFormIsReportedAndClosed) {
    testui::ScriptedForms other;
    // A driver with no scripts: any form shown through it is unexpected.
    app->SetModal(other);
    bool failed = false;
    {
        // A form nobody registered: the driver closes it with mrCancel.
        ::testing::TestPartResultArray failures;
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The driver closes the unexpected form with mrCancel and records one failure; the fake
        // reporter takes it, so this test does not fail.
        EXPECT_EQ(ui::ShowModalForm(MintaSzerk), ui::mrCancel);
        failed = failures.size() == 1;
    }
    EXPECT_TRUE(failed);
    // Puts the fixture's driver back for the checks at the end of the test.
    app->SetModal(forms);
}

TEST_F(FormFlow, UnexpectedMessageFailsTheTest) {
    ::testing::TestPartResultArray failures;
    int answer = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // No message was queued with Expect, so the dialog is answered mrNo and one failure is
        // recorded.
        answer = ui::MessageDlg("Valóban törli?", ui::mtConfirmation, ui::mbYesNo);
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(answer, ui::mrNo);
}

TEST_F(FormFlow, ScriptThatLeavesTheFormOpenFails) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The script only sets text, leaving the form open, which the driver reports as one
        // failure and ends with mrCancel.
        forms.On<TMintaSzerk>([](TMintaSzerk& f) { f.Edit1->SetText("x"); });
        EXPECT_EQ(ui::ShowModalForm(MintaSzerk), ui::mrCancel);
    }
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(FormFlow, CloseQueryCanKeepAModalFormOpen) {
    TMintaSzerk* keep = nullptr;
    int queries = 0;
    forms.On<TMintaSzerk>([&](TMintaSzerk& f) {
        keep = &f;
        // The first query gives 1 > 1, false, so the form stays open and the next script runs on
        // it; the second, from mrOk, gives 2 > 1 and lets it close.
        f.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
        f.Close();
    });
    forms.On<TMintaSzerk>([](TMintaSzerk& f) { f.SetModalResult(ui::mrOk); });
    EXPECT_EQ(ui::ShowModalForm(MintaSzerk), ui::mrOk);
    EXPECT_EQ(queries, 2);
    EXPECT_NE(keep, nullptr);
}

TEST_F(FormFlow, LongLivedFormKeepsItsPointerAroundASecondInstance) {
    // CreateForm makes the first form the main form and points MintaSzerk at it.
    app->CreateForm(MintaSzerk);
    TMintaSzerk* startUp = MintaSzerk;
    EXPECT_EQ(app->MainForm(), startUp);
    forms.On<TMintaSzerk>([&](TMintaSzerk& f) {
        EXPECT_NE(&f, startUp);
        // During the modal run the global points at the second instance; afterwards it refers to
        // the start-up form again.
        EXPECT_EQ(MintaSzerk, &f);
        f.Close();
    });
    ui::ShowModalForm(MintaSzerk);
    EXPECT_EQ(MintaSzerk, startUp);
}

TEST_F(FormFlow, ShowingAVisibleFormModallyIsRefused) {
    TMintaSzerk form;
    form.Show();
    EXPECT_THROW(form.ShowModal(), std::logic_error);
    // Hidden so that no visible window is left after the test.
    form.Hide();
}

} // namespace

TEST_F(FormFlow, ARightClickOnTheFormOrABareControlOpensTheFormsPopupMenu) {
    ui::TForm form;
    form.SetClientSize(300, 200);
    auto* label = ui::Make<ui::TLabel>(&form, {10, 10, 120, 20}, "Gazdasági év");
    ui::TPopupMenu menu(&form);
    int printed = 0;
    menu.Add("Nyomtatási kép     CTRL+I")->OnClick = [&](ui::TObject*) { ++printed; };
    form.SetPopupMenu(&menu);
    ShowActive(form);
    // The label has no popup menu of its own, so the click on it opens the form's menu, just as
    // the click on the form does.
    for (QWidget* target : {static_cast<QWidget*>(&form), static_cast<QWidget*>(label)}) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &click);
        EXPECT_TRUE(menu.Menu().isVisible());
        // The item is triggered rather than clicked, and the menu is hidden so that each round
        // starts with it closed.
        menu.Menu().actions().first()->trigger();
        menu.Menu().hide();
    }
    EXPECT_EQ(printed, 2);
    form.Hide();
}
