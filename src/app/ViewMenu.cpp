/*
 * Builds the teaching view's menu items from two tables: checkable choices, each bound to a
 * ViewState flag and a setter, and commands, each bound to shortcuts and a view method. Each check
 * starts from the view's state, and toggling it calls its setter. When the view emits
 * StateChanged, every check is reset from the state with its signals blocked. That way the reset
 * never calls the setter again.
 */
#include "app/ViewMenu.h"

#include "app/TeachingView.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>

#include <vector>

namespace nebulor {

namespace {

// A checkable item: Option is the ViewState flag its check mirrors, and Set is the view method its
// toggle calls with the new check.
struct Choice {
    const char* Name; // the object's, by which tests and tools find it
    QString Caption;
    QString Tip;
    bool ViewState::*Option;
    void (TeachingView::*Set)(bool);
};

// A plain item: every sequence in Keys is a shortcut that triggers Perform.
struct Command {
    const char* Name;
    QString Caption;
    QString Tip;
    QList<QKeySequence> Keys;
    void (TeachingView::*Perform)();
};

} // namespace

void AddTeachingViewItems(QMenu& menu, TeachingView& view) {
    // Access keys apart from the other items of the menu (&Meritve).
    const Choice choices[] = {
        {"Sledi1", QStringLiteral("&Sledi"), QStringLiteral("Pokaže pot vsakega telesa"), &ViewState::Trails,
         &TeachingView::SetTrails},
        {"ImenaInBarve1", QStringLiteral("&Imena in barve"),
         QStringLiteral("Vsako telo pokaže v svoji barvi in z imenom ob njem"), &ViewState::Names,
         &TeachingView::SetNames},
        {"TeziscniSistem1", QStringLiteral("&Težiščni sistem"),
         QStringLiteral("Težišče sistema ostane v središču okna"), &ViewState::CentreOfMass,
         &TeachingView::SetCentreOfMass},
        {"Merilo1", QStringLiteral("Me&rilo"),
         QStringLiteral("Pokaže merilo v enotah dolžine tabele ter število korakov in čas"),
         &ViewState::Scale, &TeachingView::SetScale},
    };
    const Command commands[] = {
        {"Povecaj1",
         QStringLiteral("&Povečaj"),
         QStringLiteral("Poveča pogled okoli središča okna"),
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &TeachingView::ZoomIn},
        {"Pomanjsaj1",
         QStringLiteral("Pom&anjšaj"),
         QStringLiteral("Pomanjša pogled okoli središča okna"),
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         &TeachingView::ZoomOut},
        {"Prilagodi1",
         QStringLiteral("Prilago&di"),
         QStringLiteral("Povečavo prilagodi, da so v oknu vsa telesa in s sledmi vse njihove poti"),
         {QKeySequence(Qt::CTRL | Qt::Key_0)},
         &TeachingView::Fit},
    };
    // Each check paired with its flag, copied into the lambda below so it can still refresh them
    // after this function returns.
    std::vector<std::pair<QAction*, bool ViewState::*>> checks;
    for (const Choice& choice : choices) {
        QAction* action = menu.addAction(choice.Caption);
        action->setObjectName(QLatin1String(choice.Name));
        action->setCheckable(true);
        action->setChecked(view.State().*choice.Option);
        action->setToolTip(choice.Tip);
        action->setStatusTip(choice.Tip);
        QObject::connect(action, &QAction::toggled, &view, choice.Set);
        checks.emplace_back(action, choice.Option);
    }
    menu.addSeparator();
    for (const Command& command : commands) {
        QAction* action = menu.addAction(command.Caption);
        action->setObjectName(QLatin1String(command.Name));
        action->setShortcuts(command.Keys);
        action->setToolTip(command.Tip);
        action->setStatusTip(command.Tip);
        QObject::connect(action, &QAction::triggered, &view, command.Perform);
    }
    // With the menu as context, the connection ends when the menu is destroyed. The blocker keeps
    // setChecked from emitting toggled, which would call the setter and emit StateChanged once
    // more.
    QObject::connect(&view, &TeachingView::StateChanged, &menu, [&view, checks] {
        for (const auto& [action, option] : checks) {
            const QSignalBlocker quiet(action);
            action->setChecked(view.State().*option);
        }
    });
}

} // namespace nebulor
