// The connections a report reads, and its texts with the columns and references they
// name filled in.

#include "platform/report/renderer.h"

#include <algorithm>

namespace report::rendering {

// The connection of that name, looked up once per report: the lookup walks every
// connection of the program.
Connection* Renderer::lookUp(const std::string& name) {
    auto known = connections_.find(name);
    if (known == connections_.end())
        known = connections_.emplace(name, find_(name)).first;
    return known->second;
}

Connection& Renderer::connection(const std::string& name, int line) {
    Connection* c = lookUp(name);
    if (!c) {
        if (formName_.empty())
            fail(line, "nincs ilyen adatkapcsolat: " + inQuotes(name));
        fail(line, "a(z) " + inQuotes(name) +
                       " adatkapcsolat nincs a jelentést futtató űrlapon: " + formName_);
    }
    return *c;
}

int Renderer::columnOf(const Connection& c, const std::string& column, int line) const {
    const int index = c.ColumnIndex(column);
    if (index < 0)
        fail(line, "a(z) " + inQuotes(c.Name()) + " adatkapcsolatnak nincs " + inQuotes(column) +
                       " oszlopa");
    return index;
}

void Renderer::counted() {
    ++rowsRead_;
    if (progress_ && rowsRead_ % 100 == 0 && !progress_->Step(rowsRead_))
        throw ReportCancelled{};
}

bool Renderer::beingRead(const Connection& c) const {
    return std::any_of(reading_.begin(), reading_.end(),
                       [&](const RowContext& r) { return r.connection == &c; });
}

// The first row of a connection that no band is reading now, read once per report.
const std::vector<Cell>& Renderer::firstRow(Connection& c) {
    auto found = firstRows_.find(&c);
    if (found != firstRows_.end())
        return found->second;
    std::vector<Cell> row;
    std::optional<std::vector<Cell>> first = readFirst(c);
    if (first)
        row = std::move(*first);
    else
        row.assign(c.Columns().size(), Cell{});
    return firstRows_.emplace(&c, std::move(row)).first->second;
}

// A reading of the connection that stops at its first row; nullopt when it has none.
std::optional<std::vector<Cell>> Renderer::readFirst(Connection& c) {
    beginRead(c);
    struct End {
        Connection& c;
        ~End() { c.EndRead(); }
    } end{c};
    c.First();
    if (c.Eof())
        return std::nullopt;
    std::vector<Cell> row;
    c.ReadRow(row);
    return row;
}

// The cell of the column a text names; found once per reading of the connection.
std::size_t Renderer::pieceColumn(const Connection& c, const Piece& piece, int line) {
    const auto key = std::make_pair(&c, &piece);
    auto found = pieceColumns_.find(key);
    if (found == pieceColumns_.end())
        found = pieceColumns_.emplace(key, columnOf(c, piece.text, line)).first;
    return static_cast<std::size_t>(found->second);
}

// Starts a reading of the connection: its columns are found again.
void Renderer::beginRead(Connection& c) {
    endLaterReadings(c);
    c.BeginRead();
    std::erase_if(pieceColumns_, [&](const auto& entry) { return entry.first.first == &c; });
}

std::string Renderer::reference(const Piece& piece, int line) {
    Connection& c = connection(piece.connection, line);
    for (auto it = reading_.rbegin(); it != reading_.rend(); ++it)
        if (it->connection == &c)
            return (*it->row)[pieceColumn(c, piece, line)].text;
    const std::vector<Cell>& row = firstRow(c);
    return row[pieceColumn(c, piece, line)].text;
}

std::string Renderer::expand(const Template& text, const RowContext* context, int line) {
    std::string out;
    for (const Piece& piece : text.pieces) {
        switch (piece.kind) {
        case Piece::Kind::Literal:
            out += piece.text;
            break;
        case Piece::Kind::Column: {
            out += (*context->row)[pieceColumn(*context->connection, piece, line)].text;
            break;
        }
        case Piece::Kind::Reference:
            out += reference(piece, line);
            break;
        case Piece::Kind::Date:
            out += today_;
            break;
        case Piece::Kind::Page:
            out += std::to_string(pageNumber());
            break;
        case Piece::Kind::Pages:
            out += kPageCountMark;
            break;
        }
    }
    return out;
}

// The lines of a text in its width: wrapped, or one line (cut when painted).
std::vector<std::string> Renderer::linesOf(const std::string& text, bool wrap, double width,
                                           double size, bool bold) {
    if (wrap)
        return WrapText(text, width, size, bold);
    std::string one = text;
    std::replace(one.begin(), one.end(), '\n', ' ');
    return {one};
}

} // namespace report::rendering
