/*
 * Checks that ErrorSentence ends a message with a full stop when its last byte sorts after '.', as
 * the cases show. Letters, digits, '/' and any non-ASCII byte, whether a whole character or not,
 * get a full stop. A message ending in '.', ',', '-', a space or a tab comes back unchanged, and
 * so does an empty one.
 */
#include "files/ErrorSentence.h"

#include <gtest/gtest.h>

#include <utility>

namespace nebulor {
namespace {

TEST(ErrorSentenceTest, FullStopFollowsMessagesEndingAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
        {"Ends with a dot.", "Ends with a dot."},
        {"I/O error 112", "I/O error 112."}, // '2' sorts after '.'
        {"Ends with a comma,", "Ends with a comma,"},
        {"Ends with a space ", "Ends with a space "},
        {"Ends with a slash/", "Ends with a slash/."},
        {"Mejni znak č", "Mejni znak č."},
        {"Ends with a hyphen-", "Ends with a hyphen-"}, // '-' sorts just before '.'
        {"Ends with a tab\t", "Ends with a tab\t"},
        {"Beyond the first plane \U0001F30C", "Beyond the first plane \U0001F30C."},
        {"A byte of no character \xE8", "A byte of no character \xE8."},
        {".", "."},
        {"/", "/."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        // Each check is traced by its input message, so a failing case is named.
        SCOPED_TRACE(message);
        EXPECT_EQ(ErrorSentence(message), shown);
    }
}

} // namespace
} // namespace nebulor
