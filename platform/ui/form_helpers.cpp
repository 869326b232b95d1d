/*
 * Helpers that forms use to build and check their controls: Ctrl-letter shortcut tables, closing
 * on Esc, data sets opened on first activation and closed with the form, a box laid over a list
 * that disables its siblings while shown, and builders that place labels, edits and grids at fixed
 * pixel positions. Other helpers size boxes from a table's field layout and check typed values
 * against their domains. CaptionBeside is shared: the refusal messages of TypedValuesValid and the
 * accessible names set by NameBoxesByTheirLabels both take a box's name from it. The last helpers
 * write check and masked boxes without turning a null field into a value never typed, and keep a
 * grid's stored key among the rows it offers.
 */
#include "form_helpers.h"

#include "application.h"
#include "controls.h"
#include "db_grid.h"
#include "form.h"
#include "menus.h"
#include "picker.h"
#include "platform/db/dataset.h"
#include "platform/db/filter.h"
#include "platform/db/session.h"
#include "platform/sys/text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

// Entries are tried in order, and the first whose Ctrl-letter equals the key wins. The key is
// cleared to keyNone and true returned even when the entry has no button or its button is
// disabled, so the key is consumed either way; false leaves the key untouched.
bool Shortcuts(TKey& key, std::initializer_list<Shortcut> table) {
    for (const Shortcut& entry : table) {
        if (key != ctrlKey(entry.letter))
            continue;
        key = keyNone;
        if (entry.button && entry.button->isEnabled())
            entry.button->Click();
        return true;
    }
    return false;
}

void CloseOnEscape(TForm* form) {
    form->SetEscapeCloses(true);
}

// Data sets already active are skipped and not registered, so only those this call opened are
// closed with the form, and calling it on every activation opens each at most once while it stays
// open.
void OpenOnFirstActivate(TForm* form, std::initializer_list<db::TDataSet*> dataSets) {
    for (db::TDataSet* dataSet : dataSets) {
        if (dataSet->Active())
            continue;
        dataSet->Open();
        form->CloseOnClose(dataSet);
    }
}

namespace {

// Object name of a BoxOverList helper; a widget with a direct child of this name is recognised as
// such a box.
constexpr const char* kBoxOverList = "ui.BoxOverList";

// Disables the box's siblings while the box is shown (explicitly, whether or not its
// window is on screen yet) and gives back the ones it disabled when the box is hidden.
// A hidden sibling that is itself such a box is left alone: opened from this one, it
// disables this one in turn. The focus, when the box took it with it, goes back to the
// control that had it when the box opened (else to the next one that takes it), so that
// no key reaches a hidden button of the box.
class BoxOverList : public QObject {
public:
    // Parented to the box, so the helper is deleted with it. A box that is not hidden at creation
    // gets no ShowToParent for this showing, so Open runs here.
    explicit BoxOverList(QWidget& box) : QObject(&box), box_(box) {
        setObjectName(kBoxOverList);
        box.installEventFilter(this);
        if (!box.isHidden())
            Open();
    }

