/*
 * Sets up benchmarks that drive the program's forms and prints, and measures those prints.
 * FormsDatabase brings up Qt (offscreen by default), the program's application object and a fresh
 * database in a temporary folder. AppendRows fills its tables in batches. BenchOutput either
 * captures the documents, or on a display runs them through the real preview window, stamping when
 * the first page showed and when the last was laid out. MeasurePages times each press from those
 * stamps or from OnPageDone, and hands every captured document to WritePageDigests. InFolder
 * changes the working directory for a scope and carries the BenchOutput the prints go to.
 */
#include "forms_database.h"

#include "core/fresh_database.h"
#include "on_display.h"
#include "platform/report/dialogs.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

namespace benchtables {

FormsDatabase::FormsDatabase() : dir(fs::temp_directory_path()) {
    // Qt reads the platform when the QApplication is built, so the default must be set first; a
    // value the caller already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QApplication keeps references to argc and argv for its whole life, which may
    // outlast this object.
    static int argc = 1;
    static char name[] = "farm_bench";
    static char* argv[] = {name, nullptr};
    // A process may hold only one QApplication, so a later FormsDatabase reuses the existing one
    // and leaves qt empty.
    if (!QApplication::instance())
        qt = std::make_unique<QApplication>(argc, argv);
    // The services are members declared before app, so they are built before it and destroyed
    // after it.
    app = std::make_unique<ui::TApplication>(dialogs, help, modal);
    session = std::make_unique<db::Session>(dir.path());
    core::CreateFreshDatabase(*session);
}

// Members are destroyed in reverse order: the session closes before the temporary folder is
// removed, and the QApplication, if owned, goes last.
FormsDatabase::~FormsDatabase() = default;

void FormsDatabase::AppendRows(const char* table, int count,
                               const std::function<void(db::TTable&, int)>& fill) {
    // Example: count 12000 gives transactions of 5000, 5000 and 2000 rows; std::min cuts the last
    // batch short.
    constexpr int kRowsPerTransaction = 5000;
    db::TTable rows(*session);
    rows.SetTableName(table);
    rows.Open();
    for (int first = 0; first < count; first += kRowsPerTransaction) {
        db::SessionTransaction transaction(*session);
        for (int i = first; i < std::min(count, first + kRowsPerTransaction); ++i) {
            rows.Append();
            fill(rows, i);
            rows.Post();
        }
        transaction.Commit();
    }
}

namespace {

// Tells when the preview has shown the first page: after the first page's PageDone, which
// shows the preview and lets it paint.
class FirstShown : public report::ProgressReporter {
public:
    FirstShown(report::ProgressReporter& inner, std::function<void()> shown)
        : inner_(inner), shown_(std::move(shown)) {}
    bool Step(int done) override { return inner_.Step(done); }
    bool PageDone(const report::Document& document) override {
        const bool go_on = inner_.PageDone(document);
        // std::exchange empties shown_ before calling it, so only the first PageDone stamps; it
        // runs after the inner PageDone has shown and painted the preview.
        if (shown_)
            std::exchange(shown_, nullptr)();
        return go_on;
    }

private:
    report::ProgressReporter& inner_;
    std::function<void()> shown_;
};

// Closes the preview window on the screen, as the farmer does once the pages are there.
void ClosePreview() {
    // Only a visible preview is accepted; other top-level windows are left alone.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* preview = dynamic_cast<report::PreviewWindow*>(window);
            preview && preview->isVisible())
            preview->accept();
}

} // namespace

std::optional<report::OutputChoice> BenchOutput::Choose(const std::string& reportName,
                                                        const std::string& title) {
    // Offscreen, the capture's own answer is used; on a display the report is noted and the
    // default choice is returned.
    if (!OnDisplay())
        return CaptureOutput::Choose(reportName, title);
    asked.push_back(reportName);
    return report::OutputChoice{}; // "Nyomtatási kép"
}

void BenchOutput::Run(const std::string& reportName, const report::OutputChoice& choice,
                      const report::LayOut& layOut) {
    if (!OnDisplay())
        return CaptureOutput::Run(reportName, choice, layOut);
    // Cleared first, so a print that lays out no page cannot report the previous print's stamps.
    firstShown.reset();
    laidOut.reset();
    previewPages = 0;
    report::QtOutputService program;
    program.Run(
        reportName, choice, [&](report::Document& into, report::ProgressReporter* progress) {
            // The wrapper lives only while layOut runs, which is exactly when pages can be done.
            FirstShown told(*progress, [this] { firstShown = std::chrono::steady_clock::now(); });
            layOut(into, &told);
            // Stamped once layOut returns, before the preview is closed, so the closing is not
            // timed.
            laidOut = std::chrono::steady_clock::now();
            previewPages = into.pages.size();
            // Closed as soon as the preview's own loop runs with the last page.
            QTimer::singleShot(0, qApp, ClosePreview);
        });
}

// The old directory is read before the change, so the destructor can return to it.
InFolder::InFolder(const fs::path& folder) : working(fs::current_path()) {
    fs::current_path(folder);
}

