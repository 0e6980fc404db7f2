#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {

// A run without a window, as the command line asks for it: a scene, how many steps, and what to write.
struct ExportRequest {
    static constexpr int DefaultWidth = 700; // the window's drawing surface at start-up
    static constexpr int DefaultHeight = 400;
    static constexpr int MaxSide = 8192; // pixels a side of the picture may have

    std::string SceneFile;                     // as named, in the file system's bytes
    std::optional<std::string> TrajectoryFile; // the table (CSV)
    std::optional<std::string> QuantitiesFile; // the table of energies, momenta and the centre of mass (CSV)
    std::optional<std::string> PictureFile;    // the picture (PNG)
    int64_t Steps = 0;                         // at least 1
    int64_t Every = 1;                         // the tables' rows every so many steps; at least 1
    bool Elements = false;                     // the table's rows go on with each body's orbit
    bool Trails = false;                       // the picture shows the bodies' paths
    int Width = DefaultWidth;                  // the picture's drawing surface, in pixels
    int Height = DefaultHeight;
    // The scene's numbers are read, and the table's written, with it: the user's, as the window has it.
    char DecimalSeparator = '.';
};

// An output file the request names, as a message calls it.
struct NamedOutput {
    const char* Name;
    const std::string& Path;
};

// The tables, then the picture: the order they are named in messages.
std::vector<NamedOutput> Outputs(const ExportRequest& request);

// Two outputs written to one file would leave only the one written last.
std::string SameFileMessage(const NamedOutput& first, const NamedOutput& second);

} // namespace nebulor
