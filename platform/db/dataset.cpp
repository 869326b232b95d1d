/*
 * Implements a cursor over rows. TDataSet keeps the state, the current row, the edit and key
 * buffers and the calculated values, while a derived class supplies the view through openSource,
 * viewSize, viewValue, viewIdentity and rebuildView, and optionally writeRow and deleteRow. TField
 * holds only an index and routes reads and writes through fieldValue and setFieldValue, which pick
 * their source by state. Moves and writes first post or drop a pending edit with checkBrowseMode,
 * then sync, then move and recalculate, and then tell observers and fire user events.
 * DisableControls holds back controls until the matching EnableControls, and ControlsHeld scopes
 * that pair.
 */
#include "platform/db/dataset.h"

#include "platform/db/field_value.h"
#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace db {

// Splits on ';' and trims each piece, dropping empty ones, so "A; ;B;" gives {"A","B"} and an
// empty list gives nothing. The loop runs while start <= size so that the piece after the last ';'
// is still read.
std::vector<std::string> splitFieldList(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        // find returns npos for the last piece, and min turns that into size.
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string name(sys::trim(list.substr(start, end - start)));
        if (!name.empty())
            names.push_back(std::move(name));
        // After the last piece end equals size, so start becomes size + 1 and the loop stops.
        start = end + 1;
    }
    return names;
}

// --- TField ---------------------------------------------------------------------

TField::TField(TDataSet& dataSet, int index, FieldDef def, bool calculated)
    : dataSet_(&dataSet), index_(index), def_(std::move(def)), calculated_(calculated) {}

// Every read goes through the data set, so it follows the current state: the edit or key buffer, a
// calculated value, a row under a filter test or the current view row.
Value TField::AsValue() const {
    return dataSet_->fieldValue(index_);
}
void TField::SetAsValue(Value value) {
    dataSet_->setFieldValue(index_, std::move(value));
}
bool TField::IsNull() const {
    return isNull(AsValue());
}
void TField::Clear() {
    SetAsValue(Null{});
}

// Conversions in both directions go through the field's definition, so text and numbers are parsed
// and formatted by its type.
std::string TField::AsString() const {
    return valueAsString(AsValue(), def_);
}
void TField::SetAsString(std::string_view text) {
    SetAsValue(valueFromString(text, def_));
}
std::int32_t TField::AsInteger() const {
    return valueAsInteger(AsValue(), def_);
}
// Takes 64 bits while AsInteger returns 32; the range handling is done by valueFromInteger.
void TField::SetAsInteger(std::int64_t number) {
    SetAsValue(valueFromInteger(number, def_));
}
double TField::AsFloat() const {
    return valueAsFloat(AsValue(), def_);
}
void TField::SetAsFloat(double number) {
    SetAsValue(valueFromFloat(number, def_));
}
sys::DateTime TField::AsDateTime() const {
    return valueAsDateTime(AsValue(), def_);
}
void TField::SetAsDateTime(sys::DateTime when) {
    SetAsValue(valueFromDateTime(when, def_));
}
bool TField::AsBoolean() const {
    return valueAsBoolean(AsValue(), def_);
}
void TField::SetAsBoolean(bool flag) {
    SetAsValue(valueFromBoolean(flag, def_));
}

// --- TDataSet: opening -------------------------------------------------------------

TDataSet::TDataSet(std::string name) : name_(std::move(name)) {}

// Whoever follows this data set lets go of it now (a detail table, a grid).
TDataSet::~TDataSet() {
    // The list is copied first because an observer reacting to Destroying may remove itself from
    // observers_ during the loop.
    const auto observers = observers_;
    for (auto* o : observers)
        o->dataSetEvent(*this, DataEvent::Destroying);
}

DatabaseError TDataSet::error(const std::string& problem) const {
    return DatabaseError(name_ + ": " + problem);
}

// An unset std::function is skipped, so every event handler is optional.
void TDataSet::fire(const DataSetEvent& event) {
    if (event)
        event(*this);
}

