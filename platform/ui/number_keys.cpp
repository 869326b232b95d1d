/*
 * Decides whether a widget takes a number and, for the keypad's decimal key in such a widget,
 * builds a replacement key press that carries a comma. TakesNumber first finds the line edit
 * behind the widget. It then asks a data control's field, or a combo's or plain edit's domain, and
 * looks at the current text only when neither decides. DecimalCommaKey combines that answer with
 * the keypad test.
 */
#include "number_keys.h"

#include "controls.h"
#include "db_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace ui {

namespace {

// An empty text passes, since all_of is true on an empty range, so an emptied box still counts as
// taking a number; a point anywhere makes it false.
bool NumberBeingTyped(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || c == u'+' || c == u'-' || c == u' ' || c == u',';
    });
}

// The key code and the text are both tested for the point; without KeypadModifier the key is the
// main keyboard's and is left alone.
bool KeypadPoint(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress && (event.modifiers() & Qt::KeypadModifier) &&
           (event.key() == Qt::Key_Period || event.text() == QStringLiteral("."));
}

} // namespace

bool TakesNumber(const QWidget& box) {
    const auto* edit = qobject_cast<const QLineEdit*>(&box);
    const db::Domain* domain = nullptr;
    // A combo counts only when editable, its own line edit standing for it; a TComboBox also lends
    // its domain.
    if (const auto* combo = qobject_cast<const QComboBox*>(&box)) {
        edit = combo->isEditable() ? combo->lineEdit() : nullptr;
        if (const auto* own = dynamic_cast<const TComboBox*>(combo))
            domain = &own->Domain();
    }
    if (!edit || edit->isReadOnly() || !edit->inputMask().isEmpty())
        return false;
    // A bound data edit is decided by its field's type or domain alone; with no field bound it
    // falls through to the domain and text checks below.
    if (const auto* data = dynamic_cast<const TDBEdit*>(&box)) {
        if (data->ReadOnly())
            return false;
        if (const db::TField* field = data->Field())
            return db::isNumberType(field->Def().type) || db::isNumber(field->Def().domain);
    } else if (const auto* plain = dynamic_cast<const TEdit*>(&box)) {
        domain = &plain->Domain();
    }
    if (domain && !domain->empty())
        return db::isNumber(*domain);
    return NumberBeingTyped(edit->text());
}

std::unique_ptr<QKeyEvent> DecimalCommaKey(const QObject* receiver, const QKeyEvent& event) {
    const auto* box = qobject_cast<const QWidget*>(receiver);
    if (!KeypadPoint(event) || !box || !TakesNumber(*box))
        return nullptr;
    // The new event keeps the incoming event's modifiers, native codes, auto-repeat and count, and
    // changes only the key and its text to the comma.
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Comma, event.modifiers(),
                                       event.nativeScanCode(), event.nativeVirtualKey(),
                                       event.nativeModifiers(), QStringLiteral(","),
                                       event.isAutoRepeat(), event.count());
}

} // namespace ui
