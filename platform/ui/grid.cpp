/*
 * Wraps a QTableWidget as a grid of strings addressed column first, Cells(col, row), where the
 * leading fixed rows and columns are ordinary cells styled as headings. The quiet_ flag is raised
 * around each change the code makes itself (resizing, inserting, setting texts, styling), so the
 * cellChanged and currentCellChanged handlers pass only the user's own edits and moves on to
 * OnSetEditText and OnSelectCell. Changes of column count, fixed counts, editing mode and inserted
 * rows restyle every cell through StyleCell, which also gives an item to any cell lacking one.
 */
#include "grid.h"

#include "application.h"
#include "form.h"

#include <QHeaderView>

namespace ui {

TStringGrid::TStringGrid(QWidget* parent)
    : QTableWidget(Host(parent)), TControl(static_cast<QTableWidget&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false); // Tab leaves the grid for the next control
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setDefaultSectionSize(64);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Five by five with one fixed row and column by default; each SetFixed call restyles all 25
    // cells and creates their items.
    setColumnCount(5);
    setRowCount(5);
    SetFixedCols(1);
    SetFixedRows(1);
    connect(this, &QTableWidget::cellClicked, this, [this] {
        if (OnClick)
            Guarded([this] { OnClick(this); });
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] {
        if (OnDblClick)
            Guarded([this] { OnDblClick(this); });
    });
    // Item changes the code makes, including StyleCell's flag and background writes, can emit
    // cellChanged too; quiet_ keeps those from reaching OnSetEditText.
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (!quiet_ && OnSetEditText)
            Guarded([&] { OnSetEditText(this, col, row, Cells(col, row)); });
    });
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int oldRow, int oldCol) {
                // row is negative when no cell is current any more, for example after the rows are
                // removed.
                if (quiet_ || !OnSelectCell || row < 0)
                    return;
                bool canSelect = true;
                Guarded([&] { OnSelectCell(this, col, row, canSelect); });
                // A refused move puts the old cell back under quiet_, so the move back does not
                // ask OnSelectCell again; with no previous cell the refused move stands.
                if (!canSelect && oldRow >= 0) {
                    quiet_ = true;
                    setCurrentCell(oldRow, oldCol);
                    quiet_ = false;
                }
            });
}

void TStringGrid::SetColCount(int count) {
    quiet_ = true;
    setColumnCount(count);
    quiet_ = false;
    StyleFixed();
}

// The rows kept keep their style: only the rows added are styled (a grid grown one row
// at a time stays linear).
void TStringGrid::SetRowCount(int count) {
    // Counted before the resize: growing 5 rows to 8 styles rows 5 to 7 only, and shrinking styles
    // nothing.
    const int before = rowCount();
    quiet_ = true;
    setRowCount(count);
    quiet_ = false;
    for (int row = before; row < rowCount(); ++row)
        for (int col = 0; col < columnCount(); ++col)
            StyleCell(row, col);
}

void TStringGrid::SetFixedCols(int count) {
    fixedCols_ = count;
    StyleFixed();
}

void TStringGrid::SetFixedRows(int count) {
    fixedRows_ = count;
    StyleFixed();
}

std::string TStringGrid::Cells(int col, int row) const {
    QTableWidgetItem* cell = item(row, col);
    return cell ? S(cell->text()) : std::string();
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    // Reading outside the grid gives an empty string, because item answers null there, while
    // writing outside it throws.
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        throw std::out_of_range("Rácsindex a határokon kívül (" + std::to_string(col) + ", " +
                                std::to_string(row) + ")");
    quiet_ = true;
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, col, cell);
    }
    cell->setText(Q(text));
    quiet_ = false;
    // Called after quiet_ is lowered, because StyleCell lowers quiet_ itself when it finishes.
    StyleCell(row, col);
}

std::vector<std::string> TStringGrid::Rows(int row) const {
    std::vector<std::string> cells;
    for (int col = 0; col < columnCount(); ++col)
        cells.push_back(Cells(col, row));
    return cells;
}

void TStringGrid::SetRows(int row, const std::vector<std::string>& cells) {
    // Missing texts clear their cells and extra ones are dropped: with 5 columns and 3 texts,
    // columns 3 and 4 become empty. Fixed cells are written too.
    for (int col = 0; col < columnCount(); ++col)
        SetCells(col, row,
                 col < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(col)] : "");
}

int TStringGrid::ColWidths(int col) const {
    // A hidden column reads back as -1, so one set to width 0 answers -1.
    return isColumnHidden(col) ? -1 : columnWidth(col);
}

void TStringGrid::SetColWidths(int col, int width) {
    // Hiding keeps the last width in Qt; a later positive width shows the column and sets that
    // width.
    setColumnHidden(col, width <= 0);
    if (width > 0)
        setColumnWidth(col, width);
}

void TStringGrid::SetDefaultRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(height);
}

void TStringGrid::SetEditing(bool editing) {
    editing_ = editing;
    setEditTriggers(editing ? QAbstractItemView::AllEditTriggers
                            : QAbstractItemView::NoEditTriggers);
    StyleFixed();
}

void TStringGrid::InsertRow(int row) {
    quiet_ = true;
    insertRow(row);
    quiet_ = false;
    // Restyling the whole grid gives the new row its items and keeps the fixed rows at the top: a
    // row inserted at 0 becomes a heading row.
    StyleFixed();
}

void TStringGrid::DeleteRow(int row) {
    quiet_ = true;
    removeRow(row);
    quiet_ = false;
}

void TStringGrid::SetRow(int row) {
    // Keeps the current column but never a fixed one: with one fixed column and no current cell
    // (-1), the row's column 1 becomes current. The move goes through OnSelectCell, which may
    // refuse it.
    setCurrentCell(row, std::max(fixedCols_, currentColumn()));
}

void TStringGrid::StyleFixed() {
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 0; col < columnCount(); ++col)
            StyleCell(row, col);
}

// Fixed cells look like headings and are neither chosen nor edited.
void TStringGrid::StyleCell(int row, int col) {
    quiet_ = true;
    bool fixed = row < fixedRows_ || col < fixedCols_;
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, col, cell);
    }
    Qt::ItemFlags flags = fixed ? Qt::ItemIsEnabled
                                : Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                      (editing_ ? Qt::ItemIsEditable : Qt::NoItemFlags);
    // The comparisons skip writes that would change nothing.
    if (cell->flags() != flags)
        cell->setFlags(flags);
    QBrush background = fixed ? palette().button() : QBrush();
    if (cell->background() != background)
        cell->setBackground(background);
    // Ends with quiet_ lowered even if a caller had raised it, so callers style only after leaving
    // their own quiet region.
    quiet_ = false;
}

} // namespace ui