void TDataSet::Open() {
    if (Active())
        return;
    fire(BeforeOpen);
    // The source's fields come first and the declared calculated fields follow them; sourceFields_
    // marks the split that fieldValue and setFieldValue use to tell the two kinds apart.
    defs_ = openSource();
    sourceFields_ = defs_.size();
    defs_.insert(defs_.end(), calcDefs_.begin(), calcDefs_.end());
    // The cache holds indices into the old definitions, so it is emptied before the fields are
    // rebuilt.
    nameCache_.clear();
    fields_.clear();
    // Each TField gets its index into defs_; those at or past sourceFields_ are calculated.
    for (std::size_t i = 0; i < defs_.size(); ++i)
        fields_.push_back(
            std::make_unique<TField>(*this, static_cast<int>(i), defs_[i], i >= sourceFields_));
    // The state must be Browse before compileFilter, which returns at once on an inactive data
    // set.
    state_ = DataSetState::Browse;
    try {
        compileFilter();
        current_ = rebuildView({}, 0);
    } catch (...) {
        closeSource();
        state_ = DataSetState::Inactive;
        fields_.clear();
        throw;
    }
    bof_ = true;
    eof_ = false; // Eof() also looks at the view, which a query fills on first use
    // Calculated values come first, then observers hear Opened, then AfterOpen and AfterScroll
    // fire, in that order.
    calculate();
    notify(DataEvent::Opened);
    fire(AfterOpen);
    afterScroll();
}

void TDataSet::Close() {
    if (!Active())
        return;
    // Observers hear Closing while the fields still exist. A pending edit buffer is dropped
    // without being posted.
    fire(BeforeClose);
    notify(DataEvent::Closing);
    state_ = DataSetState::Inactive;
    buffer_.clear();
    calcValues_.clear();
    closeSource();
    fields_.clear();
    modified_ = false;
    fire(AfterClose);
}

void TDataSet::Refresh() {
    checkBrowseMode();
    refreshView();
}

void TDataSet::refreshView() {
    // The current row's identity (its place clamped to the last row) lets rebuildView put the
    // cursor back on it, or near it; an empty view passes an empty identity.
    const std::size_t size = viewSize();
    const auto keep =
        size ? viewIdentity(std::min(current_, size - 1)) : std::vector<std::uint8_t>{};
    current_ = rebuildView(keep, current_);
    // Both flags are set when the view is empty after the rebuild, and both clear otherwise.
    bof_ = eof_ = viewSize() == 0;
    calculate();
    notify(DataEvent::RowsChanged);
}

void TDataSet::requireActive() const {
    if (!Active())
        throw error("a művelet zárt adathalmazon nem végezhető el");
}

void TDataSet::checkBrowseMode() {
    // UpdateRecord first lets bound controls write their typed text, so that modified_ counts it.
    // A changed buffer is then posted and an unchanged one cancelled. Post may throw a
    // DomainError, which leaves the data set editing. SetKey simply drops back to Browse and keeps
    // the key buffer.
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    } else if (state_ == DataSetState::SetKey) {
        state_ = DataSetState::Browse;
    }
}

void TDataSet::sync() const {
    // Only while browsing; in Edit or Insert the cursor stays on the row being edited. The
    // const_cast lets the const readers (Eof, RecordCount and the others) bring the view up to
    // date, since current_ is mutable.
    if (state_ == DataSetState::Browse)
        current_ = const_cast<TDataSet*>(this)->synchronize(current_);
}

// --- navigation ----------------------------------------------------------------------

void TDataSet::moveTo(std::size_t row, bool scrolled) {
    // Calculated fields are recalculated on every move, even when the row stays the same; only a
    // real move tells observers Scrolled.
    current_ = row;
    calculate();
    if (scrolled)
        notify(DataEvent::Scrolled);
}

void TDataSet::afterScroll() {
    fire(AfterScroll);
}

void TDataSet::First() {
    checkBrowseMode();
    sync();
    fire(BeforeScroll);
    moveTo(0, true);
    // Bof is set at once, and Eof only when the view is empty.
    bof_ = true;
    eof_ = viewSize() == 0;
    afterScroll();
}

void TDataSet::Last() {
    checkBrowseMode();
    sync();
    fire(BeforeScroll);
    const std::size_t size = viewSize();
    // On an empty view the cursor stays at 0 and both flags are set.
    moveTo(size ? size - 1 : 0, true);
    eof_ = true;
    bof_ = size == 0;
    afterScroll();
}

