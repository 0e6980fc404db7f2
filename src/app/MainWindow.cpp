#include "app/MainWindow.h"

#include "app/DataFiles.h"
#include "app/HelpWindow.h"
#include "app/SpeedBar.h"
#include "app/SurfaceDescription.h"
#include "app/SurfaceView.h"
#include "export/UserLocale.h"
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
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>

namespace nebulor {

namespace {

constexpr int ClientWidth = 700;
constexpr int ClientHeight = 400;

// Controls keep the names they are known by, so tests and tools find them.
template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

// The one local scene file that a drag carries, as the file system's bytes, or nothing. The bytes come
// from the address as sent, so a name that is not UTF-8 arrives unchanged.
std::optional<std::string> DraggedSceneFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    const std::filesystem::path file =
        QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()).toStdString();
    std::error_code unknown;
    const bool nbl =
        QString::fromLatin1(file.extension().c_str()).compare(QLatin1String(".nbl"), Qt::CaseInsensitive) ==
        0;
    if (!file.is_absolute() || std::filesystem::is_directory(file, unknown) || !nbl) {
        return std::nullopt;
    }
    return file.lexically_normal().string();
}

} // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent), state_(state),
      runControl_(new RunController(state_.Simulation, state_.Drawing, this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Nebulor"));
    setWindowIcon(QIcon(QStringLiteral(":/nebulor.png")));
    Slika = Named(new SurfaceView(state_.Display, this), "Slika");
    setCentralWidget(Slika);
    CreateToolPanel();
    CreateMenu();
    ShowRunState(runControl_->State());
    connect(runControl_, &RunController::RunStateChanged, this, &MainWindow::ShowRunState);
    connect(runControl_, &RunController::SurfaceChanged, Slika, &SurfaceView::PaintChanges);
    connect(runControl_, &RunController::RunFailed, this,
            [this](const std::exception& error) { ShowError(error, this); });
    Slika->SetResizeHandler([this] { Guarded(this, [this] { FormResize(); }); });
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(0, 0);
    Slika->resize(ClientWidth, ClientHeight);
    FormCreate();
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateMenu() {
    QMenu* datoteka1 = Named(menuBar()->addMenu(QStringLiteral("&Datoteka")), "Datoteka1");
    Odpri1 = Named(datoteka1->addAction(QStringLiteral("&Odpri")), "Odpri1");
    Shrani1 = Named(datoteka1->addAction(QStringLiteral("&Shrani")), "Shrani1");
    Shranikot1 = Named(datoteka1->addAction(QStringLiteral("Shrani &kot")), "Shranikot1");
    datoteka1->addSeparator();
    Izhod1 = Named(datoteka1->addAction(QStringLiteral("&Izhod")), "Izhod1");
    Nastavitve1 = Named(menuBar()->addAction(QStringLiteral("&Nastavitve")), "Nastavitve1");
    Pomo1 = Named(menuBar()->addAction(QStringLiteral("&Pomoč")), "Pomo1");
    Bind(this, Odpri1, &QAction::triggered, &MainWindow::Odpri1Click);
    Bind(this, Shrani1, &QAction::triggered, &MainWindow::Shrani1Click);
    Bind(this, Shranikot1, &QAction::triggered, &MainWindow::Shranikot1Click);
    Bind(this, Izhod1, &QAction::triggered, &MainWindow::Izhod1Click);
    Bind(this, Nastavitve1, &QAction::triggered, &MainWindow::Nastavitve1Click);
    Bind(this, Pomo1, &QAction::triggered, &MainWindow::Pomo1Click);
}

void MainWindow::CreateToolPanel() {
    using Bevel = BevelPanel::Bevel;
    // Panel2 is a child of Slika, so it lies over the surface's top-left corner and keeps its place.
    Panel2 = Named(new BevelPanel(Bevel::Raised, Bevel::Lowered, Slika), "Panel2");
    Panel2->setGeometry(0, 0, 624, 33);
    Panel3 = Named(new BevelPanel(Bevel::None, Bevel::None, Panel2), "Panel3");
    Panel3->setGeometry(2, 2, 191, 29);
    StartGumb = Named(new QPushButton(QStringLiteral("Začni"), Panel3), "StartGumb");
    StartGumb->setGeometry(2, 2, 89, 25);
    StartGumb->setToolTip(QStringLiteral("Začni s prikazom"));
    StopGumb = Named(new QPushButton(Panel3), "StopGumb");
    StopGumb->setGeometry(92, 2, 89, 25);
    HitrostPanel = Named(new QLabel(Panel2), "HitrostPanel");
    HitrostPanel->setGeometry(193, 2, 135, 29);
    HitrostPanel->setAlignment(Qt::AlignCenter);
    HitrostAnimacije = Named(new SpeedBar(Panel2), "HitrostAnimacije");
    HitrostAnimacije->setGeometry(336, 6, 281, 17);
    HitrostAnimacije->setRange(RunController::MinSpeed, RunController::MaxSpeed);
    HitrostAnimacije->setSingleStep(1);
    HitrostAnimacije->setPageStep(10);
    HitrostAnimacije->setValue(runControl_->Speed());
    HitrostAnimacije->setToolTip(QStringLiteral("Spreminjanje hitrosti prikaza"));
    // The label names the bar; its number is the bar's value, which the bar tells itself.
    HitrostPanel->setBuddy(HitrostAnimacije);
    HitrostAnimacije->setAccessibleName(QStringLiteral("Hitrost prikaza"));
    Panel2->setAccessibleName(QStringLiteral("Upravljanje prikaza"));
    HitrostAnimacije->setFocusPolicy(Qt::StrongFocus);
    for (QPushButton* button : {StartGumb, StopGumb}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(false);
        PressOnEnter(*button);
    }
    setTabOrder(HitrostAnimacije, StartGumb);
    setTabOrder(StartGumb, StopGumb);
    // The tab order begins here, so the keys work the speed bar from the first moment.
    HitrostAnimacije->setFocus();
    Bind(this, StartGumb, &QPushButton::clicked, &MainWindow::StartGumbClick);
    Bind(this, StopGumb, &QPushButton::clicked, &MainWindow::StopGumbClick);
    Bind(this, HitrostAnimacije, &QScrollBar::valueChanged, &MainWindow::HitrostAnimacijeChange);
    HitrostAnimacijeChange();
}

void MainWindow::FormCreate() {
    programDir_ = QCoreApplication::applicationDirPath() + QDir::separator();
    helpFile_ = HelpFile(programDir_);
    examplesFolder_ = ExampleScenesFolder(programDir_);
    state_.Display.Replace(Slika->width(), Slika->height());
    StopRun();
    SetDefaultState(state_.Simulation);
    ReadDecimalSeparator();
}

void MainWindow::FormResize() {
    shownHalt_ = ClosePairs();
    state_.Drawing.RedrawBodies(Slika->width(), Slika->height(), state_.Simulation.CurrentBuffer);
    ShowSurface();
}

void MainWindow::Pomo1Click() {
    if (Help == nullptr) {
        Help = Named(new HelpWindow(this), "Help");
    }
    Help->ShowContents(helpFile_);
}

void MainWindow::Izhod1Click() {
    QCoreApplication::quit();
}

void MainWindow::StopRun() {
    runControl_->EndRun();
}

void MainWindow::StartGumbClick() {
    runControl_->Start(Slika->width(), Slika->height());
}

void MainWindow::StopGumbClick() {
    runControl_->PauseOrContinue();
}

void MainWindow::HitrostAnimacijeChange() {
    runControl_->SetSpeed(HitrostAnimacije->value());
    HitrostPanel->setText(QStringLiteral("Hitrost prikaza: ") + QString::number(HitrostAnimacije->value()));
}

void MainWindow::ShowRunState(RunController::RunState state) {
    LabelStopButton(state == RunController::RunState::Paused ? StopAction::Continue : StopAction::Pause);
    StopGumb->setEnabled(state != RunController::RunState::Idle);
    shownHalt_ = runControl_->HaltingPairs();
    DescribeSurface();
}

void MainWindow::LabelStopButton(StopAction action) {
    if (action == StopAction::Pause) {
        StopGumb->setText(QStringLiteral("Ustavi"));
        StopGumb->setToolTip(QStringLiteral("Ustavi prikaz"));
    } else {
        StopGumb->setText(QStringLiteral("Nadaljuj"));
        StopGumb->setToolTip(QStringLiteral("Nadaljuj s prikazom"));
    }
}

void MainWindow::ShowStartConfiguration() {
    shownHalt_ = ClosePairs();
    state_.Simulation.CurrentBuffer = 0;
    state_.Drawing.RedrawBodies(Slika->width(), Slika->height(), 0);
    ShowSurface();
}

void MainWindow::ReadDecimalSeparator() {
    state_.DecimalSeparator = UserDecimalSeparator();
}

void MainWindow::ShowSurface() {
    Slika->ShowChanges();
    DescribeSurface();
}

void MainWindow::DescribeSurface() {
    QStringList names;
    for (int body = 1; body <= state_.Simulation.BodyCount; ++body) {
        names << NameInWords(state_.Table.Cell(body, NameRow));
    }
    const SurfaceWords words = SurfaceInWords(names, runControl_->State(), shownHalt_);
    if (Slika->accessibleName() != words.Name) {
        Slika->setAccessibleName(words.Name);
    }
    if (Slika->accessibleDescription() != words.Description) {
        Slika->setAccessibleDescription(words.Description);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        ReadDecimalSeparator();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::QueueOpen(const std::string& name) {
    QTimer::singleShot(0, this, [this, name] {
        Guarded(this, [&] {
            StopRun(); // as Open's first step
            OpenSceneFile(name);
        });
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedSceneFile(*event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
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
