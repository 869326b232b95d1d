#pragma once
// The renderer of a report layout: one object per report, its parts in the files named
// beside each group of members below (render.cpp tells what it lays out).

#include "platform/report/error.h"
#include "platform/report/linked_rows.h"
#include "platform/report/render.h"
#include "platform/report/text_fit.h"
#include "platform/sys/numbers.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace report::rendering {

inline constexpr double kEpsilon = 1e-9;

inline std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A row being printed: the band's connection, its columns and the row's cells.
struct RowContext {
    const Band* band = nullptr;
    const Connection* connection = nullptr;
    const std::vector<Cell>* row = nullptr;
};

// The running totals of a footer.
struct Totals {
    std::vector<sys::DecimalSum> sums;
    int count = 0;
    void reset(const Footer& footer) {
        sums.assign(footer.totals.size(), sys::DecimalSum{});
        count = 0;
    }
};

// Where each column of a band is read from in its connection's row, and where it stands.
struct BandColumns {
    std::vector<int> cells;  // per layout column
    std::vector<double> x;   // left edges, and the right edge of the last column
    std::vector<int> groups; // per group level, the group column's cell
    double left() const { return x.front(); }
    double right() const { return x.back(); }
    double edge(std::size_t column) const { return x[column]; }
};

// The distance between the lines of a wrapped text.
inline double LineStep(double fontSize) {
    return fontSize * kPointMm * 1.2;
}
inline double LinesHeight(std::size_t lines, double fontSize) {
    return RowHeight(fontSize) +
           static_cast<double>(lines > 0 ? lines - 1 : 0) * LineStep(fontSize);
}

// One cell of a row as it will be placed: its box and its lines.
struct CellBox {
    double x = 0, width = 0; // the cell, rules included
    std::vector<std::string> lines;
    TextStyle style;
    double size = 9;
    bool number = false; // shrunk to fit rather than cut
};

// A row of cells and its height.
struct RowShape {
    std::vector<CellBox> cells;
    double height = 0;
    std::vector<double> edges; // vertical rules of a ruled band
};

// The heading of a band's table: heading cells over the captions, the captions, the row of
// column marks; positions relative to the heading's top.
struct HeadingBox {
    double x = 0, y = 0, width = 0, height = 0;
    std::vector<std::string> lines;
    TextStyle style;
    double size = 9;
    bool spanning = false; // a heading cell over several columns
};
struct HeadingGrid {
    std::vector<HeadingBox> boxes;
    double height = 0;
};
// A cell of a heading over rows top..bottom (1-based) and columns first..last.
struct HeadingSpan {
    int top, bottom;
    std::size_t first, last;
    std::string text;
    TextStyle style;
    double size;
    bool spanning;
};

class Renderer {
public:
    Renderer(Document& into, const Layout& layout, const ConnectionLookup& find,
             ProgressReporter* progress, std::string formName);
    void run();

    // The pages finished so far (the last one may still be laid out).
    std::size_t finishedPages() const { return finished_; }

private:
    [[noreturn]] void fail(int line, const std::string& problem) const {
        throw LayoutError(layout_.file, line, problem);
    }

    double fontSize(double size) const { return size > 0 ? size : layout_.page.fontSize; }
    double bandFont(const Band& band) const { return fontSize(band.size); }
    // The font size of a text of a band: its own, else the band's.
    double lineFont(const Band& band, const TextLine& line) const {
        return fontSize(line.style.size > 0 ? line.style.size : band.size);
    }
    Page& page() { return doc_.pages.back(); }
    int pageNumber() const { return static_cast<int>(doc_.pages.size()); }

    void addLine(double x1, double y1, double x2, double y2, double width) {
        page().lines.push_back({x1, y1, x2, y2, width});
    }

    // A frame of a block being placed.
    struct OpenFrame {
        double top, x, width, thickness, padding;
    };

    static bool ruled(const Band& band) { return band.rules.kind != Rules::Kind::None; }
    // The room between a cell's text and its edges.
    static double padding(const Band& band) { return ruled(band) ? 1.0 : 0.5; }
    // The room a ruled row keeps above and below its lines together.
    static double rowPadding(const Band& band) { return ruled(band) ? 0.6 : 0; }

