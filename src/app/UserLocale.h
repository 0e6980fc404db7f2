#pragma once

namespace nebulor {

// The decimal separator of the user's regional settings, as the body table reads numbers and the exported
// table writes them, for the window and the runs without one alike (the command line hands it to the run in
// its request): the first character of the locale's decimal point as a byte of code page 1250, or "." where
// there is none such. Needs no application object.
char UserDecimalSeparator();

} // namespace nebulor
