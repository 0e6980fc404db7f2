#include "export/ExportRun.h"

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "display/Trails.h"
#include "export/Interruption.h"
#include "export/PictureFile.h"
#include "export/ProgressLine.h"
#include "export/TrajectoryTable.h"
#include "export/UserLocale.h"
#include "scene/FileReplacement.h"
#include "scene/LinkFollowing.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/BodyTable.h"
#include "simulation/CodePage1250.h"
#include "simulation/IntegrationStep.h"
#include "simulation/SimulationState.h"
#include "simulation/TableLoading.h"
#include "view/PathStore.h"
#include "view/ViewRenderer.h"
#include "view/ViewTransform.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

namespace nebulor {

namespace {

// Steps between looks at the clock and at signals: a few milliseconds' worth at 25 bodies.
constexpr int64_t StepsBetweenLooks = 1000;

// A failure as the user reads it: what failed, and why.
class ExportFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// How a run ended, when it ended before its last step.
struct RunEnd {
    int64_t Step = 0;
    StepOutcome Outcome;
};

class ExportRun {
public:
    ExportRun(const ExportRequest& request, const Interruption& interruption)
        : request_(request), interruption_(interruption), decimalSeparator_(UserDecimalSeparator()) {}

    // Open's steps: the table, the body count and the start configuration from the scene file.
    void OpenScene();
    // The run, its rows in table, and the picture.
    void RunAndWrite(TrajectoryTable* table);
    void WriteOutputs();
    // What a halt or a fault has to say, or nothing; and the exit status.
    int Report(const std::string& programName) const;

private:
    void RunSteps(TrajectoryTable* table);
    void WritePicture();
    QImage ViewPicture() const;
    std::string BodyText(int body) const;