    // ShowToParent and HideToParent come with explicit show and hide, even before the window is on
    // screen. Returning false lets the box still receive every event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::ShowToParent)
            Open();
        else if (watched == &box_ && event->type() == QEvent::HideToParent)
            Close();
        return false;
    }

private:
    static bool IsHiddenBox(QWidget& widget) {
        return widget.isHidden() &&
               widget.findChild<QObject*>(kBoxOverList, Qt::FindDirectChildrenOnly) != nullptr;
    }
    bool Inside(const QWidget* widget) const {
        return widget == &box_ || box_.isAncestorOf(widget);
    }
    // The box's own "Mégsem" (not one of a box inside it) takes Esc while the box is open.
    void MarkCancel() {
        // Each button's parents are walked up until the box or another box with a helper is
        // reached; only a button whose nearest enclosing box is this one can become the cancel.
        // The caption is compared after removing '&', trimming and lowercasing, so "&Mégsem "
        // matches.
        for (TButton* button : box_.findChildren<TButton*>()) {
            QWidget* owner = button->parentWidget();
            while (owner != &box_ &&
                   !owner->findChild<QObject*>(kBoxOverList, Qt::FindDirectChildrenOnly))
                owner = owner->parentWidget();
            if (owner == &box_ && button->text().remove('&').trimmed().toLower() == u"mégsem")
                button->SetCancel(true);
        }
    }
    void Open() {
        QWidget* parent = box_.parentWidget();
        // A box without a parent has no siblings to disable. A non-empty disabled_ means the box
        // is already open, so a second show before a hide neither repeats the marking nor replaces
        // the recorded opener.
        if (!parent || !disabled_.empty())
            return;
        MarkCancel();
        QWidget* focus = QApplication::focusWidget();
        // The opener is kept only when the focus is outside the box and in the same window;
        // otherwise it is null and GiveFocusBack falls back to the focus chain.
        opener_ = focus && !Inside(focus) && focus->window() == box_.window() ? focus : nullptr;
        // Siblings whose WA_Disabled is already set are skipped, so Close never enables what was
        // disabled before the box opened. Windows and hidden boxes are left alone too.
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling != &box_ && !sibling->isWindow() &&
                !sibling->testAttribute(Qt::WA_Disabled) && !IsHiddenBox(*sibling)) {
                sibling->setEnabled(false);
                disabled_.emplace_back(sibling);
            }
    }
    void Close() {
        // A sibling deleted while the box was open has a null QPointer and is skipped.
        for (const QPointer<QWidget>& sibling : disabled_)
            if (sibling)
                sibling->setEnabled(true);
        disabled_.clear();
        GiveFocusBack();
    }
    // A widget qualifies only if it is enabled, visible within its window, and takes focus by Tab.
    static bool TakesFocus(const QWidget& widget) {
        return widget.isEnabled() && widget.isVisibleTo(widget.window()) &&
               (widget.focusPolicy() & Qt::TabFocus);
    }
    // A focus already outside the box is left where it is. Otherwise the opener gets it back if it
    // still takes focus, else the first widget after the box in the focus chain that lies outside
    // the box in the same window.
    void GiveFocusBack() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && !Inside(focus))
            return;
        if (opener_ && TakesFocus(*opener_)) {
            opener_->setFocus();
            return;
        }
        for (QWidget* w = box_.nextInFocusChain(); w && w != &box_; w = w->nextInFocusChain())
            if (!Inside(w) && w->window() == box_.window() && TakesFocus(*w)) {
                w->setFocus();
                return;
            }
    }

    QWidget& box_;
    QPointer<QWidget> opener_;
    std::vector<QPointer<QWidget>> disabled_;
};

} // namespace

// The helper is a QObject child of the box, so the box owns and deletes it.
void EditBoxOverList(QWidget* box) {
    new BoxOverList(*box);
}

TPopupMenu* ButtonMenu(QWidget* owner, std::initializer_list<MenuEntry> items) {
    auto* menu = new TPopupMenu(owner);
    for (const MenuEntry& entry : items)
        menu->Add(entry.caption, entry.button);
    return menu;
}

// The label sits 3 px lower and is 16 px high so its text lines up with a 22 px edit at the same
// top; with top 40 the label is at 43.
TLabel* AddLabel(QWidget* parent, const std::string& caption, int left, int top, int width) {
    return Make<TLabel>(parent, {left, top + 3, width, 16}, caption);
}

