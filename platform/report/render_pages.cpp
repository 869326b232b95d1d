// Pages: starting and finishing one, the headings continued on the next, the page
// totals at its foot, and the room a band needs before a break.

#include "platform/report/renderer.h"

#include <algorithm>

namespace report::rendering {

void Renderer::startPage() {
    // A page mostly holds as many texts and lines as the one before it: room for them
    // is made at once rather than grown item by item.
    std::size_t texts = 0, lines = 0;
    if (!doc_.pages.empty()) {
        texts = doc_.pages.back().texts.size();
        lines = doc_.pages.back().lines.size();
    }
    Page& fresh = doc_.pages.emplace_back();
    fresh.texts.reserve(texts);
    fresh.lines.reserve(lines);
    y_ = placeBlock(layout_.pageHeader, top_, true);
    bodyOnPage_ = false;
}

// Tells the reporter of a page that is complete but for the page count.
void Renderer::pageFinished() {
    finished_ = doc_.pages.size();
    if (progress_ && !progress_->PageDone(doc_))
        throw ReportCancelled{};
}

// The innermost band being printed that shows headings: its headings head every page.
Renderer::BandRun* Renderer::headingRun() const {
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
        if ((*it)->started && (*it)->heading->height > 0)
            return *it;
    return nullptr;
}

void Renderer::newPage() {
    for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
        placePageFoot(**it, true);
    for (BandRun* run : runs_)
        closeTable(*run);
    finishPage();
    pageFinished();
    startPage();
    for (BandRun* run : runs_)
        run->rowsOnPage = 0;
    if (BandRun* run = headingRun())
        placeHeadings(*run);
    for (BandRun* run : runs_)
        if (run->started && !run->band.carryHead.totals.empty() && run->carried.count > 0)
            placeTotalsRow(*run, run->band.carryHead, run->carried, Row::Footer);
    for (BandRun* run : runs_)
        placeContinuedHeads(*run);
    // What heads every page is no row: a row too high for any page is placed below it.
    bodyOnPage_ = false;
}

// The heads of the groups a page goes on with, where the layout gives them.
void Renderer::placeContinuedHeads(BandRun& run) {
    if (!run.started)
        return;
    const RowContext context{&run.band, &run.connection, &run.last};
    for (std::size_t level = 0; level < run.openGroups; ++level)
        if (const std::optional<TextLine>& continued = run.band.groups[level].continued)
            placeShape(run, measureLine(run.band, run.columns, *continued, context), Row::Line);
}

// The room the rows at a page's foot need (page totals, carried totals).
double Renderer::footReserve() {
    double room = 0;
    for (BandRun* run : runs_) {
        if (!run->finalPageFoot)
            room += footerHeight(run->band, run->columns, run->band.pageFoot);
        room += footerHeight(run->band, run->columns, run->band.carryFoot);
    }
    return room;
}

// Starts a new page unless the height fits above the page's foot (or the page has no
// rows yet, where nothing would fit better).
void Renderer::ensureRoom(double height) {
    if (y_ + height + footReserve() > bottom_ + kEpsilon && bodyOnPage_)
        newPage();
}

// The page totals of a run, and at a page break its carried totals.
void Renderer::placePageFoot(BandRun& run, bool pageBreak) {
    if (!run.started)
        return;
    const Band& band = run.band;
    if (band.pageFoot.present() && !run.finalPageFoot && run.pageTotals.count > 0)
        placeTotalsRow(run, band.pageFoot, run.pageTotals, Row::Footer);
    run.pageTotals.reset(band.pageFoot);
    if (pageBreak && !band.carryFoot.totals.empty() && run.carried.count > 0)
        placeTotalsRow(run, band.carryFoot, run.carried, Row::Footer);
}

} // namespace report::rendering
