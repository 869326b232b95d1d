/*
 * Shows report output on the Qt side: a set-up dialog that picks preview, printer or PDF file; a
 * preview window that pages and zooms through a Document, drawing each page as an image; printing
 * through the system print dialog; and QtOutputService, which ties them together. For a preview,
 * Run lays the report out while a PreviewProgress first shows a progress window that appears only
 * after half a second and then, once the first page is finished, shows the preview and passes each
 * further page count to it. Stopping is polled through StopRequested between steps, and a layout
 * that ends stopped leaves the preview unable to print or save.
 */
#include "platform/report/dialogs.h"

#include "platform/report/error.h"
#include "platform/report/render.h"
#include "platform/sys/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace report {

namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The PDF file offered first: the report's title with ".pdf", in the working directory;
// a character no file name may hold ("2024/2025") becomes "-".
std::string defaultPdfName(const std::string& title) {
    std::string name;
    for (const char c : title)
        name += static_cast<unsigned char>(c) < 0x20 ||
                        std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos
                    ? '-'
                    : c;
    name = std::string(sys::trim(name));
    while (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    return (std::filesystem::current_path() / ((name.empty() ? "jelentes" : name) + ".pdf"))
        .string();
}

// 96 screen pixels per inch over 25.4 mm per inch, about 3.78 pixels per millimetre at 100 % zoom.
constexpr double kScreenDotsPerMm = 96.0 / 25.4;

// One page of a document whose page count is not known yet, "…" standing for it.
Document WithoutPageCount(const Document& document, int page) {
    // Only the requested page is copied, with the document's size, and its page-count text is
    // filled with "…"; pages.at throws when the page does not exist.
    Document one;
    one.width = document.width;
    one.height = document.height;
    FillPageCount(one.pages.emplace_back(document.pages.at(static_cast<std::size_t>(page))),
                  "\u2026");
    return one;
}

} // namespace

// --- set-up dialog ---------------------------------------------------------------------------

SetupDialog::SetupDialog(const std::string& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Nyomtatás"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(q("Jelentés: " + title), this));
    auto* box = new QGroupBox(QStringLiteral("Kimenet"), this);
    auto* boxLayout = new QVBoxLayout(box);
    PreviewButton = new QRadioButton(QStringLiteral("Nyomtatási kép"), box);
    PrinterButton = new QRadioButton(QStringLiteral("Nyomtató"), box);
    PdfButton = new QRadioButton(QStringLiteral("PDF fájl"), box);
    // Preview is the starting choice; the button group keeps the three outputs exclusive.
    PreviewButton->setChecked(true);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {PreviewButton, PrinterButton, PdfButton}) {
        group->addButton(button);
        boxLayout->addWidget(button);
    }
    auto* fileRow = new QHBoxLayout;
    // The file field starts with the name built from the title and is enabled only while PDF is
    // chosen.
    PdfFile = new QLineEdit(q(defaultPdfName(title)), box);
    BrowseButton = new QPushButton(QStringLiteral("Tallózás..."), box);
    fileRow->addSpacing(20);
    fileRow->addWidget(PdfFile, 1);
    fileRow->addWidget(BrowseButton);
    boxLayout->addLayout(fileRow);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("Rendben"), this);
    CancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    OkButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());

    // buttonToggled fires for the button switched off as well as the one switched on; Update only
    // reads the state, so running it twice changes nothing.
    connect(group, &QButtonGroup::buttonToggled, this, [this] { Update(); });
    connect(PdfFile, &QLineEdit::textChanged, this, [this] { Update(); });
    connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the enabled states for the starting choice.
    Update();
}

OutputChoice SetupDialog::Choice() const {
    OutputChoice choice;
    if (PrinterButton->isChecked()) {
        choice.destination = Destination::Printer;
    } else if (PdfButton->isChecked()) {
        choice.destination = Destination::PdfFile;
        std::filesystem::path file = PdfFile->text().trimmed().toStdString();
        // An extension is added only when there is none: "jelentes" becomes "jelentes.pdf", while
        // "jelentes.v2" is kept as it is, since ".v2" counts as its extension.
        if (file.extension().empty())
            file += ".pdf";
        choice.pdfFile = file;
    }
    return choice;
}

void SetupDialog::Update() {
    const bool pdf = PdfButton->isChecked();
    PdfFile->setEnabled(pdf);
    BrowseButton->setEnabled(pdf);
    // OK stays disabled while PDF is chosen and the file name is blank after trimming.
    OkButton->setEnabled(!pdf || !PdfFile->text().trimmed().isEmpty());
}

