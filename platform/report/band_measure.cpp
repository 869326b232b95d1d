// Measuring a band: where its columns stand, the heights of its rows, headings and
// footers.

#include "platform/report/renderer.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>

namespace report::rendering {

namespace {

// "\n" written in a caption (a backslash and an n) breaks its line.
std::string lineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A letter mark of a column: A ... Z, AA, AB ...
std::string letterMark(std::size_t index) {
    std::string mark;
    ++index;
    while (index > 0) {
        --index;
        mark.insert(mark.begin(), static_cast<char>('A' + index % 26));
        index /= 26;
    }
    return mark;
}

} // namespace

BandColumns Renderer::resolve(const Band& band, const Connection& c) {
    BandColumns columns;
    double x = left_ + band.indent;
    for (const Column& column : band.columns) {
        columns.cells.push_back(columnOf(c, column.name, column.line));
        columns.x.push_back(x);
        x += column.width;
    }
    columns.x.push_back(x);
    for (const Group& group : band.groups)
        columns.groups.push_back(columnOf(c, group.column, group.line));
    return columns;
}

// The right end of a band's full-width lines (group heads, captions, footers).
double Renderer::lineEnd(const Band& band, const BandColumns& columns) const {
    return ruled(band) || band.columns.empty() ? std::max(columns.right(), columns.left() + 10)
                                               : std::max(columns.right(), right_);
}

std::string Renderer::cellText(const Column& column, const Cell& cell) const {
    return !column.format.empty() && cell.number ? FormatNumber(*cell.number, column.format)
                                                 : cell.text;
}

RowShape Renderer::measureRow(const Band& band, const BandColumns& columns,
                              const std::vector<Cell>& row) const {
    RowShape shape;
    const double size = bandFont(band);
    const double pad = padding(band);
    std::size_t most = 1;
    for (std::size_t i = 0; i < band.columns.size(); ++i) {
        const Column& column = band.columns[i];
        CellBox cell;
        cell.x = columns.edge(i);
        cell.width = columns.edge(i + 1) - cell.x;
        cell.size = size;
        cell.style = TextStyle{size, column.bold, column.align};
        const std::string text = cellText(column, row[static_cast<std::size_t>(columns.cells[i])]);
        cell.lines = linesOf(text, column.wrap, cell.width - 2 * pad, size, column.bold);
        cell.number = !column.wrap && cell.lines.size() == 1 &&
                      row[static_cast<std::size_t>(columns.cells[i])].number.has_value();
        most = std::max(most, cell.lines.size());
        shape.cells.push_back(std::move(cell));
    }
    if (band.rowHeight > 0) {
        shape.height = band.rowHeight;
        const double room = band.rowHeight - RowHeight(size);
        const std::size_t fit =
            1 + static_cast<std::size_t>(std::max(0.0, std::floor(room / LineStep(size) + 1e-6)));
        for (CellBox& cell : shape.cells)
            if (cell.lines.size() > fit) {
                // The rest of the text does not fit the fixed row: the last line that
                // does shows the cut.
                const std::string rest = cell.lines[fit - 1] + " " + cell.lines[fit];
                cell.lines.resize(fit);
                cell.lines.back() =
                    FitText(rest + kCutMark, cell.width - 2 * pad, size, cell.style.bold);
            }
    } else {
        shape.height = LinesHeight(most, size) + rowPadding(band);
    }
    shape.edges = columns.x;
    return shape;
}

// A full-width line of a band (a caption or a group head).
RowShape Renderer::measureLine(const Band& band, const BandColumns& columns, const TextLine& line,
                               const RowContext& context) {
    RowShape shape;
    const double size = lineFont(band, line);
    const double pad = padding(band);
    CellBox cell;
    cell.x = columns.left();
    cell.width = lineEnd(band, columns) - cell.x;
    cell.size = size;
    cell.style = line.style;
    cell.lines = linesOf(expand(line.text, &context, line.line), line.wrap, cell.width - 2 * pad,
                         size, line.style.bold);
    shape.height = LinesHeight(cell.lines.size(), size) + rowPadding(band);
    shape.cells.push_back(std::move(cell));
    shape.edges = {columns.left(), lineEnd(band, columns)};
    return shape;
}

// The cells of a band's heading: the heading cells, then the column captions in the
// row below the heading rows, each reaching up to the row below the nearest cell
// above it.
std::vector<HeadingSpan> Renderer::headingSpans(const Band& band) const {
    int rows = 0;
    for (const Heading& h : band.headingCells)
        rows = std::max(rows, h.row);
    const int captionRow = rows + 1;
    auto topOf = [&](std::size_t first, std::size_t last, int row) {
        int above = 0;
        for (const Heading& h : band.headingCells)
            if (h.row < row && h.first <= last && first <= h.last)
                above = std::max(above, h.row);
        return above + 1;
    };
    std::vector<HeadingSpan> spans;
    for (const Heading& h : band.headingCells)
        spans.push_back({topOf(h.first, h.last, h.row), h.row, h.first, h.last, lineBreaks(h.text),
                         h.style, fontSize(h.style.size > 0 ? h.style.size : band.size),
                         h.first != h.last});
    const double size = bandFont(band);
    for (std::size_t i = 0; i < band.columns.size(); ++i) {
        const Column& column = band.columns[i];
        const Align align = ruled(band) ? Align::Center : column.align;
        spans.push_back({topOf(i, i, captionRow), captionRow, i, i, lineBreaks(column.caption),
                         TextStyle{size, true, align}, size, false});
    }
    return spans;
}

// The heights of the heading rows (index 1 up to the caption row): cells of one row
// first, then those over several rows take what they still need from their lowest.
std::vector<double> Renderer::spanRowHeights(const std::vector<HeadingSpan>& spans,
                                             const std::vector<std::vector<std::string>>& lines,
                                             double minimum, double vpad) {
    int rows = 0;
    for (const HeadingSpan& s : spans)
        rows = std::max(rows, s.bottom);
    std::vector<double> heights(static_cast<std::size_t>(rows) + 1, minimum);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const HeadingSpan& s = spans[i];
            if ((s.top == s.bottom) != (pass == 0))
                continue;
            const double need = LinesHeight(lines[i].size(), s.size) + vpad;
            double have = 0;
            for (int r = s.top; r <= s.bottom; ++r)
                have += heights[static_cast<std::size_t>(r)];
            if (need > have)
                heights[static_cast<std::size_t>(s.bottom)] += need - have;
        }
    return heights;
}

