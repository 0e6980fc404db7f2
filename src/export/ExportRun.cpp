#include "export/ExportRun.h"

#include "export/Interruption.h"
#include "export/PictureFile.h"
#include "export/ProgressLine.h"
#include "export/QuantitiesTable.h"
#include "export/RunTable.h"
#include "export/TrajectoryTable.h"
#include "files/ErrorSentence.h"
#include "files/FileReplacement.h"
#include "files/LinkFollowing.h"
#include "files/SameFile.h"
#include "measurements/Measurements.h"
#include "measurements/PeriodTracker.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/CodePage1250.h"
#include "simulation/NumberConversion.h"
#include "simulation/TableLoading.h"
#include "video/VideoEncoder.h"
#include "view/ViewRenderer.h"
#include "view/ViewTransform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace nebulor {

namespace {

// Steps between looks at the clock and at signals: a few milliseconds' worth at 25 bodies.
constexpr int64_t StepsBetweenLooks = 1000;
// A halt names this many close pairs and counts the rest, as the surface's description does: a pile of 25
// bodies has 300.
constexpr std::size_t NamedPairs = 10;

// Names and cells come from files: their control characters never reach the terminal as such. C1 controls
// are the UTF-8 of the bytes that code page 1250 leaves unassigned.
std::string Printable(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            shown += '?';
            i += c1 ? 1 : 0;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

// Runs work on the file at path; its failure names the file.
template <typename Work> void AtFile(const std::string& path, Work&& work) {
    try {
        work();
    } catch (const ExportFailure&) {
        throw;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw ExportFailure(Printable(path) + ": " + Printable(ErrorSentence(error.what())));
    }
}

// The table's words for the rows a conversion reads.
const char* RowName(int row) {
    switch (row) {
    case XRow:
        return "x";
    case YRow:
        return "y";
    case VxRow:
        return "vx";
    case VyRow:
        return "vy";
    case MassRow:
        return "m";
    default:
        return "r";
    }
}

// The drawing surface's picture holds only colours whose every channel is 0 or 255: its figures are drawn in
// black, blue and red on white, by copying or by not-XOR, which keeps a channel at 0 or 255.
std::vector<std::uint32_t> PictureColours() {
    std::vector<std::uint32_t> colours;
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
        colours.push_back(0xFF000000 | ((corner & 4) != 0 ? 0xFF0000 : 0) | ((corner & 2) != 0 ? 0xFF00 : 0) |
                          ((corner & 1) != 0 ? 0xFF : 0));
    }
    // White first: the background takes the first place.
    std::reverse(colours.begin(), colours.end());
    return colours;
}

// The progress of one output's replacement: stopped as the run is, until a first output has taken its place.
// From then on the others follow it, so that a stop never leaves some outputs new and some old.
class OutputProgress : public FileProgress {
public:
    OutputProgress(ExportControl& control, const bool& committed)
        : control_(control), committed_(committed) {}
    void StoppingPoint() override {
        if (!committed_) {
            control_.StoppingPoint();
        }
    }

private:
    ExportControl& control_;
    const bool& committed_;
};

// The first pass of a fitted video: where its frames reach in the view's frame. Each frame shows the bodies
// where that step left them and, with Sledi, every path up to there, which is every step's bodies; a box
// around all of that fits every frame, as Prilagodi fits one.
class FrameReach final : public StepDrawing {
public:
    explicit FrameReach(const ViewState& view) : view_(view) {}

    void Begin(const SimulationState& state) {
        paths_.Begin(state);
        AddStep();
    }
    void MoveBody(int body, const Vector2& from, const Vector2& to) override {
        paths_.MoveBody(body, from, to);
        // The store's step ends with its last body, and has then its centre of mass.
        if (body == paths_.BodyCount()) {
            AddStep();
        }
    }
    // A frame is drawn at the step now done.
    void AddFrame() { AddBodies(extent_, view_, paths_); }
    const FrameExtent& Extent() const { return extent_; }

private:
    void AddStep() {
        if (view_.Trails) {
            for (int body = 1; body <= paths_.BodyCount(); ++body) {
                extent_.Add(InFrame(view_, paths_.Position(body), paths_.CentreOfMass()), 0.0);
            }
        }
    }

    const ViewState& view_;
    PathStore paths_; // the run's shown places and centres of mass, as the real pass's paths take them
    FrameExtent extent_;
};

} // namespace

