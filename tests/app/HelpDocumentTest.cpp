// The help keeps up with the program: it describes every example scene that ships, and explains every
// message that the error box shows in English.

#include "files/FileError.h"
#include "simulation/ArithmeticError.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

// Its text with the markup left in: names and messages stand in it as the user reads them.
const std::string Help = ReadBytes(NEBULOR_HELP_SOURCE);

TEST(HelpDocumentTest, DescribesEveryExampleScene) {
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator(NEBULOR_SCENES_DIR)) {
        if (entry.path().extension() == ".nbl") {
            ++scenes;
            const std::string item = "<li><code>" + entry.path().filename().string() + "</code>:";
            EXPECT_NE(Help.find(item), std::string::npos) << item;
        }
    }
    EXPECT_GT(scenes, 0);
}

TEST(HelpDocumentTest, ExplainsEveryMessageShownInEnglish) {
    std::vector<std::string> messages;
    for (const int code : {FileNotFound, InvalidFilename, TooManyOpenFiles, FileAccessDenied,
                           ReadBeyondEndOfFile, DiskFull, InvalidNumericInput}) {
        messages.push_back(FileErrorMessage(code) + ".");
    }
    messages.insert(messages.end(),
                    {"I/O error <i>n</i>.", std::string(InvalidOperationMessage) + ".",
                     std::string(DivisionByZeroMessage) + ".", std::string(OverflowMessage) + ".",
                     "' is not a valid floating point value.", "' is not a valid integer value.",
                     "Scene file holds <i>N</i> bodies; at most 25 are allowed."});
    for (const std::string& message : messages) {
        EXPECT_NE(Help.find(message), std::string::npos) << message;
    }
}

} // namespace
} // namespace nebulor