// Clamps the target into the view and returns how far the cursor really went. For example, with 5
// rows, current 3 and distance 4, the target is 7, it clamps to 4, moved is 1, and Eof is set
// because the target passed the last row. Bof survives a forward move only if nothing moved.
// Distance 0 leaves both flags alone.
int TDataSet::MoveBy(int distance) {
    checkBrowseMode();
    sync();
    fire(BeforeScroll);
    // Signed arithmetic, so that a negative target can be clamped; an int added to size_t would
    // wrap.
    const auto size = static_cast<long>(viewSize());
    int moved = 0;
    if (size == 0) {
        bof_ = eof_ = true;
    } else {
        const long target = static_cast<long>(current_) + distance;
        const long clamped = std::clamp(target, 0L, size - 1);
        moved = static_cast<int>(clamped - static_cast<long>(current_));
        if (distance > 0) {
            eof_ = target > size - 1;
            bof_ = bof_ && moved == 0;
        } else if (distance < 0) {
            // Moving back clears an Eof set earlier only when the cursor actually moved.
            bof_ = target < 0;
            eof_ = eof_ && moved == 0;
        }
        moveTo(static_cast<std::size_t>(clamped), moved != 0);
    }
    afterScroll();
    return moved;
}

void TDataSet::Next() {
    MoveBy(1);
}
void TDataSet::Prior() {
    MoveBy(-1);
}

bool TDataSet::Eof() const {
    sync();
    // An empty view always reads as both Eof and Bof, whatever the flags hold.
    return eof_ || viewSize() == 0;
}

bool TDataSet::Bof() const {
    sync();
    return bof_ || viewSize() == 0;
}

bool TDataSet::IsEmpty() const {
    requireActive();
    // An insert in progress counts as a row, even on an empty view.
    if (state_ == DataSetState::Insert)
        return false;
    sync();
    return viewSize() == 0;
}

int TDataSet::RecordCount() const {
    requireActive();
    sync();
    return static_cast<int>(viewSize());
}

int TDataSet::RecNo() const {
    requireActive();
    sync();
    return viewSize() ? static_cast<int>(current_) + 1 : 0;
}

void TDataSet::gotoRow(std::size_t row) {
    // Used for rows found by a search or a bookmark: both flags clear because the row is inside
    // the view.
    fire(BeforeScroll);
    moveTo(row, true);
    bof_ = eof_ = false;
    afterScroll();
}

// --- fields ------------------------------------------------------------------------------

namespace {

// Whether a stored number has more decimals than `decimals`.
bool moreDecimals(double number, int decimals) {
    // Scales by 10^decimals and compares the result with the nearest whole number, with a
    // tolerance relative to its size that absorbs binary rounding: 1.25 with 2 decimals scales to
    // 125 and passes, while 1.255 scales to about 125.5 and is refused.
    const double scaled = number * std::pow(10.0, decimals);
    return std::abs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, std::abs(scaled));
}

// The refusal of a field's value by its domain alone.
Refusal valueRefusal(const FieldDef& def, const Value& value) {
    // Text is checked as text, with either a comma or a point accepted as the decimal separator.
    if (std::holds_alternative<std::string>(value)) // a number or a year kept as text too
        return checkText(def.domain, std::get<std::string>(value),
                         sys::DecimalSeparators::CommaOrPoint);
    if (def.domain.date) { // day 0 is the program's empty date
        const sys::DateTime day = valueAsDateTime(value, def);
        // A nonzero date is checked by its year alone against the domain's numeric range.
        return day == 0 ? Refusal::None : checkNumber(def.domain, sys::decodeDate(day).year);
    }
    const double number = valueAsFloat(value, def);
    if (const Refusal refusal = checkNumber(def.domain, number); refusal != Refusal::None)
        return refusal;
    // Decimals are checked only when the domain sets a count of zero or more; a negative count
    // skips this check.
    return def.domain.decimals >= 0 && moreDecimals(number, def.domain.decimals) ? Refusal::Decimals
                                                                                 : Refusal::None;
}

} // namespace

