/*
 * Wraps Qt widgets as the forms' controls: each T-class derives from a Qt widget and from
 * TControl, and turns the widget's signals into the forms' events. Events a user causes go through
 * UserEvent, so a handler's error reaches the error display. A value set from code fires through
 * Fire, so the error reaches the caller. While code changes a value, a quiet_ or settingText_ flag
 * silences the Qt signals it raises. Controls with item lists (radio group, combo box, list box,
 * memo, rich edit) expose them through a ControlStrings built from hooks that read and write the
 * widget or a vector.
 */
#include "controls.h"

#include "application.h"
#include "form.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <utility>

namespace ui {

// --- labels ---------------------------------------------------------------------------

TLabel::TLabel(QWidget* parent, const std::string& caption)
    : QLabel(Q(caption), Host(parent)), TControl(static_cast<QLabel&>(*this)) {
    // Sizes the label to its first caption; later captions are fitted by SetCaption.
    adjustSize();
}

void TLabel::SetCaption(const std::string& caption) {
    setText(Q(caption));
    // An unwrapped label grows to fit a longer caption but never shrinks, and its height stays: at
    // width 100, a hint of 60 keeps 100 and a hint of 140 gives 140.
    if (!wordWrap())
        resize(sizeHint().expandedTo(QSize(width(), 0)).width(), height());
}

void TLabel::SetBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt handles the release first; then OnClick runs guarded.
    UserEvent(OnClick, this);
}

TStaticText::TStaticText(QWidget* parent, const std::string& caption) : TLabel(parent, caption) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

// --- edits ----------------------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : QLineEdit(Host(parent)), TControl(static_cast<QLineEdit&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    // textChanged is emitted for text set from code too; settingText_ silences it during SetText,
    // which fires OnChange itself afterwards.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!settingText_)
            UserEvent(OnChange, this);
    });
}

void TEdit::SetText(const std::string& text) {
    // A change from code runs OnChange unguarded, so that its error reaches the caller.
    settingText_ = true;
    // The text before the change is kept so that OnChange fires only when the shown text really
    // changes; setting the same text again fires nothing.
    QString before = QLineEdit::text();
    const QString shown = Q(text);
    // The limit is widened before setText, because setText would otherwise cut a text longer than
    // the current maximum.
    FitLength(shown.size());
    setText(shown);
    settingText_ = false;
    if (before != QLineEdit::text())
        Fire(OnChange, this);
}

void TEdit::SetMaxLength(int length) {
    // Zero or a negative length means no limit of its own, i.e. 32767, QLineEdit's own maximum.
    ownLimit_ = length <= 0 ? 32767 : length;
    FitLength(QLineEdit::text().size());
}

void TEdit::SetDomain(db::Domain domain) {
    domain_ = std::move(domain);
    FitLength(QLineEdit::text().size());
}

// The box takes no more than its own limit and its domain's letters; a longer text set
// from code (one stored before) is shown whole all the same, up to its own limit.
void TEdit::FitLength(qsizetype shown) {
    // Example: with ownLimit_ 20 and lettersAllowed giving 10, a 15-letter text gives held 15 and
    // a maximum of 15, while a 25-letter text gives held 20 and a maximum of 20.
    const int held = static_cast<int>(std::min<qsizetype>(shown, ownLimit_));
    setMaxLength(std::max(db::lettersAllowed(domain_, ownLimit_), held));
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    UserEvent(OnClick, this);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    UserEvent(OnDblClick, this);
}

// --- masked edit ----------------------------------------------------------------------

namespace {

// The Qt mask character for a position character of the original's masks; 0 for a
// character that is a literal.
char16_t QtPosition(char16_t c) {
    // Each pair maps a mask position of the original to Qt's character for it, e.g. '9' to '0' and
    // '0' to '9'; '#' is the same in both.
    static constexpr std::pair<char16_t, char16_t> positions[] = {
        {u'9', u'0'}, {u'0', u'9'}, {u'a', u'n'}, {u'A', u'N'}, {u'l', u'a'},
        {u'L', u'A'}, {u'c', u'x'}, {u'C', u'X'}, {u'#', u'#'}};
    for (auto [original, qt] : positions)
        if (original == c)
            return qt;
    // Callers test the result as a bool, so 0 marks a literal.
    return 0;
}

} // namespace

