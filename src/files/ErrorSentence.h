#pragma once

#include <string>

namespace nebulor {

// A failure's message as the user reads it, in the error box and on the command line: with a full stop added
// where it ends in a byte that sorts after "." (every byte of a character beyond ASCII does), and as it
// stands otherwise ("Ends with a comma,", "", ".").
std::string ErrorSentence(std::string message);

} // namespace nebulor
