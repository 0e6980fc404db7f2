#include "export/ExportRun.h"

#include "export/Interruption.h"
#include "export/PictureFile.h"
#include "export/ProgressLine.h"
#include "export/TrajectoryTable.h"
#include "export/UserLocale.h"
#include "scene/FileReplacement.h"
#include "scene/LinkFollowing.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/CodePage1250.h"
#include "simulation/NumberConversion.h"
#include "simulation/TableLoading.h"
#include "video/VideoEncoder.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace nebulor {

namespace {

// Steps between looks at the clock and at signals: a few milliseconds' worth at 25 bodies.
constexpr int64_t StepsBetweenLooks = 1000;

// The message with a full stop where it ends in a character that sorts after ".", as the error box shows it.
std::string Sentence(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        message += '.';
    }
    return message;
}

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
        throw ExportFailure(Printable(path) + ": " + Printable(Sentence(error.what())));
    }
}

// Whether two paths name one file, however they are spelt: through links, other names of its folder or a
// second hard link. Both outputs written there would leave only the one written last.
bool SameFile(const std::string& first, const std::string& second) {
    const LinkedFile one = FollowLinks(first);
    const LinkedFile other = FollowLinks(second);
    struct stat oneFolder {};
    struct stat otherFolder {};
    if (fstat(one.Folder.Get(), &oneFolder) == 0 && fstat(other.Folder.Get(), &otherFolder) == 0 &&
        oneFolder.st_dev == otherFolder.st_dev && oneFolder.st_ino == otherFolder.st_ino &&
        one.Name == other.Name) {
        return true;
    }
    struct stat oneFile {};
    struct stat otherFile {};
    return fstatat(one.Folder.Get(), one.Name.c_str(), &oneFile, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(other.Folder.Get(), other.Name.c_str(), &otherFile, AT_SYMLINK_NOFOLLOW) == 0 &&
           oneFile.st_dev == otherFile.st_dev && oneFile.st_ino == otherFile.st_ino;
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

} // namespace

ExportRun::ExportRun(const ExportRequest& request, ExportControl& control, char decimalSeparator)
    : request_(request), control_(control), decimalSeparator_(decimalSeparator) {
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
    return ExportFailure((where.empty() ? "" : where + ": ") + Printable(Sentence(error.what())));
}

std::string ExportRun::BodyText(int body) const {
    const std::string name = Printable(Cp1250ToUtf8(table_.Cell(body, NameRow)));
    return std::to_string(body) + (name.empty() ? "" : " (" + name + ")");
}

void ExportRun::CheckOutputs() const {
    // A mistyped folder is told before the run, not after it.
    for (const auto* file : {&request_.PictureFile, &request_.VideoFile}) {
        if (*file) {
            AtFile(**file, [&] { FollowLinks(**file); });
        }
    }
    struct Pair {
        const std::optional<std::string>& first;
        const std::optional<std::string>& second;
        const char* refusal;
    };
    const Pair pairs[] = {
        {request_.TrajectoryFile, request_.PictureFile, "Tabela in slika ne moreta biti ista datoteka."},
        {request_.TrajectoryFile, request_.VideoFile, "Tabela in video ne moreta biti ista datoteka."},
        {request_.PictureFile, request_.VideoFile, "Slika in video ne moreta biti ista datoteka."},
    };
    for (const Pair& pair : pairs) {
        if (pair.first && pair.second) {
            AtFile(*pair.first, [&] {
                if (SameFile(*pair.first, *pair.second)) {
                    throw ExportFailure(pair.refusal);
                }
            });
        }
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
    WriteTable();
}

// The outputs nest, so that each takes its place only once all of them are complete: the table's rows and
// the video's frames go to their new files as the run makes them, and the old files stay whole meanwhile.
void ExportRun::WriteTable() {
    if (!request_.TrajectoryFile) {
        WriteVideo();
        return;
    }
    Replace(*request_.TrajectoryFile, [&](RandomAccessSink& sink) {
        TrajectoryTable table(sink, table_, state_.BodyCount, decimalSeparator_, request_.Layout);
        rows_ = &table;
        WriteVideo();
        rows_ = nullptr;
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
        VideoEncoder video(sink, settings, PictureColours());
        video_ = &video;
        RunAndFinish();
        video_ = nullptr;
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

void ExportRun::RunSteps() {
    // As Start: the working velocities, and the start configuration on a fresh surface, here of the
    // picture's size, or of none when only the numbers are wanted.
    if (request_.PictureFile || request_.VideoFile) {
        run_.Begin(request_.Width, request_.Height);
    } else {
        run_.Begin(0, 0);
    }
    if (request_.Trails) {
        trails_.emplace(state_, drawing_, surface_);
    }
    if (rows_ != nullptr) {
        rows_->WriteHeader();
        rows_->WriteStartRows(state_);
    }
    if (video_ != nullptr) {
        AddFrame(1);
    }
    const int64_t every = request_.Every;
    const int64_t frameEvery = FrameSpacing(request_);
    int64_t done = 0;
    int64_t lastRow = 0;
    while (done < request_.Steps) {
        // Moves are drawn once per call, so the calls are as long as the rows, the frames and the looks
        // allow.
        int64_t target = std::min(request_.Steps, done + StepsBetweenLooks);
        if (rows_ != nullptr) {
            target = std::min(target, done + (every - done % every));
        }
        if (video_ != nullptr) {
            target = std::min(target, done + (frameEvery - done % frameEvery));
        }
        // A step that fails may leave the state past the last good one, which then comes again from here.
        std::optional<SimulationState> before;
        if (rows_ != nullptr) {
            before = state_;
        }
        const RunProgress progress =
            run_.Advance(static_cast<int>(target - done), trails_ ? &*trails_ : nullptr);
        const int64_t start = done;
        done += progress.Steps;
        if (progress.Last.Fault != nullptr) {
            end_ = RunEnd{done, progress.Last};
            if (rows_ != nullptr && done - 1 > lastRow) {
                Surface none;
                BodyDrawing unseen(*before, none);
                SimulationRun(*before, unseen).Advance(static_cast<int>(done - 1 - start));
                rows_->WriteRows(done - 1, *before);
            }
            return;
        }
        if (progress.Last.Halted()) {
            end_ = RunEnd{done, progress.Last};
        }
        if (rows_ != nullptr && (end_ || done % every == 0 || done == request_.Steps)) {
            rows_->WriteRows(done, state_);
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
        control_.StepsDone(done);
    }
}

void ExportRun::AddFrame(int periods) {
    AtFile(*request_.VideoFile, [&] {
        video_->AddFrame({surface_.Bits(), static_cast<std::ptrdiff_t>(surface_.Width() * sizeof(Pixel))},
                         periods);
    });
}

void ExportRun::WritePicture() {
    const std::string& path = *request_.PictureFile;
    AtFile(path, [&] {
        OutputProgress progress(control_, committed_);
        if (trails_) {
            const std::vector<Pixel> picture = trails_->TakePicture(surface_);
            WritePictureFile(path, picture.data(), surface_.Width(), surface_.Height(), progress);
        } else {
            WritePictureFile(path, surface_.Bits(), surface_.Width(), surface_.Height(), progress);
        }
    });
    committed_ = true;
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
                                     " ustavil zaradi računske napake: " + Sentence(end.Outcome.Fault));
        return 1;
    }
    std::string pairs;
    for (const ClosePair& pair : end.Outcome.Pairs) {
        pairs += (pairs.empty() ? "teles " : " ter teles ") + run.BodyText(pair.First) + " in " +
                 run.BodyText(pair.Second);
    }
    control.Say(programName, "Tek se je v koraku " + std::to_string(end.Step) +
                                 " ustavil ob bližnjem srečanju " + pairs + ".");
    return 0;
}

} // namespace

int RunExport(const ExportRequest& request, const std::string& programName) {
    const Interruption interruption;
    TerminalControl control(interruption, request.Steps);
    try {
        const char separator = UserDecimalSeparator();
        ExportRun run(request, control, separator);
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
