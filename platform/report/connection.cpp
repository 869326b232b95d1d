/*
 * Implements the report connections: a program-wide registry that FindConnection searches by owner
 * and name, a data-set connection that presents a data set's fields as columns and its records as
 * rows, a custom connection whose columns and rows come from the form's handlers, and
 * ReadConnection, which drives any connection through BeginRead, First, the Eof/ReadRow/Next loop
 * and EndRead. A data-set connection opens a closed data set for one reading and closes it in
 * EndRead, and it can also read rows by place. A custom connection accepts DefineColumn and
 * PutStringColumn only while the matching handler runs, tracked by a phase that a scope guard sets
 * and clears.
 */
#include "platform/report/connection.h"

#include "platform/db/dataset.h"
#include "platform/db/field_value.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/report/error.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace report {

namespace {

// The live connections, in the order they were created.
std::vector<Connection*>& registry() {
    // A function-local static is built on the first call, so a connection constructed during the
    // static initialization of another file still finds the list ready. The list holds raw
    // pointers, and each connection removes itself in its destructor.
    static std::vector<Connection*> connections;
    return connections;
}

// A linear, case-insensitive scan in which the first match wins: with two columns named "Kod" the
// lower index is returned.
int findColumn(const std::vector<ColumnInfo>& columns, std::string_view name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (sys::equalsNoCase(columns[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// Only these types give a cell a number besides its text; a logical or date field gets text only.
bool isNumeric(db::FieldType type) {
    switch (type) {
    case db::FieldType::Short:
    case db::FieldType::Long:
    case db::FieldType::AutoInc:
    case db::FieldType::Number:
    case db::FieldType::Currency:
    case db::FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

// Maps a field type to its TRPDataType; any type not listed here, a text field for one, falls to
// dtString.
int dataTypeOf(db::FieldType type) {
    switch (type) {
    case db::FieldType::Short:
    case db::FieldType::Long:
    case db::FieldType::AutoInc:
        return dtInteger;
    case db::FieldType::Number:
        return dtFloat;
    case db::FieldType::Currency:
        return dtCurrency;
    case db::FieldType::Bcd:
        return dtBCD;
    case db::FieldType::Logical:
        return dtBoolean;
    case db::FieldType::Date:
        return dtDate;
    case db::FieldType::Time:
        return dtTime;
    case db::FieldType::Timestamp:
        return dtDateTime;
    case db::FieldType::Memo:
    case db::FieldType::FmtMemo:
        return dtMemo;
    case db::FieldType::Graphic:
        return dtGraphic;
    case db::FieldType::Blob:
    case db::FieldType::Ole:
    case db::FieldType::Bytes:
        return dtBlob;
    default:
        return dtString;
    }
}

// "FieldName=Alias" lines: the alias of a field, or empty.
std::string aliasOf(const ui::TStrings& aliases, std::string_view field) {
    // Each line is split at its first '=', so an alias may itself hold '='. Both sides are
    // trimmed, the field is compared case-insensitively, and the first matching line wins: for
    // field "kod" the line " Kod = Code " gives "Code". Lines without '=' are skipped, and an
    // alias that trims to nothing counts as no alias for the caller.
    for (int i = 0; i < aliases.Count(); ++i) {
        const std::string line = aliases[i];
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (sys::equalsNoCase(sys::trim(std::string_view(line).substr(0, eq)), field))
            return std::string(sys::trim(std::string_view(line).substr(eq + 1)));
    }
    return {};
}

} // namespace

// --- Connection ----------------------------------------------------------------------------

Connection::Connection(QObject* owner, std::string name)
    : QObject(owner), owner_(owner), name_(std::move(name)) {
    setObjectName(QString::fromStdString(name_));
    // Registering here and erasing in the destructor keeps FindConnection from returning a
    // destroyed connection.
    registry().push_back(this);
}

Connection::~Connection() {
    auto& all = registry();
    // Erase-remove drops every entry equal to this one.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int Connection::ColumnIndex(std::string_view name) const {
    return findColumn(columns_, name);
}

namespace {

// Whether the object is the owner or one of the owner's children, at any depth.
bool ownedBy(const QObject* object, const QObject* owner) {
    // Walks up the parent chain from the object itself; a null object, or a chain that never meets
    // the owner, gives false.
    for (; object; object = object->parent())
        if (object == owner)
            return true;
    return false;
}

} // namespace

// Connections that read in order only leave RowCount empty; calling either placed read on them
// throws std::logic_error.
std::string Connection::CellText(std::size_t, int) {
    throw std::logic_error(Name() + " reads its rows in order only");
}

void Connection::ReadCellsAt(std::size_t, std::vector<Cell>&, const std::vector<bool>&) {
    throw std::logic_error(Name() + " reads its rows in order only");
}

Connection* FindConnection(QObject* owner, std::string_view name) {
    // The registry keeps creation order, so when two connections under the owner share a name the
    // older one is returned.
    for (Connection* c : registry())
        if (ownedBy(c->Owner(), owner) && sys::equalsNoCase(c->Name(), name))
            return c;
    return nullptr;
}

std::string OwnerName(const QObject* owner) {
    if (!owner)
        return {};
    int status = 0;
    // QObject is polymorphic, so typeid names the dynamic class, the form's own class rather than
    // QObject.
    const char* mangled = typeid(*owner).name();
    // __cxa_demangle returns a malloc'd buffer, freed right after copying; when demangling fails
    // the mangled name is used as it is, and free on a null pointer does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Only the part after the last "::" is kept: "app::TTablalista" becomes "TTablalista".
    if (const std::size_t colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    // The caption is added only for widgets whose window title is not empty.
    if (const auto* widget = qobject_cast<const QWidget*>(owner))
        if (!widget->windowTitle().isEmpty())
            name += " (\"" + widget->windowTitle().toStdString() + "\")";
    return name;
}

// --- data-set connections --------------------------------------------------------------------

TRvDataSetConnection::TRvDataSetConnection(QObject* owner, std::string name, db::TDataSet* dataSet)
    : Connection(owner, std::move(name)), dataSet_(dataSet) {}

TRvDataSetConnection::~TRvDataSetConnection() {
    EndRead();
}

void TRvDataSetConnection::BeginRead() {
    if (!dataSet_)
        throw ReportError("A(z) " + Name() + " adatkapcsolathoz nincs adathalmaz rendelve.");
    // Ending any earlier reading first releases its held controls and closes a data set it opened,
    // so two BeginRead calls in a row do not leave it open.
    EndRead();
    // opened_ is true only when the data set was closed; EndRead closes only what this reading
    // opened. When it was already open the held controls keep its row (KeepRow::Yes), so the
    // cursor goes back there at the end.
    opened_ = !dataSet_->Active();
    if (opened_)
        dataSet_->Open();
    // Each row the report reads would move a grid bound to the data set (a round trip to
    // the window system a row): the controls wait for the end of the reading.
    held_ = std::make_unique<db::ControlsHeld>(*dataSet_, opened_ ? db::ControlsHeld::KeepRow::No
                                                                  : db::ControlsHeld::KeepRow::Yes);
    columns_.clear();
    fieldNames_.clear();
    aliased_.clear();
    // One column per field in field order, so column i always reads field i; ReadCells, CellText
    // and the field-name pass of ColumnIndex rely on that pairing.
    for (int i = 0; i < dataSet_->FieldCount(); ++i) {
        const db::TField& field = dataSet_->Fields(i);
        const std::string alias = aliasOf(FieldAliasList, field.FieldName());
        ColumnInfo column;
        // The column shows the alias when one matches, the field name otherwise; fieldNames_ keeps
        // the real name either way.
        column.name = alias.empty() ? field.FieldName() : alias;
        column.dataType = dataTypeOf(field.DataType());
        column.width = field.Size();
        columns_.push_back(std::move(column));
        fieldNames_.push_back(field.FieldName());
        aliased_.push_back(!alias.empty());
    }
    // Set only after the columns are built; EndRead closes the data set only while this is true.
    reading_ = true;
}

int TRvDataSetConnection::ColumnIndex(std::string_view name) const {
    // An alias hides a field of the same name ("NewHasznIr=Hasznkod" beside a real
    // Hasznkod field presents NewHasznIr).
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (aliased_[i] && sys::equalsNoCase(columns_[i].name, name))
            return static_cast<int>(i);
    // Then any presented name, and only last the real field names, so a field shown under an alias
    // is still found by its own name: with "NewHasznIr=Hasznkod", "Hasznkod" finds the aliased
    // column and "NewHasznIr" finds that same column through fieldNames_.
    const int presented = Connection::ColumnIndex(name);
    if (presented >= 0)
        return presented;
    for (std::size_t i = 0; i < fieldNames_.size(); ++i)
        if (sys::equalsNoCase(fieldNames_[i], name))
            return static_cast<int>(i);
    return -1;
}

void TRvDataSetConnection::First() {
    dataSet_->First();
}

bool TRvDataSetConnection::Eof() {
    return dataSet_->Eof();
}

void TRvDataSetConnection::ReadRow(std::vector<Cell>& row) {
    // Every column is marked wanted.
    ReadCells(row, std::vector<bool>(columns_.size(), true));
}

void TRvDataSetConnection::ReadCells(std::vector<Cell>& row, const std::vector<bool>& wanted) {
    // The row always ends with one cell per column, and each cell's number is cleared first so a
    // value from the previous row never lingers.
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const db::TField& field = dataSet_->Fields(static_cast<int>(i));
        Cell& cell = row[i];
        cell.number.reset();
        // A wanted vector shorter than the columns marks the extra columns unwanted: they come
        // back with empty text.
        if (i >= wanted.size() || !wanted[i]) {
            cell.text.clear();
            continue;
        }
        // The value is read once for its text and its number.
        const db::Value value = field.AsValue();
        // A null value gives empty text and no number.
        if (db::isNull(value)) {
            cell.text.clear();
            continue;
        }
        cell.text = db::valueAsString(value, field.Def());
        // Only numeric field types also carry the number, converted from the same value.
        if (isNumeric(field.DataType()))
            cell.number = db::valueAsFloat(value, field.Def());
    }
}

void TRvDataSetConnection::Next() {
    dataSet_->Next();
}

std::optional<std::size_t> TRvDataSetConnection::RowCount() {
    // A data-set connection always gives a count, so placed reading is open to the engine for it.
    return static_cast<std::size_t>(dataSet_->RecordCount());
}

std::string TRvDataSetConnection::CellText(std::size_t place, int column) {
    // rowValue reads the cell by place without moving the cursor; a null value gives empty text.
    const db::Value value = dataSet_->rowValue(place, column);
    return db::isNull(value) ? std::string()
                             : db::valueAsString(value, dataSet_->Fields(column).Def());
}

void TRvDataSetConnection::ReadCellsAt(std::size_t place, std::vector<Cell>& row,
                                       const std::vector<bool>& wanted) {
    // The same moves as Next: the row's calculated fields and the detail data sets
    // following this one are brought to it.
    dataSet_->MoveBy(static_cast<int>(place) - (dataSet_->RecNo() - 1));
    ReadCells(row, wanted);
}

void TRvDataSetConnection::EndRead() {
    // Held controls are released before anything else, even when no reading is in progress, so the
    // destructor's call always lets them go.
    held_.reset();
    if (!reading_)
        return;
    reading_ = false;
    // Closes only a data set this reading opened; one the form had open stays open.
    if (opened_) {
        opened_ = false;
        dataSet_->Close();
    }
}

// Each typed subclass keeps its own typed pointer beside the base's data-set pointer.
TRvTableConnection::TRvTableConnection(QObject* owner, std::string name, db::TTable* table)
    : TRvDataSetConnection(owner, std::move(name), table), table_(table) {}

TRvQueryConnection::TRvQueryConnection(QObject* owner, std::string name, db::TQuery* query)
    : TRvDataSetConnection(owner, std::move(name), query), query_(query) {}

// --- custom connections --------------------------------------------------------------------

TRvCustomConnection::TRvCustomConnection(QObject* owner, std::string name)
    : Connection(owner, std::move(name)) {}

namespace {

// Sets the phase for a handler's call and takes it back afterwards, also on an error.
template <class Phase>
class PhaseScope {
public:
    // Sets the phase on construction; the destructor resets it to Idle rather than to the previous
    // phase, so a nested scope would leave Idle behind, not the outer phase.
    PhaseScope(Phase& phase, Phase during) : phase_(phase) { phase_ = during; }
    ~PhaseScope() { phase_ = Phase::Idle; }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    Phase& phase_;
};

} // namespace

void TRvCustomConnection::DefineColumn(const std::string& name, int dataType, int width,
                                       const std::string& fullName,
                                       const std::string& description) {
    // BeginRead is the only place that sets GettingCols, so a call from any other handler throws
    // std::logic_error.
    if (phase_ != Phase::GettingCols)
        throw std::logic_error("DefineColumn outside OnGetCols of " + Name());
    ColumnInfo column;
    column.name = name;
    column.dataType = dataType;
    // Zero or negative widths are stored as 0: a width of -5 becomes 0.
    column.width = width > 0 ? width : 0;
    column.fullName = fullName;
    column.description = description;
    columns_.push_back(std::move(column));
}

void TRvCustomConnection::PutStringColumn(const std::string& formatted, const std::string& native) {
    if (phase_ != Phase::GettingRow)
        throw std::logic_error("PutStringColumn outside OnGetRow of " + Name());
    // put_ counts the calls made during this OnGetRow; calls past the last column are ignored
    // silently.
    if (put_ >= row_->size())
        return; // more values than columns: the extra ones have no column to go to
    Cell& cell = (*row_)[put_++];
    cell.text = formatted.empty() ? native : formatted;
    // The number is read from the native text only, never from the formatted one, and a blank
    // native text gives no number: formatted "12 Ft" with native "12" prints "12 Ft" and carries
    // the parse of "12".
    cell.number = sys::trim(native).empty() ? std::nullopt : sys::tryParseFloat(native);
}

void TRvCustomConnection::BeginRead() {
    // The columns are cleared before OnOpen so every reading defines them anew; OnOpen runs
    // outside any phase, so DefineColumn called there throws.
    columns_.clear();
    if (OnOpen)
        OnOpen(this);
    // The scope puts the phase back to Idle when OnGetCols returns or throws.
    PhaseScope scope(phase_, Phase::GettingCols);
    if (OnGetCols)
        OnGetCols(this);
}

void TRvCustomConnection::First() {
    // Without OnFirst the connection resets DataIndex itself; with one, DataIndex changes only if
    // the handler changes it.
    if (OnFirst)
        OnFirst(this);
    else
        DataIndex = 0;
}

bool TRvCustomConnection::Eof() {
    // The default answer compares the handler-kept counters, so with DataRows 0 the first Eof is
    // already true; OnEOF gets that answer by reference and may overwrite it.
    bool eof = DataIndex >= DataRows;
    if (OnEOF)
        OnEOF(this, eof);
    return eof;
}

void TRvCustomConnection::ReadRow(std::vector<Cell>& row) {
    // The cells keep their room from the row before.
    row.resize(columns_.size());
    // Any column OnGetRow does not fill stays empty with no number.
    for (Cell& cell : row) {
        cell.text.clear();
        cell.number.reset();
    }
    // row_ points at the caller's row only for this call, and put_ starts at the first column on
    // each row.
    row_ = &row;
    put_ = 0;
    PhaseScope scope(phase_, Phase::GettingRow);
    if (OnGetRow)
        OnGetRow(this);
}

void TRvCustomConnection::Next() {
    // Without OnNext, DataIndex advances by one.
    if (OnNext)
        OnNext(this);
    else
        ++DataIndex;
}

void TRvCustomConnection::EndRead() {
    // Only the row pointer is dropped; columns and the handler's counters stay until the next
    // BeginRead.
    row_ = nullptr;
}

// --- reading a whole connection ------------------------------------------------------------

std::vector<std::string> ConnectionData::Texts(std::size_t row) const {
    std::vector<std::string> texts;
    // rows.at throws std::out_of_range for a row past the end.
    for (const Cell& cell : rows.at(row))
        texts.push_back(cell.text);
    return texts;
}

ConnectionData ReadConnection(Connection& connection) {
    // The guard calls EndRead when the function leaves, normally or by an exception from First,
    // Eof, ReadRow or Next; it is created after BeginRead, so a BeginRead that throws is not
    // followed by EndRead.
    struct Reading {
        Connection& c;
        ~Reading() { c.EndRead(); }
    };
    connection.BeginRead();
    Reading reading{connection};
    ConnectionData data;
    // Copied after BeginRead because the columns are only known then.
    data.columns = connection.Columns();
    connection.First();
    while (!connection.Eof()) {
        data.rows.emplace_back();
        connection.ReadRow(data.rows.back());
        connection.Next();
    }
    return data;
}

} // namespace report