HeadingGrid Renderer::headingGrid(const Band& band, const BandColumns& columns) const {
    HeadingGrid grid;
    if (!band.headings || band.columns.empty())
        return grid;
    const double pad = padding(band);
    const std::vector<HeadingSpan> spans = headingSpans(band);
    std::vector<std::vector<std::string>> lines;
    for (const HeadingSpan& s : spans)
        lines.push_back(WrapText(s.text, columns.edge(s.last + 1) - columns.edge(s.first) - 2 * pad,
                                 s.size, s.style.bold));
    const std::vector<double> heights =
        spanRowHeights(spans, lines, RowHeight(bandFont(band)), ruled(band) ? 0.8 : 0);
    std::vector<double> tops(heights.size() + 1, 0);
    for (std::size_t r = 1; r < heights.size(); ++r)
        tops[r + 1] = tops[r] + heights[r];
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const HeadingSpan& s = spans[i];
        HeadingBox box;
        box.x = columns.edge(s.first);
        box.width = columns.edge(s.last + 1) - box.x;
        box.y = tops[static_cast<std::size_t>(s.top)];
        box.height = tops[static_cast<std::size_t>(s.bottom) + 1] - box.y;
        box.lines = lines[i];
        box.style = s.style;
        box.size = s.size;
        box.spanning = s.spanning;
        grid.boxes.push_back(std::move(box));
    }
    grid.height = tops.back();
    if (band.marks != ColumnMarks::None)
        addMarks(grid, band, columns);
    // Unruled headings keep a little room for the rule under them.
    if (!ruled(band))
        grid.height += 1;
    return grid;
}

