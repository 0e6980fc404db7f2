#pragma once

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "display/Trails.h"
#include "export/ExportRequest.h"
#include "files/FileProgress.h"
#include "measurements/Measurements.h"
#include "simulation/BodyTable.h"
#include "simulation/IntegrationStep.h"
#include "simulation/SimulationState.h"
#include "simulation/StepDrawing.h"
#include "view/PathStore.h"
#include "view/ViewRenderer.h"

#include <QImage>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QGuiApplication;

namespace nebulor {

class RunTable;
class VideoEncoder;

// A run's failure as the user reads it: the file or the cell it concerns, and why.
class ExportFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a run without a window tells as it goes, and where it may be stopped: on a terminal the progress line
// and Ctrl+C; from the window a progress dialog, whose Prekliči calls Cancel() from the window's thread.
class ExportControl : public FileProgress {
public:
    // Steps done so far; told from the run's thread every few milliseconds.
    virtual void StepsDone(int64_t steps) { steps_ = steps; }
    int64_t Steps() const { return steps_; }

private:
    std::atomic<int64_t> steps_{0};
};

// How a run ended before its last step.
struct RunEnd {
    int64_t Step = 0;
    StepOutcome Outcome;
};

// A run without a window: a scene's start configuration run as Start and the timer run it, through the same
// preparation and loop, with its own state and surface, so that it may run on a thread of its own beside the
// window's run. It writes what the request asks for: the tables and the video as the run goes, the picture at
// its end, each as safely as a scene file is saved.
class ExportRun {
public:
    // The body table's cells are read, and the tables written, with the request's decimal separator.
    ExportRun(const ExportRequest& request, ExportControl& control);
    ~ExportRun();
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Open's steps on the request's scene file: the body table, the body count and the start configuration.
    // A scene whose numbers all use the other decimal separator (a comma where the given one is a point, else
    // a point) is read with that one, and OtherDecimalSeparator() then tells which. Throws ExportFailure or
    // Cancelled.
    void OpenScene();
    std::optional<char> OtherDecimalSeparator() const { return otherSeparator_; }
    // Or the body table as a window holds it, converted as Start converts it. Throws ExportFailure.
    void UseTable(const BodyTable& table, int bodyCount);

    // The run, and every output written. Any old file at an output's path stays as it was unless that output
    // is written whole; the outputs that are take their places together at the end. Throws ExportFailure,
    // Cancelled (every output then as it was) or std::bad_alloc.
    void WriteOutputs();

    // How the run ended before its last step: a halt (every output is written, the video ending on the halt's
    // picture held for a second), or an arithmetic error (the outputs show the run up to it).
    const std::optional<RunEnd>& End() const { return end_; }

    // A body as the messages name it: its number, and its name in brackets where it has one; printable.
    std::string BodyText(int body) const;

private:
    // A conversion's error, naming the scene and the cell.
    ExportFailure CellFailure(const std::exception& error) const;
    void CheckOutputs() const;
    // Start's preparation: the working velocities, the start configuration on a fresh surface, here of the
    // picture's and the video's size or of none when only numbers are wanted; and the measurements from
    // there.
    void Begin();
    template <typename Work> void Replace(const std::string& path, Work&& work);
    // The tables from `next` on, each replacing its file, one within the other; within them the video, and
    // innermost the run and the picture.
    void WriteTables(std::size_t next);
    void WriteVideo();
    void RunAndFinish();
    void RunSteps();
    void WriteRows(int64_t step, const SimulationState& state);
    void AddFrame(int periods);
    void WritePicture();
    // The picture as the teaching view draws it, zoomed to fit when asked.
    QImage ViewPicture() const;
    // What the teaching view shows besides the paths: the names, the halt, the decimal separator.
    ViewScene Scene() const;
    // The view of a fitted video, found by a first pass over the run. Throws Cancelled.
    ViewState FittedVideoView();
    // Steps done in this pass, told to the control after those of the passes before.
    void Progress(int64_t done);

    // Each move of a step goes to everyone that follows the bodies: the paths on the picture, the periods.
    class Followers final : public StepDrawing {
    public:
        void Add(StepDrawing& follower) { followers_.push_back(&follower); }
        bool IsEmpty() const { return followers_.empty(); }
        void MoveBody(int body, const Vector2& from, const Vector2& to) override {
            for (StepDrawing* follower : followers_) {
                follower->MoveBody(body, from, to);
            }
        }

    private:
        std::vector<StepDrawing*> followers_;
    };

    const ExportRequest& request_;
    ExportControl& control_;
    char decimalSeparator_;
    std::optional<char> otherSeparator_;
    BodyTable table_;
    SimulationState state_;
    Surface surface_;
    BodyDrawing drawing_{state_, surface_};
    SimulationRun run_{state_, drawing_};
    std::optional<Trails> trails_;
    std::optional<Measurements> measurements_;
    PathStore paths_; // what the teaching view draws from, fed step by step
    Followers followers_;
    std::vector<std::unique_ptr<RunTable>> tables_; // while they are written
    std::optional<RunEnd> end_;
    VideoEncoder* video_ = nullptr; // while the video is written
    ViewState videoView_;           // the video's in the teaching view, the same for every frame
    std::unique_ptr<ViewRenderer> frameRenderer_;
    QImage frame_;
    int64_t passDone_ = 0;   // steps of the passes before this one
    bool committed_ = false; // an output has taken its place: the others follow, whatever comes
};

// nebulor --trajectory / --quantities / --picture / --video: opens the scene as Open does (reading the other
// decimal separator too, and saying so), runs it as ExportRun does, and writes what the request asks for. No
// window and no display take part. Messages go to standard error, in Slovenian, each beginning with
// programName; a count's plural form comes from the catalogue that the program has installed.
//
// Returns the exit status: 0 once every output is written, also when a close approach halted the run; 1
// for a scene that cannot be read or converted, an output that cannot be written (any old file at its path
// then stays as it was), an output that names the scene or the other output by any spelling or link
// (refused before anything is written), or an arithmetic error (the outputs then show the run up to it). A
// signal that would end the program ends it once the outputs are left as they were.
int RunExport(const ExportRequest& request, const std::string& programName);

// What a picture in the teaching view needs for the names and numbers it writes: fonts, which need a
// QGuiApplication, made here on the offscreen platform, so still without a display, for as long as the object
// lives. No other application object may exist meanwhile.
class OffscreenFonts {
public:
    explicit OffscreenFonts(const std::string& programName);
    ~OffscreenFonts();
    OffscreenFonts(const OffscreenFonts&) = delete;
    OffscreenFonts& operator=(const OffscreenFonts&) = delete;

private:
    // The application keeps the arguments it was made with.
    std::string program_;
    std::string platform_ = "-platform";
    std::string offscreen_ = "offscreen";
    std::array<char*, 4> arguments_{};
    int count_ = 3;
    QtMessageHandler previous_;
    std::unique_ptr<QGuiApplication> application_;
};

} // namespace nebulor