// The source mask has up to three ';'-separated parts: the body, the keep-literals flag and the
// blank character. Example: "99/99;1;_" gives the mask "00\/00;_", keepLiterals true, blank '_'
// and literal false,false,true,false,false.
QtMask TranslateEditMask(const std::string& mask) {
    QString source = Q(mask);
    QtMask result;
    QStringList parts = source.split(u';');
    // Without a second part, keepLiterals keeps QtMask's own default.
    if (parts.size() > 1)
        result.keepLiterals = parts[1] != u"0";
    // A missing or empty third part makes '_' the blank.
    result.blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].front() : QChar(u'_');
    const QString& body = parts[0];
    auto addLiteral = [&](QChar literal) {
        result.mask += u'\\';
        result.mask += literal;
        result.literal.push_back(true);
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // A backslash makes the next character a literal; a backslash at the very end is dropped.
        if (c == u'\\') {
            if (i + 1 < body.size())
                addLiteral(body[++i]);
        } else if (c == u'>' || c == u'<') {
            result.mask += c;
        } else if (const char16_t position = QtPosition(c.unicode())) {
            result.mask += QChar(position);
            result.literal.push_back(false);
        } else {
            // Any other character is a literal, escaped so that Qt does not read it as a mask
            // character.
            addLiteral(c);
        }
    }
    // Qt's ";c" suffix sets the character shown in unfilled positions.
    result.mask += u';';
    result.mask += result.blank;
    return result;
}

TMaskEdit::TMaskEdit(QWidget* parent) : TEdit(parent) {}

void TMaskEdit::SetEditMask(const std::string& mask) {
    // An empty mask_ makes Empty, Text and SetText behave as a plain TEdit.
    mask_ = mask;
    QtMask translated = TranslateEditMask(mask);
    literal_ = translated.literal;
    blank_ = translated.blank;
    setInputMask(translated.mask);
}

// True when every input position shows the blank or a space. Positions beyond literal_ count as
// input. With mask "99/99", "__/__" is empty and "1_/__" is not.
bool TMaskEdit::Empty() const {
    if (mask_.empty())
        return TEdit::Text().empty();
    const QString shown = displayText();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto place = static_cast<std::size_t>(i);
        if ((place >= literal_.size() || !literal_[place]) && shown[i] != blank_ &&
            shown[i] != u' ')
            return false;
    }
    return true;
}

// Blanks in input positions become spaces; literals are kept even when they equal the blank:
// "12/_5" gives "12/ 5".
std::string TMaskEdit::Text() const {
    if (mask_.empty())
        return TEdit::Text();
    QString shown = displayText();
    QString text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        bool literal =
            static_cast<std::size_t>(i) < literal_.size() && literal_[static_cast<std::size_t>(i)];
        text += !literal && shown[i] == blank_ ? QChar(u' ') : shown[i];
    }
    return S(text);
}

// The reverse of Text: spaces in input positions become the blank, so a text read with Text can be
// set back. " 5/12" is placed as "_5/12".
void TMaskEdit::SetText(const std::string& text) {
    if (mask_.empty())
        return TEdit::SetText(text);
    QString source = Q(text);
    QString placed;
    for (qsizetype i = 0; i < source.size(); ++i) {
        bool literal =
            static_cast<std::size_t>(i) < literal_.size() && literal_[static_cast<std::size_t>(i)];
        placed += !literal && source[i] == u' ' ? blank_ : source[i];
    }
    // Going through TEdit::SetText keeps its length fitting and its OnChange only on a real
    // change.
    TEdit::SetText(S(placed));
}

