#pragma once

#include "files/FileError.h"
#include "support/ExpectError.h"

#include <string>
#include <utility>

namespace nebulor {

// The code and message of the FileError that action throws; a test failure and (0, "") when none.
template <typename Action> std::pair<int, std::string> FileFailure(Action&& action) {
    const auto error = Thrown<FileError>(action);
    return error ? std::pair{error->Code(), std::string(error->what())} : std::pair{0, std::string()};
}

} // namespace nebulor