// The row of column marks under the captions: letters or numbers, or a column's own.
void Renderer::addMarks(HeadingGrid& grid, const Band& band, const BandColumns& columns) const {
    const double size = std::max(4.0, bandFont(band) - 1);
    const double h = RowHeight(size);
    for (std::size_t i = 0; i < band.columns.size(); ++i) {
        HeadingBox box;
        box.x = columns.edge(i);
        box.width = columns.edge(i + 1) - box.x;
        box.y = grid.height;
        box.height = h;
        const std::optional<std::string>& mark = band.columns[i].mark;
        box.lines = {mark                                 ? *mark
                     : band.marks == ColumnMarks::Letters ? letterMark(i)
                                                          : std::to_string(i + 1)};
        box.style = TextStyle{size, false, Align::Center};
        box.size = size;
        grid.boxes.push_back(std::move(box));
    }
    grid.height += h;
}

// Where a footer's label ends: at the first column with a total.
double Renderer::labelEnd(const Band& band, const BandColumns& columns,
                          const Footer& footer) const {
    double end = lineEnd(band, columns);
    for (const Total& total : footer.totals)
        end = std::min(end, columns.edge(columnIndex(band, total.column)));
    return end;
}

// A total under the first column leaves the label no room: it gets a row above.
bool Renderer::labelOwnRow(const Band& band, const BandColumns& columns,
                           const Footer& footer) const {
    return footer.label && labelEnd(band, columns, footer) - columns.left() < 10;
}

// The totals row of a footer: the label, its width and the totals' cells.
RowShape Renderer::measureFooter(const Band& band, const BandColumns& columns, const Footer& footer,
                                 const Totals& totals, const RowContext& last, bool& labelRow) {
    RowShape shape;
    const double size = bandFont(band);
    const double x0 = columns.left();
    const double rowEnd = lineEnd(band, columns);
    const double end = labelEnd(band, columns, footer);
    labelRow = labelOwnRow(band, columns, footer);
    shape.height = RowHeight(size);
    if (footer.label) {
        const TextLine& label = *footer.label;
        CellBox cell;
        cell.x = x0;
        cell.width = (labelRow ? rowEnd : end) - x0;
        cell.size = lineFont(band, label);
        cell.style = label.style;
        cell.lines = {expand(label.text, &last, label.line)};
        shape.cells.push_back(std::move(cell));
    }
    for (std::size_t i = 0; i < footer.totals.size(); ++i) {
        const std::size_t c = columnIndex(band, footer.totals[i].column);
        const Column& column = band.columns[c];
        CellBox cell;
        cell.x = columns.edge(c);
        cell.width = columns.edge(c + 1) - cell.x;
        cell.size = size;
        cell.style = TextStyle{size, true, column.align};
        cell.number = true;
        cell.lines = {footer.totals[i].kind == Total::Kind::Count ? sys::intToText(totals.count)
                      : column.format.empty()
                          ? sys::floatToText(totals.sums[i].total())
                          : FormatNumber(totals.sums[i].total(), column.format)};
        shape.cells.push_back(std::move(cell));
    }
    // The label is one cell; every column after it is a cell of its own.
    double from = x0;
    shape.edges.push_back(x0);
    if (footer.label && !labelRow && end > x0 + kEpsilon) {
        from = end;
        shape.edges.push_back(end);
    }
    for (std::size_t i = 1; i < columns.x.size(); ++i)
        if (columns.x[i] > from + kEpsilon)
            shape.edges.push_back(columns.x[i]);
    return shape;
}

double Renderer::footerHeight(const Band& band, const BandColumns& columns,
                              const Footer& footer) const {
    if (!footer.present())
        return 0;
    const double h = RowHeight(bandFont(band));
    return labelOwnRow(band, columns, footer) ? 2 * h : h;
}

std::size_t Renderer::columnIndex(const Band& band, const std::string& name) {
    for (std::size_t i = 0; i < band.columns.size(); ++i)
        if (sys::equalsNoCase(band.columns[i].name, name))
            return i;
    return 0; // the parser accepts totals of the band's columns only
}

} // namespace report::rendering
