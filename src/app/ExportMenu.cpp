#include "app/ExportMenu.h"

#include "app/AppState.h"
#include "app/FileDialog.h"
#include "app/FileListColumns.h"
#include "app/FileNameText.h"
#include "app/FileProgressDialog.h"
#include "export/ExportRun.h"
#include "files/ErrorSentence.h"
#include "video/VideoFormat.h"
#include "widgets/ErrorReporting.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace nebulor {

namespace {

// What the dialogs offer before the user has chosen: a run of a few orbits of the example scenes, a row
// every hundred steps.
constexpr int64_t DefaultSteps = 10000;
constexpr int64_t DefaultEvery = 100;
// The progress dialog shows past this, as for Open and Save, and is brought up to date this often.
constexpr int DialogDelayMilliseconds = 500;
constexpr int UpdateMilliseconds = 100;
// A halt's message names this many close pairs and counts the rest.
constexpr std::size_t NamedPairs = 3;

struct KindTexts {
    const char* Caption; // in the submenu
    const char* Name;    // the action's object name
    const char* Filter;  // the file dialog's
    const char* Suffix;  // added to a name typed without one
    const char* Doing;   // the progress dialog's "Zapisujem tabelo v datoteko …"
};

// clang-format off
const KindTexts Texts[] = {
    {"&Tabela (CSV)\u2026", "IzvoziTabelo", "Tabela CSV (*.csv)", "csv", "tabelo"},
    {"&Slika (PNG)\u2026", "IzvoziSliko", "Slika PNG (*.png)", "png", "sliko"},
    {"&Video\u2026", "IzvoziVideo", "Video MP4 (*.mp4);;Video WebM (*.webm);;Animacija GIF (*.gif)", "mp4",
     "video"},
};
// clang-format on

const KindTexts& TextsOf(ExportKind kind) {
    return Texts[static_cast<int>(kind)];
}

// The progress of a run as the progress dialog reads it: steps done of the steps asked for.
class WindowControl : public ExportControl {
public:
    explicit WindowControl(int64_t steps) { SetTotal(static_cast<std::uint64_t>(steps)); }
    void StepsDone(int64_t steps) override {
        ExportControl::StepsDone(steps);
        Add(static_cast<std::uint64_t>(steps) - Done());
    }
};

// The output's path in the request for its kind.
void NameOutput(ExportRequest& request, ExportKind kind, const std::string& file) {
    switch (kind) {
    case ExportKind::Table:
        request.TrajectoryFile = file;
        break;
    case ExportKind::Picture:
        request.PictureFile = file;
        break;
    case ExportKind::Video:
        request.VideoFile = file;
        break;
    }
}

} // namespace