// Every value the post inserts or changes is checked against its field's domain, and an
// end against its start whenever either changes; a refusal throws before anything is
// written, and the row stays in editing for the user to correct.
void TDataSet::checkDomains(bool inserting) const {
    // When inserting, every value counts as changed. When editing, a value is compared with the
    // same field of the current view row, so an unchanged stored value is not refused again.
    auto changed = [&](std::size_t i) {
        return inserting || buffer_[i] != viewValue(current_, static_cast<int>(i));
    };
    // Only source fields are checked, bounded by the buffer's size as well.
    for (std::size_t i = 0; i < sourceFields_ && i < buffer_.size(); ++i) {
        const FieldDef& def = defs_[i];
        const Value& value = buffer_[i];
        // Null values and fields without a domain pass.
        if (def.domain.empty() || isNull(value))
            continue;
        const std::string& label = def.domain.label.empty() ? def.name : def.domain.label;
        if (changed(i))
            if (const Refusal refusal = valueRefusal(def, value); refusal != Refusal::None)
                throw DomainError(refusalText(refusal, def.domain, label));
        // notBefore names the field this one must not be less than. The order check runs when
        // either field changed, so editing only the start still checks the end. For example, a
        // start of 2010 and an end of 2005 are refused, with the start's text in the message.
        const int start = def.domain.notBefore.empty() ? -1 : fieldNumber(def.domain.notBefore);
        if (start < 0 || isNull(buffer_[static_cast<std::size_t>(start)]))
            continue;
        const Value& from = buffer_[static_cast<std::size_t>(start)];
        const FieldDef& fromDef = defs_[static_cast<std::size_t>(start)];
        if ((changed(i) || changed(static_cast<std::size_t>(start))) &&
            valueAsFloat(value, def) < valueAsFloat(from, fromDef))
            throw DomainError(
                refusalText(Refusal::Before, def.domain, label, valueAsString(from, fromDef)));
    }
}

int TDataSet::fieldNumber(std::string_view name) const {
    // Spellings that were asked for before are found in the cache, compared exactly.
    for (const auto& [spelling, number] : nameCache_)
        if (spelling == name)
            return number;
    // Otherwise a case-insensitive scan is made and the name is cached as spelled, so "evj" and
    // "Evj" take two entries for one index. Unknown names return -1 and are not cached, so each
    // lookup of them scans again.
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (sys::equalsNoCase(defs_[i].name, name)) {
            nameCache_.emplace_back(name, static_cast<int>(i));
            return static_cast<int>(i);
        }
    return -1;
}

TField& TDataSet::Fields(int index) {
    if (index < 0 || index >= FieldCount())
        throw error("nincs " + std::to_string(index) + ". mező");
    return *fields_[static_cast<std::size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) {
    const int n = fieldNumber(name);
    // defs_ stays filled after Close while fields_ is cleared, so the Active check keeps a found
    // index from reaching an empty fields_.
    return n < 0 || !Active() ? nullptr : fields_[static_cast<std::size_t>(n)].get();
}

TField& TDataSet::FieldByName(std::string_view name) {
    if (TField* field = FindField(name))
        return *field;
    throw error("nincs '" + std::string(name) + "' nevű mező");
}

void TDataSet::AddCalcField(const std::string& name, FieldType type, int size) {
    // Only while closed, because Open is where calcDefs_ are appended to the source fields; the
    // size passes through storedSize for the type.
    if (Active())
        throw error("számított mező csak zárt adathalmazhoz adható");
    calcDefs_.push_back({name, type, storedSize(type, size), 0});
}

// Chooses the source in order: calculated values for indices past the source fields, then the row
// under a filter test, then the edit or key buffer by state, and otherwise the current view row
// after sync. A calculated value not yet filled, or an empty view, reads Null. In CalcFields
// state, source fields fall through to the current view row.
Value TDataSet::fieldValue(int index) const {
    requireActive();
    const auto i = static_cast<std::size_t>(index);
    if (i >= defs_.size())
        throw error("nincs " + std::to_string(index) + ". mező");
    if (i >= sourceFields_)
        return i - sourceFields_ < calcValues_.size() ? calcValues_[i - sourceFields_] : Value{};
    if (filtering_)
        return (*filtering_)(index);
    switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        return buffer_[i];
    case DataSetState::SetKey:
        return keyBuffer_[i];
    default:
        break;
    }
    sync();
    return viewSize() ? viewValue(current_, index) : Value{};
}