ExportRun::ExportRun(const ExportRequest& request, ExportControl& control)
    : request_(request), control_(control), decimalSeparator_(request.DecimalSeparator) {
    InitialiseBodyTable(table_, state_);
    SetDefaultState(state_);
}

ExportRun::~ExportRun() = default;

void ExportRun::OpenScene() {
    AtFile(request_.SceneFile,
           [&] { PutSceneIntoTable(ReadSceneFile(request_.SceneFile, control_), table_, state_); });
    try {
        LoadStateFromTable(table_, state_, decimalSeparator_);
    } catch (const ConversionError& first) {
        // A teacher's scene from a machine of the other decimal separator: read with that one, if every
        // number it holds reads so.
        const char other = decimalSeparator_ == '.' ? ',' : '.';
        try {
            LoadStateFromTable(table_, state_, other);
        } catch (const ConversionError&) {
            throw CellFailure(first);
        } catch (const std::exception& error) {
            throw CellFailure(error);
        }
        otherSeparator_ = other;
    } catch (const std::exception& error) {
        throw CellFailure(error);
    }
    state_.CurrentBuffer = 0;
}

void ExportRun::UseTable(const BodyTable& table, int bodyCount) {
    table_ = table;
    state_.BodyCount = bodyCount;
    try {
        LoadStateFromTable(table_, state_, decimalSeparator_);
    } catch (const std::exception& error) {
        throw CellFailure(error);
    }
    state_.CurrentBuffer = 0;
}

ExportFailure ExportRun::CellFailure(const std::exception& error) const {
    const auto* cell = dynamic_cast<const TableCell*>(&error);
    std::string where = Printable(request_.SceneFile);
    if (cell != nullptr) {
        where += (where.empty() ? "telo " : ", telo ") + BodyText(cell->Column) + ", vrstica " +
                 RowName(cell->Row);
    }
    return ExportFailure((where.empty() ? "" : where + ": ") + Printable(ErrorSentence(error.what())));
}

std::string ExportRun::BodyText(int body) const {
    const std::string name = Printable(Cp1250ToUtf8(table_.Cell(body, NameRow)));
    return std::to_string(body) + (name.empty() ? "" : " (" + name + ")");
}

void ExportRun::CheckOutputs() const {
    // A mistyped folder is told before the run, not after it; the video's and the picture's first, as their
    // files are opened last.
    const std::vector<NamedOutput> outputs = Outputs(request_);
    for (auto output = outputs.rbegin(); output != outputs.rend(); ++output) {
        AtFile(output->Path, [&] { FollowLinks(output->Path); });
    }
    // Before anything is written: no output takes the place of another, nor of the scene being read.
    const NamedOutput scene{"scena", request_.SceneFile};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        AtFile(outputs[i].Path, [&] {
            for (std::size_t j = i + 1; j < outputs.size(); ++j) {
                if (SameFile(outputs[i].Path, outputs[j].Path)) {
                    throw ExportFailure(SameFileMessage(outputs[i], outputs[j]));
                }
            }
            // The window's table may come from no file yet.
            if (!scene.Path.empty() && SameFile(outputs[i].Path, scene.Path)) {
                throw ExportFailure(SameFileMessage(outputs[i], scene));
            }
        });
    }
}

void ExportRun::Begin() {
    // The surface is of no use to a picture or a video that the teaching view draws.
    if ((request_.PictureFile && !request_.PictureInView()) ||
        (request_.VideoFile && !request_.VideoInView())) {
        run_.Begin(request_.Width, request_.Height);
    } else {
        run_.Begin(0, 0);
    }
    if (request_.Trails) {
        trails_.emplace(state_, drawing_, surface_);
        followers_.Add(*trails_);
    }
    if (request_.InView()) {
        paths_.Begin(state_);
        followers_.Add(paths_);
    }
    measurements_.emplace(state_);
    if (request_.Elements) {
        followers_.Add(measurements_->Periods());
    }
}

template <typename Work> void ExportRun::Replace(const std::string& path, Work&& work) {
    AtFile(path, [&] {
        OutputProgress progress(control_, committed_);
        ReplaceFileContents(path, FileContent{0, work}, progress);
    });
    committed_ = true;
}

