#include "app/MainWindow.h"

#include "app/BevelPanel.h"
#include "app/ErrorReporting.h"
#include "app/HelpWindow.h"
#include "app/SpeedBar.h"
#include "app/SurfaceView.h"
#include "display/BodyDrawing.h"
#include "simulation/CodePage1250.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace nebulor {

namespace {

constexpr int ClientWidth = 700;
constexpr int ClientHeight = 400;
constexpr int TickMilliseconds = 20;

} // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setWindowTitle(QStringLiteral("Nebulor"));
    setWindowIcon(QIcon(QStringLiteral(":/nebulor.png")));
    Slika = new SurfaceView(state_.Display, this);
    setCentralWidget(Slika);
    CreateToolPanel();
    CreateMenu();
    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMilliseconds);
    Bind(this, Timer1, &QTimer::timeout, &MainWindow::Timer1Timer);
    Slika->SetResizeHandler([this] { Guarded(this, [this] { FormResize(); }); });
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(0, 0);
    Slika->resize(ClientWidth, ClientHeight);
    FormCreate();
    Timer1->start();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateMenu() {
    QMenu* datoteka1 = menuBar()->addMenu(QStringLiteral("&Datoteka"));
    Odpri1 = datoteka1->addAction(QStringLiteral("&Odpri"));
    Shrani1 = datoteka1->addAction(QStringLiteral("&Shrani"));
    Shranikot1 = datoteka1->addAction(QStringLiteral("Shrani &kot"));
    datoteka1->addSeparator();
    Izhod1 = datoteka1->addAction(QStringLiteral("&Izhod"));
    Nastavitve1 = menuBar()->addAction(QStringLiteral("&Nastavitve"));
    Pomo1 = menuBar()->addAction(QStringLiteral("&Pomoč"));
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
    Panel2 = new BevelPanel(Bevel::Raised, Bevel::Lowered, Slika);
    Panel2->setGeometry(0, 0, 624, 33);
    Panel3 = new BevelPanel(Bevel::None, Bevel::None, Panel2);
    Panel3->setGeometry(2, 2, 191, 29);
    StartGumb = new QPushButton(QStringLiteral("Začni"), Panel3);
    StartGumb->setGeometry(2, 2, 89, 25);
    StartGumb->setToolTip(QStringLiteral("Začni s prikazom"));
    StopGumb = new QPushButton(QStringLiteral("Ustavi"), Panel3);
    StopGumb->setGeometry(92, 2, 89, 25);
    StopGumb->setToolTip(QStringLiteral("Ustavi prikaz"));
    HitrostPanel = new QLabel(QStringLiteral("Hitrost prikaza: 5"), Panel2);
    HitrostPanel->setGeometry(193, 2, 135, 29);
    HitrostPanel->setAlignment(Qt::AlignCenter);
    HitrostAnimacije = new SpeedBar(Panel2);
    HitrostAnimacije->setGeometry(336, 6, 281, 17);
    HitrostAnimacije->setRange(1, 100);
    HitrostAnimacije->setSingleStep(1);
    HitrostAnimacije->setPageStep(10);
    HitrostAnimacije->setValue(5);
    HitrostAnimacije->setToolTip(QStringLiteral("Spreminjanje hitrosti prikaza"));
    HitrostAnimacije->setFocusPolicy(Qt::StrongFocus);
    for (QPushButton* button : {StartGumb, StopGumb}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(false);
    }
    setTabOrder(HitrostAnimacije, StartGumb);
    setTabOrder(StartGumb, StopGumb);
    Bind(this, StartGumb, &QPushButton::clicked, &MainWindow::StartGumbClick);
    Bind(this, StopGumb, &QPushButton::clicked, &MainWindow::StopGumbClick);
    Bind(this, HitrostAnimacije, &QScrollBar::valueChanged, &MainWindow::HitrostAnimacijeChange);
}

void MainWindow::FormCreate() {
    programDir_ = QCoreApplication::applicationDirPath() + QDir::separator();
    helpFile_ = programDir_ + QStringLiteral("Nebulor.hlp");
    state_.Display.Replace(Slika->width(), Slika->height());
    StopRun();
    SetDefaultState(state_.Simulation);
    ReadDecimalSeparator();
}

void MainWindow::FormResize() {
    RedrawBodies(state_.Simulation, state_.Display, Slika->width(), Slika->height(),
                 state_.Simulation.CurrentBuffer);
    ShowSurface();
}

void MainWindow::Pomo1Click() {
    if (Help == nullptr) {
        Help = new HelpWindow(this);
    }
    Help->ShowContents(helpFile_);
}

void MainWindow::Izhod1Click() {
    QCoreApplication::quit();
}

void MainWindow::StopRun() {
    state_.Simulation.Running = false;
    StopGumb->setText(QStringLiteral("Ustavi"));
    StopGumb->setToolTip(QStringLiteral("Ustavi prikaz"));
    StopGumb->setEnabled(false);
}

void MainWindow::ReadDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    const auto separator = point.isEmpty() ? std::nullopt : UnicodeToCp1250(point.front().unicode());
    state_.DecimalSeparator = separator ? static_cast<char>(*separator) : '.';
}

void MainWindow::ShowSurface() {
    Slika->ShowChanges();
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

} // namespace nebulor