// One export on its worker thread: it reads only its own copies of the request and the table, and tells
// how far it has come through its control.
class ExportMenu::Job {
public:
    Job(const ExportRequest& request, const BodyTable& table, int bodyCount)
        : request_(request), table_(table), bodyCount_(bodyCount), control_(ProgressTotal(request)) {}
    ~Job() { delete progress_; }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    void Run() {
        try {
            ExportRun run(request_, control_);
            run.UseTable(table_, bodyCount_);
            run.WriteOutputs();
            end_ = run.End();
            if (end_ && end_->Outcome.Halted()) {
                for (const ClosePair& pair : end_->Outcome.Pairs) {
                    if (pairs_.size() == NamedPairs) {
                        break;
                    }
                    pairs_.push_back(run.BodyText(pair.First) + " in " + run.BodyText(pair.Second));
                }
            }
        } catch (const Cancelled&) {
            cancelled_ = true;
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

    ExportControl& Control() { return control_; }
    QThread* Worker() const { return worker_.get(); }
    void SetWorker(QThread* worker) { worker_.reset(worker); }
    QTimer& Delay() { return delay_; }
    QTimer& Update() { return update_; }
    void SetProgress(QProgressDialog* dialog) { progress_ = dialog; }
    QProgressDialog* Progress() const { return progress_; }

    // What the user is told once the worker has ended, or nothing (done as asked, or cancelled); and
    // whether it is a failure.
    std::optional<std::pair<QString, bool>> Outcome() const;

private:
    ExportRequest request_;
    BodyTable table_;
    int bodyCount_;
    WindowControl control_;
    std::unique_ptr<QThread> worker_;
    QTimer delay_;
    QTimer update_;
    QPointer<QProgressDialog> progress_; // the window's child, which may go first when the window closes
    bool cancelled_ = false;
    std::exception_ptr failure_;
    std::optional<RunEnd> end_;
    std::vector<std::string> pairs_; // the halt's first close pairs, as the bodies are named
};

std::optional<std::pair<QString, bool>> ExportMenu::Job::Outcome() const {
    const QString kept =
        QStringLiteral(" Datoteka, ki je morda že bila na tem mestu, je ostala, kot je bila.");
    if (failure_) {
        try {
            std::rethrow_exception(failure_);
        } catch (const std::bad_alloc&) {
            return std::pair{QStringLiteral("Za ta izvoz ni dovolj pomnilnika.") + kept, true};
        } catch (const std::exception& error) {
            return std::pair{QStringLiteral("Izvoza ni bilo mogoče končati: ") +
                                 QString::fromStdString(ErrorSentence(error.what())) + kept,
                             true};
        }
    }
    if (cancelled_ || !end_) {
        return std::nullopt;
    }
    const QString step = QString::number(end_->Step);
    if (end_->Outcome.Fault != nullptr) {
        return std::pair{
            QStringLiteral("Tek se je v koraku %1 ustavil zaradi računske napake: %2 Izvoz kaže tek "
                           "do tega koraka.")
                .arg(step, QString::fromStdString(ErrorSentence(end_->Outcome.Fault))),
            true};
    }
    QString pairs;
    for (const std::string& pair : pairs_) {
        pairs += (pairs.isEmpty() ? QStringLiteral("teles ") : QStringLiteral(" ter teles ")) +
                 QString::fromStdString(pair);
    }
    const std::size_t count = end_->Outcome.Pairs.Size();
    if (count > pairs_.size()) {
        // The count's plural form, from the program's catalogue, as on the command line.
        pairs +=
            QStringLiteral(" ter ") + QCoreApplication::translate("ClosePairs", "%n more pair(s)", nullptr,
                                                                  static_cast<int>(count - pairs_.size()));
    }
    return std::pair{
        QStringLiteral("Tek se je v koraku %1 ustavil ob bližnjem srečanju %2; izvoz se konča s tem "
                       "korakom.")
            .arg(step, pairs),
        false};
}

ExportMenu::ExportMenu(AppState& state, QWidget& window, QMenu& fileMenu,
                       std::function<ViewState()> shownView)
    : QObject(&window), state_(state), window_(window), shownView_(std::move(shownView)) {
    setObjectName(QStringLiteral("ExportMenu"));
    // V: I is Izhod's.
    menu_ = fileMenu.addMenu(QStringLiteral("Iz&vozi"));
    menu_->setObjectName(QStringLiteral("Izvozi1"));
    for (const ExportKind kind : {ExportKind::Table, ExportKind::Picture, ExportKind::Video}) {
        QAction* action = menu_->addAction(QString::fromUtf8(TextsOf(kind).Caption));
        action->setObjectName(QLatin1String(TextsOf(kind).Name));
        connect(action, &QAction::triggered, this,
                [this, kind] { Guarded(&window_, [&] { Export(kind); }); });
    }
}

ExportMenu::~ExportMenu() {
    if (job_) {
        disconnect(job_->Worker(), nullptr, this, nullptr);
        job_->Control().Cancel();
        job_->Worker()->wait();
    }
}

ExportRequest ExportMenu::Defaults(ExportKind kind) const {
    ExportRequest request;
    const auto last = lastChoices_.find(kind);
    if (last != lastChoices_.end()) {
        request = last->second;
    } else {
        request.Steps = DefaultSteps;
        request.Every = DefaultEvery;
        // The picture as large as the window's.
        const int maxSide = kind == ExportKind::Video ? VideoSettings::MaxSide : ExportRequest::MaxSide;
        request.Width = std::clamp(state_.Display.Width(), 1, maxSide);
        request.Height = std::clamp(state_.Display.Height(), 1, maxSide);
        if (kind == ExportKind::Video) {
            // MP4 and WebM take even sides only.
            request.Width = std::max(2, request.Width - request.Width % 2);
            request.Height = std::max(2, request.Height - request.Height % 2);
        }
    }
    // What the window shows now: its own picture, or its view with the zoom and pan it has.
    request.View = shownView_ ? shownView_() : ViewState();
    request.Fit = false;
    request.Trails = false;
    return request;
}

std::optional<std::string> ExportMenu::AskFileName(ExportKind kind) {
    const KindTexts& texts = TextsOf(kind);
    // Made when asked and let go once closed, as Open's and Save's.
    FileDialog dialog(&window_, new FileListColumns);
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setWindowTitle(QStringLiteral("Izvozi"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // As Save As: the file is replaced, safely, without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QString::fromUtf8(texts.Filter));
    dialog.setDefaultSuffix(QLatin1String(texts.Suffix));
    // A video's name typed without an ending gets the chosen kind's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        dialog.setDefaultSuffix(filter.mid(star + 2).chopped(1));
    });
    QString proposed = lastFile_[kind];
    if (proposed.isEmpty() && !state_.SceneFileName.empty()) {
        // The scene's name with the export's ending, beside it.
        const QString scene = FileNameText(state_.SceneFileName);
        const QFileInfo info(scene);
        dialog.ShowFolder(info.path());
        proposed = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
                   QLatin1String(texts.Suffix);
    } else if (!proposed.isEmpty()) {
        dialog.ShowFolder(QFileInfo(proposed).path());
    }
    if (!proposed.isEmpty()) {
        dialog.ProposeFile(proposed);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenFile().isEmpty()) {
        return std::nullopt;
    }
    lastFile_[kind] = dialog.ChosenFile();
    return FileNameBytes(lastFile_[kind]);
}

bool ExportMenu::Export(ExportKind kind) {
    if (job_) {
        return false;
    }
    // 1. What to export.
    ExportDialog choices(kind, Defaults(kind), &window_);
    if (choices.exec() != QDialog::Accepted) {
        return false;
    }
    ExportRequest request = choices.Request();
    lastChoices_[kind] = request;
    // 2. Where to.
    const auto file = AskFileName(kind);
    if (!file) {
        return false;
    }
    NameOutput(request, kind, *file);
    request.SceneFile = state_.SceneFileName;
    request.DecimalSeparator = state_.DecimalSeparator;
    if (kind == ExportKind::Video) {
        const auto format = VideoFormatOfName(*file);
        const auto problem =
            format ? VideoSettingsProblem({*format, request.Width, request.Height, request.FramesPerSecond})
                   : std::optional<std::string>("Vrsto videa pove končnica imena: .mp4, .webm ali .gif.");
        if (problem) {
            ShowError(QString::fromStdString(*problem), &window_);
            return false;
        }
    }
    // 3. The export, from the start configuration of the table as the last OK or Open left it.
    Start(kind, request, *file);
    return true;
}

void ExportMenu::Start(ExportKind kind, const ExportRequest& request, const std::string& file) {
    job_ = std::make_unique<Job>(request, state_.Table, state_.Simulation.BodyCount);
    Job* job = job_.get();
    job->SetWorker(QThread::create([job] { job->Run(); }));
    connect(job->Worker(), &QThread::finished, this, [this] { Guarded(&window_, [&] { Finish(); }); });
    const QString text = QStringLiteral("Zapisujem ") + QLatin1String(TextsOf(kind).Doing) +
                         QStringLiteral(" v datoteko ") + FileNameText(file) + QStringLiteral(" \u2026");
    job->Delay().setSingleShot(true);
    connect(&job->Delay(), &QTimer::timeout, this, [this, job, text] {
        // Beside the window, which goes on taking input.
        QProgressDialog* dialog = CreateFileProgressDialog(&window_, text).release();
        dialog->setObjectName(QStringLiteral("ExportProgressDialog"));
        dialog->setWindowModality(Qt::NonModal);
        connect(dialog, &QProgressDialog::canceled, this, [job] { job->Control().Cancel(); });
        job->SetProgress(dialog);
        connect(&job->Update(), &QTimer::timeout, dialog, [job] {
            if (job->Progress() != nullptr) {
                ShowFileProgress(*job->Progress(), job->Control());
            }
        });
        ShowFileProgress(*dialog, job->Control());
        dialog->show();
        job->Update().start(UpdateMilliseconds);
    });
    EnableCommands(false);
    job->Worker()->start();
    job->Delay().start(DialogDelayMilliseconds);
}

void ExportMenu::Finish() {
    const std::unique_ptr<Job> job = std::move(job_);
    job->Worker()->wait();
    job->Delay().stop();
    job->Update().stop();
    if (job->Progress() != nullptr) {
        job->Progress()->hide();
    }
    EnableCommands(true);
    const auto outcome = job->Outcome();
    if (!outcome) {
        return;
    }
    if (outcome->second) {
        ShowError(outcome->first, &window_);
        return;
    }
    QMessageBox box(QMessageBox::Information, ApplicationTitle(QCoreApplication::applicationFilePath()),
                    outcome->first, QMessageBox::Ok, &window_);
    box.exec();
}

void ExportMenu::EnableCommands(bool enabled) {
    menu_->setEnabled(enabled);
}

} // namespace nebulor
