// The output side: PDF files read back with pdftotext, the set-up dialog, the preview
// window, and the layouts the program ships.

#include "platform/report/dialogs.h"
#include "platform/report/layouts.h"
#include "platform/report/render.h"
#include "platform/report/text_fit.h"
#include "report_test_support.h"
#include "support/test_env.h"
#include "support/ui_test.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace reporttest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the shell's `command -v`, which exits with 0 only when `pdftotext` can be found on the
// search path; the tests that read a PDF back skip instead of failing when it is missing.
bool havePdfToText() {
    return std::system("command -v pdftotext > /dev/null 2>&1") == 0;
}

// Writes the extracted text beside the PDF, under its name with ".txt" appended, then reads it
// whole. `-layout` keeps each printed row on one line, so a row such as "Oldal: 1 / 1" can be
// matched as a single substring.
std::string pdfText(const fs::path& pdf) {
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'";
    // A placeholder is returned instead of throwing, so a failed extraction shows up in the
    // message of the `HasSubstr` check that does not match.
    if (std::system(command.c_str()) != 0)
        return "<pdftotext failed>";
    std::ifstream in(text);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The constructor calls `testui::Qt()` before the body of every test in this fixture.
class PdfOutput : public ReportTest {
protected:
    PdfOutput() { testui::Qt(); }
};

TEST_F(PdfOutput, HungarianTextReadsBackFromThePdf) {
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    // The connection yields exactly one row. `OnOpen` clears `done`, so the first EOF check is
    // false, and `OnGetRow` sets it after writing the value, so the next EOF check ends the data.
    TRvCustomConnection header(&owner, "RvCim");
    bool done = false;
    header.OnOpen = [&](TRvCustomConnection*) { done = false; };
    header.OnEOF = [&](TRvCustomConnection*, bool& eof) { eof = done; };
    header.OnGetCols = [](TRvCustomConnection* c) {
        c->DefineColumn("Cim", dtString, 50, "Cím", "Description 1");
    };
    header.OnGetRow = [&](TRvCustomConnection* c) {
        c->PutStringColumn("", "Árvíztűrő tükörfúrógép");
        done = true;
    };
    // Preset answer to the output question, so the run writes `kimenet.pdf` instead of asking for
    // a destination.
    output.answer = report::OutputChoice{report::Destination::PdfFile, "kimenet.pdf"};
    const report::Document& document = run(R"(farmreport 1
title
text "{RvCim.Cim}" size=14 bold
text "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP őŐűŰ"
pagefooter
text "Oldal: {#page} / {#pages}" align=right
)");
    // One page is expected, so the footer's `{#page} / {#pages}` must read back as "1 / 1".
    ASSERT_EQ(document.pages.size(), 1u);
    ASSERT_TRUE(fs::exists("kimenet.pdf"));
    const std::string text = pdfText("kimenet.pdf");
    EXPECT_THAT(text, HasSubstr("Árvíztűrő tükörfúrógép"));
    EXPECT_THAT(text, HasSubstr("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP őŐűŰ"));
    EXPECT_THAT(text, HasSubstr("Oldal: 1 / 1"));
    // The PDF is titled by the report's largest text, as printed.
    EXPECT_THAT(testenv::run("pdfinfo kimenet.pdf").out,
                ::testing::MatchesRegex("Title: +Árvíztűrő tükörfúrógép\n(.|\n)*"));
}

// The header row holds the three size-11 texts. Its page-number text is left out of the title,
// giving "GN 03 Parcellaösszesítő". The second layout has nothing but a page number, so its title
// is "Teszt" instead.
TEST_F(PdfOutput, AReportIsTitledByTheRowOfItsLargestTextWithoutPageNumbers) {
    const report::Document& document = run(R"(farmreport 1
pageheader
text "GN 03" size=11 bold width=30
text "Parcellaösszesítő" size=11 bold sameline x=30 width=100
text "{#page}. oldal" size=11 sameline x=130 width=30
title
text "Gazdálkodó neve:" bold
)");
    EXPECT_EQ(document.title, "GN 03 Parcellaösszesítő");
    EXPECT_EQ(run("farmreport 1\npagefooter\ntext \"{#page}\"\n").title, "Teszt");
}

TEST_F(PdfOutput, ManyPagesAndTextsCutAtTheirColumn) {
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    std::vector<Parcel> parcels;
    // 150 parcels with areas 1.0 to 150.0. Each place name is "hrsz N", so the last row can be
    // found as "hrsz 150".
    for (int id = 1; id <= 150; ++id)
        parcels.push_back({id, "hrsz " + std::to_string(id), "000001", "őszi búza", id * 1.0});
    makeParcels(session, parcels);
    db::TTable table(session, "Table1");
    table.SetTableName("tablak");
    TRvTableConnection connection(&owner, "RvTablak", &table);
    output.answer = report::OutputChoice{report::Destination::PdfFile, "lista.pdf"};
    const report::Document& document = run(R"(farmreport 1
pagefooter
text "Oldal: {#page} / {#pages}"
band T connection=RvTablak
column Helysz width=30
column Agazat caption="Ágazat neve hosszan" width=8
)");
    // 150 rows plus headings fill exactly three pages with this layout.
    ASSERT_EQ(document.pages.size(), 3u);
    const std::string text = pdfText("lista.pdf");
    EXPECT_THAT(text, HasSubstr("hrsz 150"));
    EXPECT_THAT(text, HasSubstr("Oldal: 3 / 3"));
    // "őszi búza" is wider than the 8 mm column, so the full word must never appear in the
    // extracted text.
    EXPECT_EQ(text.find("őszi búza"), std::string::npos) << "cut at the 8 mm column";
    // `pdftotext` ends each page with a form feed, so three pages give three '\f' characters.
    int pageBreaks = 0;
    for (char c : text)
        pageBreaks += c == '\f';
    EXPECT_EQ(pageBreaks, 3);
}

TEST_F(PdfOutput, UnwritablePdfFileIsAnError) {
    // The directory does not exist, so writing the PDF has to fail.
    output.answer = report::OutputChoice{report::Destination::PdfFile, "nincs/ilyen/mappa/x.pdf"};
    writeFile("Egy.rav", "farmreport 1\ntitle\ntext \"x\"\n");
    TRvProject project(&owner, "RvProject1", "Egy");
    // `ExecuteActiveReport` must throw `ReportError`. Its message has to carry both the Hungarian
    // reason and the path that could not be written.
    try {
        project.ExecuteActiveReport();
        FAIL() << "no error";
    } catch (const report::ReportError& error) {
        EXPECT_THAT(error.what(), HasSubstr("A PDF fájl nem írható"));
        EXPECT_THAT(error.what(), HasSubstr("nincs/ilyen/mappa/x.pdf"));
    }
}

TEST_F(PdfOutput, PageImageIsPaintedAtTheAskedSize) {
    const report::Document& document = run("farmreport 1\ntitle\ntext \"Kép\" size=20\n");
    // At 2 dots per mm the default page of 210 × 297 mm becomes 420 × 594 pixels.
    const QImage image = report::PageImage(document, 0, 2.0);
    EXPECT_EQ(image.width(), 420);
    EXPECT_EQ(image.height(), 594);
    // Some dark pixels where the title is, none at the bottom.
    int dark = 0, darkBelow = 0;
    // A pixel counts as dark when its grey value is below 128. Rows above y = 60 (30 mm at this
    // zoom) hold the 20-point title; everything below must stay blank.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++(y < 60 ? dark : darkBelow);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(darkBelow, 0);
}

// A figure that fits its box on the page is painted whole at every zoom: as painted in a box
// just its width, it looks as it does in a box with room to spare.
TEST_F(PdfOutput, AFigureThatFitsItsBoxIsPaintedWholeAtEveryZoom) {
    // Both weights are tried. The tight box is exactly the measured width of the figure, and the
    // roomy one is 50 mm. The images are compared pixel for pixel, so any rounding at a zoom that
    // cut or shrank the text in the tight box would make them differ.
    for (const bool bold : {false, true}) {
        const std::string figure = "199189,60";
        const double width = report::TextWidth(figure, 8, bold);
        report::Document tight, roomy;
        tight.width = roomy.width = 60;
        tight.height = roomy.height = 15;
        tight.pages.push_back({{{5, 5, width, 5, figure, 8, bold, report::Align::Left}}, {}});
        roomy.pages.push_back({{{5, 5, 50, 5, figure, 8, bold, report::Align::Left}}, {}});
        // Zooms step from 0.9 to just under 6 dots per mm in 0.1 steps, covering many fractional
        // scales.
        for (double dotsPerMm = 0.9; dotsPerMm < 6; dotsPerMm += 0.1)
            EXPECT_TRUE(report::PageImage(tight, 0, dotsPerMm) ==
                        report::PageImage(roomy, 0, dotsPerMm))
                << dotsPerMm << " dots/mm, bold " << bold;
    }
}

// --- the engine's windows --------------------------------------------------------------------

report::Document threePages() {
    // Three pages, each with one 12-point text "Oldal i" in a 100 × 6 box at (20, 20). The preview
    // builds its window title from the document's title.
    report::Document document;
    document.name = "Teszt.rav";
    document.title = "Tesztlista";
    for (int i = 1; i <= 3; ++i) {
        report::Page page;
        page.texts.push_back(
            {20, 20, 100, 6, "Oldal " + std::to_string(i), 12, false, report::Align::Left});
        document.pages.push_back(page);
    }
    return document;
}

// `CurrentPage` is zero-based. Prior is disabled on the first page and Next on the last.
// `ShowPage(99)` clamps to the last index, 2. At 200 % zoom the pixmap is twice as wide, within 2
// pixels of rounding.
TEST(PreviewWindow, NavigatesPagesAndZooms) {
    testui::Qt();
    const report::Document document = threePages();
    report::PreviewWindow preview(document);
    EXPECT_EQ(preview.windowTitle().toStdString(), "Nyomtatási kép - Tesztlista");
    EXPECT_EQ(preview.PageLabel->text().toStdString(), "Oldal: 1 / 3");
    EXPECT_FALSE(preview.PriorButton->isEnabled());
    preview.NextButton->click();
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.LastButton->click();
    EXPECT_EQ(preview.PageLabel->text().toStdString(), "Oldal: 3 / 3");
    EXPECT_FALSE(preview.NextButton->isEnabled());
    preview.ShowPage(99);
    EXPECT_EQ(preview.CurrentPage(), 2);
    preview.FirstButton->click();
    EXPECT_EQ(preview.CurrentPage(), 0);
    const int width = preview.PageView->pixmap().width();
    preview.SetZoom(200);
    EXPECT_NEAR(preview.PageView->pixmap().width(), 2 * width, 2);
    EXPECT_EQ(preview.PrintButton->text().toStdString(), "Nyomtatás...");
    // The preview saves the pages as PDF, plain text or an editable document.
    EXPECT_EQ(preview.SaveButton->text().toStdString(), "Mentés...");
    EXPECT_TRUE(preview.SaveButton->isEnabled());
}

// The preview opens at the first page laid out; a stop leaves the pages made so far to
// look at, neither printable nor savable, the page count standing as "…".
TEST(PreviewWindow, ShowsPagesWhileTheRestAreLaidOutAndStops) {
    testui::Qt();
    const report::Document pages = threePages();
    std::vector<std::string> seen;
    // Runs after the layout has been cancelled. It checks the stopped state, then closes the
    // window, which lets `Run` return.
    auto stopped = [&] {
        // While `Run` is working, the preview is the active modal widget, so both callbacks reach
        // it through `activeModalWidget`.
        auto* preview = dynamic_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        seen.push_back(preview->PageLabel->text().toStdString());
        seen.push_back(preview->LayoutLabel->text().toStdString());
        EXPECT_FALSE(preview->PrintButton->isEnabled());
        EXPECT_FALSE(preview->SaveButton->isEnabled());
        preview->LastButton->click();
        EXPECT_EQ(preview->CurrentPage(), 2);
        preview->CloseButton->click();
    };
    // Adds pages one at a time and reports each one to `progress`. Every page gets the page-count
    // mark, because the total is not yet known while pages are still being made.
    auto layOut = [&](report::Document& into, report::ProgressReporter* progress) {
        into.name = pages.name;
        for (const report::Page& page : pages.pages) {
            into.pages.push_back(page);
            into.pages.back().texts.push_back(
                {20, 40, 100, 6, "/ " + report::kPageCountMark, 12, false, report::Align::Left});
            // After the Stop click on page 2, `PageDone` returns false for page 3, which has
            // already been added. That is why the stop message counts 3 pages.
            if (!progress->PageDone(into)) {
                // Queued with a zero delay, so it runs from the event loop after the
                // `ReportCancelled` exception has reached the service and the window shows the
                // stopped state.
                QTimer::singleShot(0, stopped);
                throw report::ReportCancelled{};
            }
            auto* preview = dynamic_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            seen.push_back(preview->PageLabel->text().toStdString());
            EXPECT_FALSE(preview->PrintButton->isEnabled());
            if (into.pages.size() == 2)
                preview->StopButton->click();
        }
    };
    report::QtOutputService service;
    service.Run("Teszt.rav", report::OutputChoice{}, layOut);
    // While pages are still being made the count ends with "…". After the stop the label shows the
    // final count of 3, followed by the layout label's message.
    EXPECT_THAT(seen, ElementsAre("Oldal: 1 / 1…", "Oldal: 1 / 2…", "Oldal: 1 / 3",
                                  "Az oldalak készítése leállítva: csak az első 3 oldal készült "
                                  "el, ezért a jelentés így nem nyomtatható és nem menthető."));
}

TEST(SetupDialog, OffersPreviewPrinterAndPdfFile) {
    testui::Qt();
    // The report title contains '/', which the file name suggested below has to replace.
    report::SetupDialog dialog("Mezei leltár 2024/2025 gazdasági évre");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Nyomtatás");
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == "Jelentés: Mezei leltár 2024/2025 gazdasági évre";
    }));
    EXPECT_EQ(dialog.PreviewButton->text().toStdString(), "Nyomtatási kép");
    EXPECT_EQ(dialog.PrinterButton->text().toStdString(), "Nyomtató");
    EXPECT_EQ(dialog.PdfButton->text().toStdString(), "PDF fájl");
    // The choice starts as Preview, and the file field stays disabled until PDF is chosen.
    EXPECT_EQ(dialog.Choice().destination, report::Destination::Preview);
    EXPECT_FALSE(dialog.PdfFile->isEnabled());
    dialog.PrinterButton->setChecked(true);
    EXPECT_EQ(dialog.Choice().destination, report::Destination::Printer);
    dialog.PdfButton->setChecked(true);
    EXPECT_EQ(dialog.PdfFile->text().toStdString(), // a name a file may have
              (fs::current_path() / "Mezei leltár 2024-2025 gazdasági évre.pdf").string());
    // A name of only blanks disables OK. A name without an extension gets ".pdf" appended, so
    // "kimenet" becomes "kimenet.pdf".
    dialog.PdfFile->setText("  ");
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    dialog.PdfFile->setText("kimenet");
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.Choice().destination, report::Destination::PdfFile);
    EXPECT_EQ(dialog.Choice().pdfFile, fs::path("kimenet.pdf"));
}

