#pragma once

// The grid as a screen reader meets it: a table with the grid's accessible name, whose children are laid
// out row by row with the header row and the header column in place, as Qt's item views count them: the
// corner cell first, then the body numbers, then each row's name followed by its cells. Header cells and the
// corner have names in words; a cell's name is the text the grid shows of it, its description the place it
// lies, and its one action, SetFocus, moves the grid's editor onto it. (Qt's own table offers a Toggle on
// every cell, which selects it and nothing more, and leaves the corner unnamed.)

namespace nebulor {

// From now on every BodyTableView is presented so; once is enough, more do no harm.
void InstallGridAccessibility();

} // namespace nebulor
