/*
 * Builds the main window and wires it to a RunController that carries out each run: a drawing
 * surface in the centre, a tool panel over its top left corner, a menu bar, and a teaching view
 * and measurements panel. The controller's signals drive the display. A change of run state
 * relabels the Stop button, moves the focus and announces itself; a changed surface is repainted
 * and its spoken description refreshed; a failure is announced and shown. The constructor's order
 * matters: ShowRunState needs the tool panel's buttons, and SetUpAtStart needs the measurements
 * panel that the view menu makes. shownHalt_ holds the pairs that the description and the
 * announcements name.
 */
#include "app/MainWindow.h"

#include "app/DataFiles.h"
#include "app/ExportMenu.h"
#include "app/HelpWindow.h"
#include "app/MeasurementsPanel.h"
#include "app/SpeedBar.h"
#include "app/SurfaceDescription.h"
#include "app/SurfaceView.h"
#include "app/TeachingView.h"
#include "app/UserLocale.h"
#include "app/ViewMenu.h"
#include "files/ErrorSentence.h"
#include "widgets/Announcer.h"
#include "widgets/BevelPanel.h"
#include "widgets/ErrorReporting.h"
#include "widgets/Keyboard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>

namespace nebulor {

namespace {

// The drawing surface's starting size; the window adds the menu bar's height to it, so the surface
// itself gets 700×400.
constexpr int ClientWidth = 700;
constexpr int ClientHeight = 400;

// Controls keep the object names of the old form, by which tests and tools find them.
template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

// The one local scene file that a drag carries, as the file system's bytes, or nothing. The bytes come
// from the address as sent, so a name that is not UTF-8 arrives unchanged.
std::optional<std::string> DraggedSceneFile(const QMimeData& data) {
    // Exactly one address, naming a local file: two files, or a web address, are refused.
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and fromPercentEncoding
    // gives back the raw bytes; "%C5%A1" becomes the two bytes C5 A1.
    const std::filesystem::path file =
        QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()).toStdString();
    // With an error code, is_directory does not throw on a path it cannot examine; it answers
    // false instead.
    std::error_code unknown;
    // The extension is compared regardless of case, so "Scene.NBL" is accepted as well as
    // "scene.nbl".
    const bool nbl =
        QString::fromLatin1(file.extension().c_str()).compare(QLatin1String(".nbl"), Qt::CaseInsensitive) ==
        0;
    // A relative path, a folder (even one named "x.nbl") or any other extension is refused.
    if (!file.is_absolute() || std::filesystem::is_directory(file, unknown) || !nbl) {
        return std::nullopt;
    }
    // Normalised by text alone, without touching the disk: "/a/./b/../c.nbl" becomes "/a/c.nbl".
    return file.lexically_normal().string();
}

} // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state),
      runControl_(new RunController(state_.Simulation, state_.Drawing, this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Nebulor"));
    setWindowIcon(QIcon(QStringLiteral(":/nebulor.png")));
    announcer_ = new Announcer(this);
    drawingSurface_ = Named(new SurfaceView(state_.Display, this), "Slika");
    // The surface asks for its words when a screen reader reads it, so they match the run's state
    // at that moment.
    drawingSurface_->SetWords([this] { return SurfaceWordsNow(); });
    setCentralWidget(drawingSurface_);
    teachingView_ = new TeachingView(state_, *drawingSurface_, *runControl_, this);
    CreateToolPanel();
    CreateMenu();
    ShowRunState(runControl_->State());
    connect(runControl_, &RunController::RunStateChanged, this, &MainWindow::ShowRunState);
    // Each change of the surface is painted and also told to a screen reader, since the
    // description depends on the bodies' positions.
    connect(runControl_, &RunController::SurfaceChanged, drawingSurface_, [this] {
        drawingSurface_->PaintChanges();
        drawingSurface_->TellWordsChanged();
    });
    // The failure is announced with the number of steps done and the message as a sentence, and
    // then shown in a box.
    connect(runControl_, &RunController::RunFailed, this, [this](const QString& message) {
        announcer_->Announce(RunFailedWords(runControl_->StepsDone(),
                                            QString::fromStdString(ErrorSentence(message.toStdString()))));
        ShowError(message, this);
    });
    drawingSurface_->SetResizeHandler([this] { Guarded(this, [this] { RedrawAtNewSize(); }); });
    // Sizes the whole window from the menu bar's size hint, so that the central surface comes out
    // at ClientHeight.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(0, 0);
    drawingSurface_->resize(ClientWidth, ClientHeight);
    // Runs after the surface has its size, because set up copies the surface's width and height
    // into the display state.
    SetUpAtStart();
    setAcceptDrops(true);
}

MainWindow::~MainWindow() {
    // Before the run control it follows, which, made first, would otherwise go first among the children.
    delete teachingView_;
}

void MainWindow::CreateMenu() {
    menuBar()->setAccessibleName(QStringLiteral("Glavni meni"));
    QMenu* fileMenu = Named(menuBar()->addMenu(QStringLiteral("&Datoteka")), "Datoteka1");
    openAction_ = Named(fileMenu->addAction(QStringLiteral("&Odpri")), "Odpri1");
    saveAction_ = Named(fileMenu->addAction(QStringLiteral("&Shrani")), "Shrani1");
    saveAsAction_ = Named(fileMenu->addAction(QStringLiteral("Shrani &kot")), "Shranikot1");
    new ExportMenu(state_, *this, *fileMenu, [this] { return CurrentView(); });
    fileMenu->addSeparator();
    quitAction_ = Named(fileMenu->addAction(QStringLiteral("&Izhod")), "Izhod1");
    settingsAction_ = Named(menuBar()->addAction(QStringLiteral("&Nastavitve")), "Nastavitve1");
    // Made after the Settings item and before Help, which puts it in that place on the bar; it
    // needs teachingView_ to exist already.
    CreateViewMenu();
    helpAction_ = Named(menuBar()->addAction(QStringLiteral("&Pomoč")), "Pomo1");
    Bind(this, openAction_, &QAction::triggered, &MainWindow::OpenScene);
    Bind(this, saveAction_, &QAction::triggered, &MainWindow::SaveScene);
    Bind(this, saveAsAction_, &QAction::triggered, &MainWindow::SaveSceneAs);
    Bind(this, quitAction_, &QAction::triggered, &MainWindow::Quit);
    Bind(this, settingsAction_, &QAction::triggered, &MainWindow::ShowSettings);
    Bind(this, helpAction_, &QAction::triggered, &MainWindow::ShowHelp);
}

void MainWindow::CreateViewMenu() {
    QMenu* viewMenu = Named(menuBar()->addMenu(QStringLiteral("Po&gled")), "Pogled1");
    AddTeachingViewItems(*viewMenu, *teachingView_);
    viewMenu->addSeparator();
    // Made here, so CreateMenu must run before SetUpAtStart, which uses this panel.
    measurementsPanel_ = new MeasurementsPanel(state_, *runControl_, this);
    viewMenu->addAction(measurementsPanel_->toggleViewAction());
}

const ViewState& MainWindow::CurrentView() const {
    return teachingView_->State();
}

void MainWindow::CreateToolPanel() {
    using Bevel = BevelPanel::Bevel;
    // The tool panel is a child of the drawing surface, so it lies over the surface's top-left corner and
    // keeps its place.
    toolPanel_ = Named(new BevelPanel(Bevel::Raised, Bevel::Lowered, drawingSurface_), "Panel2");
    // Placed in fixed pixels with no layout; the children's rectangles are relative to their own
    // panel.
    toolPanel_->setGeometry(0, 0, 624, 33);
    runButtons_ = Named(new BevelPanel(Bevel::None, Bevel::None, toolPanel_), "Panel3");
    runButtons_->setGeometry(2, 2, 191, 29);
    startButton_ = Named(new QPushButton(QStringLiteral("Začni"), runButtons_), "StartGumb");
    startButton_->setGeometry(2, 2, 89, 25);
    startButton_->setToolTip(QStringLiteral("Začni s prikazom"));
    stopButton_ = Named(new QPushButton(runButtons_), "StopGumb");
    stopButton_->setGeometry(92, 2, 89, 25);
    speedLabel_ = Named(new QLabel(toolPanel_), "HitrostPanel");
    speedLabel_->setGeometry(193, 2, 135, 29);
    speedLabel_->setAlignment(Qt::AlignCenter);
    speedBar_ = Named(new SpeedBar(toolPanel_), "HitrostAnimacije");
    speedBar_->setGeometry(336, 6, 281, 17);
    speedBar_->setRange(RunController::MinSpeed, RunController::MaxSpeed);
    speedBar_->setSingleStep(1);
    speedBar_->setPageStep(10);
    speedBar_->setValue(runControl_->Speed());
    speedBar_->setToolTip(QStringLiteral("Spreminjanje hitrosti prikaza"));
    // The label names the bar; its number is the bar's value, which the bar tells itself, so a screen reader
    // hears the number once.
    speedLabel_->setBuddy(speedBar_);
    speedLabel_->setAccessibleName(QStringLiteral("Hitrost prikaza"));
    speedBar_->setAccessibleName(QStringLiteral("Hitrost prikaza"));
    toolPanel_->setAccessibleName(QStringLiteral("Upravljanje prikaza"));
    speedBar_->setFocusPolicy(Qt::StrongFocus);
    for (QPushButton* button : {startButton_, stopButton_}) {
        button->setFocusPolicy(Qt::StrongFocus);
        // Not an auto-default button, so Enter in another control does not press it.
        button->setAutoDefault(false);
        PressOnEnter(*button);
    }
    // Tab goes speed bar, Start, Stop, then the drawing surface.
    setTabOrder(speedBar_, startButton_);
    setTabOrder(startButton_, stopButton_);
    setTabOrder(stopButton_, drawingSurface_);
    // The tab order begins here, so the keys work the speed bar from the first moment.
    speedBar_->setFocus();
    Bind(this, startButton_, &QPushButton::clicked, &MainWindow::StartRun);
    Bind(this, stopButton_, &QPushButton::clicked, &MainWindow::PauseOrContinue);
    Bind(this, speedBar_, &QScrollBar::valueChanged, &MainWindow::ApplySpeed);
    // Pushes the bar's starting value to the run control and writes the label once, before any
    // change of the bar.
    ApplySpeed();
}

void MainWindow::SetUpAtStart() {
    // Ends in a separator, so a file name can be appended to it directly.
    programDir_ = QCoreApplication::applicationDirPath() + QDir::separator();
    helpFile_ = HelpFile(programDir_);
    examplesFolder_ = ExampleScenesFolder(programDir_);
    state_.Display.Replace(drawingSurface_->width(), drawingSurface_->height());
    // Ends any run before the default scene is put in place.
    StopRun();
    SetDefaultState(state_.Simulation);
    ReadDecimalSeparator();
    teachingView_->BeginPaths();
    measurementsPanel_->ShowStartConfiguration();
}

void MainWindow::RedrawAtNewSize() {
    // Refreshes the pairs that the description names, so that it matches the bodies as they are
    // redrawn.
    shownHalt_ = ClosePairs();
    state_.Drawing.RedrawBodies(drawingSurface_->width(), drawingSurface_->height(),
                                state_.Simulation.CurrentBuffer);
    ShowSurface();
}

void MainWindow::ShowHelp() {
    // Made on first use and reused afterwards; ShowContents places the window only the first time.
    if (helpWindow_ == nullptr) {
        helpWindow_ = Named(new HelpWindow(this), "Help");
    }
    helpWindow_->ShowContents(helpFile_);
}

void MainWindow::Quit() {
    QCoreApplication::quit();
}

void MainWindow::StopRun() {
    runControl_->EndRun();
}

void MainWindow::StartRun() {
    {
        // startingRun_ is true only inside Start, so a Running state reported during Start is not
        // announced as a continuation; the start is announced after Start returns.
        const QScopedValueRollback starting(startingRun_, true);
        runControl_->Start(drawingSurface_->width(), drawingSurface_->height());
    }
    announcer_->Announce(RunStartedWords());
}

void MainWindow::PauseOrContinue() {
    runControl_->PauseOrContinue();
}

void MainWindow::ApplySpeed() {
    runControl_->SetSpeed(speedBar_->value());
    speedLabel_->setText(QStringLiteral("Hitrost prikaza: ") + QString::number(speedBar_->value()));
}

void MainWindow::ShowRunState(RunController::RunState state) {
    using RunState = RunController::RunState;
    // Set before announcing, because the halt announcement names these pairs.
    shownHalt_ = runControl_->HaltingPairs();
    AnnounceRunState(state);
    const QString caption = stopButton_->text();
    LabelStopButton(state == RunState::Paused ? StopAction::Continue : StopAction::Pause);
    // The caption starts empty, so the first call, from the constructor, presents nothing; later,
    // a new caption is presented again, so a screen reader hears the button's new name.
    if (stopButton_->text() != caption && !caption.isEmpty()) {
        PresentFocusAgain(*stopButton_);
    }
    // The Stop button hands the focus to Start before it goes, so that the focus does not wander off with
    // nothing said; the announcement has told why.
    if (state == RunState::Idle && focusWidget() == stopButton_) {
        startButton_->setFocus(Qt::OtherFocusReason);
    }
    // Pausing or continuing means nothing without a run.
    stopButton_->setEnabled(state != RunState::Idle);
    DescribeSurface();
}

void MainWindow::AnnounceRunState(RunController::RunState state) {
    using RunState = RunController::RunState;
    using RunEnd = RunController::RunEnd;
    if (state == RunState::Paused) {
        announcer_->Announce(RunPausedWords(runControl_->StepsDone()));
    } else if (state == RunState::Running && !startingRun_) {
        announcer_->Announce(RunContinuedWords());
    } else if (state == RunState::Idle && runControl_->LastEnd() == RunEnd::CloseApproach) {
        announcer_->Announce(RunHaltedWords(BodyNamesInWords(), shownHalt_, runControl_->StepsDone()));
    } else if (state == RunState::Idle && runControl_->LastEnd() == RunEnd::Command &&
               announcer_ != nullptr && isVisible()) {
        announcer_->Announce(RunEndedWords());
    }
    // A failure is announced with its message, as it is shown.
}

void MainWindow::LabelStopButton(StopAction action) {
    if (action == StopAction::Pause) {
        stopButton_->setText(QStringLiteral("Ustavi"));
        stopButton_->setToolTip(QStringLiteral("Ustavi prikaz"));
    } else {
        stopButton_->setText(QStringLiteral("Nadaljuj"));
        stopButton_->setToolTip(QStringLiteral("Nadaljuj s prikazom"));
    }
}

void MainWindow::ShowStartConfiguration() {
    // Returns to buffer 0, both in the simulation state and in the redraw, so the starting
    // configuration is what is shown.
    shownHalt_ = ClosePairs();
    state_.Simulation.CurrentBuffer = 0;
    state_.Drawing.RedrawBodies(drawingSurface_->width(), drawingSurface_->height(), 0);
    ShowSurface();
    teachingView_->BeginPaths();
    measurementsPanel_->ShowStartConfiguration();
}

void MainWindow::ReadDecimalSeparator() {
    state_.DecimalSeparator = UserDecimalSeparator();
}

void MainWindow::ShowSurface() {
    drawingSurface_->ShowChanges();
    DescribeSurface();
}

QStringList MainWindow::BodyNamesInWords() const {
    QStringList names;
    // Bodies are numbered from 1 to BodyCount; each one's name is in its own column of the table's
    // NameRow.
    for (int body = 1; body <= state_.Simulation.BodyCount; ++body) {
        names << NameInWords(state_.Table.Cell(body, NameRow));
    }
    return names;
}

SurfaceWords MainWindow::SurfaceWordsNow() const {
    return SurfaceInWords(BodyNamesInWords(), runControl_->State(), shownHalt_, runControl_->StepsDone());
}

void MainWindow::DescribeSurface() {
    drawingSurface_->TellWordsChanged();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        // The user's decimal separator is read again when the locale changes.
        ReadDecimalSeparator();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Quits the whole program, even while the help window, a window of its own, is still open.
    QCoreApplication::quit();
}

void MainWindow::QueueOpen(const std::string& name) {
    // The name is copied into the timer's callback, and the open runs only after the event that
    // queued it has finished.
    QTimer::singleShot(0, this, [this, name] {
        Guarded(this, [&] {
            StopRun(); // as Open's first step
            OpenSceneFile(name);
        });
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting only a file that would open lets the pointer show at once that anything else is
    // refused.
    if (DraggedSceneFile(*event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Checked again, because the drop's data is read anew when the drop happens.
    const auto file = DraggedSceneFile(*event->mimeData());
    if (!file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened after the drop has finished, so that an error box does not keep the dragging program waiting.
    QueueOpen(*file);
}

} // namespace nebulor