// --- buttons --------------------------------------------------------------------------

TButton::TButton(QWidget* parent, const std::string& caption)
    : QPushButton(Q(caption), Host(parent)), TControl(static_cast<QPushButton&>(*this)) {
    // Without autoDefault, a focused button does not become the default one; only SetDefault makes
    // a button default.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // A user's click runs Click guarded; code that calls Click gets the error itself.
    connect(this, &QPushButton::clicked, this, [this] { Guarded([this] { Click(); }); });
}

void TButton::Click() {
    // A disabled button ignores Click, also when it is called from code.
    if (!isEnabled())
        return;
    // The modal result is set on the button's form, when FormOf finds one, before OnClick runs.
    if (modalResult_ != mrNone)
        if (TForm* form = FormOf(this))
            form->SetModalResult(modalResult_);
    Fire(OnClick, this);
}

TBitBtn::TBitBtn(QWidget* parent, const std::string& caption) : TButton(parent, caption) {}

// Each kind sets the caption and, for OK and Cancel, also the default or cancel role; bkClose sets
// only the caption and bkCustom changes nothing.
void TBitBtn::SetKind(TBitBtnKind kind) {
    switch (kind) {
    case bkOK:
        SetCaption("OK");
        SetDefault(true);
        SetModalResult(mrOk);
        break;
    case bkCancel:
        SetCaption("Mégse");
        SetCancel(true);
        SetModalResult(mrCancel);
        break;
    case bkYes:
        SetCaption("Igen");
        SetModalResult(mrYes);
        break;
    case bkNo:
        SetCaption("Nem");
        SetModalResult(mrNo);
        break;
    case bkClose:
        SetCaption("Bezárás");
        break;
    case bkCustom:
        break;
    }
}

// --- check boxes and radio buttons ------------------------------------------------------

TCheckBox::TCheckBox(QWidget* parent, const std::string& caption)
    : QCheckBox(Q(caption), Host(parent)), TControl(static_cast<QCheckBox&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    // clicked comes only from the user, so it runs guarded; SetChecked fires for changes from
    // code.
    connect(this, &QCheckBox::clicked, this, [this] { UserEvent(OnClick, this); });
}

void TCheckBox::SetChecked(bool checked) {
    // Setting the state it already has fires nothing; a change fires OnClick unguarded.
    if (checked == isChecked())
        return;
    setChecked(checked);
    Fire(OnClick, this);
}

TRadioButton::TRadioButton(QWidget* parent, const std::string& caption)
    : QRadioButton(Q(caption), Host(parent)), TControl(static_cast<QRadioButton&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QRadioButton::clicked, this, [this] { UserEvent(OnClick, this); });
}

void TRadioButton::SetChecked(bool checked) {
    if (checked == isChecked())
        return;
    if (!checked) {
        // Unchecked even when it is the checked one of its set, which then has none checked.
        const bool exclusive = autoExclusive();
        // Qt does not let an auto-exclusive button be unchecked directly, so exclusivity is turned
        // off for the call and then restored.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(exclusive);
        return;
    }
    setChecked(true);
    // Only checking fires OnClick; unchecking returns above without it.
    Fire(OnClick, this);
}