// --- shipped layouts ---------------------------------------------------------------------------

TEST(BuiltInLayouts, MissingOnesAreWrittenExistingOnesKept) {
    // The third name differs from the first only in letter case. It replaces the first entry's
    // text (the written file holds "javítva") but not its spelling, so two test layouts stay
    // registered.
    report::RegisterLayout("TesztBeepitett1.rav", "farmreport 1\n# első\n");
    report::RegisterLayout("TesztBeepitett2.rav", "farmreport 1\n# második: árvíztűrő\n");
    report::RegisterLayout("tesztbeepitett1.RAV", "farmreport 1\n# első, javítva\n");
    int registered = 0;
    for (const report::BuiltInLayout& layout : report::BuiltInLayouts())
        registered += layout.fileName.rfind("TesztBeepitett", 0) == 0;
    EXPECT_EQ(registered, 2);
    // An existing file whose name differs only in case counts as present, so `TesztBeepitett2.rav`
    // must not be written.
    writeFile("TESZTBEEPITETT2.RAV", "a felhasználó saját fájlja");
    const std::vector<std::string> written = report::WriteBuiltInLayouts(fs::current_path());
    EXPECT_NE(std::find(written.begin(), written.end(), "TesztBeepitett1.rav"), written.end());
    EXPECT_EQ(std::find(written.begin(), written.end(), "TesztBeepitett2.rav"), written.end());
    std::ifstream first("TesztBeepitett1.rav");
    std::stringstream text;
    text << first.rdbuf();
    EXPECT_EQ(text.str(), "farmreport 1\n# első, javítva\n");
    // The second call finds every layout present and writes nothing. No `.tmp` file may be left
    // behind after writing.
    EXPECT_TRUE(report::WriteBuiltInLayouts(fs::current_path()).empty()) << "nothing twice";
    EXPECT_FALSE(fs::exists("TesztBeepitett1.rav.tmp"));
    // Every shipped layout is a valid layout.
    for (const report::BuiltInLayout& layout : report::BuiltInLayouts())
        EXPECT_NO_THROW(report::ParseLayout(layout.text, layout.fileName)) << layout.fileName;
}

TEST(BuiltInLayouts, UnwritableDirectoryIsNamed) {
    try {
        // The directory does not exist. The error must name the directory joined with the file
        // name.
        report::WriteLayoutIfMissing("nincs/ilyen", "Egy.rav", "farmreport 1\n");
        FAIL() << "no error";
    } catch (const report::ReportError& error) {
        EXPECT_THAT(error.what(), HasSubstr("nincs/ilyen/Egy.rav"));
    }
}

} // namespace
