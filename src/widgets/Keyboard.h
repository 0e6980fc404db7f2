#pragma once

// What a keyboard-only user needs beyond Qt's defaults.

class QAbstractButton;

namespace nebulor {

// Qt's styles mark the keyboard focus only in a window where the keyboard has moved it (Tab), so a window
// that opens with the focus on a control, or whose control was clicked, shows no mark. From now on every
// window of the application marks it from the moment it becomes active, its message boxes and file dialogs
// included. Needs the QApplication.
void MarkKeyboardFocusInEveryWindow();

// Enter presses the button while it has the focus, as Space does. Inside a dialog Qt's auto-default buttons
// do this already; elsewhere Qt leaves Enter to the window. Which button is the default does not change.
void PressOnEnter(QAbstractButton& button);

} // namespace nebulor
