#pragma once
// What every form does the same way: its Ctrl-letter keys as one table, the data sets
// it opens on its first activation and closes when it closes, its controls created at
// their places in one line each, its columns of captioned boxes, and its read-only list
// grids.
//
//     void TTulajd::FormKeyPress(TObject*, TKey& Key) {
//         ui::Shortcuts(Key, {{'M', Button1}, {'P', Button2}, {'X', Button3}});
//     }
//     void TTulajd::FormActivate(TObject*) { ui::OpenOnFirstActivate(this, {&Table1}); }
//
//     Button1 = ui::Make<ui::TButton>(this, {538, 8, 94, 27}, "Módosítás");
//     DBGrid1 = ui::ListGrid(this, {8, 8, 520, 384}, &DataSource1,
//                            {{"Tulnev", "Név", 170}, {"Cim", "Cím", 220}});

#include "types.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace db {
class Session;
class TDataSet;
class TDataSource;
class TField;
} // namespace db

namespace ui {

class TButton;
class TDBGrid;
class TEdit;
class TForm;
class TLabel;
class TMaskEdit;
class TPopupMenu;

struct Shortcut {
    char letter;     // 'A' ... 'Z': Ctrl+letter
    TButton* button; // clicked when the key arrives; null: the key is only consumed
};

// Clicks the button of a Ctrl+letter key in the table and consumes the key; true when
// the key was one of them. A key outside the table is left as it is. A form whose key
// works only in some state gives a null button for it while the state does not hold; a
// greyed button takes its key and does nothing, as it does a click.
bool Shortcuts(TKey& key, std::initializer_list<Shortcut> table);

// Esc closes the form, as its close box does, for a form without a "Mégsem" (cancel)
// button (an open box's own "Mégsem" takes Esc first); keys the form's own OnShortCut
// takes come first.
void CloseOnEscape(TForm* form);

// Opens the data sets that are not open yet and closes them when the form closes (after
// its own OnClose handler, unless that keeps the form open).
void OpenOnFirstActivate(TForm* form, std::initializer_list<db::TDataSet*> dataSets);

// Writes a box's state into a logical field; an unticked box leaves the field of a record
// edited unset when it was never set, so that a record saved without a change keeps what
// it held.
void WriteCheck(db::TField& field, bool checked);
// Writes a mask edit's text into a field; a mask with nothing in it leaves a field that
// holds nothing as it is.
void WriteMasked(db::TField& field, const TMaskEdit& box);

// The list an edit form offers a record's reference from (a machine, a field): `offered`
// (a filter: "Tul = 0") while a record is entered, and while one is edited the record's own
// row besides (`key` of `keyField`: a retired machine, an inactive field), shown current in
// the grid. A row that is gone leaves no row current (TDBGrid::ShowStored): the save keeps
// the stored key then, unless the user picks another. An empty key offers `offered` alone.
bool OfferWithStored(TDBGrid& grid, const std::string& offered, const std::string& keyField,
                     const std::string& key);
// The key the save writes for a list that offers a reference: the row the user picked on
// purpose (TDBGrid::RowPicked), else `stored`. Without a stored key (a new record) the row
// shown current counts as picked, and none shown gives "".
std::string ChosenOrStored(TDBGrid& grid, const std::string& keyField, const std::string& stored);

// What the inputs of a box show: the texts of its edit and combo boxes, the ticks of its
// check and radio buttons (a date picker's text and tick among them). A box confirmed
// showing what it showed when it opened writes nothing: a value unchanged is not written
// again, where writing it would round it anew or fill fields that were left empty.
std::vector<std::string> ShownValues(const QWidget& box);

// An edit box shown over a live list (a group box or panel the list's "new" and "modify"
// open): while it is shown, every other control of its parent (the list, the list's
// buttons and their keys and menu items) is disabled, so that nothing moves the list's
// current row or runs a command of the list before the box is saved or cancelled: its
// save writes the row that was current when it opened. What it disabled comes back when
// it is hidden, by whatever route, and the focus it held goes back to the control that
// opened it. A box opened from such a box (a choice over an edit box) is one as well.
// Called once, when the form builds the box.
void EditBoxOverList(QWidget* box);

// One item of a popup menu that repeats a button, its key in the caption.
struct MenuEntry {
    const char* caption;
    TButton* button;
};

// A popup menu on `owner` whose items click their buttons and are greyed with them.
TPopupMenu* ButtonMenu(QWidget* owner, std::initializer_list<MenuEntry> items);

// A control's place in its parent's client area, in pixels.
struct Bounds {
    int left, top, width, height;
};

// Creates a control on `parent` (a form, a group box, a tab sheet) at `bounds`; the
// further arguments go to its constructor after the parent (a caption, a style).
template <class Control, class... Args>
Control* Make(QWidget* parent, Bounds bounds, Args&&... args) {
    auto* control = new Control(parent, std::forward<Args>(args)...);
    control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    return control;
}

// A caption beside a box whose top is `top`: lowered 3 pixels to the middle of the
// 22-pixel box, 16 high.
TLabel* AddLabel(QWidget* parent, const std::string& caption, int left, int top, int width = 150);
// An edit box, 22 pixels high, holding at most `maxLength` letters (0: no limit).
TEdit* AddEdit(QWidget* parent, int left, int top, int width, int maxLength = 0);
// A caption at `left`, `captionWidth` wide, and the edit box right after it.
TEdit* CaptionedEdit(QWidget* parent, const std::string& caption, int left, int top,
                     int captionWidth, int width, int maxLength = 0);

// The caption of a row of a CaptionColumn, and its width where it is not the column's.
struct RowCaption {
    RowCaption(const char* caption) : text(caption) {}
    RowCaption(const char* caption, int captionWidth) : text(caption), width(captionWidth) {}
    const char* text;
    int width = 0;
};

// A column of boxes, each with its caption in front of it (AddLabel): the captions at
// `captionLeft`, `captionWidth` wide, the boxes at `boxLeft`, 22 high, the rows `pitch`
// pixels apart from `top`. A form places a row a line, each caption beside its box's name,
// the caption made just before the box:
//
//     ui::CaptionColumn rows(GroupBox1, {8, 150, 200, 20, 26});
//     Edit3 = rows.Edit("Gazdasági év :", 60, 4);
//     ComboBox2 = rows.Add<ui::TComboBox>("Ágazat :", 220, ui::csDropDownList);
//     DBEdit2 = ops::StockEdit(page, rows.Next("Meglévő mennyiség :", 100), &DataSource1);
class CaptionColumn {
public:
    struct Layout {
        int captionLeft, captionWidth, boxLeft, top, pitch;
    };
    CaptionColumn(QWidget* parent, Layout layout);
    // Places the next row's caption and answers where its box goes, `width` wide.
    Bounds Next(const RowCaption& caption, int width);
    // The next row's box, made with the further arguments after its parent.
    template <class Control, class... Args>
    Control* Add(const RowCaption& caption, int width, Args&&... args) {
        const Bounds at = Next(caption, width);
        return Make<Control>(parent_, at, std::forward<Args>(args)...);
    }
    // The next row's edit box, holding at most `maxLength` letters (0: no limit).
    TEdit* Edit(const RowCaption& caption, int width, int maxLength = 0);
    // The top of the row placed last, for what else stands on it (a unit after the box).
    int Top() const { return top_; }

private:
    QWidget* parent_;
    Layout layout_;
    int top_;
};

// One column of a list grid: the field shown, its title and its width in pixels.
struct GridColumn {
    const char* field;
    const char* caption;
    int width;
};

// A read-only grid that selects whole rows, on `source`, with the given columns.
TDBGrid* ListGrid(QWidget* parent, Bounds bounds, db::TDataSource* source,
                  std::initializer_list<GridColumn> columns);

// The width of a text field in the table's file: what an edit of the field may hold, so
// that nothing typed is cut when it is stored. DbError for a missing table;
// std::invalid_argument for a field that is not text.
int TextFieldWidth(db::Session& session, std::string_view table, std::string_view field);

class TComboBox;
class TDateTimePicker;

// A box a form writes into a field, and that field's name.
struct FieldBox {
    FieldBox(TEdit* box, const char* name) : edit(box), field(name) {}
    FieldBox(TComboBox* box, const char* name) : combo(box), field(name) {}
    FieldBox(TDateTimePicker* box, const char* name) : picker(box), field(name) {}
    TEdit* edit = nullptr;
    TComboBox* combo = nullptr;
    TDateTimePicker* picker = nullptr;
    const char* field;
};

// The caption of every refusal of a typed value.
inline constexpr const char* kBadInputCaption = "Hejtelen bevitel!";

// Each box takes what its field of the table may hold: at most as many letters as a text
// field holds, so that what the user typed is what is stored, and the field's domain
// (what the session's catalogue defines, domain.h) for TypedValuesValid.
void FitToFields(db::Session& session, std::string_view table,
                 std::initializer_list<FieldBox> boxes);

// Checks the text of every box on view within `container` (itself included) against the
// box's domain, and the day of every date picker (its year) against its own, before a
// save writes anything: the first refused shows the refusal naming
// the box by its caption ("A(z) 'Létesítés éve' értéke ..."), takes the focus, and the
// answer is false.
bool TypedValuesValid(QWidget& container);

// The caption a message gives a box: the label in front of it (or just above it), without
// its colon; empty when it has none.
std::string CaptionBeside(const QWidget& box);

// Every box of `container` that takes data (an edit, a combo, a memo, a list, a date box)
// carries the caption of its label (CaptionBeside) as its accessible name, so that a screen
// reader tells the boxes apart. A form does this each time it is shown.
void NameBoxesByTheirLabels(QWidget& container);

// A box for a year, typed or picked from its list: what is typed stays as typed, never
// completed to a listed year, so that a half-typed "202" is refused by the year check
// instead of being read as 2023. Its domain is a whole year from 1900 to 2100, which
// TypedValuesValid checks naming the box by its caption.
void YearBox(TComboBox* box);

} // namespace ui
