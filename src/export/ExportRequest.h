#pragma once

#include "view/ViewState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {

// How the trajectory table lays out its numbers.
enum class TableLayout {
    Long, // a row per body and step: step, body, name, x, y, vx, vy (and the body's orbit)
    Wide, // a row per step: step, then x, y, vx, vy (and the orbit) of every body in turn
};

// A run without a window, as the command line asks for it: a scene, how many steps, and what to write.
struct ExportRequest {
    static constexpr int DefaultWidth = 700; // the window's drawing surface at start-up
    static constexpr int DefaultHeight = 400;
    static constexpr int MaxSide = 8192; // pixels a side of the picture may have
    static constexpr int DefaultFramesPerSecond = 30;
    static constexpr int DefaultVideoSeconds = 10; // what a video lasts when the frames' spacing is not given

    std::string SceneFile;                     // as named, in the file system's bytes
    std::optional<std::string> TrajectoryFile; // the table (CSV)
    std::optional<std::string> QuantitiesFile; // the table of energies, momenta and the centre of mass (CSV)
    std::optional<std::string> PictureFile;    // the picture (PNG)
    std::optional<std::string> VideoFile;      // the video (MP4, WebM or GIF, as its name ends)
    int64_t Steps = 0;                         // at least 1
    int64_t Every = 1;                         // the tables' rows every so many steps; at least 1
    TableLayout Layout = TableLayout::Long;    // the trajectory table's
    bool Elements = false;                     // the trajectory table's rows go on with each body's orbit
    int64_t FrameEvery = 0; // the video's frames every so many steps; 0: so that it lasts DefaultVideoSeconds
    int FramesPerSecond = DefaultFramesPerSecond;
    bool Trails = false;      // the picture shows the bodies' paths
    int Width = DefaultWidth; // the picture's and the video's drawing surface, in pixels
    int Height = DefaultHeight;
    // The tables' numbers are written with it, and the scene's read with it unless every one of them uses the
    // other: the user's, as the window has it.
    char DecimalSeparator = '.';
    // The teaching view's choices for the picture and the video (--view; zoom and pan as given, 1:1 at the
    // origin from the command line), and whether they are zoomed to fit the run's bodies and paths (--fit):
    // the picture what its last step shows, the video what all its frames show, so that its view stays put.
    // With neither, both are the window's surface.
    ViewState View;
    bool Fit = false;

    bool ViewAsked() const { return View.AnyOption() || Fit; }
    bool PictureInView() const { return PictureFile && ViewAsked(); }
    bool VideoInView() const { return VideoFile && ViewAsked(); }
    // Whether anything is drawn in the teaching view, which needs fonts.
    bool InView() const { return PictureInView() || VideoInView(); }
    // A fitted video needs a first pass over the run, without drawing, to find where its frames reach.
    bool TwoPasses() const { return VideoInView() && Fit; }
};

// What a run's progress counts up to: its steps, once for each pass over them.
int64_t ProgressTotal(const ExportRequest& request);

// Steps between the video's frames: as asked, or as many that the video lasts about DefaultVideoSeconds (no
// more, but for the last frame), one at least.
int64_t FrameSpacing(const ExportRequest& request);

// An output file the request names, as a message calls it.
struct NamedOutput {
    const char* Name;
    const std::string& Path;
};

// The tables, the picture, then the video: the order they are named in messages.
std::vector<NamedOutput> Outputs(const ExportRequest& request);

// Two outputs written to one file would leave only the one written last.
std::string SameFileMessage(const NamedOutput& first, const NamedOutput& second);

} // namespace nebulor
