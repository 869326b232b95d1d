// Running a band: its groups opened and closed, each row visited, and the rows read from
// its connection, live or linked to a master band's rows.

#include "platform/report/renderer.h"
#include "platform/sys/text.h"

#include <algorithm>

namespace report::rendering {

// A caption above a band's table: a text without rules.
void Renderer::placeCaption(const RowShape& shape) {
    const CellBox& cell = shape.cells.front();
    for (std::size_t i = 0; i < cell.lines.size(); ++i)
        addText(cell.x + 0.5, y_ + static_cast<double>(i) * LineStep(cell.size), cell.width - 1,
                RowHeight(cell.size), cell.lines[i], cell.style, cell.size);
    y_ += shape.height;
    bodyOnPage_ = true;
}

void Renderer::closeGroups(BandRun& run, std::size_t from) {
    // A group is open while its foot is placed: a page begun for the foot continues it.
    while (run.openGroups > from) {
        const std::size_t level = run.openGroups - 1;
        placeFooter(run, run.band.groups[level].foot, run.groupTotals[level], false);
        run.openGroups = level;
    }
}

void Renderer::openGroups(BandRun& run, const std::vector<Cell>& row, std::size_t from,
                          double keep) {
    const std::vector<Group>& groups = run.band.groups;
    for (std::size_t level = from; level < groups.size(); ++level) {
        const Group& group = groups[level];
        // A page begun here continues the groups around this one, not this one.
        if (group.newPage && run.groupsBegun[level] > 0 && bodyOnPage_)
            newPage();
        // The head stays on one page with the heads below it and the group's first row.
        if (group.head)
            ensureRoom(headsHeight(run, level, row) + keep);
        ++run.groupsBegun[level];
        run.groupTotals[level].reset(group.foot);
        run.groupKeys[level] = row[static_cast<std::size_t>(run.columns.groups[level])].text;
        run.openGroups = level + 1;
        if (!group.head)
            continue;
        const RowContext context{&run.band, &run.connection, &row};
        placeShape(run, measureLine(run.band, run.columns, *group.head, context), Row::Line);
    }
}

// The outermost group level whose value changes with this row; the level count when
// none does.
std::size_t Renderer::changedLevel(const BandRun& run, const std::vector<Cell>& row) {
    for (std::size_t level = 0; level < run.band.groups.size(); ++level)
        if (level >= run.openGroups ||
            row[static_cast<std::size_t>(run.columns.groups[level])].text != run.groupKeys[level])
            return level;
    return run.band.groups.size();
}

void Renderer::visitRow(BandRun& run, const std::vector<Cell>& row) {
    counted();
    const Band& band = run.band;
    const RowShape shape = measureRow(band, run.columns, row);
    const double keep = shape.height + detailLead(run, row);
    if (!run.started)
        beginBand(run, row, keep);
    const std::size_t changed = changedLevel(run, row);
    const bool groupChange = changed < band.groups.size();
    if (groupChange)
        closeGroups(run, changed);
    if (band.pageRows > 0 && run.rowsOnPage >= band.pageRows && bodyOnPage_)
        newPage();
    if (groupChange)
        openGroups(run, row, changed, keep);
    ensureRoom(keep);
    for (std::size_t level = 0; level < run.openGroups; ++level)
        addToTotals(band.groups[level].foot, run.groupTotals[level], run.columns, band, row);
    addToTotals(band.foot, run.bandTotals, run.columns, band, row);
    addToTotals(band.pageFoot, run.pageTotals, run.columns, band, row);
    addToTotals(band.carryFoot, run.carried, run.columns, band, row);
    placeShape(run, shape, Row::Body);
    ++run.rowsOnPage;
    run.last = row;
    const auto details = details_.find(&band);
    if (details == details_.end())
        return;
    const RowContext master{&band, &run.connection, &row};
    for (const Band* detail : details->second)
        runBand(*detail, master);
}

void Renderer::endBand(BandRun& run) {
    if (!run.started)
        return;
    closeGroups(run, 0);
    placePageFoot(run, false);
    run.finalPageFoot = true;
    placeFooter(run, run.band.foot, run.bandTotals, true);
    closeTable(run);
}

// The rows of a linked band's connection, read once per report. A connection read by
// its rows' places stays in its reading for the rows the masters print later, unless
// a band reads the same data set now.
LinkedRows& Renderer::linkedRows(const Band& band, Connection& c) {
    auto found = linked_.find(&band);
    if (found != linked_.end())
        return *found->second;
    beginRead(c);
    struct End {
        Connection* c;
        ~End() {
            if (c)
                c->EndRead();
        }
    } end{&c};
    std::vector<int> cells;
    for (const auto& link : band.links)
        cells.push_back(columnOf(c, link.first, band.line));
    auto rows = std::make_unique<LinkedRows>(c, usedCells(band, c), cells, [this] { counted(); });
    if (rows->readsLater() && sourceRead(c))
        rows->readAll();
    if (rows->readsLater())
        end.c = nullptr;
    return *linked_.emplace(&band, std::move(rows)).first->second;
}

// Whether another connection over the same data set is being read.
bool Renderer::sourceRead(const Connection& c) const {
    return std::any_of(reading_.begin(), reading_.end(), [&](const RowContext& r) {
        return r.connection != &c && r.connection->Source() == c.Source();
    });
}

// The readings linked bands keep over the connection's data set end, their rows read
// now: the data set is read again from its first row.
void Renderer::endLaterReadings(const Connection& c) {
    for (auto& entry : linked_) {
        LinkedRows& rows = *entry.second;
        if (rows.readsLater() && rows.connection().Source() == c.Source()) {
            rows.readAll();
            rows.connection().EndRead();
        }
    }
}

void Renderer::endLaterReadings() {
    for (auto& entry : linked_)
        if (entry.second->readsLater())
            entry.second->connection().EndRead();
}

// Which cells of the connection's rows a band's run reads: its columns, groups and
// links, the columns its texts name, the master columns of its detail bands' links,
// and every column a text of the layout names by this connection. The others are not
// read from the connection (they stay empty).
std::vector<bool> Renderer::usedCells(const Band& band, const Connection& c) {
    std::vector<bool> used(c.Columns().size(), false);
    auto use = [&](const std::string& name) {
        const int index = c.ColumnIndex(name);
        if (index >= 0 && static_cast<std::size_t>(index) < used.size())
            used[static_cast<std::size_t>(index)] = true;
    };
    for (const Column& column : band.columns)
        use(column.name);
    for (const Group& group : band.groups)
        use(group.column);
    for (const auto& link : band.links)
        use(link.first);
    const auto details = details_.find(&band);
    if (details != details_.end())
        for (const Band* detail : details->second)
            for (const auto& link : detail->links)
                use(link.second);
    forEachTemplate(band, [&](const Template& text) {
        for (const Piece& piece : text.pieces)
            if (piece.kind == Piece::Kind::Column)
                use(piece.text);
    });
    auto references = [&](const Template& text) {
        for (const Piece& piece : text.pieces)
            if (piece.kind == Piece::Kind::Reference && lookUp(piece.connection) == &c)
                use(piece.text);
    };
    for (const Block* block :
         {&layout_.title, &layout_.pageHeader, &layout_.pageFooter, &layout_.summary})
        for (const BlockItem& item : block->items)
            references(item.text.text);
    for (const Band& any : layout_.bands)
        forEachTemplate(any, references);
    return used;
}

// Every text of a band with fields: captions, group heads and footer labels.
template <class F>
void Renderer::forEachTemplate(const Band& band, F&& visit) {
    auto line = [&](const std::optional<TextLine>& text) {
        if (text)
            visit(text->text);
    };
    for (const TextLine& caption : band.captions)
        visit(caption.text);
    for (const Group& group : band.groups) {
        line(group.head);
        line(group.continued);
        line(group.foot.label);
    }
    for (const Footer* footer : {&band.foot, &band.pageFoot, &band.carryFoot, &band.carryHead})
        line(footer->label);
}

void Renderer::runBand(const Band& band, std::optional<RowContext> master) {
    Connection& c = connection(band.connection, band.line);
    if (beingRead(c))
        fail(band.line,
             "a(z) " + inQuotes(c.Name()) + " adatkapcsolatot egy fölötte álló sáv olvassa már");
    if (!band.links.empty() && master)
        runLinkedBand(band, c, *master);
    else
        runLiveBand(band, c);
}

void Renderer::prepare(BandRun& run) {
    run.heading = std::make_shared<const HeadingGrid>(headingGrid(run.band, run.columns));
    prepareGroups(run);
}

void Renderer::prepareGroups(BandRun& run) {
    const std::size_t levels = run.band.groups.size();
    run.groupsBegun.assign(levels, 0);
    run.groupKeys.assign(levels, {});
    run.groupTotals.assign(levels, {});
}

void Renderer::runLiveBand(const Band& band, Connection& c) {
    beginRead(c);
    struct End {
        Connection& c;
        ~End() { c.EndRead(); }
    } end{c};
    BandRun run(band, c, resolve(band, c));
    prepare(run);
    ActiveRun active(runs_, run);
    const std::vector<bool> wanted = usedCells(band, c);
    std::vector<Cell> row;
    reading_.push_back({&band, &c, &row});
    c.First();
    while (!c.Eof()) {
        c.ReadCells(row, wanted);
        visitRow(run, row);
        c.Next();
    }
    endBand(run); // the footer's fields of this connection read its last row
    reading_.pop_back();
}

void Renderer::runLinkedBand(const Band& band, Connection& c, const RowContext& master) {
    LinkedRows& s = linkedRows(band, c);
    const LinkedPlan& plan = linkedPlan(band, c, *master.connection);
    const std::span<const std::uint32_t> rows = s.rowsOf(LinkKey(*master.row, plan.masterCells));
    if (rows.empty())
        return;
    BandRun run(band, c, plan.columns);
    run.heading = plan.heading;
    prepareGroups(run);
    ActiveRun active(runs_, run);
    std::vector<Cell> row;
    for (std::uint32_t index : rows) {
        s.read(index, row);
        reading_.push_back({&band, &c, &row});
        visitRow(run, row);
        reading_.pop_back();
    }
    reading_.push_back({&band, &c, &run.last});
    endBand(run);
    reading_.pop_back();
}

} // namespace report::rendering
