#include "export/ExportRun.h"

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "display/Trails.h"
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
#include "simulation/BodyTable.h"
#include "simulation/CodePage1250.h"
#include "simulation/IntegrationStep.h"
#include "simulation/SimulationState.h"
#include "simulation/TableLoading.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace nebulor {

namespace {

// Steps between looks at the clock and at signals: a few milliseconds' worth at 25 bodies.
constexpr int64_t StepsBetweenLooks = 1000;
// A halt names this many close pairs and counts the rest, as the surface's description does: a pile of 25
// bodies has 300.
constexpr std::size_t NamedPairs = 10;

// A failure as the user reads it: what failed, and why.
class ExportFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// How a run ended, when it ended before its last step.
struct RunEnd {
    int64_t Step = 0;
    StepOutcome Outcome;
};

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

class ExportRun {
public:
    ExportRun(const ExportRequest& request, const Interruption& interruption)
        : request_(request), interruption_(interruption), decimalSeparator_(request.DecimalSeparator) {}

    // Open's steps: the table, the body count and the start configuration from the scene file.
    void OpenScene();
    void WriteOutputs();
    // What a halt or a fault has to say, or nothing; and the exit status.
    int Report(const std::string& programName) const;

private:
    // Start's preparation: the working velocities, the start configuration on a fresh surface, here of the
    // picture's size or of none when only numbers are wanted; and the measurements from there.
    void Begin();
    // The tables from `next` on, each replacing its file, one within the other; innermost the run and the
    // picture.
    void WriteTables(std::size_t next);
    void RunAndWrite();
    void RunSteps();
    void WriteRows(int64_t step, const SimulationState& state);
    void WritePicture();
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
    std::optional<Measurements> measurements_;
    Followers followers_;
    std::vector<std::unique_ptr<RunTable>> tables_;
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
        throw ExportFailure(where + ": " + Printable(ErrorSentence(error.what())));
    }
    state_.CurrentBuffer = 0;
}

std::string ExportRun::BodyText(int body) const {
    const std::string name = Printable(Cp1250ToUtf8(table_.Cell(body, NameRow)));
    return std::to_string(body) + (name.empty() ? "" : " (" + name + ")");
}

void ExportRun::WriteOutputs() {
    // A mistyped folder is told before the run, not after it: the picture's first, as it is written last.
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
            if (SameFile(outputs[i].Path, scene.Path)) {
                throw ExportFailure(SameFileMessage(outputs[i], scene));
            }
        });
    }
    Begin();
    WriteTables(0);
}

void ExportRun::Begin() {
    if (request_.PictureFile) {
        run_.Begin(request_.Width, request_.Height);
    } else {
        run_.Begin(0, 0);
    }
    if (request_.Trails) {
        trails_.emplace(state_, drawing_, surface_);
        followers_.Add(*trails_);
    }
    measurements_.emplace(state_);
    if (request_.Elements) {
        followers_.Add(measurements_->Periods());
    }
}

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
        RunAndWrite();
        return;
    }
    // A table's length is known only once the run is over: its rows go to the new file as they come, and
    // the old file stays whole until they are complete. What follows is made within, so that any output
    // that cannot be written leaves every old file.
    const TableFile& file = files[next];
    AtFile(*file.Path, [&] {
        InterruptibleProgress progress(interruption_);
        const FileContent rows{0, [&](ByteSink& sink) {
                                   if (file.Quantities) {
                                       tables_.push_back(std::make_unique<QuantitiesTable>(
                                           sink, *measurements_, decimalSeparator_));
                                   } else {
                                       tables_.push_back(std::make_unique<TrajectoryTable>(
                                           sink, table_, state_.BodyCount, decimalSeparator_,
                                           request_.Elements ? &*measurements_ : nullptr));
                                   }
                                   WriteTables(next + 1);
                               }};
        ReplaceFileContents(*file.Path, rows, progress);
    });
}

void ExportRun::RunAndWrite() {
    RunSteps();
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
    StepDrawing* followers = followers_.IsEmpty() ? nullptr : &followers_;
    ProgressLine progressLine(request_.Steps);
    const int64_t every = request_.Every;
    int64_t done = 0;
    int64_t lastRow = 0;
    while (done < request_.Steps) {
        // Moves are drawn once per call, so the calls are as long as the rows and the looks allow.
        int64_t target = std::min(request_.Steps, done + StepsBetweenLooks);
        if (rows) {
            target = std::min(target, done + (every - done % every));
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
        if (trails_) {
            const std::vector<Pixel> picture = trails_->TakePicture(surface_);
            WritePictureFile(path, picture.data(), surface_.Width(), surface_.Height(), progress);
        } else {
            WritePictureFile(path, surface_.Bits(), surface_.Width(), surface_.Height(), progress);
        }
    });
}

int ExportRun::Report(const std::string& programName) const {
    if (!end_) {
        return 0;
    }
    if (end_->Outcome.Fault != nullptr) {
        std::fprintf(stderr, "%s: Tek se je v koraku %lld ustavil zaradi računske napake: %s\n",
                     programName.c_str(), static_cast<long long>(end_->Step),
                     ErrorSentence(end_->Outcome.Fault).c_str());
        return 1;
    }
    const ClosePairs& halt = end_->Outcome.Pairs;
    std::string pairs;
    for (std::size_t named = 0; named < std::min(halt.Size(), NamedPairs); ++named) {
        const ClosePair& pair = halt.begin()[named];
        pairs += (pairs.empty() ? "teles " : " ter teles ") + BodyText(pair.First) + " in " +
                 BodyText(pair.Second);
    }
    if (halt.Size() > NamedPairs) {
        // The count's plural form, from the program's catalogue: "še 1 par", "še 2 para", "še 3 pari", "še 5
        // parov".
        pairs += " ter " + QCoreApplication::translate("ClosePairs", "%n more pair(s)", nullptr,
                                                       static_cast<int>(halt.Size() - NamedPairs))
                               .toStdString();
    }
    std::fprintf(stderr, "%s: Tek se je v koraku %lld ustavil ob bližnjem srečanju %s.\n",
                 programName.c_str(), static_cast<long long>(end_->Step), pairs.c_str());
    return 0;
}

} // namespace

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
