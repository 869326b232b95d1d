/*
 * Lookup controls keep a copy of the list data set's rows as items (shown text, key value, key
 * text, bookmark) and map the current key to a row of that copy. Two data links drive them: events
 * of the bound field's link show the key again, and the list link rebuilds the items through
 * reload when the list opens, closes or its rows change. A choice goes through choose: it writes
 * the key to the bound field, or keeps it in key_ when none is bound, moves the list's cursor by
 * bookmark and shows the key. The combo box and the list box fill their widget in fillItems and
 * select keyRow in showKey, keeping their own change signals from counting as a choice.
 */
#include "platform/ui/db_lookup.h"

#include "platform/db/field_value.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

#include <QSignalBlocker>

namespace ui {

// --- the shared part ---------------------------------------------------------------------------

TDBLookupControl::TDBLookupControl(QWidget& widget)
    : TControl(widget), field_([this](db::DataEvent e) {
          // Every event of the bound field except UpdateRecord shows the key again, so a record
          // move or a changed field value selects the matching row.
          if (e != db::DataEvent::UpdateRecord)
              showKey();
      }),
      list_([this](db::DataEvent e) { listEvent(e); }) {}

void TDBLookupControl::SetDataField(std::string name) {
    field_.setFieldName(std::move(name));
    showKey();
}

void TDBLookupControl::SetKeyField(std::string name) {
    keyField_ = std::move(name);
    reload(true);
}

void TDBLookupControl::SetListField(std::string name) {
    listField_ = std::move(name);
    reload(true);
}

// The list is read again when its rows change, not when its cursor moves.
void TDBLookupControl::listEvent(db::DataEvent event) {
    switch (event) {
    case db::DataEvent::Opened:
    case db::DataEvent::RowsChanged:
        reload(true);
        return;
    case db::DataEvent::Closing:
    case db::DataEvent::Destroying:
        reload(false);
        return;
    default:
        return;
    }
}

void TDBLookupControl::reload(bool open) {
    items_.clear();
    db::TDataSet* ds = list_.dataSet();
    // Without an open list data set, or when the key field is not found, items_ stays empty and
    // fillItems clears the widget; an empty ListField shows the key field itself, while a
    // ListField that is not found leaves the list empty.
    db::TField* key = open && ds && ds->Active() ? ds->FindField(keyField_) : nullptr;
    db::TField* shown = key && !listField_.empty() ? ds->FindField(listField_) : key;
    if (key && shown) {
        const int rows = ds->RecordCount();
        for (int r = 0; r < rows; ++r) {
            const auto row = static_cast<std::size_t>(r);
            // The key is kept both as a value and as its field's text, so find can still match a
            // key given as a string.
            db::Value value = ds->rowValue(row, key->Index());
            std::string keyText = db::valueAsString(value, key->Def());
            items_.push_back({rowText(*ds, row, shown->Index()), std::move(value),
                              std::move(keyText), ds->rowBookmark(row)});
        }
    }
    fillItems();
}

int TDBLookupControl::find(const db::Value& key) const {
    // A null key never matches, so a null field shows no row.
    if (db::isNull(key))
        return -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].key == key)
            return static_cast<int>(i);
    // Only a string key falls back to text: it finds the item whose key, written as text by its
    // field, reads the same.
    const auto* text = std::get_if<std::string>(&key);
    for (std::size_t i = 0; text && i < items_.size(); ++i)
        if (items_[i].keyText == *text)
            return static_cast<int>(i);
    return -1;
}

int TDBLookupControl::keyRow() const {
    if (!bound())
        return find(key_);
    const db::TField* f = field_.field();
    return f ? find(f->AsValue()) : -1;
}

db::Value TDBLookupControl::KeyValue() const {
    if (!bound())
        return key_;
    const db::TField* f = field_.field();
    return f ? f->AsValue() : db::Value{};
}

void TDBLookupControl::SetKeyValue(const db::Value& key) {
    if (bound())
        field_.writeValue(key);
    else
        key_ = key;
    showKey();
}

void TDBLookupControl::writeKey(const Item& item) {
    const db::TField* target = field_.field();
    db::TDataSet* ds = list_.dataSet();
    const db::TField* source = ds && ds->Active() ? ds->FindField(keyField_) : nullptr;
    // The value is written as it is only when both fields have the same data type; otherwise its
    // text goes through write.
    if (target && source && target->DataType() == source->DataType())
        field_.writeValue(item.key);
    else
        field_.write(item.keyText);
}

void TDBLookupControl::Choose(int row) {
    choose(row);
    Fire(OnClick, &Widget());
}

void TDBLookupControl::choose(int row) {
    // An out-of-range row, such as the -1 of an emptied widget, and a read-only control write
    // nothing; Choose still runs OnClick afterwards.
    if (row < 0 || row >= listCount() || readOnly_)
        return;
    const Item item = items_[static_cast<std::size_t>(row)];
    if (bound()) {
        if (!field_.canModify())
            return;
        writeKey(item);
    } else {
        key_ = item.key;
    }
    db::TDataSet* ds = list_.dataSet();
    // The bookmark is checked first, as its row may have gone since the list was read.
    if (ds && ds->BookmarkValid(item.bookmark))
        ds->GotoBookmark(item.bookmark);
    showKey();
}

void TDBLookupControl::userChoice(int row) {
    // Guarded sends an error to the error display instead of letting it leave the widget's signal.
    Guarded([this, row] { Choose(row); });
}

// --- TDBLookupComboBox ---------------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : QComboBox(Host(parent)), TDBLookupControl(static_cast<QComboBox&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setEditable(false);
    // QComboBox emits activated only for a user's choice, so setting the index from showKey never
    // counts as one.
    connect(this, &QComboBox::activated, this, [this](int row) { userChoice(row); });
}

void TDBLookupComboBox::fillItems() {
    {
        // Signals stay blocked while the items are replaced; showKey then selects the key's row,
        // or none.
        const QSignalBlocker quiet(this);
        clear();
        for (int r = 0; r < listCount(); ++r)
            addItem(Q(listText(r)));
    }
    showKey();
}

void TDBLookupComboBox::showKey() {
    const QSignalBlocker quiet(this);
    setCurrentIndex(keyRow());
}

// --- TDBLookupListBox
// -----------------------------------------------------------------------------

TDBLookupListBox::TDBLookupListBox(QWidget* parent)
    : QListWidget(Host(parent)), TDBLookupControl(static_cast<QListWidget&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // showing_ counts the control's own row changes in progress; only a change made while it
        // is zero is the user's choice.
        if (!showing_)
            userChoice(row);
    });
}

// The list makes its first row current as it takes the focus: that is no choice, and the
// row of the key (or none) stays shown.
void TDBLookupListBox::focusInEvent(QFocusEvent* event) {
    ++showing_;
    QListWidget::focusInEvent(event);
    --showing_;
    // Whatever row the focus made current is replaced by the key's row, or by none through -1.
    showKey();
}

std::string TDBLookupListBox::SelectedText() const {
    const int row = keyRow();
    return row < 0 ? std::string() : listText(row);
}

void TDBLookupListBox::fillItems() {
    ++showing_;
    clear();
    for (int r = 0; r < listCount(); ++r)
        addItem(Q(listText(r)));
    --showing_;
    showKey();
}

void TDBLookupListBox::showKey() {
    ++showing_;
    setCurrentRow(keyRow());
    --showing_;
}

} // namespace ui
