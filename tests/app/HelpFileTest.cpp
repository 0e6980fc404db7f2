// Finding the help document from the program's folder, in the build tree and installed under any prefix.

#include "app/HelpFile.h"

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nebulor {
namespace {

TEST(HelpFileTest, BesideTheProgramElseWhereTheInstallPutsIt) {
    struct Case {
        const char* layout;
        std::vector<std::string> helpFiles; // relative to the prefix
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"build tree",              {"lib/nebulor/Nebulor.hlp"},                              "lib/nebulor/Nebulor.hlp"},
        {"installed",               {"share/nebulor/Nebulor.hlp"},                            "share/nebulor/Nebulor.hlp"},
        {"both: beside wins",       {"lib/nebulor/Nebulor.hlp", "share/nebulor/Nebulor.hlp"}, "lib/nebulor/Nebulor.hlp"},
        {"none: where it belongs",  {},                                                       "share/nebulor/Nebulor.hlp"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        TemporaryDirectory prefix;
        std::filesystem::create_directories(prefix.Path() / "lib/nebulor");
        for (const std::string& help : c.helpFiles) {
            std::filesystem::create_directories((prefix.Path() / help).parent_path());
            WriteBytes(prefix / help, "<html></html>");
        }
        // As the program passes it: its folder, ending with a separator.
        const QString programDir = QString::fromStdString(prefix / "lib/nebulor/");
        EXPECT_EQ(HelpFile(programDir).toStdString(), prefix / c.expected);
    }
}

} // namespace
} // namespace nebulor