void TDataSet::setFieldValue(int index, Value value) {
    requireActive();
    const auto i = static_cast<std::size_t>(index);
    if (i >= defs_.size())
        throw error("nincs " + std::to_string(index) + ". mező");
    // Calculated fields can be written only while OnCalcFields runs, and text longer than a
    // positive field size is cut to that size by sys::truncateForCodePage.
    if (i >= sourceFields_) {
        if (state_ != DataSetState::CalcFields)
            throw error("a számított mező csak számításkor írható");
        if (const auto* text = std::get_if<std::string>(&value); text && defs_[i].size > 0)
            value = sys::truncateForCodePage(*text, 1250, static_cast<std::size_t>(defs_[i].size));
        calcValues_[i - sourceFields_] = std::move(value);
        return;
    }
    // Source fields go to the edit buffer, which marks modified_ and tells observers FieldChanged,
    // or to the key buffer without a notice; in any other state the write throws.
    switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        buffer_[i] = std::move(value);
        modified_ = true;
        notify(DataEvent::FieldChanged);
        return;
    case DataSetState::SetKey:
        keyBuffer_[i] = std::move(value);
        return;
    default:
        throw error("az adathalmaz nincs szerkesztési vagy beszúrási állapotban");
    }
}

void TDataSet::calculate() {
    if (calcDefs_.empty() || !Active())
        return;
    // Every calculated value is reset to Null first, so a handler that skips a field leaves it
    // Null instead of the previous row's value.
    calcValues_.assign(calcDefs_.size(), Null{});
    // The handler runs only on a row in the view or on an insert. The state is switched to
    // CalcFields so that it may write calculated fields, and the previous state is restored even
    // when the handler throws.
    if (!OnCalcFields || (viewSize() == 0 && state_ != DataSetState::Insert))
        return;
    const DataSetState saved = state_;
    state_ = DataSetState::CalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

// --- writing -------------------------------------------------------------------------------

void TDataSet::loadBuffer() {
    // Copies only the source fields of the current row; on an empty view the buffer stays all
    // Null.
    buffer_.assign(sourceFields_, Null{});
    if (viewSize())
        for (std::size_t i = 0; i < sourceFields_; ++i)
            buffer_[i] = viewValue(current_, static_cast<int>(i));
}

void TDataSet::Edit() {
    requireActive();
    // Calling this while already editing or inserting does nothing, and editing an empty view
    // becomes an Insert.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (readOnly_)
        throw error("az adathalmaz csak olvasható");
    sync();
    if (viewSize() == 0) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    loadBuffer();
    state_ = DataSetState::Edit;
    // modified_ clears so that an edit with no changes is cancelled, not posted, by
    // checkBrowseMode.
    modified_ = false;
    notify(DataEvent::StateChanged);
    fire(AfterEdit);
}

void TDataSet::Insert() {
    // A pending edit is posted first. The buffer starts as all Null and initNewRecord fills it.
    // The state switches to Insert before calculate and OnNewRecord, so defaults set there go into
    // the buffer and mark modified_.
    checkBrowseMode();
    if (readOnly_)
        throw error("az adathalmaz csak olvasható");
    fire(BeforeInsert);
    buffer_.assign(sourceFields_, Null{});
    initNewRecord(buffer_);
    state_ = DataSetState::Insert;
    modified_ = false;
    calculate();
    notify(DataEvent::StateChanged);
    fire(OnNewRecord);
    fire(AfterInsert);
}

void TDataSet::Append() {
    // Same as Insert; where the new row lands is decided by writeRow.
    Insert();
}

void TDataSet::Post() {
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    // UpdateRecord runs before BeforePost, so the handler sees what the controls held.
    UpdateRecord();
    fire(BeforePost);
    const bool inserting = state_ == DataSetState::Insert;
    // A refusal throws here, before writeRow, and leaves the state and buffer as they were.
    checkDomains(inserting);
    Record written;
    // The base writeRow throws, so a data set that does not override it refuses every post, and
    // the edit stays open.
    current_ = writeRow(buffer_, inserting, current_, written);
    state_ = DataSetState::Browse;
    buffer_.clear();
    modified_ = false;
    bof_ = eof_ = viewSize() == 0;
    calculate();
    notify(DataEvent::RowsChanged);
    fire(AfterPost);
}

void TDataSet::Cancel() {
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    fire(BeforeCancel);
    // The buffer is dropped without any check; the view row is untouched, so calculate restores
    // its values.
    state_ = DataSetState::Browse;
    buffer_.clear();
    modified_ = false;
    calculate();
    notify(DataEvent::StateChanged);
    fire(AfterCancel);
}

void TDataSet::Delete() {
    requireActive();
    // During an insert, Delete only cancels it. During an edit, the changes are dropped, not
    // posted, and then the current row is deleted.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        Cancel();
    if (readOnly_)
        throw error("az adathalmaz csak olvasható");
    sync();
    if (viewSize() == 0)
        throw error("üres adathalmazon a művelet nem végezhető el");
    fire(BeforeDelete);
    // deleteRow returns the cursor's new place; the base version throws.
    current_ = deleteRow(current_);
    bof_ = eof_ = viewSize() == 0;
    calculate();
    notify(DataEvent::RowsChanged);
    fire(AfterDelete);
    afterScroll();
}

std::size_t TDataSet::writeRow(const Record&, bool, std::size_t, Record&) {
    throw error("az adathalmaz csak olvasható");
}

std::size_t TDataSet::deleteRow(std::size_t) {
    throw error("az adathalmaz csak olvasható");
}

// --- filtering ---------------------------------------------------------------------------------

void TDataSet::compileFilter() {
    if (!Active())
        return;
    // The filter is parsed against the source fields only, and only while open, so text set on a
    // closed data set is compiled by Open.
    const std::vector<FieldDef> source(defs_.begin(),
                                       defs_.begin() + static_cast<std::ptrdiff_t>(sourceFields_));
    filter_ = FilterExpression::parse(filterText_, source, filterOptions_);
}

void TDataSet::SetFilter(std::string text) {
    if (text == filterText_)
        return;
    // The new text is compiled before the view changes; a parse error restores the previous text
    // and rethrows, and filter_ stays as it was.
    std::string previous = std::exchange(filterText_, std::move(text));
    try {
        compileFilter();
    } catch (...) {
        filterText_ = std::move(previous);
        throw;
    }
    // The view is rebuilt, and the cursor sent to the first row, only while filtering is on.
    if (Active() && filtered_) {
        checkBrowseMode();
        refreshView();
        First();
    }
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered == filtered_)
        return;
    // The flag changes before refreshView, so the rebuild already uses it.
    filtered_ = filtered;
    if (Active()) {
        checkBrowseMode();
        refreshView();
        First();
    }
}

