// Finding the help document and the example scenes from the program's folder, in the build tree and installed
// under any prefix.

#include "app/DataFiles.h"

#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nebulor {
namespace {

TEST(DataFilesTest, BesideTheProgramElseWhereTheInstallPutsIt) {
    struct Lookup {
        const char* name;
        std::function<QString(const QString&)> find;
        bool folder;
    };
    const Lookup lookups[] = {{"Nebulor.hlp", HelpFile, false}, {"scenes", ExampleScenesFolder, true}};
    struct Case {
        const char* layout;
        std::vector<std::string> places; // folders relative to the prefix that hold the file
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"build tree",             {"lib/nebulor"},                  "lib/nebulor"},
        {"installed",              {"share/nebulor"},                "share/nebulor"},
        {"both: beside wins",      {"lib/nebulor", "share/nebulor"}, "lib/nebulor"},
        {"none: where it belongs", {},                               "share/nebulor"},
    };
    // clang-format on
    for (const Lookup& lookup : lookups) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lookup.name) + ", " + c.layout);
            TemporaryDirectory prefix;
            std::filesystem::create_directories(prefix.Path() / "lib/nebulor");
            for (const std::string& place : c.places) {
                const std::filesystem::path path = prefix.Path() / place / lookup.name;
                std::filesystem::create_directories(lookup.folder ? path : path.parent_path());
                if (!lookup.folder) {
                    WriteBytes(path.string(), "<html></html>");
                }
            }
            // As the program passes it: its folder, ending with a separator.
            const QString programDir = QString::fromStdString(prefix / "lib/nebulor/");
            EXPECT_EQ(lookup.find(programDir).toStdString(),
                      (prefix.Path() / c.expected / lookup.name).string());
        }
    }
}

} // namespace
} // namespace nebulor