InFolder::~InFolder() {
    fs::current_path(working);
}

namespace {

// Every text and line of a page in full precision.
std::string PageModel(const report::Page& page) {
    std::string all;
    char place[160];
    for (const report::TextItem& t : page.texts) {
        // %a writes each double in exact hexadecimal form, so any difference in a coordinate or
        // size changes the hash.
        std::snprintf(place, sizeof place, "%a %a %a %a %a %d %d|", t.x, t.y, t.width, t.height,
                      t.fontSize, t.bold, static_cast<int>(t.align));
        all += place;
        all += t.text;
        all += '\n';
    }
    for (const report::LineItem& l : page.lines) {
        std::snprintf(place, sizeof place, "%a %a %a %a %a\n", l.x1, l.y1, l.x2, l.y2, l.width);
        all += place;
    }
    return all;
}

std::size_t Hash(const std::string& text) {
    return std::hash<std::string>{}(text);
}

} // namespace

void WritePageDigests(const report::Document& document) {
    const char* dir = std::getenv("FARM_BENCH_PAGES_DIR");
    // Unset or empty, nothing is written.
    if (!dir || !*dir)
        return;
    std::ofstream out(fs::path(dir) / (document.name + ".pages"));
    out << document.name << " | " << document.title << " | " << document.width << 'x'
        << document.height << ' ' << document.paper << (document.landscape ? " landscape" : "")
        << '\n';
    const std::string text = report::DocumentText(document);
    std::size_t from = 0;
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const report::Page page = document.pages[i];
        std::string lines;
        for (const std::string& line : report::PageLines(page))
            lines += line + '\n';
        // The export separates pages with form feeds. Example: for "a\fb", page 1 takes "a" (end
        // 1), from becomes 2, find then gives npos and std::min makes end 3, so page 2 takes "b".
        const std::size_t end = std::min(text.find('\f', from), text.size());
        out << i + 1 << ' ' << page.texts.size() << ' ' << page.lines.size() << ' '
            << Hash(PageModel(page)) << ' ' << Hash(lines) << ' '
            << Hash(text.substr(from, end - from)) << '\n';
        from = end + 1;
    }
}

void MeasurePages(benchmark::State& state, const std::function<void()>& press,
                  BenchOutput& output) {
    std::size_t pages = 0;
    double peak = 0;
    std::vector<double> firstPage, whole; // seconds, one of each per press
    auto start = std::chrono::steady_clock::now();
    std::optional<double> first;
    // Only the first page of each press is stamped, since first is reset at the start of every
    // iteration.
    output.OnPageDone = [&](const report::Document&) {
        if (!first)
            first = secondsSince(start);
    };
    for (auto _ : state) {
        // Reset before each press, so peak ends as the highest figure any single press reached.
        resetPeakMemory();
        first.reset();
        start = std::chrono::steady_clock::now();
        press();
        whole.push_back(secondsSince(start));
        // On a display, press returns only after the preview closed, so both times are taken from
        // the preview's stamps; without a first-page stamp, the first page counts as the whole.
        if (output.laidOut) { // through the preview on a display
            const auto since = [&](std::chrono::steady_clock::time_point t) {
                return std::chrono::duration<double>(t - start).count();
            };
            whole.back() = since(*output.laidOut);
            first = output.firstShown ? since(*output.firstShown) : whole.back();
            output.laidOut.reset();
        }
        // A press that stamped no page counts its first page as the whole print.
        firstPage.push_back(first.value_or(whole.back()));
        peak = std::max(peak, peakMemoryBytes());
        pages =
            output.documents.empty() ? output.previewPages : output.documents.back().pages.size();
        for (const report::Document& document : output.documents)
            WritePageDigests(document);
        output.documents.clear();
    }
    output.OnPageDone = nullptr;
    state.counters["pages"] = static_cast<double>(pages);
    // The process's peak while a press ran (the farm's tables and the program included).
    state.counters["peak_mb"] = peak / 1e6;
    // The first press apart from the later ones: the first reads the tables from disk.
    const auto milliseconds = [](const std::vector<double>& seconds, std::size_t from) {
        // Mean in ms from index from. Example: whole {0.5, 0.2, 0.3} gives whole_ms about 333 and
        // later_whole_ms 250.
        double sum = 0;
        for (std::size_t i = from; i < seconds.size(); ++i)
            sum += seconds[i];
        return sum * 1000 / static_cast<double>(seconds.size() - from);
    };
    // With no presses there is no time to report, and the mean would divide by zero.
    if (whole.empty())
        return;
    state.counters["first_page_ms"] = milliseconds(firstPage, 0);
    state.counters["whole_ms"] = milliseconds(whole, 0);
    state.counters["press1_first_page_ms"] = firstPage.front() * 1000;
    state.counters["press1_whole_ms"] = whole.front() * 1000;
    // The later figures exist only when there was more than one press.
    if (whole.size() > 1) {
        state.counters["later_first_page_ms"] = milliseconds(firstPage, 1);
        state.counters["later_whole_ms"] = milliseconds(whole, 1);
    }
}

} // namespace benchtables