// A maxLength of zero or less leaves the edit's own limit.
TEdit* AddEdit(QWidget* parent, int left, int top, int width, int maxLength) {
    auto* edit = Make<TEdit>(parent, {left, top, width, 22});
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

// The edit begins where the caption's width ends: left 10 and captionWidth 80 put the edit at 90.
TEdit* CaptionedEdit(QWidget* parent, const std::string& caption, int left, int top,
                     int captionWidth, int width, int maxLength) {
    AddLabel(parent, caption, left, top, captionWidth);
    return AddEdit(parent, left + captionWidth, top, width, maxLength);
}

// top_ starts one pitch above layout.top, so the first Next lands on layout.top; with top 20 and
// pitch 26 the rows fall at 20, 46, 72.
CaptionColumn::CaptionColumn(QWidget* parent, Layout layout)
    : parent_(parent), layout_(layout), top_(layout.top - layout.pitch) {}

// A caption width of zero falls back to the layout's captionWidth. The returned bounds, at boxLeft
// and 22 px high, are for the caller's box on the same row.
Bounds CaptionColumn::Next(const RowCaption& caption, int width) {
    top_ += layout_.pitch;
    AddLabel(parent_, caption.text, layout_.captionLeft, top_,
             caption.width ? caption.width : layout_.captionWidth);
    return {layout_.boxLeft, top_, width, 22};
}

TEdit* CaptionColumn::Edit(const RowCaption& caption, int width, int maxLength) {
    const Bounds at = Next(caption, width);
    return AddEdit(parent_, at.left, at.top, at.width, maxLength);
}

// The grid is read-only with whole-row selection; columns are added in the order given.
TDBGrid* ListGrid(QWidget* parent, Bounds bounds, db::TDataSource* source,
                  std::initializer_list<GridColumn> columns) {
    auto* grid = Make<TDBGrid>(parent, bounds);
    grid->SetDataSource(source);
    grid->SetReadOnly(true);
    grid->SetRowSelect(true);
    for (const GridColumn& column : columns)
        grid->Columns().Add(column.field, column.caption, column.width);
    return grid;
}

// Throws invalid_argument when the field is missing or is not Alpha; otherwise returns the size
// defined for it in the layout.
int TextFieldWidth(db::Session& session, std::string_view table, std::string_view field) {
    const auto layout = session.layout(table);
    const int index = layout->fieldIndex(std::string(field));
    if (index < 0 || layout->fields()[static_cast<std::size_t>(index)].type != db::FieldType::Alpha)
        throw std::invalid_argument("no text field " + std::string(field) + " in " +
                                    std::string(table));
    return layout->fields()[static_cast<std::size_t>(index)].size;
}

// The layout gives each field's type and size; definedFields, which may be null, gives the domain
// by case-insensitive name match, the last match winning. A picker takes precedence, then an edit;
// otherwise the combo is used, so each FieldBox needs one of the three set. An unknown field
// throws.
void FitToFields(db::Session& session, std::string_view table,
                 std::initializer_list<FieldBox> boxes) {
    const auto layout = session.layout(table);
    const std::vector<db::FieldDef>* defined = session.definedFields(table);
    for (const FieldBox& box : boxes) {
        const int index = layout->fieldIndex(std::string(box.field));
        if (index < 0)
            throw std::invalid_argument("no field " + std::string(box.field) + " in " +
                                        std::string(table));
        const db::FieldDef& field = layout->fields()[static_cast<std::size_t>(index)];
        db::Domain domain;
        if (defined)
            for (const db::FieldDef& def : *defined)
                if (sys::equalsNoCase(def.name, field.name))
                    domain = def.domain;
        // A box of a number field takes a number whatever its catalogue bounds.
        domain.number = db::isNumberType(field.type);
        // Edits and combos of Alpha fields also get the field's size as their length limit; a
        // picker gets only the domain.
        if (box.picker) {
            box.picker->SetDomain(std::move(domain));
        } else if (box.edit) {
            if (field.type == db::FieldType::Alpha)
                box.edit->SetMaxLength(field.size);
            box.edit->SetDomain(std::move(domain));
        } else {
            if (field.type == db::FieldType::Alpha)
                box.combo->SetMaxLength(field.size);
            box.combo->SetDomain(std::move(domain));
        }
    }
}

namespace {

// The caption of a label or a check box, without its accelerator mark, blanks and colon.
std::string CaptionOf(QWidget* widget) {
    // Trailing blanks and colons are chopped repeatedly before a final trim, so "&Name :" gives
    // "Name".
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    text.remove('&');
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == ':'))
        text.chop(1);
    return text.trimmed().toStdString();
}

