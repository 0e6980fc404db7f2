#pragma once

// The controls of the two windows, found by the names they are known by, for tests that drive them.

#include "run/RunController.h"
#include "settings/BodyTableView.h"
#include "support/Controls.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace nebulor {

struct MainWindowControls {
    explicit MainWindowControls(const QObject& form1)
        : Slika(Find<QWidget>(form1, "Slika")), Panel2(Find<QWidget>(form1, "Panel2")),
          Panel3(Find<QWidget>(form1, "Panel3")), StartGumb(Find<QPushButton>(form1, "StartGumb")),
          StopGumb(Find<QPushButton>(form1, "StopGumb")), HitrostPanel(Find<QLabel>(form1, "HitrostPanel")),
          HitrostAnimacije(Find<QScrollBar>(form1, "HitrostAnimacije")),
          Timer1(Find<QTimer>(form1, "Timer1")), RunControl(Find<RunController>(form1, "RunControl")),
          Odpri1(Find<QAction>(form1, "Odpri1")), Shrani1(Find<QAction>(form1, "Shrani1")),
          Shranikot1(Find<QAction>(form1, "Shranikot1")), Izhod1(Find<QAction>(form1, "Izhod1")),
          Nastavitve1(Find<QAction>(form1, "Nastavitve1")), Pomo1(Find<QAction>(form1, "Pomo1")) {}

    QWidget* Slika;
    QWidget* Panel2;
    QWidget* Panel3;
    QPushButton* StartGumb;
    QPushButton* StopGumb;
    QLabel* HitrostPanel;
    QScrollBar* HitrostAnimacije;
    QTimer* Timer1;
    RunController* RunControl; // the run with its timer, which the window's run controls drive
    QAction* Odpri1;
    QAction* Shrani1;
    QAction* Shranikot1;
    QAction* Izhod1;
    QAction* Nastavitve1;
    QAction* Pomo1;
};

struct SettingsDialogControls {
    explicit SettingsDialogControls(const QObject& form2)
        : Panel1(Find<QWidget>(form2, "Panel1")), Panel2(Find<QWidget>(form2, "Panel2")),
          DodajGumb(Find<QPushButton>(form2, "DodajGumb")), BrisiGumb(Find<QPushButton>(form2, "BrisiGumb")),
          StplPanel(Find<QLabel>(form2, "StplPanel")), Panel3(Find<QWidget>(form2, "Panel3")),
          TabelaGrid(Find<BodyTableView>(form2, "TabelaGrid")), Panel4(Find<QWidget>(form2, "Panel4")),
          OKGUMB(Find<QPushButton>(form2, "OKGUMB")), PreklicGumb(Find<QPushButton>(form2, "PreklicGumb")) {}

    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton* DodajGumb;
    QPushButton* BrisiGumb;
    QLabel* StplPanel;
    QWidget* Panel3;
    BodyTableView* TabelaGrid;
    QWidget* Panel4;
    QPushButton* OKGUMB;
    QPushButton* PreklicGumb;
};

} // namespace nebulor