    // The state of one run of a band (for a detail band: the rows of one master row).
    struct BandRun {
        BandRun(const Band& b, const Connection& c, BandColumns cols)
            : band(b), connection(c), columns(std::move(cols)) {}
        const Band& band;
        const Connection& connection;
        BandColumns columns;
        std::shared_ptr<const HeadingGrid> heading; // shared by the runs of a linked band
        bool started = false;
        bool finalPageFoot = false; // the last page's page totals are placed
        std::size_t openGroups = 0; // group levels open
        std::vector<int> groupsBegun;
        std::vector<std::string> groupKeys;
        std::vector<Totals> groupTotals;
        Totals bandTotals, pageTotals, carried;
        std::vector<Cell> last;
        int rowsOnPage = 0;
        double tableTop = -1; // where the band's table began on this page; -1: not on it
    };

    void finishPage() { placeBlock(layout_.pageFooter, footerTop_, true); }

    enum class Row { Body, Line, Footer };

    // What every run of a linked band shares: where its columns are read from, its
    // heading, and the master's cells its links compare.
    struct LinkedPlan {
        std::vector<int> masterCells;
        BandColumns columns;
        std::shared_ptr<const HeadingGrid> heading;
    };

    // Keeps a band's run among the runs being printed while it lives.
    struct ActiveRun {
        ActiveRun(std::vector<BandRun*>& list, BandRun& run) : runs(list) { runs.push_back(&run); }
        ~ActiveRun() { runs.pop_back(); }
        ActiveRun(const ActiveRun&) = delete;
        ActiveRun& operator=(const ActiveRun&) = delete;
        std::vector<BandRun*>& runs;
    };

    // --- the run (render.cpp) ------------------------------------------------------------
    void addText(double x, double y, double width, double height, const std::string& text,
                 const TextStyle& style, double size, bool number = false);
    void addBox(double x, double y, double width, double height, double lineWidth);

    // --- connections and texts (render_connections.cpp) ----------------------------------
    Connection* lookUp(const std::string& name);
    Connection& connection(const std::string& name, int line);
    int columnOf(const Connection& c, const std::string& column, int line) const;
    void counted();
    bool beingRead(const Connection& c) const;
    const std::vector<Cell>& firstRow(Connection& c);
    std::optional<std::vector<Cell>> readFirst(Connection& c);
    std::size_t pieceColumn(const Connection& c, const Piece& piece, int line);
    void beginRead(Connection& c);
    std::string reference(const Piece& piece, int line);
    std::string expand(const Template& text, const RowContext* context, int line);
    static std::vector<std::string> linesOf(const std::string& text, bool wrap, double width,
                                            double size, bool bold);

    // --- blocks (render_blocks.cpp) ------------------------------------------------------
    void placeBlockText(const TextLine& t, const OpenFrame* frame, double& y, double& rowTop,
                        bool draw);
    double placeBlock(const Block& block, double y, bool draw);
    std::string reportTitle();

    // --- bands: measuring (band_measure.cpp) ---------------------------------------------
    BandColumns resolve(const Band& band, const Connection& c);
    double lineEnd(const Band& band, const BandColumns& columns) const;
    std::string cellText(const Column& column, const Cell& cell) const;
    RowShape measureRow(const Band& band, const BandColumns& columns,
                        const std::vector<Cell>& row) const;
    RowShape measureLine(const Band& band, const BandColumns& columns, const TextLine& line,
                         const RowContext& context);
    std::vector<HeadingSpan> headingSpans(const Band& band) const;
    static std::vector<double> spanRowHeights(const std::vector<HeadingSpan>& spans,
                                              const std::vector<std::vector<std::string>>& lines,
                                              double minimum, double vpad);
    HeadingGrid headingGrid(const Band& band, const BandColumns& columns) const;
    void addMarks(HeadingGrid& grid, const Band& band, const BandColumns& columns) const;
    double labelEnd(const Band& band, const BandColumns& columns, const Footer& footer) const;
    bool labelOwnRow(const Band& band, const BandColumns& columns, const Footer& footer) const;
    RowShape measureFooter(const Band& band, const BandColumns& columns, const Footer& footer,
                           const Totals& totals, const RowContext& last, bool& labelRow);
    double footerHeight(const Band& band, const BandColumns& columns, const Footer& footer) const;
    static std::size_t columnIndex(const Band& band, const std::string& name);