void TDataSet::SetFilterOptions(db::FilterOptions options) {
    // Unlike the other two setters, the cursor is not sent to First after the rebuild, and a
    // compile failure leaves the new options in place.
    filterOptions_ = options;
    compileFilter();
    if (Active() && filtered_) {
        checkBrowseMode();
        refreshView();
    }
}

bool TDataSet::filterActive() const {
    return filtered_ && (!filter_.empty() || OnFilterRecord);
}

// The text filter is tested first, and OnFilterRecord runs only on rows that passed it. During the
// handler filtering_ points at valueOf, so field reads return the tested row instead of the
// current one. The previous pointer comes back even on a throw.
bool TDataSet::acceptRow(const std::function<Value(int)>& valueOf) {
    if (!filtered_)
        return true;
    if (!filter_.empty() && !filter_.matches(valueOf))
        return false;
    if (!OnFilterRecord)
        return true;
    const auto* saved = std::exchange(filtering_, &valueOf);
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        filtering_ = saved;
        throw;
    }
    filtering_ = saved;
    return accept;
}

// --- finding ---------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    requireActive();
    sync();
    // An empty view gives an empty bookmark, which bookmarkRow never finds.
    if (viewSize() == 0)
        return {};
    return {viewIdentity(current_), current_};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && bookmarkRow(bookmark).has_value();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    checkBrowseMode();
    const std::optional<std::size_t> found = bookmarkRow(bookmark);
    if (!found)
        throw error("a könyvjelzővel jelölt sor nem található");
    gotoRow(*found);
}

std::optional<std::size_t> TDataSet::bookmarkRow(const TBookmark& bookmark) const {
    if (!Active() || bookmark.identity.empty())
        return std::nullopt;
    sync();
    const std::size_t size = viewSize();
    // The hint place is tried first, which is cheap when the view has not moved; after that every
    // row is scanned by identity.
    if (bookmark.hint < size && viewIdentity(bookmark.hint) == bookmark.identity)
        return bookmark.hint;
    for (std::size_t row = 0; row < size; ++row)
        if (viewIdentity(row) == bookmark.identity)
            return row;
    return std::nullopt;
}