    const ExportRequest& request_;
    const Interruption& interruption_;
    char decimalSeparator_;
    BodyTable table_;
    SimulationState state_;
    Surface surface_;
    BodyDrawing drawing_{state_, surface_};
    SimulationRun run_{state_, drawing_};
    std::optional<Trails> trails_;
    // What the teaching view draws from, fed step by step.
    PathStore paths_;
    std::optional<RunEnd> end_;
};

void ExportRun::OpenScene() {
    InitialiseBodyTable(table_, state_);
    SetDefaultState(state_);
    AtFile(request_.SceneFile, [&] {
        InterruptibleProgress progress(interruption_);
        PutSceneIntoTable(ReadSceneFile(request_.SceneFile, progress), table_, state_);
    });
    try {
        LoadStateFromTable(table_, state_, decimalSeparator_);
    } catch (const std::exception& error) {
        const auto* cell = dynamic_cast<const TableCell*>(&error);
        std::string where = Printable(request_.SceneFile);
        if (cell != nullptr) {
            where += ", telo " + BodyText(cell->Column) + ", vrstica " + RowName(cell->Row);
        }
        throw ExportFailure(where + ": " + Printable(Sentence(error.what())));
    }
    state_.CurrentBuffer = 0;
}

std::string ExportRun::BodyText(int body) const {
    const std::string name = Printable(Cp1250ToUtf8(table_.Cell(body, NameRow)));
    return std::to_string(body) + (name.empty() ? "" : " (" + name + ")");
}

void ExportRun::WriteOutputs() {
    // A mistyped folder is told before the run, not after it.
    if (request_.PictureFile) {
        AtFile(*request_.PictureFile, [&] { FollowLinks(*request_.PictureFile); });
    }
    if (!request_.TrajectoryFile) {
        RunAndWrite(nullptr);
        return;
    }
    if (request_.PictureFile) {
        AtFile(*request_.TrajectoryFile, [&] {
            if (SameFile(*request_.TrajectoryFile, *request_.PictureFile)) {
                throw ExportFailure("Tabela in slika ne moreta biti ista datoteka.");
            }
        });
    }
    // The table's length is known only once the run is over: its rows go to the new file as they come, and
    // the old file stays whole until they are complete. The picture is made within, so that a picture that
    // cannot be written leaves the old table too.
    const std::string& path = *request_.TrajectoryFile;
    AtFile(path, [&] {
        InterruptibleProgress progress(interruption_);
        const FileContent rows{0, [&](ByteSink& sink) {
                                   TrajectoryTable table(sink, table_, state_.BodyCount, decimalSeparator_);
                                   RunAndWrite(&table);
                               }};
        ReplaceFileContents(path, rows, progress);
    });
}

void ExportRun::RunAndWrite(TrajectoryTable* table) {
    RunSteps(table);
    if (request_.PictureFile) {
        WritePicture();
    }
}

void ExportRun::RunSteps(TrajectoryTable* table) {
    // As Start: the working velocities, and the start configuration on a fresh surface, here of the
    // picture's size, or of none when only the numbers are wanted or the teaching view draws the picture.
    if (request_.PictureFile && !request_.InView()) {
        run_.Begin(request_.Width, request_.Height);
    } else {
        run_.Begin(0, 0);
    }
    if (request_.Trails) {
        trails_.emplace(state_, drawing_, surface_);
    }
    StepDrawing* paths = trails_ ? static_cast<StepDrawing*>(&*trails_) : nullptr;
    if (request_.InView()) {
        paths_.Begin(state_);
        paths = &paths_;
    }
    if (table != nullptr) {
        table->WriteHeader();
        table->WriteStartRows(state_);
    }
    ProgressLine progressLine(request_.Steps);
    const int64_t every = request_.Every;
    int64_t done = 0;
    int64_t lastRow = 0;
    while (done < request_.Steps) {
        // Moves are drawn once per call, so the calls are as long as the rows and the looks allow.
        int64_t target = std::min(request_.Steps, done + StepsBetweenLooks);
        if (table != nullptr) {
            target = std::min(target, done + (every - done % every));
        }
        // A step that fails may leave the state past the last good one, which then comes again from here.
        std::optional<SimulationState> before;
        if (table != nullptr) {
            before = state_;
        }
        const RunProgress progress = run_.Advance(static_cast<int>(target - done), paths);
        const int64_t start = done;
        done += progress.Steps;
        if (progress.Last.Fault != nullptr) {
            end_ = RunEnd{done, progress.Last};
            if (table != nullptr && done - 1 > lastRow) {
                Surface none;
                BodyDrawing unseen(*before, none);
                SimulationRun(*before, unseen).Advance(static_cast<int>(done - 1 - start));
                table->WriteRows(done - 1, *before);
            }
            return;
        }
        if (progress.Last.Halted()) {
            end_ = RunEnd{done, progress.Last};
        }
        if (table != nullptr && (end_ || done % every == 0 || done == request_.Steps)) {
            table->WriteRows(done, state_);
            lastRow = done;
        }
        if (end_) {
            return;
        }
        interruption_.StoppingPoint();
        progressLine.Show(done);
    }
}

void ExportRun::WritePicture() {
    const std::string& path = *request_.PictureFile;
    AtFile(path, [&] {
        InterruptibleProgress progress(interruption_);
        if (request_.InView()) {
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
}

QImage ExportRun::ViewPicture() const {
    const QSize size(request_.Width, request_.Height);
    ViewState view = request_.View;
    if (request_.Fit) {
        view = Fitted(view, size, paths_);
    }
    ViewScene scene;
    for (int body = 1; body <= paths_.BodyCount(); ++body) {
        scene.Names << QString::fromStdString(Printable(Cp1250ToUtf8(table_.Cell(body, NameRow))));
    }
    if (end_ && end_->Outcome.Halted()) {
        scene.Halt = &end_->Outcome.Pairs;
    }
    scene.DecimalSeparator = QString::fromStdString(Cp1250ToUtf8(std::string(1, decimalSeparator_))).front();
    // Row by row from the top, 32 bits a pixel without alpha: as WritePictureFile reads pixels.
    QImage picture(size, QImage::Format_RGB32);
    ViewRenderer().Render(picture, view, paths_, scene);
    return picture;
}

int ExportRun::Report(const std::string& programName) const {
    if (!end_) {
        return 0;
    }
    if (end_->Outcome.Fault != nullptr) {
        std::fprintf(stderr, "%s: Tek se je v koraku %lld ustavil zaradi računske napake: %s\n",
                     programName.c_str(), static_cast<long long>(end_->Step),
                     Sentence(end_->Outcome.Fault).c_str());
        return 1;
    }
    std::string pairs;
    for (const ClosePair& pair : end_->Outcome.Pairs) {
        pairs += (pairs.empty() ? "teles " : " ter teles ") + BodyText(pair.First) + " in " +
                 BodyText(pair.Second);
    }
    std::fprintf(stderr, "%s: Tek se je v koraku %lld ustavil ob bližnjem srečanju %s.\n",
                 programName.c_str(), static_cast<long long>(end_->Step), pairs.c_str());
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

int RunExportWithFonts(const ExportRequest& request, const std::string& programName) {
    std::string program = programName;
    std::string platform = "-platform";
    std::string offscreen = "offscreen";
    char* arguments[] = {program.data(), platform.data(), offscreen.data(), nullptr};
    int count = 3;
    const QtMessageHandler previous = qInstallMessageHandler(QuietMessages);
    const QGuiApplication fonts(count, arguments);
    const int status = RunExport(request, programName);
    qInstallMessageHandler(previous);
    return status;
}

int RunExport(const ExportRequest& request, const std::string& programName) {
    const Interruption interruption;
    try {
        ExportRun run(request, interruption);
        run.OpenScene();
        run.WriteOutputs();
        return run.Report(programName);
    } catch (const Cancelled&) {
        std::fprintf(stderr, "%s: Prekinjeno; izhodne datoteke so ostale, kot so bile.\n",
                     programName.c_str());
        interruption.EndAsSignalled();
    } catch (const ExportFailure& failure) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), failure.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: Za ta tek ni dovolj pomnilnika.\n", programName.c_str());
    }
    return 1;
}

} // namespace nebulor