    // --- pages (render_pages.cpp) --------------------------------------------------------
    void startPage();
    void pageFinished();
    BandRun* headingRun() const;
    void newPage();
    void placeContinuedHeads(BandRun& run);
    double footReserve();
    void ensureRoom(double height);
    void placePageFoot(BandRun& run, bool pageBreak);

    // --- bands: placing rows, headings and totals (band_place.cpp) -----------------------
    void openTable(BandRun& run);
    void closeTable(BandRun& run);
    void placeShape(BandRun& run, const RowShape& shape, Row kind);
    void placeHeadings(BandRun& run);
    void placeTotalsRow(BandRun& run, const Footer& footer, const Totals& totals, Row kind,
                        bool ruleAbove = false);
    void placeFooter(BandRun& run, const Footer& footer, const Totals& totals, bool ruleAbove);
    std::size_t totalColumn(const Band& band, const Total& total);
    void addToTotals(const Footer& footer, Totals& totals, const BandColumns& columns,
                     const Band& band, const std::vector<Cell>& row);
    double leadHeight(BandRun& run, const std::vector<Cell>& first);
    double headsHeight(BandRun& run, std::size_t from, const std::vector<Cell>& row);
    double detailLead(BandRun& run, const std::vector<Cell>& row);
    double leadOf(BandRun& detail, const std::vector<Cell>& first);
    const LinkedPlan& linkedPlan(const Band& band, const Connection& c, const Connection& master);
    void beginBand(BandRun& run, const std::vector<Cell>& first, double keep);

    // --- bands: groups and reading the rows (band_runs.cpp) ------------------------------
    void placeCaption(const RowShape& shape);
    void closeGroups(BandRun& run, std::size_t from);
    void openGroups(BandRun& run, const std::vector<Cell>& row, std::size_t from, double keep);
    static std::size_t changedLevel(const BandRun& run, const std::vector<Cell>& row);
    void visitRow(BandRun& run, const std::vector<Cell>& row);
    void endBand(BandRun& run);
    LinkedRows& linkedRows(const Band& band, Connection& c);
    bool sourceRead(const Connection& c) const;
    void endLaterReadings(const Connection& c);
    void endLaterReadings();
    std::vector<bool> usedCells(const Band& band, const Connection& c);
    template <class F>
    static void forEachTemplate(const Band& band, F&& visit);
    void runBand(const Band& band, std::optional<RowContext> master);
    void prepare(BandRun& run);
    static void prepareGroups(BandRun& run);
    void runLiveBand(const Band& band, Connection& c);
    void runLinkedBand(const Band& band, Connection& c, const RowContext& master);

    const Layout& layout_;
    const ConnectionLookup& find_;
    ProgressReporter* progress_;
    std::string formName_;
    std::string today_;
    Document& doc_;
    std::size_t finished_ = 0;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, footerTop_ = 0;
    double y_ = 0;
    bool bodyOnPage_ = false;
    std::vector<BandRun*> runs_;      // bands being printed, outermost first
    std::vector<RowContext> reading_; // rows being printed, outermost first
    std::map<const Band*, std::vector<const Band*>> details_; // a band's detail bands
    std::map<const Band*, LinkedPlan> linkedPlans_;
    // The cell of a column a text names, per connection: found once per reading.
    std::map<std::pair<const Connection*, const Piece*>, int> pieceColumns_;
    std::vector<Cell> leadRow_; // the first detail row detailLead measures
    std::unordered_map<std::string, Connection*> connections_; // by the names looked up
    std::unordered_map<const Total*, std::size_t> totalColumns_;
    std::map<const Connection*, std::vector<Cell>> firstRows_;
    std::map<const Band*, std::unique_ptr<LinkedRows>> linked_;
    std::map<const Band*, std::size_t> headedPage_; // the page a band's headings were last on
    int rowsRead_ = 0;
};

} // namespace report::rendering