TBookmark TDataSet::rowBookmark(std::size_t row) const {
    requireActive();
    sync();
    if (row >= viewSize())
        return {};
    return {viewIdentity(row), row};
}

Value TDataSet::rowValue(std::size_t row, int field) const {
    requireActive();
    sync();
    const auto i = static_cast<std::size_t>(field);
    if (i >= defs_.size())
        throw error("nincs " + std::to_string(field) + ". mező");
    // The row under the cursor counts as current unless an insert is in progress, because the
    // insert buffer is not a view row.
    const bool current = row == current_ && state_ != DataSetState::Insert;
    if (i >= sourceFields_) {
        if (current)
            return i - sourceFields_ < calcValues_.size() ? calcValues_[i - sourceFields_]
                                                          : Value{};
        // Calculated values of other rows are computed only while browsing; in any other state
        // they read Null.
        return row < viewSize() && state_ == DataSetState::Browse
                   ? calculatedAt(row, i - sourceFields_)
                   : Value{};
    }
    // Only Edit reads the buffer, and only for the current row.
    if (current && state_ == DataSetState::Edit)
        return buffer_[i];
    return row < viewSize() ? viewValue(row, field) : Value{};
}

// OnCalcFields run with another row current, as a grid painting that row needs it: the
// cursor moves there and back without an event, and the current row's values stay.
Value TDataSet::calculatedAt(std::size_t row, std::size_t calc) const {
    // The const_cast is there because grids read through the const rowValue. The cursor and
    // calcValues_ are saved and restored even on a throw, and calculate sends no notice, so
    // observers see no move.
    auto& self = const_cast<TDataSet&>(*this);
    const std::size_t savedRow = current_;
    Record savedValues = std::move(self.calcValues_);
    const auto restore = [&] {
        current_ = savedRow;
        self.calcValues_ = std::move(savedValues);
    };
    current_ = row;
    try {
        self.calculate();
    } catch (...) {
        restore();
        throw;
    }
    Value value = calc < calcValues_.size() ? calcValues_[calc] : Value{};
    restore();
    return value;
}

namespace {

// Whether a row's value matches a value searched for, after the search value was
// converted to the field's type.
bool locateMatch(const Value& stored, const Value& wanted, LocateOptions options) {
    // Null matches only Null. Values that are not both text compare exactly as variants, so they
    // must already share a type, which locateTarget ensures.
    if (isNull(wanted) || isNull(stored))
        return isNull(wanted) && isNull(stored);
    const auto* text = std::get_if<std::string>(&stored);
    const auto* target = std::get_if<std::string>(&wanted);
    if (!text || !target)
        return stored == wanted;
    std::string_view have = *text;
    // With partialKey only the first target-length characters are compared: "Abc" matches "Abcde",
    // while a target longer than the stored text cannot match.
    if (options.partialKey)
        have = have.substr(0, std::min(have.size(), target->size()));
    return options.caseInsensitive ? sys::equalsNoCase(have, *target) : have == *target;
}

// The value searched for, in the stored form of the field.
Value locateTarget(const Value& wanted, const FieldDef& def) {
    // Converts the value searched for to the field's stored form. Text for a text field stays
    // whole, while text for another type is parsed by valueFromString.
    if (isNull(wanted))
        return Null{};
    if (const auto* text = std::get_if<std::string>(&wanted)) {
        if (isTextType(def.type))
            return *text; // not cut: a partial key may be longer than nothing
        return valueFromString(*text, def);
    }
    if (const auto* n = std::get_if<std::int32_t>(&wanted))
        return valueFromInteger(*n, def);
    if (const auto* d = std::get_if<double>(&wanted))
        return valueFromFloat(*d, def);
    if (const auto* b = std::get_if<bool>(&wanted))
        return valueFromBoolean(*b, def);
    // Any other kind of value passes unchanged.
    return wanted;
}

} // namespace