// Only labels and check boxes count as captions; push buttons and other buttons never name a box.
bool IsCaptionWidget(QWidget* widget) {
    return qobject_cast<QLabel*>(widget) ||
           (qobject_cast<QAbstractButton*>(widget) && widget->inherits("QCheckBox"));
}

// The refusal of a box's text by its domain, told and focused; true when none.
template <class Box>
bool BoxValueValid(Box& box) {
    // On a refusal the message names the box by the caption beside it, and the focus moves to the
    // box so the user can correct it.
    const db::Domain& domain = box.Domain();
    const db::Refusal refusal = db::checkText(domain, box.Text());
    if (refusal == db::Refusal::None)
        return true;
    const std::string caption = CaptionBeside(box);
    Application->MessageBox(db::refusalText(refusal, domain, caption), kBadInputCaption, MB_OK);
    box.setFocus();
    return false;
}

// A picker's day by its domain (its year); a text that is no day is refused by the picker
// itself, naming the box the same way.
bool PickerValueValid(TDateTimePicker& picker) {
    // An empty domain, a disabled picker or an unchecked one pass without a check. A value from 0
    // up to but not including 1 skips the year check; any other day's year is checked as a number
    // against the domain, and a conversion error's own text is shown as the refusal.
    const db::Domain& domain = picker.Domain();
    if (domain.empty() || !picker.isEnabled() || !picker.Checked())
        return true;
    std::string refused;
    try {
        const sys::DateTime day = picker.DateTime();
        const db::Refusal refusal = day >= 0 && day < 1
                                        ? db::Refusal::None
                                        : db::checkNumber(domain, sys::decodeDate(day).year);
        if (refusal != db::Refusal::None)
            refused = db::refusalText(refusal, domain, picker.BoxName());
    } catch (const sys::ConversionError& error) {
        refused = error.what();
    }
    if (refused.empty())
        return true;
    Application->MessageBox(refused, kBadInputCaption, MB_OK);
    picker.Editor().setFocus();
    return false;
}

} // namespace

// A label counts as in front when its vertical centre lies within 4 px of the box's top and bottom
// and it starts further left; it scores 100000 plus its right edge, so the nearest one in front
// wins and any one in front beats one above. A label above must end at most 2 px below the box's
// top, less than 30 px above it, and overlap it horizontally; it scores its bottom edge. For
// example, a label in front ending at 90 scores 100090, while a label above ending at 35 scores
// 35. A label matching neither scores 0 and is never chosen.
std::string CaptionBeside(const QWidget& box) {
    QWidget* parent = box.parentWidget();
    if (!parent)
        return {};
    const QRect mine = box.geometry();
    QWidget* best = nullptr;
    int bestScore = 0;
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsCaptionWidget(other) || CaptionOf(other).empty())
            continue;
        const QRect r = other->geometry();
        const bool sameRow =
            r.center().y() >= mine.top() - 4 && r.center().y() <= mine.bottom() + 4;
        const bool before = sameRow && r.left() < mine.left();
        const bool above = r.bottom() <= mine.top() + 2 && mine.top() - r.bottom() < 30 &&
                           r.left() < mine.right() && r.right() > mine.left();
        // The nearest label in front wins over one above it.
        const int score = before ? 100000 + r.right() : above ? r.bottom() : 0;
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best ? CaptionOf(best) : std::string();
}

// The container itself is checked first, then each descendant visible within it. The check stops
// at the first refusal, so the user sees one message at a time.
bool TypedValuesValid(QWidget& container) {
    QList<QWidget*> boxes = container.findChildren<QWidget*>();
    boxes.prepend(&container);
    for (QWidget* widget : boxes) {
        if (widget != &container && !widget->isVisibleTo(&container))
            continue;
        if (auto* edit = dynamic_cast<TEdit*>(widget); edit && !BoxValueValid(*edit))
            return false;
        if (auto* combo = dynamic_cast<TComboBox*>(widget); combo && !BoxValueValid(*combo))
            return false;
        if (auto* picker = dynamic_cast<TDateTimePicker*>(widget);
            picker && !PickerValueValid(*picker))
            return false;
    }
    return true;
}

