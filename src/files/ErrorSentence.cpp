/*
 * Adds a full stop after a last byte above '.', compared unsigned so that UTF-8 bytes count.
 */
#include "files/ErrorSentence.h"

namespace nebulor {

std::string ErrorSentence(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

} // namespace nebulor