TRadioGroup::TRadioGroup(QWidget* parent, const std::string& caption)
    : QGroupBox(Q(caption), Host(parent)), TControl(static_cast<QGroupBox&>(*this)) {
    // The group box owns the grid; Rebuild finds it again through layout().
    new QGridLayout(this);
    // The items live in texts_, and every change through the hooks rebuilds all buttons.
    ControlStrings::Hooks hooks;
    hooks.count = [this] { return static_cast<int>(texts_.size()); };
    hooks.get = [this](int i) { return texts_[static_cast<std::size_t>(i)]; };
    hooks.set = [this](int i, const std::string& t) {
        texts_[static_cast<std::size_t>(i)] = t;
        Rebuild();
    };
    hooks.insert = [this](int i, const std::string& t) {
        texts_.insert(texts_.begin() + i, t);
        Rebuild();
    };
    hooks.erase = [this](int i) {
        texts_.erase(texts_.begin() + i);
        Rebuild();
    };
    hooks.clear = [this] {
        texts_.clear();
        Rebuild();
    };
    items_ = std::make_unique<ControlStrings>(std::move(hooks));
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::Rebuild() {
    // The chosen index survives the rebuild when it is still in range; the old buttons are
    // deleted, so pointers to them must not be kept.
    int chosen = ItemIndex();
    for (QRadioButton* button : buttons_)
        delete button;
    buttons_.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    // rows is the item count divided by the columns, rounded up, and buttons fill column by
    // column: 5 items in 2 columns give 3 rows, items 0-2 in column 0 and items 3-4 in column 1.
    int rows = (static_cast<int>(texts_.size()) + columns_ - 1) / columns_;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        auto* button = new QRadioButton(Q(texts_[i]), this);
        int index = static_cast<int>(i);
        grid->addWidget(button, rows ? index % rows : 0, rows ? index / rows : 0);
        connect(button, &QRadioButton::clicked, this, [this] { UserEvent(OnClick, this); });
        buttons_.push_back(button);
    }
    // setChecked from code emits no clicked, so restoring the choice fires no OnClick.
    if (chosen >= 0 && chosen < static_cast<int>(buttons_.size()))
        buttons_[static_cast<std::size_t>(chosen)]->setChecked(true);
}

int TRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return static_cast<int>(i);
    // -1 when no button is checked.
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    if (index == ItemIndex())
        return;
    // Every button is unchecked with exclusivity briefly off and then on again. An index out of
    // range leaves none checked, and OnClick fires unguarded.
    for (QRadioButton* button : buttons_)
        button->setAutoExclusive(false), button->setChecked(false), button->setAutoExclusive(true);
    if (index >= 0 && index < static_cast<int>(buttons_.size()))
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    Fire(OnClick, this);
}

void TRadioGroup::SetColumns(int columns) {
    // At least one column, so Rebuild never divides by zero.
    columns_ = std::max(1, columns);
    Rebuild();
}

// --- combo box ------------------------------------------------------------------------

TComboBox::TComboBox(QWidget* parent, TComboBoxStyle style)
    : QComboBox(Host(parent)), TControl(static_cast<QComboBox&>(*this)), style_(style) {
    setFocusPolicy(Qt::StrongFocus);
    // Sets whether the box can be typed in.
    SetStyle(style);
    // Enter in a box that takes typed text does not add that text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    ControlStrings::Hooks hooks;
    hooks.count = [this] { return count(); };
    hooks.get = [this](int i) { return S(itemText(i)); };
    hooks.set = [this](int i, const std::string& t) { setItemText(i, Q(t)); };
    hooks.insert = [this](int i, const std::string& t) {
        const QString item = Q(t);
        // An item longer than the current limit but within the box's own limit raises the limit to
        // its length: with a limit of 10 and an own limit of 30, a 15-letter item sets 15.
        if (lineEdit() && item.size() > lineEdit()->maxLength() && item.size() <= ownLimit_)
            lineEdit()->setMaxLength(static_cast<int>(item.size())); // shown whole when chosen
        Quietly([&] { insertItem(i, item); });
    };
    hooks.erase = [this](int i) { Quietly([&] { removeItem(i); }); };
    hooks.clear = [this] { Clear(); };
    items_ = std::make_unique<ControlStrings>(std::move(hooks));
    // Choosing an item fires OnChange, OnClick and OnSelect in that order, each guarded on its
    // own, so an error in one does not stop the next.
    connect(this, &QComboBox::activated, this, [this] {
        UserEvent(OnChange, this);
        UserEvent(OnClick, this);
        UserEvent(OnSelect, this);
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // isModified is set by typing, not by setEditText, so text set from code fires nothing
        // here.
        if (!quiet_ && lineEdit() && lineEdit()->isModified())
            UserEvent(OnChange, this);
    });
}

