#pragma once

#include <QString>

class QKeyEvent;
class QObject;
class QWidget;

// What the controls a user types into share.

// The numeric keypad's decimal key types "," in a number box, whatever the
// keyboard layout gives for it: the program writes decimals after a comma.
// True when the event was that key and a "," went to target in its place.
bool keypadDecimalAsComma(QObject* target, QKeyEvent* event);

// The text of the label the window shows for the control (the label whose
// buddy it is), without its "&" marks and a closing ":"; when there is none,
// else the control's accessible name, which a box without a label carries.
QString labelOf(const QWidget* control);

// A button that acts for the window ("OK", "Cancelar", a tool button); a check
// box or a radio button holds one more value, it is no action.
bool isWindowAction(const QWidget* widget);

// Shows the page that holds the control, when it lies on a page of a tab or
// stacked widget, and puts the focus in it: the user is taken back to a value
// that must be corrected.
void bringBack(QWidget* control);