void SetupDialog::Browse() {
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("PDF fájl"), PdfFile->text(), QStringLiteral("PDF fájlok (*.pdf)"));
    // A cancelled file dialog returns an empty string, which leaves the typed name alone.
    if (!file.isEmpty())
        PdfFile->setText(file);
}

// --- preview ---------------------------------------------------------------------------------

namespace {

// 900 x 1000 pixels, less where the screen the window opens on (its parent's) is
// smaller: the window frame keeps room for its title bar and borders.
void FitScreen(QWidget& window, QWidget* parent) {
    // With no parent the primary screen is used, and with no screen at all a 900 x 1000 area. An
    // available area of 1366 x 728 gives width min(900, 1350) = 900 and height min(1000, 680) =
    // 680, placed at left + 233 and top + 0; the size never goes below 400 x 300.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 900, 1000);
    const int width = std::min(900, room.width() - 16);
    const int height = std::min(1000, room.height() - 48);
    window.resize(std::max(width, 400), std::max(height, 300));
    window.move(room.left() + (room.width() - window.width()) / 2,
                room.top() + std::max(0, (room.height() - 48 - window.height()) / 2));
}

} // namespace

PreviewWindow::PreviewWindow(const Document& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    ShowTitle();
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Each toolbar button has autoDefault off, so a focused navigation button does not become the
    // default button that Enter presses.
    auto button = [&](const char* text, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    FirstButton = button("<<", "Első oldal (Home)");
    PriorButton = button("<", "Előző oldal (Page Up)");
    PageLabel = new QLabel(this);
    PageLabel->setMinimumWidth(110);
    PageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(PageLabel);
    NextButton = button(">", "Következő oldal (Page Down)");
    LastButton = button(">>", "Utolsó oldal (End)");
    bar->addSpacing(16);
    ZoomBox = new QComboBox(this);
    for (const char* item :
         {"50%", "75%", "100%", "125%", "150%", "200%", "Oldalszélesség", "Teljes oldal"})
        ZoomBox->addItem(QString::fromUtf8(item));
    // Index 2 is "100%"; ZoomChosen maps indexes 0 to 5 to the listed percentages and 6 and 7 to
    // the fitted zooms.
    ZoomBox->setCurrentIndex(2);
    bar->addWidget(ZoomBox);
    bar->addStretch(1);
    PrintButton = button("Nyomtatás...", "Nyomtatás (Ctrl+P)");
    SaveButton = button("Mentés...", "Mentés PDF-, szöveg- vagy szerkeszthető fájlba (Ctrl+S)");
    CloseButton = button("Bezárás", "Bezárás (Esc)");
    layout->addLayout(bar);
    auto* progressRow = new QHBoxLayout;
    LayoutLabel = new QLabel(this);
    StopButton = new QPushButton(QStringLiteral("Mégsem"), this);
    StopButton->setToolTip(QStringLiteral("Az oldalak készítésének leállítása"));
    StopButton->setAutoDefault(false);
    progressRow->addWidget(LayoutLabel, 1);
    progressRow->addWidget(StopButton);
    layout->addLayout(progressRow);
    // The progress line stays hidden until BeginLayout.
    LayoutLabel->hide();
    StopButton->hide();
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    PageView = new QLabel(scroll_);
    scroll_->setWidget(PageView);
    layout->addWidget(scroll_, 1);
    FitScreen(*this, parent);

    connect(FirstButton, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(PriorButton, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(LastButton, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
    connect(ZoomBox, &QComboBox::activated, this, [this](int index) { ZoomChosen(index); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { Print(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Stop only raises a flag and greys the button; PreviewProgress reads the flag through
    // StopRequested at its next step, and the layout ends from there.
    connect(StopButton, &QPushButton::clicked, this, [this] {
        stopRequested_ = true;
        StopButton->setEnabled(false);
    });
    Refresh();
}

int PreviewWindow::PageCount() const {
    // While the layout runs, the count is the number of pages last reported to LayoutProgress, not
    // the size of the pages vector.
    return laying_ ? shown_ : static_cast<int>(document_.pages.size());
}

void PreviewWindow::BeginLayout() {
    laying_ = true;
    complete_ = false;
    shown_ = 0;
    LayoutLabel->show();
    StopButton->show();
    UpdateControls();
}

void PreviewWindow::LayoutProgress(int pages) {
    // Only the first page's arrival redraws the page view; later pages just update the counter and
    // buttons, so the page on screen is not redrawn for each new page.
    const bool first = shown_ == 0 && pages > 0;
    shown_ = pages;
    LayoutLabel->setText(QStringLiteral("Oldalak készítése: %1 oldal kész…").arg(pages));
    if (first)
        Refresh();
    else
        UpdateControls();
}

void PreviewWindow::EndLayout(bool stopped) {
    laying_ = false;
    // Only a layout that was not stopped counts as complete, and only a complete one can be
    // printed or saved.
    complete_ = !stopped;
    StopButton->hide();
    if (stopped)
        LayoutLabel->setText(
            QStringLiteral("Az oldalak készítése leállítva: csak az első %1 oldal készült el, "
                           "ezért a jelentés így nem nyomtatható és nem menthető.")
                .arg(document_.pages.size()));
    else
        LayoutLabel->hide();
    // The shown page is clamped into the final page count, 0 when there is none.
    page_ = std::clamp(page_, 0, std::max(PageCount() - 1, 0));
    Refresh();
}

void PreviewWindow::done(int result) {
    // Closing the window during layout also asks for a stop, so the layout ends at its next
    // progress step; Run then finds the preview hidden and returns.
    if (laying_)
        stopRequested_ = true;
    QDialog::done(result);
}

void PreviewWindow::ShowPage(int page) {
    const int count = PageCount();
    // Clamped into 0 to count - 1, with 0 when there are no pages; the view then scrolls back to
    // the top.
    page_ = std::clamp(page, 0, std::max(count - 1, 0));
    Refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::SetZoom(double percent) {
    // Percentages are clamped into 10 to 800.
    zoom_ = std::clamp(percent, 10.0, 800.0);
    Refresh();
}

void PreviewWindow::ZoomChosen(int index) {
    static constexpr double percents[] = {50, 75, 100, 125, 150, 200};
    if (index >= 0 && index < 6)
        return SetZoom(percents[index]);
    // The fitted zooms leave a 24-pixel margin: a viewport 824 pixels wide over a 210 mm page
    // gives 800 / (210 × 3.78) × 100, about 100.8 %. Item 6 fits the width only; item 7 takes the
    // smaller of the width and height fits, so the whole page shows.
    const QSize room = scroll_->viewport()->size() - QSize(24, 24);
    const double byWidth = room.width() / (document_.width * kScreenDotsPerMm) * 100;
    const double byHeight = room.height() / (document_.height * kScreenDotsPerMm) * 100;
    SetZoom(index == 6 ? byWidth : std::min(byWidth, byHeight));
}

void PreviewWindow::UpdateControls() {
    const int count = PageCount();
    // Reads, for example, "Oldal: 3 / 7…" while pages are still being laid out, and "Oldal: 0 / 0"
    // with no pages.
    PageLabel->setText(QStringLiteral("Oldal: %1 / %2%3")
                           .arg(count ? page_ + 1 : 0)
                           .arg(count)
                           .arg(laying_ ? QStringLiteral("…") : QString()));
    FirstButton->setEnabled(page_ > 0);
    PriorButton->setEnabled(page_ > 0);
    NextButton->setEnabled(page_ + 1 < count);
    LastButton->setEnabled(page_ + 1 < count);
    // Print and Save need a complete layout, not just some pages.
    PrintButton->setEnabled(count > 0 && complete_);
    SaveButton->setEnabled(count > 0 && complete_);
}

// The report's own title, once its first page is laid out.
void PreviewWindow::ShowTitle() {
    setWindowTitle(document_.title.empty() ? QStringLiteral("Nyomtatási kép")
                                           : q("Nyomtatási kép - " + document_.title));
}

void PreviewWindow::Refresh() {
    ShowTitle();
    UpdateControls();
    const double dotsPerMm = kScreenDotsPerMm * zoom_ / 100;
    // A page is read back from the pages' temporary file, which can fail.
    ui::Guarded([&] {
        // A complete document is drawn as it is; otherwise the page is drawn from a one-page copy
        // with "…" for the page count, since the total is not known yet, hence page index 0 in the
        // copy. A page index at or past the shown count also goes to the full document.
        const QImage image = complete_ || page_ >= PageCount()
                                 ? PageImage(document_, page_, dotsPerMm)
                                 : PageImage(WithoutPageCount(document_, page_), 0, dotsPerMm);
        PageView->setPixmap(QPixmap::fromImage(image));
        PageView->resize(image.size());
    });
}

void PreviewWindow::Print() {
    // Ctrl+P reaches here even while the button is disabled, so the check on complete_ is needed
    // here too.
    if (complete_)
        PrintWithDialog(document_, this);
}

void PreviewWindow::Save() {
    if (!complete_)
        return;
    const QString pdf = QStringLiteral("PDF fájl (*.pdf)");
    const QString text = QStringLiteral("Szövegfájl (*.txt)");
    const QString odf = QStringLiteral("Szerkeszthető dokumentum (*.odt)");
    QString filter = pdf;
    // The suggested name comes from the title, or from the stem of the document's name when there
    // is no title, through the same character replacement as the PDF default; filter receives the
    // format the user picked.
    QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Mentés"),
        q(defaultPdfName(document_.title.empty()
                             ? std::filesystem::path(document_.name).stem().string()
                             : document_.title)),
        pdf + ";;" + text + ";;" + odf, &filter);
    if (file.isEmpty())
        return;
    // The format chosen gives the name its extension when it has none.
    if (QFileInfo(file).suffix().isEmpty())
        file += filter == text ? ".txt" : filter == odf ? ".odt" : ".pdf";
    // Writing runs inside ui::Guarded.
    ui::Guarded([&] { SaveDocumentAs(document_, file.toStdString()); });
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        return ShowPage(page_ + 1);
    case Qt::Key_PageUp:
        return ShowPage(page_ - 1);
    case Qt::Key_Home:
        return ShowPage(0);
    case Qt::Key_End:
        return ShowPage(PageCount() - 1);
    case Qt::Key_P:
        if (event->modifiers() & Qt::ControlModifier)
            return Print();
        break;
    case Qt::Key_S:
        if (event->modifiers() & Qt::ControlModifier)
            return Save();
        break;
    default:
        break;
    }
    // Keys not handled here, Escape among them, go to QDialog, which closes the window on Escape.
    QDialog::keyPressEvent(event);
}

const char* const kNoPrinterMessage =
    "Nincs telepített nyomtató, a jelentés nem nyomtatható.\nA nyomtatási képből a jelentés "
    "PDF fájlba menthető, vagy a nyomtató telepítése után újra nyomtatható.";

bool PrintWithDialog(const Document& document, QWidget* parent) {
    // With no printer installed the user gets a warning and the print dialog never opens.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        ui::MessageDlg(kNoPrinterMessage, ui::mtWarning, ui::mbOK);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Paper is A3 only when the document says "A3", A4 otherwise, with zero margins.
    printer.setPageLayout(QPageLayout(
        QPageSize(document.paper == "A3" ? QPageSize::A3 : QPageSize::A4),
        document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    // The selectable page range is 1 to the page count.
    printer.setFromTo(1, static_cast<int>(document.pages.size()));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Nyomtatás"));
    dialog.setMinMax(1, static_cast<int>(document.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only ReportError is reported here and turned into false; other exceptions leave the
    // function. True only after PrintDocument finished.
    try {
        PrintDocument(document, printer);
    } catch (const ReportError& error) {
        ui::MessageDlg(error.what(), ui::mtError, ui::mbOK);
        return false;
    }
    return true;
}

// --- the program's output service --------------------------------------------------------------

namespace {

// A progress window that appears only when the work lasts longer than half a second.
class QtProgress : public ProgressReporter {
public:
    QtProgress(std::string title, QString unit) : title_(std::move(title)), unit_(unit) {
        // The timer starts with the object, so the half second counts from the start of the work.
        timer_.start();
    }

    bool Step(int done) override {
        if (!dialog_) {
            // Within the first 500 ms no window exists and every step answers true.
            if (timer_.elapsed() < 500)
                return true;
            dialog_ = std::make_unique<QProgressDialog>();
            dialog_->setWindowTitle(QStringLiteral("Nyomtatás"));
            dialog_->setCancelButtonText(QStringLiteral("Mégsem"));
            // A 0 to 0 range shows a busy indicator rather than a percentage; application modality
            // blocks input to other windows while processEvents runs.
            dialog_->setRange(0, 0);
            dialog_->setMinimumDuration(0);
            dialog_->setWindowModality(Qt::ApplicationModal);
            dialog_->show();
        }
        // The label is updated and events handled at most every 50 ms; shown_ starting at 0 makes
        // the first step after the window appears update it at once. Unit "%1 sor" with 120 done
        // gives the second line "120 sor".
        if (timer_.elapsed() - shown_ >= 50) {
            shown_ = timer_.elapsed();
            dialog_->setLabelText(q(title_) + "\n" + unit_.arg(done));
            QCoreApplication::processEvents();
        }
        // Answers false once the user pressed Cancel.
        return !dialog_->wasCanceled();
    }

private:
    std::string title_;
    QString unit_;
    QElapsedTimer timer_;
    qint64 shown_ = 0;
    std::unique_ptr<QProgressDialog> dialog_;
};

QWidget* activeWindow() {
    // Dialogs are parented on the window that has focus, which may be null.
    return QApplication::activeWindow();
}

// The progress of a report laid out for the preview: the progress window until the first
// page is there, then the preview itself with its progress line. Events are handled every
// 50 ms meanwhile, so that the user can look at the pages laid out so far.
class PreviewProgress : public ProgressReporter {
public:
    PreviewProgress(PreviewWindow& preview, const std::string& reportName)
        : preview_(preview), rows_(std::make_unique<QtProgress>("Jelentés készítése: " + reportName,
                                                                QStringLiteral("%1 sor"))) {
        timer_.start();
    }

    // Before the first page, steps go to the progress window; afterwards they only handle events
    // and read the stop flag.
    bool Step(int done) override { return rows_ ? rows_->Step(done) : handleEvents(); }

    bool PageDone(const Document& document) override {
        pages_ = static_cast<int>(document.pages.size());
        if (!rows_) {
            preview_.LayoutProgress(pages_);
            return handleEvents();
        }
        // At the first finished page the progress window is destroyed and the preview shown modal
        // over the application with the layout still running under it; events are handled at once
        // so the preview paints before the layout goes on.
        rows_.reset();
        preview_.setWindowModality(Qt::ApplicationModal);
        preview_.BeginLayout();
        preview_.LayoutProgress(pages_);
        preview_.show();
        shown_ = timer_.elapsed();
        QCoreApplication::processEvents();
        return !preview_.StopRequested();
    }

    // Whether the preview is on the screen.
    bool Showing() const { return !rows_; }

private:
    bool handleEvents() {
        // Events are handled at most every 50 ms, but the stop flag is read on each call.
        if (timer_.elapsed() - shown_ >= 50) {
            shown_ = timer_.elapsed();
            QCoreApplication::processEvents();
        }
        return !preview_.StopRequested();
    }

    PreviewWindow& preview_;
    std::unique_ptr<QtProgress> rows_;
    QElapsedTimer timer_;
    qint64 shown_ = 0;
    int pages_ = 0;
};

} // namespace

// The first argument is not used; a cancelled dialog gives no choice.
std::optional<OutputChoice> QtOutputService::Choose(const std::string&, const std::string& title) {
    SetupDialog dialog(title, activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

std::unique_ptr<ProgressReporter> QtOutputService::StartProgress(const std::string& reportName) {
    return std::make_unique<QtProgress>("Jelentés készítése: " + reportName,
                                        QStringLiteral("%1 sor"));
}

void QtOutputService::Run(const std::string& reportName, const OutputChoice& choice,
                          const LayOut& layOut) {
    if (choice.destination != Destination::Preview)
        return OutputService::Run(reportName, choice, layOut);
    Document document;
    // The preview is created before layOut runs, so PreviewProgress can show it at the first
    // finished page.
    PreviewWindow preview(document, activeWindow());
    preview.setWindowState(Qt::WindowMaximized);
    PreviewProgress progress(preview, reportName);
    bool stopped = false;
    // A ReportCancelled from the layout marks a stop; other exceptions leave Run.
    try {
        layOut(document, &progress);
    } catch (const ReportCancelled&) {
        stopped = true;
    }
    // Cancelled before the first page, or the preview closed meanwhile: nothing to show.
    if ((stopped && !progress.Showing()) || (progress.Showing() && !preview.isVisible()))
        return;
    // A layout that finishes without any page never showed the preview, so it reaches here too and
    // opens an empty preview. EndLayout records complete or stopped before the modal run, and a
    // stopped preview stays open to look at but cannot print or save.
    preview.EndLayout(stopped);
    preview.exec();
}

void QtOutputService::Deliver(const Document& document, const OutputChoice& choice) {
    switch (choice.destination) {
    // A document already laid out in full: the preview opens without a layout phase.
    case Destination::Preview: {
        PreviewWindow preview(document, activeWindow());
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
        break;
    }
    case Destination::Printer:
        PrintWithDialog(document, activeWindow());
        break;
    case Destination::PdfFile: {
        // Progress for the PDF counts pages, "%1. oldal" with 3 giving "3. oldal"; the window
        // appears only if writing takes over half a second.
        QtProgress progress("PDF fájl írása: " + choice.pdfFile.string(),
                            QStringLiteral("%1. oldal"));
        WritePdf(document, choice.pdfFile, &progress);
        break;
    }
    }
}

} // namespace report