void ExportRun::WriteOutputs() {
    CheckOutputs();
    videoView_ = request_.View;
    if (request_.TwoPasses()) {
        videoView_ = FittedVideoView();
        passDone_ = request_.Steps;
    }
    Begin();
    WriteTables(0);
}

ViewState ExportRun::FittedVideoView() {
    // Start's preparation and the loop of RunSteps on a copy of the start, with the same frames, but nothing
    // drawn: the copy runs as the real pass will.
    SimulationState state = state_;
    Surface none;
    BodyDrawing unseen(state, none);
    SimulationRun run(state, unseen);
    run.Begin(0, 0);
    FrameReach reach(request_.View);
    reach.Begin(state);
    reach.AddFrame();
    const int64_t frameEvery = FrameSpacing(request_);
    int64_t done = 0;
    while (done < request_.Steps) {
        const int64_t target =
            std::min({request_.Steps, done + StepsBetweenLooks, done + (frameEvery - done % frameEvery)});
        const RunProgress progress = run.Advance(static_cast<int>(target - done), &reach);
        done += progress.Steps;
        if (progress.Last.Fault != nullptr) {
            break; // the video ends on the frame before
        }
        if (progress.Last.Halted() || done % frameEvery == 0 || done == request_.Steps) {
            reach.AddFrame();
        }
        if (progress.Last.Halted()) {
            break;
        }
        control_.StoppingPoint();
        Progress(done);
    }
    return FittedTo(request_.View, QSize(request_.Width, request_.Height), reach.Extent());
}

void ExportRun::Progress(int64_t done) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    control_.StepsDone(done > most - passDone_ ? most : passDone_ + done);
}

// The outputs nest, so that each takes its place only once all of them are complete: the tables' rows and
// the video's frames go to their new files as the run makes them, and the old files stay whole meanwhile.
void ExportRun::WriteTables(std::size_t next) {
    struct TableFile {
        const std::optional<std::string>& Path;
        bool Quantities;
    };
    const TableFile files[] = {{request_.TrajectoryFile, false}, {request_.QuantitiesFile, true}};
    while (next < std::size(files) && !files[next].Path) {
        ++next;
    }
    if (next == std::size(files)) {
        WriteVideo();
        return;
    }
    const TableFile& file = files[next];
    Replace(*file.Path, [&](RandomAccessSink& sink) {
        if (file.Quantities) {
            tables_.push_back(std::make_unique<QuantitiesTable>(sink, *measurements_, decimalSeparator_));
        } else {
            tables_.push_back(std::make_unique<TrajectoryTable>(
                sink, table_, state_.BodyCount, decimalSeparator_, request_.Layout,
                request_.Elements ? &*measurements_ : nullptr));
        }
        WriteTables(next + 1);
        tables_.pop_back();
    });
}

void ExportRun::WriteVideo() {
    if (!request_.VideoFile) {
        RunAndFinish();
        return;
    }
    Replace(*request_.VideoFile, [&](RandomAccessSink& sink) {
        const VideoSettings settings{*VideoFormatOfName(*request_.VideoFile), request_.Width, request_.Height,
                                     request_.FramesPerSecond};
        // The teaching view's colours are many and smooth: only its white background is known for sure.
        VideoEncoder video(sink, settings,
                           request_.VideoInView() ? std::vector<std::uint32_t>{0xFFFFFFFF}
                                                  : PictureColours());
        video_ = &video;
        RunAndFinish();
        video_ = nullptr;
        frameRenderer_.reset();
    });
}

void ExportRun::RunAndFinish() {
    RunSteps();
    if (video_ != nullptr) {
        video_->Finish();
    }
    if (request_.PictureFile) {
        WritePicture();
    }
}

void ExportRun::WriteRows(int64_t step, const SimulationState& state) {
    for (const auto& table : tables_) {
        table->WriteRows(step, state);
    }
}

