/*
 * Helpers that write test rows straight into named tables, all through AddRow, which opens a
 * table, appends one row, lets a callback set its fields and posts it. AddField, AddFertiliser,
 * AddPesticide, Buy and the pending-use helpers each set fixed columns on top of that.
 * CutGridTexts measures a grid's header and cell texts with font metrics against each visible
 * column's width. OperationsTest builds a fresh database in its session before creating the number
 * checks' form, and releases that form before the application.
 */
#include "operations_fixture.h"

#include "support/table_rows.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QString>

namespace opstest {

void AddRow(db::Session& session, const std::string& table,
            const std::function<void(db::TTable&)>& fill) {
    // Each call opens its own table object, so every row is a separate append and post, and the
    // table is closed when the helper returns.
    db::TTable t(session);
    t.SetTableName(table);
    t.Open();
    t.Append();
    fill(t);
    t.Post();
}

void AddRow(db::Session& session, const std::string& table, const std::string& row) {
    AddRow(session, table, [&](db::TTable& t) {
        // Pairs split on '|'; section('=', 0, 0) takes the name before the first '=' and
        // section('=', 1) everything after it, so "Nev=a=b" sets Nev to "a=b".
        for (const QString& pair : QString::fromStdString(row).split('|'))
            t.FieldByName(pair.section('=', 0, 0).toStdString())
                .SetAsString(pair.section('=', 1).toStdString());
    });
}

void AddField(db::Session& session, const std::string& parckod, double area,
              const std::string& agazat, int parcsor) {
    AddRow(session, "parcellak", [&](db::TTable& t) {
        t.FieldByName("Parckod").SetAsString(parckod);
        // Every field is given the year 2010 and Aktiv "A"; only code, row, sector and area vary.
        t.FieldByName("Evj").SetAsInteger(2010);
        t.FieldByName("Parcsor").SetAsInteger(parcsor);
        t.FieldByName("Agazat").SetAsString(agazat);
        t.FieldByName("Ter").SetAsFloat(area);
        t.FieldByName("Aktiv").SetAsString("A");
    });
}

void AddFertiliser(db::Session& session, const std::string& kod, const std::string& name,
                   const std::string& unit) {
    AddRow(session, "Tapanyagok", [&](db::TTable& t) {
        t.FieldByName("Kod").SetAsString(kod);
        t.FieldByName("Nev").SetAsString(name);
        t.FieldByName("Mert").SetAsString(unit);
        // Every fertiliser gets Nit 34, whatever its code.
        t.FieldByName("Nit").SetAsFloat(34);
    });
}

void AddPesticide(db::Session& session, const std::string& kod, const std::string& name,
                  const std::string& unit) {
    AddRow(session, "Novenyvedok", [&](db::TTable& t) {
        t.FieldByName("Kod").SetAsString(kod);
        t.FieldByName("Nev").SetAsString(name);
        t.FieldByName("Mert").SetAsString(unit);
    });
}

void Buy(db::Session& session, const std::string& kod, double quantity, sys::DateTime day) {
    AddRow(session, "Raktarmozgas", [&](db::TTable& t) {
        t.FieldByName("Anyagkod").SetAsString(kod);
        t.FieldByName("Menny").SetAsFloat(quantity);
        t.FieldByName("Datum").SetAsDateTime(day);
    });
}

void AddPendingUse(db::Session& session, const std::string& felhkod, const std::string& field,
                   const std::string& anyagkod, double withdrawal, bool planned) {
    // The use row and its withdrawal are tied by Felhanykod equal to felhkod. No Datum is set,
    // which leaves the withdrawal pending; planned switches both rows to the planning tables.
    AddRow(session, planned ? "Tervfanyag" : "felhanyag", [&](db::TTable& t) {
        t.FieldByName("Felhkod").SetAsString(felhkod);
        t.FieldByName("Tablakod").SetAsString(field);
        t.FieldByName("Anyagkod").SetAsString(anyagkod);
    });
    AddRow(session, planned ? "Tervrmozgas" : "Raktarmozgas", [&](db::TTable& t) {
        t.FieldByName("Anyagkod").SetAsString(anyagkod);
        t.FieldByName("Menny").SetAsFloat(withdrawal);
        t.FieldByName("Felhanykod").SetAsString(felhkod);
    });
}

void AddPendingWorker(db::Session& session, int szemkod, bool planned) {
    AddRow(session, planned ? "Tervmunkas" : "Munkavegz",
           [&](db::TTable& t) { t.FieldByName("Szemkod").SetAsInteger(szemkod); });
}

namespace {
std::string Needs(const QString& text, int needed, int width) {
    // For example "Pétisó (63 > 50)": the width the text needs, then the column's width.
    return text.toStdString() + " (" + std::to_string(needed) + " > " + std::to_string(width) + ")";
}
} // namespace

std::vector<std::string> CutGridTexts(ui::TDBGrid& grid) {
    constexpr int headerMargin = 12; // the header's text margins and section border
    constexpr int cellMargin = 8;
    QFont bold = grid.horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics header(bold);
    const QFontMetrics cells(grid.font());
    std::vector<std::string> cut;
    auto* model = grid.model();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Hidden columns are skipped, so their texts are never reported.
        if (grid.isColumnHidden(c))
            continue;
        const int width = grid.columnWidth(c);
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        // A title 45 pixels wide needs 45 + 12 = 57, so it is reported in a column of 50.
        if (header.horizontalAdvance(title) + headerMargin > width)
            cut.push_back(Needs(title, header.horizontalAdvance(title) + headerMargin, width));
        // Every row of the model is measured, not only the rows scrolled into view.
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->data(model->index(r, c)).toString();
            if (cells.horizontalAdvance(text) + cellMargin > width)
                cut.push_back(Needs(text, cells.horizontalAdvance(text) + cellMargin, width));
        }
    }
    return cut;
}

OperationsTest::OperationsTest() {
    // The database is created before the form, so the form is built over the fresh tables.
    core::CreateFreshDatabase(session);
    numbers = std::make_unique<ui::OwnedForm<TNumericInt>>(NumericInt, session);
}

OperationsTest::~OperationsTest() {
    // The form is released first, while the application object it was created under still exists.
    numbers.reset();
    app.reset();
}

std::vector<std::string> OperationsTest::Column(const std::string& table, const std::string& field,
                                                const std::string& filter) {
    return testenv::ColumnValues(session, table, field, filter);
}

int OperationsTest::Count(const std::string& table, const std::string& filter) {
    return testenv::RowCount(session, table, filter);
}

} // namespace opstest