bool TDataSet::Locate(std::string_view keyFields, const std::vector<Value>& values,
                      LocateOptions options) {
    // A pending edit is posted before the search.
    checkBrowseMode();
    sync();
    const auto names = splitFieldList(keyFields);
    // Names and values must pair one to one, and each name must be a source field.
    if (names.empty() || names.size() != values.size())
        throw error("Locate: a mezők és az értékek száma eltér");
    std::vector<int> numbers;
    std::vector<Value> targets;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int n = fieldNumber(names[i]);
        if (n < 0 || static_cast<std::size_t>(n) >= sourceFields_)
            throw error("nincs '" + names[i] + "' nevű mező");
        numbers.push_back(n);
        targets.push_back(locateTarget(values[i], defs_[static_cast<std::size_t>(n)]));
    }
    // Rows are tested in view order with all fields required to match; the first match becomes
    // current through gotoRow and its events, while no match moves nothing and fires nothing.
    for (std::size_t row = 0; row < viewSize(); ++row) {
        bool all = true;
        for (std::size_t i = 0; all && i < numbers.size(); ++i)
            all = locateMatch(viewValue(row, numbers[i]), targets[i], options);
        if (all) {
            gotoRow(row);
            return true;
        }
    }
    return false;
}

void TDataSet::beginSetKey() {
    checkBrowseMode();
    // A Null key buffer over the source fields; field writes go there until takeKeyBuffer.
    keyBuffer_.assign(sourceFields_, Null{});
    state_ = DataSetState::SetKey;
}

Record TDataSet::takeKeyBuffer() {
    // Returns the buffer and leaves it empty; the state goes back to Browse only if it is still
    // SetKey.
    if (state_ == DataSetState::SetKey)
        state_ = DataSetState::Browse;
    return std::exchange(keyBuffer_, {});
}

// --- observers -----------------------------------------------------------------------------------

void TDataSet::addObserver(DataSetObserver* observer) {
    // Duplicates are not checked, and removeObserver erases every copy.
    observers_.push_back(observer);
}

void TDataSet::removeObserver(DataSetObserver* observer) {
    std::erase(observers_, observer);
}

void TDataSet::notify(DataEvent event) {
    // While controls are disabled only following observers hear the event, and pendingChange_
    // records that the others missed something.
    const bool held = disabled_ > 0;
    if (held)
        pendingChange_ = true;
    const auto observers = observers_; // an observer may detach itself
    for (auto* o : observers)
        if (!held || o->followsDisabled())
            o->dataSetEvent(*this, event);
}

void TDataSet::UpdateRecord() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    // Sent to every observer even while controls are disabled, because controls must still hand
    // over typed text before a post.
    const auto observers = observers_;
    for (auto* o : observers)
        o->dataSetEvent(*this, DataEvent::UpdateRecord);
}

void TDataSet::DisableControls() {
    ++disabled_;
}

void TDataSet::EnableControls() {
    // Only the call that brings the count to zero, and only when something was held back, tells
    // each control one RowsChanged; a call at zero does nothing.
    if (disabled_ > 0 && --disabled_ == 0 && std::exchange(pendingChange_, false)) {
        // The controls alone: the details followed every event already.
        const auto observers = observers_;
        for (auto* o : observers)
            if (!o->followsDisabled())
                o->dataSetEvent(*this, DataEvent::RowsChanged);
    }
}

// --- ControlsHeld ----------------------------------------------------------------------------

ControlsHeld::ControlsHeld(TDataSet& dataSet, KeepRow keep) : dataSet_(dataSet) {
    // The bookmark is taken before the controls are disabled, and only while browsing.
    if (keep == KeepRow::Yes && dataSet_.Active() && dataSet_.State() == DataSetState::Browse)
        row_ = dataSet_.GetBookmark();
    dataSet_.DisableControls();
}

ControlsHeld::~ControlsHeld() {
    // The cursor goes back only if the data set is still browsing and the row still exists.
    // GotoBookmark fires its scroll events while the controls are still disabled, and
    // EnableControls comes last, so they then show that row. Exceptions are caught because a
    // destructor must not throw.
    try {
        if (row_ && dataSet_.State() == DataSetState::Browse && dataSet_.BookmarkValid(*row_))
            dataSet_.GotoBookmark(*row_);
    } catch (...) {
        // The row could not be reached again (a data set event failed): the controls show
        // the row the loop left.
    }
    dataSet_.EnableControls();
}

} // namespace db