void ExportRun::RunSteps() {
    const bool rows = !tables_.empty();
    for (const auto& table : tables_) {
        table->WriteHeader();
        table->WriteStartRows(state_);
    }
    if (video_ != nullptr) {
        AddFrame(1);
    }
    StepDrawing* followers = followers_.IsEmpty() ? nullptr : &followers_;
    const int64_t every = request_.Every;
    const int64_t frameEvery = FrameSpacing(request_);
    int64_t done = 0;
    int64_t lastRow = 0;
    while (done < request_.Steps) {
        // Moves are drawn once per call, so the calls are as long as the rows, the frames and the looks
        // allow.
        int64_t target = std::min(request_.Steps, done + StepsBetweenLooks);
        if (rows) {
            target = std::min(target, done + (every - done % every));
        }
        if (video_ != nullptr) {
            target = std::min(target, done + (frameEvery - done % frameEvery));
        }
        // A step that fails may leave the state past the last good one, which then comes again from here.
        // Not needed where the step before the last of this call already has its rows.
        std::optional<SimulationState> before;
        std::optional<PeriodTracker> periodsBefore;
        if (rows && target - 1 > lastRow) {
            before = state_;
            periodsBefore = measurements_->Periods();
        }
        const RunProgress progress = run_.Advance(static_cast<int>(target - done), followers);
        const int64_t start = done;
        done += progress.Steps;
        if (progress.Last.Fault != nullptr) {
            end_ = RunEnd{done, progress.Last};
            if (rows && done - 1 > lastRow) {
                Surface none;
                BodyDrawing unseen(*before, none);
                measurements_->Periods() = *periodsBefore;
                SimulationRun(*before, unseen)
                    .Advance(static_cast<int>(done - 1 - start),
                             request_.Elements ? &measurements_->Periods() : nullptr);
                WriteRows(done - 1, *before);
            }
            return;
        }
        if (progress.Last.Halted()) {
            end_ = RunEnd{done, progress.Last};
        }
        if (rows && (end_ || done % every == 0 || done == request_.Steps)) {
            WriteRows(done, state_);
            lastRow = done;
        }
        if (video_ != nullptr && end_) {
            AddFrame(request_.FramesPerSecond); // the halt's picture, held for a second
        } else if (video_ != nullptr && (done % frameEvery == 0 || done == request_.Steps)) {
            AddFrame(1);
        }
        if (end_) {
            return;
        }
        control_.StoppingPoint();
        Progress(done);
    }
}

void ExportRun::AddFrame(int periods) {
    AtFile(*request_.VideoFile, [&] {
        if (!request_.VideoInView()) {
            video_->AddFrame({surface_.Bits(), static_cast<std::ptrdiff_t>(surface_.Width() * sizeof(Pixel))},
                             periods);
            return;
        }
        // One renderer for the whole video, so that its path layer only adds the steps since the last frame,
        // as the window's does.
        if (!frameRenderer_) {
            frameRenderer_ = std::make_unique<ViewRenderer>();
            frame_ = QImage(request_.Width, request_.Height, QImage::Format_RGB32);
        }
        frameRenderer_->Render(frame_, videoView_, paths_, Scene());
        video_->AddFrame({reinterpret_cast<const std::uint32_t*>(frame_.constBits()), frame_.bytesPerLine()},
                         periods);
    });
}

void ExportRun::WritePicture() {
    const std::string& path = *request_.PictureFile;
    AtFile(path, [&] {
        OutputProgress progress(control_, committed_);
        if (request_.PictureInView()) {
            const QImage picture = ViewPicture();
            WritePictureFile(path, reinterpret_cast<const Pixel*>(picture.constBits()), picture.width(),
                             picture.height(), progress);
        } else if (trails_) {
            const std::vector<Pixel> picture = trails_->TakePicture(surface_);
            WritePictureFile(path, picture.data(), surface_.Width(), surface_.Height(), progress);
        } else {
            WritePictureFile(path, surface_.Bits(), surface_.Width(), surface_.Height(), progress);
        }
    });
    committed_ = true;
}

QImage ExportRun::ViewPicture() const {
    const QSize size(request_.Width, request_.Height);
    ViewState view = request_.View;
    if (request_.Fit) {
        view = Fitted(view, size, paths_);
    }
    // Row by row from the top, 32 bits a pixel without alpha: as WritePictureFile reads pixels.
    QImage picture(size, QImage::Format_RGB32);
    ViewRenderer().Render(picture, view, paths_, Scene());
    return picture;
}

ViewScene ExportRun::Scene() const {
    ViewScene scene;
    for (int body = 1; body <= paths_.BodyCount(); ++body) {
        scene.Names << QString::fromStdString(Printable(Cp1250ToUtf8(table_.Cell(body, NameRow))));
    }
    if (end_ && end_->Outcome.Halted()) {
        scene.Halt = &end_->Outcome.Pairs;
    }
    scene.DecimalSeparator = QString::fromStdString(Cp1250ToUtf8(std::string(1, decimalSeparator_))).front();
    return scene;
}

