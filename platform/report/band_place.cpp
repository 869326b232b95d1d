// Placing a band's rows: its table, headings, total rows and footers, and the room the
// first rows of a band and of its details need together.

#include "platform/report/renderer.h"
#include "platform/sys/numbers.h"

#include <algorithm>

namespace report::rendering {

// The top of the band's table on this page: the rule above it.
void Renderer::openTable(BandRun& run) {
    if (run.tableTop >= 0)
        return;
    run.tableTop = y_;
    // A table ruled by rows only starts with a rule when it shows its headings.
    const Rules::Kind kind = run.band.rules.kind;
    if (kind == Rules::Kind::Grid || kind == Rules::Kind::Columns ||
        (kind == Rules::Kind::Rows && run.heading->height > 0))
        addLine(run.columns.left(), y_, lineEnd(run.band, run.columns), y_, run.band.rules.width);
}

// The end of the band's table on this page: its bottom rule and frame.
void Renderer::closeTable(BandRun& run) {
    if (run.tableTop < 0)
        return;
    const Rules& rules = run.band.rules;
    const double x0 = run.columns.left();
    const double x1 = lineEnd(run.band, run.columns);
    if (rules.kind == Rules::Kind::Columns)
        addLine(x0, y_, x1, y_, rules.width);
    if (rules.frame > 0 && y_ > run.tableTop)
        addBox(x0, run.tableTop, x1 - x0, y_ - run.tableTop, rules.frame);
    run.tableTop = -1;
}

// Places a row of cells at y and the rules of a ruled band around it.
void Renderer::placeShape(BandRun& run, const RowShape& shape, Row kind) {
    const Band& band = run.band;
    const double pad = padding(band);
    openTable(run);
    std::size_t most = 1;
    for (const CellBox& cell : shape.cells)
        most = std::max(most, cell.lines.size());
    double largest = 0;
    for (const CellBox& cell : shape.cells)
        largest = std::max(largest, LinesHeight(cell.lines.size(), cell.size));
    // The row's lines as a block in the middle of a row higher than they need.
    const double offset = std::max(0.0, (shape.height - largest) / 2);
    for (const CellBox& cell : shape.cells)
        for (std::size_t i = 0; i < cell.lines.size(); ++i)
            addText(cell.x + pad, y_ + offset + static_cast<double>(i) * LineStep(cell.size),
                    cell.width - 2 * pad, RowHeight(cell.size), cell.lines[i], cell.style,
                    cell.size, cell.number);
    const Rules& rules = band.rules;
    const double bottom = y_ + shape.height;
    if (rules.kind == Rules::Kind::Grid || rules.kind == Rules::Kind::Columns)
        for (double x : shape.edges)
            addLine(x, y_, x, bottom, rules.width);
    const bool underRule = rules.kind == Rules::Kind::Grid || rules.kind == Rules::Kind::Rows ||
                           (rules.kind == Rules::Kind::Columns && kind != Row::Body);
    if (underRule)
        addLine(run.columns.left(), bottom, lineEnd(band, run.columns), bottom, rules.width);
    if (kind == Row::Footer && rules.kind == Rules::Kind::Columns)
        addLine(run.columns.left(), y_, lineEnd(band, run.columns), y_, rules.width);
    y_ = bottom;
    bodyOnPage_ = true;
}

void Renderer::placeHeadings(BandRun& run) {
    const HeadingGrid& grid = *run.heading;
    if (grid.height <= 0)
        return;
    headedPage_[&run.band] = doc_.pages.size();
    const Band& band = run.band;
    const double pad = padding(band);
    openTable(run);
    const double top = y_;
    const Rules& rules = band.rules;
    for (const HeadingBox& box : grid.boxes) {
        const double block = LinesHeight(box.lines.size(), box.size);
        const double offset = std::max(0.0, (box.height - block) / 2);
        for (std::size_t i = 0; i < box.lines.size(); ++i)
            addText(box.x + pad, top + box.y + offset + static_cast<double>(i) * LineStep(box.size),
                    box.width - 2 * pad, RowHeight(box.size), box.lines[i], box.style, box.size);
        if (rules.kind == Rules::Kind::Grid || rules.kind == Rules::Kind::Columns)
            addBox(box.x, top + box.y, box.width, box.height, rules.width);
        else if (rules.kind == Rules::Kind::Rows || box.spanning)
            // Under a heading over several columns, a rule shows how far it reaches.
            addLine(box.x + (ruled(band) ? 0 : 1), top + box.y + box.height,
                    box.x + box.width - (ruled(band) ? 0 : 1), top + box.y + box.height,
                    rules.width);
    }
    const double x0 = run.columns.left();
    const double x1 = run.columns.right();
    if (!ruled(band))
        addLine(x0, top + grid.height - 0.7, x1, top + grid.height - 0.7, 0.2);
    else if (rules.frame > 0)
        addLine(x0, top + grid.height, lineEnd(band, run.columns), top + grid.height, rules.frame);
    y_ = top + grid.height;
}

void Renderer::placeTotalsRow(BandRun& run, const Footer& footer, const Totals& totals, Row kind,
                              bool ruleAbove) {
    if (!footer.present())
        return;
    RowContext last{&run.band, &run.connection, &run.last};
    bool labelRow = false;
    RowShape shape = measureFooter(run.band, run.columns, footer, totals, last, labelRow);
    if (ruleAbove && !ruled(run.band)) {
        addLine(run.columns.left(), y_ + 0.3, run.columns.right(), y_ + 0.3, 0.2);
        y_ += 0.8;
    }
    if (labelRow) {
        RowShape label;
        label.height = shape.height;
        label.cells.push_back(shape.cells.front());
        label.edges = {run.columns.left(), lineEnd(run.band, run.columns)};
        shape.cells.erase(shape.cells.begin());
        placeShape(run, label, kind);
    }
    placeShape(run, shape, kind);
}

void Renderer::placeFooter(BandRun& run, const Footer& footer, const Totals& totals,
                           bool ruleAbove) {
    if (!footer.present())
        return;
    ensureRoom(footerHeight(run.band, run.columns, footer) + (ruleAbove ? 0.8 : 0));
    placeTotalsRow(run, footer, totals, Row::Footer, ruleAbove);
}

// The column of the band a total adds up, found once per report.
std::size_t Renderer::totalColumn(const Band& band, const Total& total) {
    auto found = totalColumns_.find(&total);
    if (found == totalColumns_.end())
        found = totalColumns_.emplace(&total, columnIndex(band, total.column)).first;
    return found->second;
}

void Renderer::addToTotals(const Footer& footer, Totals& totals, const BandColumns& columns,
                           const Band& band, const std::vector<Cell>& row) {
    ++totals.count;
    for (std::size_t i = 0; i < footer.totals.size(); ++i) {
        const Total& total = footer.totals[i];
        if (total.kind != Total::Kind::Sum)
            continue;
        const std::size_t c = totalColumn(band, total);
        const Cell& cell = row[static_cast<std::size_t>(columns.cells[c])];
        if (cell.number)
            totals.sums[i].add(*cell.number);
    }
}

// The height of the captions and headings a band prints before its first row.
double Renderer::leadHeight(BandRun& run, const std::vector<Cell>& first) {
    const RowContext context{&run.band, &run.connection, &first};
    double need = run.heading->height;
    for (const TextLine& caption : run.band.captions)
        need += measureLine(run.band, run.columns, caption, context).height;
    return need;
}

// The height of the group heads from that level down, read from the row.
double Renderer::headsHeight(BandRun& run, std::size_t from, const std::vector<Cell>& row) {
    const RowContext context{&run.band, &run.connection, &row};
    double need = 0;
    for (std::size_t level = from; level < run.band.groups.size(); ++level)
        if (run.band.groups[level].head)
            need +=
                measureLine(run.band, run.columns, *run.band.groups[level].head, context).height;
    return need;
}

// What must stand on one page with a row: the first row of its first detail band
// with that band's captions and headings, so that no row is left alone at a page's
// foot without the rows that belong to it.
double Renderer::detailLead(BandRun& run, const std::vector<Cell>& row) {
    const auto details = details_.find(&run.band);
    if (details == details_.end() || details->second.empty())
        return 0;
    const Band& band = *details->second.front();
    Connection& c = connection(band.connection, band.line);
    if (beingRead(c))
        return 0; // refused when the band runs
    const RowContext master{&run.band, &run.connection, &row};
    reading_.push_back(master);
    struct Pop {
        std::vector<RowContext>& r;
        ~Pop() { r.pop_back(); }
    } pop{reading_};
    if (!band.links.empty()) {
        LinkedRows& s = linkedRows(band, c);
        const LinkedPlan& plan = linkedPlan(band, c, run.connection);
        const std::span<const std::uint32_t> rows = s.rowsOf(LinkKey(row, plan.masterCells));
        if (rows.empty())
            return 0;
        s.read(rows.front(), leadRow_);
        BandRun detail(band, c, plan.columns);
        detail.heading = plan.heading;
        return leadOf(detail, leadRow_);
    }
    std::optional<std::vector<Cell>> first = readFirst(c);
    if (!first)
        return 0;
    BandRun detail(band, c, resolve(band, c));
    detail.heading = std::make_shared<const HeadingGrid>(headingGrid(band, detail.columns));
    return leadOf(detail, *first);
}

// The height a detail band's first row needs with its captions, headings and heads.
double Renderer::leadOf(BandRun& detail, const std::vector<Cell>& first) {
    return leadHeight(detail, first) + headsHeight(detail, 0, first) +
           measureRow(detail.band, detail.columns, first).height;
}

const Renderer::LinkedPlan& Renderer::linkedPlan(const Band& band, const Connection& c,
                                                 const Connection& master) {
    auto found = linkedPlans_.find(&band);
    if (found != linkedPlans_.end())
        return found->second;
    LinkedPlan plan;
    for (const auto& link : band.links)
        plan.masterCells.push_back(columnOf(master, link.second, band.line));
    plan.columns = resolve(band, c);
    plan.heading = std::make_shared<const HeadingGrid>(headingGrid(band, plan.columns));
    return linkedPlans_.emplace(&band, std::move(plan)).first->second;
}

void Renderer::beginBand(BandRun& run, const std::vector<Cell>& first, double keep) {
    const Band& band = run.band;
    if (band.newPage && bodyOnPage_)
        newPage();
    ensureRoom(leadHeight(run, first) + headsHeight(run, 0, first) + keep);
    const RowContext context{&band, &run.connection, &first};
    for (const TextLine& caption : band.captions) {
        RowShape shape = measureLine(band, run.columns, caption, context);
        placeCaption(shape);
    }
    run.started = true;
    run.bandTotals.reset(band.foot);
    run.pageTotals.reset(band.pageFoot);
    run.carried.reset(band.carryFoot);
    const auto headed = headedPage_.find(&band);
    if (!band.headingsOncePerPage || headed == headedPage_.end() ||
        headed->second != doc_.pages.size())
        placeHeadings(run);
}

} // namespace report::rendering
