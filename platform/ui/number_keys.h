#pragma once
// The numeric keypad's decimal key in a box that takes a number types the decimal comma,
// whatever the keyboard layout: a number here is written the Hungarian way, where a point
// groups thousands and is refused by the number checks. The application sends every key
// through DecimalCommaKey before the box sees it.

#include <QKeyEvent>
#include <memory>

class QWidget;

namespace ui {

// Whether the box takes a number: an edit whose field (a data control's) or domain is a
// number's; an edit with neither (a plain box, a grid's cell editor) while what it holds is
// a number being typed (digits, a sign, blanks, a comma). A read-only box, a masked one or a
// box of text takes none.
bool TakesNumber(const QWidget& box);

// The key to deliver in place of `event` sent to `receiver`: the comma for the keypad's
// decimal key in a box that takes a number; none for every other key.
std::unique_ptr<QKeyEvent> DecimalCommaKey(const QObject* receiver, const QKeyEvent& event);

} // namespace ui