namespace {

// The terminal's side of a run: the progress line, and the signals that stop it.
class TerminalControl : public ExportControl {
public:
    TerminalControl(const Interruption& interruption, int64_t totalSteps)
        : interruption_(interruption), line_(totalSteps) {}

    void StoppingPoint() override {
        interruption_.StoppingPoint();
        ExportControl::StoppingPoint();
    }
    void StepsDone(int64_t steps) override {
        ExportControl::StepsDone(steps);
        line_.Show(steps);
    }
    // A message of the program's own, on a line of its own.
    void Say(const std::string& programName, const std::string& text) {
        line_.Erase();
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), text.c_str());
    }

private:
    const Interruption& interruption_;
    ProgressLine line_;
};

// The decimal separator as the messages name it: "z decimalno vejico".
std::string WithSeparator(char separator) {
    if (separator == ',') {
        return "z decimalno vejico";
    }
    if (separator == '.') {
        return "z decimalno piko";
    }
    return "z decimalnim ločilom »" + Printable(Cp1250ToUtf8(std::string(1, separator))) + "«";
}

// What a halt or a fault has to say, or nothing; and the exit status.
int Report(const ExportRun& run, TerminalControl& control, const std::string& programName) {
    if (!run.End()) {
        return 0;
    }
    const RunEnd& end = *run.End();
    if (end.Outcome.Fault != nullptr) {
        control.Say(programName, "Tek se je v koraku " + std::to_string(end.Step) +
                                     " ustavil zaradi računske napake: " + ErrorSentence(end.Outcome.Fault));
        return 1;
    }
    const ClosePairs& halt = end.Outcome.Pairs;
    std::string pairs;
    for (std::size_t named = 0; named < std::min(halt.Size(), NamedPairs); ++named) {
        const ClosePair& pair = halt.begin()[named];
        pairs += (pairs.empty() ? "teles " : " ter teles ") + run.BodyText(pair.First) + " in " +
                 run.BodyText(pair.Second);
    }
    if (halt.Size() > NamedPairs) {
        // The count's plural form, from the program's catalogue: "še 1 par", "še 2 para", "še 3 pari", "še 5
        // parov".
        pairs += " ter " + QCoreApplication::translate("ClosePairs", "%n more pair(s)", nullptr,
                                                       static_cast<int>(halt.Size() - NamedPairs))
                               .toStdString();
    }
    control.Say(programName, "Tek se je v koraku " + std::to_string(end.Step) +
                                 " ustavil ob bližnjem srečanju " + pairs + ".");
    return 0;
}

// Qt's remarks while it sets up a platform that shows nothing (a runtime folder it had to choose, say) are
// of no use to whoever runs the program.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg || type == QtCriticalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
}

} // namespace

OffscreenFonts::OffscreenFonts(const std::string& programName)
    : program_(programName), previous_(qInstallMessageHandler(QuietMessages)) {
    arguments_ = {program_.data(), platform_.data(), offscreen_.data(), nullptr};
    application_ = std::make_unique<QGuiApplication>(count_, arguments_.data());
}

OffscreenFonts::~OffscreenFonts() {
    application_.reset();
    qInstallMessageHandler(previous_);
}

int RunExport(const ExportRequest& request, const std::string& programName) {
    const Interruption interruption;
    TerminalControl control(interruption, ProgressTotal(request));
    try {
        const char separator = request.DecimalSeparator;
        ExportRun run(request, control);
        run.OpenScene();
        if (const auto other = run.OtherDecimalSeparator()) {
            control.Say(programName, Printable(request.SceneFile) + ": števila so zapisana " +
                                         WithSeparator(*other) + ", ne " + WithSeparator(separator) +
                                         " področnih nastavitev; program jih je prebral tako.");
        }
        run.WriteOutputs();
        return Report(run, control, programName);
    } catch (const Cancelled&) {
        control.Say(programName, "Prekinjeno; izhodne datoteke so ostale, kot so bile.");
        interruption.EndAsSignalled();
    } catch (const ExportFailure& failure) {
        control.Say(programName, failure.what());
    } catch (const std::bad_alloc&) {
        control.Say(programName, "Za ta tek ni dovolj pomnilnika.");
    }
    return 1;
}

} // namespace nebulor
