#pragma once

#include "view/ViewState.h"

#include <cstdint>
#include <optional>
#include <string>

namespace nebulor {

// A run without a window, as the command line asks for it: a scene, how many steps, and what to write.
struct ExportRequest {
    static constexpr int DefaultWidth = 700; // the window's drawing surface at start-up
    static constexpr int DefaultHeight = 400;
    static constexpr int MaxSide = 8192; // pixels a side of the picture may have

    std::string SceneFile;                     // as named, in the file system's bytes
    std::optional<std::string> TrajectoryFile; // the table (CSV)
    std::optional<std::string> PictureFile;    // the picture (PNG)
    int64_t Steps = 0;                         // at least 1
    int64_t Every = 1;                         // the table's rows every so many steps; at least 1
    bool Trails = false;                       // the picture shows the bodies' paths
    int Width = DefaultWidth;                  // the picture's drawing surface, in pixels
    int Height = DefaultHeight;
    // The teaching view's choices for the picture (--view; zoom and pan stay 1:1 at the origin), and whether
    // it is zoomed to fit the run's bodies and paths (--fit). With neither, the picture is the window's
    // surface.
    ViewState View;
    bool Fit = false;

    bool InView() const { return PictureFile && (View.AnyOption() || Fit); }
};

} // namespace nebulor