namespace {

// A check box whose caption is a label beside it ("Öntözhető :").
bool TextlessCheckBox(const QWidget& widget) {
    const auto* box = qobject_cast<const QCheckBox*>(&widget);
    return box && box->text().isEmpty();
}

} // namespace

// Only TControl widgets that take data are named. A check box with its own text is skipped, while
// one without text is named by the label beside it; a box with no caption found keeps its name.
void NameBoxesByTheirLabels(QWidget& container) {
    for (QWidget* widget : container.findChildren<QWidget*>()) {
        const bool takesData =
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
            qobject_cast<QListWidget*>(widget) || dynamic_cast<TDateTimePicker*>(widget) ||
            TextlessCheckBox(*widget);
        if (!takesData || !dynamic_cast<TControl*>(widget))
            continue;
        const QString name = QString::fromStdString(CaptionBeside(*widget));
        if (name.isEmpty())
            continue;
        widget->setAccessibleName(name);
        if (QWidget* proxy = widget->focusProxy()) // a date box's editor
            proxy->setAccessibleName(name);
    }
}

// The completer is removed so typing is not auto-completed; the domain accepts whole numbers from
// 1900 to 2100.
void YearBox(TComboBox* box) {
    box->setCompleter(nullptr);
    db::Domain year;
    year.whole = true;
    year.min = 1900;
    year.max = 2100;
    box->SetDomain(std::move(year));
}

// An unchecked box leaves a null field null only while its data set is in Edit, so editing a row
// without touching the box does not turn null into false; in any other case the value is written.
void WriteCheck(db::TField& field, bool checked) {
    if (checked || !field.IsNull() || field.DataSet().State() != db::DataSetState::Edit)
        field.SetAsBoolean(checked);
}

// An empty mask over a blank field writes nothing; otherwise the box's text is written, so
// clearing a box that had a value writes the empty mask text.
void WriteMasked(db::TField& field, const TMaskEdit& box) {
    if (!box.Empty() || !sys::trim(field.AsString()).empty())
        field.SetAsString(box.Text());
}

// The filter is the offered condition OR the key equal to the stored value, so the stored row
// stays listed even when it no longer meets the offered condition. The filter is set even on an
// inactive list, which then returns false. With no key, the first offered row becomes current and
// is shown.
bool OfferWithStored(TDBGrid& grid, const std::string& offered, const std::string& keyField,
                     const std::string& key) {
    db::TDataSet* list = grid.DataSet();
    if (!list)
        return false;
    list->SetFilter(key.empty() ? offered
                                : "(" + offered + ") Or " + db::filterEquals(keyField, key));
    list->SetFiltered(true);
    if (!list->Active())
        return false;
    if (key.empty()) { // the first row offered, current
        list->First();
        return !list->IsEmpty() && grid.ShowStored(keyField, list->FieldByName(keyField).AsValue());
    }
    return grid.ShowStored(keyField, db::Value(key));
}

// The stored value is kept unless the user picked a row. With no stored value, the current row
// counts even when unpicked, provided a row is shown and the list is active and not empty.
std::string ChosenOrStored(TDBGrid& grid, const std::string& keyField, const std::string& stored) {
    db::TDataSet* list = grid.DataSet();
    if (!grid.RowPicked() && !stored.empty())
        return stored;
    if (!grid.RowShown() || !list || !list->Active() || list->IsEmpty())
        return stored;
    return list->FieldByName(keyField).AsString();
}

// Values come in a fixed order: line edits, then combo texts, then checkable buttons as "1" or
// "0". An editable combo's inner line edit is also among the edits.
std::vector<std::string> ShownValues(const QWidget& box) {
    std::vector<std::string> values;
    for (const QLineEdit* edit : box.findChildren<QLineEdit*>())
        values.push_back(edit->text().toStdString());
    for (const QComboBox* combo : box.findChildren<QComboBox*>())
        values.push_back(combo->currentText().toStdString());
    for (const QAbstractButton* button : box.findChildren<QAbstractButton*>())
        if (button->isCheckable())
            values.push_back(button->isChecked() ? "1" : "0");
    return values;
}

} // namespace ui