TComboBox::~TComboBox() = default;

void TComboBox::Quietly(const std::function<void()>& change) {
    // The previous quiet_ is restored, so nested quiet changes do not turn events back on too
    // early.
    bool was = quiet_;
    quiet_ = true;
    // The typed text is saved first: QComboBox chooses the first item added to an empty box and
    // shows its text.
    std::string text = style_ == csDropDown ? Text() : std::string();
    int index = currentIndex();
    change();
    if (index < 0)
        setCurrentIndex(-1); // adding items chooses none of them
    if (style_ == csDropDown && index < 0)
        setEditText(Q(text)); // and keeps a typed text
    quiet_ = was;
}

// A box that takes typed text keeps it as typed: no completion to a listed item, which
// would store another invoice's number or tax number for a half-typed one.
void TComboBox::SetStyle(TComboBoxStyle style) {
    style_ = style;
    setEditable(style == csDropDown);
    if (style == csDropDown)
        setCompleter(nullptr);
}

// A box that takes typed text returns what is typed; otherwise the chosen item's text, or "" when
// none is chosen.
std::string TComboBox::Text() const {
    if (style_ == csDropDown)
        return S(currentText());
    return currentIndex() >= 0 ? S(itemText(currentIndex())) : std::string();
}

void TComboBox::SetText(const std::string& text) {
    // The match is exact and case-sensitive. Without a match, a typed box shows the text with
    // nothing chosen, and a list-only box keeps its current choice.
    int index = findText(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    quiet_ = true;
    if (style_ == csDropDown) {
        // The limit is widened before the text is set, so that the text is not cut.
        FitLength(Q(text).size());
        setCurrentIndex(index);
        setEditText(Q(text));
    } else if (index >= 0) {
        setCurrentIndex(index);
    }
    quiet_ = false;
}

int TComboBox::ItemIndex() const {
    if (currentIndex() < 0)
        return -1;
    // In a typed box, a choice counts only while the typed text still equals the item's text;
    // after an edit it is -1.
    if (style_ == csDropDown && currentText() != itemText(currentIndex()))
        return -1;
    return currentIndex();
}

void TComboBox::SetItemIndex(int index) {
    quiet_ = true;
    // An index out of range chooses nothing; only a negative one also empties a typed box's text.
    setCurrentIndex(index < 0 || index >= count() ? -1 : index);
    if (index < 0 && style_ == csDropDown)
        setEditText({});
    quiet_ = false;
}

void TComboBox::SetMaxLength(int length) {
    // Zero or a negative length means 32767, as for TEdit.
    ownLimit_ = length <= 0 ? 32767 : length;
    FitLength(currentText().size());
}

void TComboBox::SetDomain(db::Domain domain) {
    domain_ = std::move(domain);
    FitLength(currentText().size());
}

// As TEdit's: what is typed is held to the box's own limit and its domain's letters, and a
// listed or set text longer than the letters is shown whole all the same.
void TComboBox::FitLength(qsizetype shown) {
    // Only a box that takes typed text has a line edit; a list-only box has no typing limit.
    if (!lineEdit())
        return;
    qsizetype held = shown;
    for (int i = 0; i < count(); ++i)
        held = std::max(held, itemText(i).size());
    held = std::min<qsizetype>(held, ownLimit_);
    lineEdit()->setMaxLength(
        std::max(db::lettersAllowed(domain_, ownLimit_), static_cast<int>(held)));
}

void TComboBox::Clear() {
    // Clearing is quiet and also empties the typed text.
    quiet_ = true;
    QComboBox::clear();
    if (lineEdit())
        setEditText({});
    quiet_ = false;
}

// --- list box -------------------------------------------------------------------------

TListBox::TListBox(QWidget* parent)
    : QListWidget(Host(parent)), TControl(static_cast<QListWidget&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    ControlStrings::Hooks hooks;
    hooks.count = [this] { return count(); };
    // get and set use item(i) directly, so the index must be in range.
    hooks.get = [this](int i) { return S(item(i)->text()); };
    hooks.set = [this](int i, const std::string& t) { item(i)->setText(Q(t)); };
    hooks.insert = [this](int i, const std::string& t) { insertItem(i, Q(t)); };
    // takeItem only detaches the item; the delete frees it.
    hooks.erase = [this](int i) { delete takeItem(i); };
    hooks.clear = [this] { QListWidget::clear(); };
    items_ = std::make_unique<ControlStrings>(std::move(hooks));
    connect(this, &QListWidget::itemClicked, this, [this] { UserEvent(OnClick, this); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { UserEvent(OnDblClick, this); });
}

TListBox::~TListBox() = default;

int TListBox::ItemIndex() const {
    // The current row, -1 when there is none.
    return currentRow();
}
void TListBox::SetItemIndex(int index) {
    setCurrentRow(index);
}

void TListBox::SetMultiSelect(bool multi) {
    // ExtendedSelection lets Ctrl and Shift add to the selection.
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                           : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const {
    // An index out of range has no item, so it reads as not selected and SetSelected ignores it.
    return item(index) && item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool selected) {
    if (QListWidgetItem* it = item(index))
        it->setSelected(selected);
}

int TListBox::SelCount() const {
    return static_cast<int>(selectedItems().size());
}

// --- memo and rich edit -----------------------------------------------------------------

namespace {

// Lines of a plain-text document, kept as one text.
template <class Edit>
ControlStrings::Hooks LineHooks(Edit* edit) {
    // A trailing newline makes no extra line, and empty text has no lines: "a\nb\n" gives two
    // lines, "" none, and "\n" one empty line.
    auto lines = [edit] {
        QString text = edit->toPlainText();
        QStringList list = text.split(u'\n');
        if (!text.isEmpty() && text.endsWith(u'\n'))
            list.removeLast();
        if (text.isEmpty())
            list.clear();
        return list;
    };
    // Every change rewrites the whole text from the list, and each hook first reads all the lines
    // again.
    auto store = [edit](const QStringList& list) { edit->setPlainText(list.join(u'\n')); };
    ControlStrings::Hooks hooks;
    hooks.count = [lines] { return static_cast<int>(lines().size()); };
    // at() requires an index in range.
    hooks.get = [lines](int i) { return S(lines().at(i)); };
    hooks.set = [lines, store](int i, const std::string& t) {
        QStringList list = lines();
        list[i] = Q(t);
        store(list);
    };
    hooks.insert = [lines, store](int i, const std::string& t) {
        QStringList list = lines();
        list.insert(i, Q(t));
        store(list);
    };
    hooks.erase = [lines, store](int i) {
        QStringList list = lines();
        list.removeAt(i);
        store(list);
    };
    hooks.clear = [edit] { edit->clear(); };
    return hooks;
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(Host(parent)), TControl(static_cast<QPlainTextEdit&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    // Tab moves the focus instead of typing a tab character.
    setTabChangesFocus(true);
    lines_ = std::make_unique<ControlStrings>(LineHooks(this));
    // textChanged is also emitted when the Lines hooks call setPlainText, so line changes from
    // code run OnChange guarded too.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { UserEvent(OnChange, this); });
}

TMemo::~TMemo() = default;

void TMemo::SetWordWrap(bool wrap) {
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

TRichEdit::TRichEdit(QWidget* parent)
    : QTextEdit(Host(parent)), TControl(static_cast<QTextEdit&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    // Pasted rich text arrives as plain text.
    setAcceptRichText(false);
    lines_ = std::make_unique<ControlStrings>(LineHooks(this));
}

TRichEdit::~TRichEdit() = default;

// --- containers -------------------------------------------------------------------------

TPanel::TPanel(QWidget* parent, const std::string& caption)
    : QFrame(Host(parent)), TControl(static_cast<QFrame&>(*this)),
      caption_(new QLabel(Q(caption), this)) {
    // The caption label covers the whole panel (see resizeEvent) and is lowered so that controls
    // placed on the panel stay above it.
    caption_->setAlignment(Qt::AlignCenter);
    caption_->lower();
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const std::string& caption) {
    caption_->setText(Q(caption));
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    // bvNone has no frame; the other cuts give a raised or sunken panel.
    setFrameStyle(cut == bvNone
                      ? QFrame::NoFrame
                      : QFrame::Panel | (cut == bvRaised ? QFrame::Raised : QFrame::Sunken));
}

void TPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The caption follows the panel's size so that it stays centred.
    caption_->setGeometry(rect());
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    UserEvent(OnClick, this);
}

// Opaque, as the original's group boxes are: one shown over a grid hides the grid.
TGroupBox::TGroupBox(QWidget* parent, const std::string& caption)
    : QGroupBox(Q(caption), Host(parent)), TControl(static_cast<QGroupBox&>(*this)) {
    setAutoFillBackground(true);
}

TBevel::TBevel(QWidget* parent) : QFrame(Host(parent)), TControl(static_cast<QFrame&>(*this)) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Lowered so that controls over the bevel stay visible; the shape below does the same.
    lower();
}

TShape::TShape(QWidget* parent) : QWidget(Host(parent)), TControl(static_cast<QWidget&>(*this)) {
    lower();
}

void TShape::SetBrushColor(const QColor& color) {
    brush_ = color;
    update();
}

void TShape::SetPenColor(const QColor& color) {
    pen_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(pen_);
    painter.setBrush(brush_);
    // Pulled in by one pixel so that the right and bottom edges of the pen fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- page control -----------------------------------------------------------------------

TTabSheet::TTabSheet(TPageControl* pageControl, const std::string& caption)
    : QWidget(nullptr), TControl(static_cast<QWidget&>(*this)), pageControl_(pageControl),
      caption_(caption) {
    // The sheet starts without a parent; AddPage gives it to the tab widget, which becomes its
    // parent.
    pageControl_->AddPage(this);
}

void TTabSheet::SetCaption(const std::string& caption) {
    caption_ = caption;
    // Only a page the tab widget holds gets its tab text changed.
    int index = pageControl_->indexOf(this);
    if (index >= 0)
        pageControl_->setTabText(index, Q(caption));
}

void TTabSheet::SetTabVisible(bool visible) {
    tabVisible_ = visible;
    // Hiding goes through ShowTab, which is quiet, so a change of current tab that hiding causes
    // fires no OnChange.
    pageControl_->ShowTab(this, visible);
}

int TTabSheet::PageIndex() const {
    const auto& pages = pageControl_->pages_;
    // The position in creation order, hidden pages included; a page not in pages_ gives
    // pages_.size().
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(Host(parent)), TControl(static_cast<QTabWidget&>(*this)) {
    // A user's change of tab fires OnChange guarded; changes made through the methods below are
    // quiet.
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!quiet_)
            UserEvent(OnChange, this);
    });
}

void TPageControl::AddPage(TTabSheet* page) {
    pages_.push_back(page);
    quiet_ = true;
    // Quiet because adding the first tab makes it current and emits currentChanged.
    addTab(page, Q(page->Caption()));
    quiet_ = false;
}

void TPageControl::ShowTab(TTabSheet* page, bool visible) {
    quiet_ = true;
    setTabVisible(indexOf(page), visible);
    quiet_ = false;
}

TTabSheet* TPageControl::ActivePage() const {
    // Null when there is no page or the current widget is not a TTabSheet.
    return dynamic_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page) {
    quiet_ = true;
    setCurrentWidget(page);
    quiet_ = false;
}

int TPageControl::ActivePageIndex() const {
    TTabSheet* page = ActivePage();
    // -1 when no page is active.
    return page ? page->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(Pages(index));
}

} // namespace ui
