#pragma once

class QMenu;

namespace nebulor {

class TeachingView;

// The teaching view's items of the Pogled menu: the checkable choices Sledi, Imena in barve, Težiščni sistem
// and Merilo, and the commands Povečaj (Ctrl++), Pomanjšaj (Ctrl+-) and Prilagodi (Ctrl+0). The checks follow
// the view, also where the pointer changed it.
void AddTeachingViewItems(QMenu& menu, TeachingView& view);

} // namespace nebulor
