#pragma once

// Expecting a command to fail with an error of a given kind.

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nebulor {

// The error of type Error that command throws; a test failure, and nothing, when it throws none. An
// error of another type is not caught, so the test fails with it.
template <typename Error, typename Command> std::optional<Error> Thrown(Command&& command) {
    try {
        command();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no error was thrown";
    return std::nullopt;
}

// The message of the error of type Error that command throws, or "(no error)".
template <typename Error, typename Command> std::string ThrownMessage(Command&& command) {
    const auto error = Thrown<Error>(command);
    return error ? std::string(error->what()) : std::string("(no error)");
}

} // namespace nebulor
