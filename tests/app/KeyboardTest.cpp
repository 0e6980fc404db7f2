// The program with the keyboard alone: every key goes to the window that has the focus, as the window
// system delivers it, and the focus is marked wherever it is.

#include "app/MainWindow.h"

#include "app/HelpWindow.h"
#include "settings/BodyTableModel.h"
#include "settings/CellEditor.h"
#include "settings/SettingsDialog.h"
#include "support/KeyPresses.h"
#include "support/ModalDriver.h"
#include "support/SceneBytes.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"
#include "widgets/ErrorReporting.h"
#include "widgets/FocusMark.h"
#include "widgets/Keyboard.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace nebulor {
namespace {

class KeyboardTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MarkKeyboardFocusInEveryWindow();
        UseFocusMarkStyle();
    }

    void SetUp() override {
        ui.Timer->setInterval(std::chrono::hours(1)); // no tick moves the bodies while the keys go
        window.SetSettingsDialog(&settings);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A window manager hands the focus back to the main window when a window on top of it closes; the
    // offscreen platform has none.
    void BackToMainWindow() {
        window.activateWindow();
        ASSERT_TRUE(HasFocus(&window));
    }

    AppState state;
    MainWindow window{state};
    SettingsDialog settings{state.Table, state.Simulation, &window};
    MainWindowControls ui{window};
    TemporaryDirectory directory;
};

// Whether the control's outermost pixel shows the focus mark.
bool ShowsFocusFrame(QWidget* control) {
    return control->grab().toImage().pixel(0, control->height() / 2) ==
           FocusMarkColor(control->palette()).rgb();
}

// The focus mark as a screenshot shows it, along one row from the control's left edge inwards.
struct FocusMarkSeen {
    int width = 0;         // pixels of the mark's colour from the edge
    double contrast = 0.0; // the lower of the mark's contrast with what lies just inside and just outside it
    bool changed = false;  // the edge looks otherwise without the focus
};

FocusMarkSeen SeeFocusMark(QWidget* control, int row, const std::function<void(bool)>& focus) {
    // Three pixels around the control where its parent shows them.
    const int margin = control->parentWidget() != nullptr && control->x() >= 3 ? 3 : 0;
    const auto shot = [&] {
        QWidget* shown = margin > 0 ? control->parentWidget() : control;
        const QRect area = margin > 0 ? control->geometry().adjusted(-margin, 0, 0, 0) : control->rect();
        return shown->grab(area).toImage();
    };
    focus(true);
    const QImage focused = shot();
    focus(false);
    const QImage unfocused = shot();
    const QColor mark = focused.pixelColor(margin, row);
    FocusMarkSeen seen;
    while (margin + seen.width < focused.width() && focused.pixelColor(margin + seen.width, row) == mark) {
        ++seen.width;
    }
    seen.contrast = ContrastRatio(mark, focused.pixelColor(margin + seen.width, row));
    if (margin > 0) {
        seen.contrast = std::min(seen.contrast, ContrastRatio(mark, focused.pixelColor(margin - 1, row)));
    }
    seen.changed = unfocused.pixelColor(margin, row) != mark;
    return seen;
}

TEST_F(KeyboardTest, EveryWindowMarksItsFocusFromTheStartAndTheSpeedBarShowsAFrame) {
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(QApplication::focusWidget(), ui.SpeedBar);
    EXPECT_TRUE(ShowsFocusFrame(ui.SpeedBar));

    // A click moves the focus without the keyboard; the mark stays, on the button now.
    QTest::mouseClick(ui.StartButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), ui.StartButton);
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_FALSE(ShowsFocusFrame(ui.SpeedBar));

    bool boxMarked = false;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        ASSERT_TRUE(HasFocus(&box));
        boxMarked = box.testAttribute(Qt::WA_KeyboardFocusChange);
        Press(Qt::Key_Return);
    });
    ShowError(std::runtime_error("File not found"), &window);
    EXPECT_TRUE(boxMarked);
}

TEST_F(KeyboardTest, EveryKindOfControlShowsAFocusMarkTwoPixelsWideThatStandsOut) {
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    SettingsDialogControls dialog(settings);
    dialog.Grid->setFocus();
    CellEditor* cell = dialog.Grid->CurrentEditor();
    ASSERT_NE(cell, nullptr);
    struct Case {
        const char* kind;
        QWidget* control;
        int row;
    };
    const Case cases[] = {
        {"button", dialog.AddButton, dialog.AddButton->height() / 2},
        {"dialog's default button", dialog.OkButton, dialog.OkButton->height() / 2},
        {"grid cell", cell, cell->height() / 2},
    };
    const auto focusIn = [](QWidget* control, QWidget* elsewhere) {
        return [=](bool focused) {
            (focused ? control : elsewhere)->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus() == focused; }));
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* elsewhere = c.control == dialog.CancelButton ? dialog.AddButton : dialog.CancelButton;
        const FocusMarkSeen seen = SeeFocusMark(c.control, c.row, focusIn(c.control, elsewhere));
        EXPECT_GE(seen.width, 2);
        EXPECT_GE(seen.contrast, 3.0);
        EXPECT_TRUE(seen.changed);
    }
    // While the grid has the focus, the default button looks like any other: no mark, no outline of its own.
    cell->setFocus(Qt::TabFocusReason);
    const QImage ok = dialog.OkButton->grab().toImage();
    const QImage cancel = dialog.CancelButton->grab().toImage();
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(ok.pixelColor(x, ok.height() / 2), cancel.pixelColor(x, cancel.height() / 2));
    }
    settings.hide();
    BackToMainWindow();

    // In the main window: a button, the speed bar and the drawing surface (below the tool panel).
    const Case main[] = {
        {"tool panel button", ui.StartButton, ui.StartButton->height() / 2},
        {"speed bar", ui.SpeedBar, ui.SpeedBar->height() / 2},
        {"drawing surface", ui.DrawingSurface, ui.DrawingSurface->height() * 3 / 4},
    };
    for (const Case& c : main) {
        SCOPED_TRACE(c.kind);
        QWidget* elsewhere =
            c.control == ui.StartButton ? static_cast<QWidget*>(ui.SpeedBar) : ui.StartButton;
        const FocusMarkSeen seen = SeeFocusMark(c.control, c.row, focusIn(c.control, elsewhere));
        EXPECT_GE(seen.width, 2);
        EXPECT_GE(seen.contrast, 3.0);
        EXPECT_TRUE(seen.changed);
    }
}

TEST_F(KeyboardTest, EnterAndSpacePressTheFocusedButtonOfTheToolPanel) {
    using State = RunController::RunState;
    struct Case {
        int key;
        QPushButton* button;
        State before;
        State after;
    };
    const Case cases[] = {
        {Qt::Key_Return, ui.StartButton, State::Idle, State::Running},
        {Qt::Key_Enter, ui.StopButton, State::Running, State::Paused},
        {Qt::Key_Space, ui.StopButton, State::Paused, State::Running},
        {Qt::Key_Space, ui.StartButton, State::Running, State::Running},
        {Qt::Key_Return, ui.StopButton, State::Running, State::Paused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString() + " " +
                     QKeySequence(c.key).toString().toStdString());
        ASSERT_EQ(ui.RunControl->State(), c.before);
        c.button->setFocus(Qt::TabFocusReason);
        // Start while running leaves the state as it was: the click itself shows the press.
        int clicks = 0;
        const auto counting = QObject::connect(c.button, &QPushButton::clicked, [&] { ++clicks; });
        Press(c.key);
        QObject::disconnect(counting);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(ui.RunControl->State(), c.after);
    }
}

TEST_F(KeyboardTest, EscClosesTheHelpWindow) {
    window.ShowHelp();
    auto* help = Find<HelpWindow>(window, "Help");
    ASSERT_TRUE(HasFocus(help));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

// Start, pause, continue, a new speed, a body added and filled in through the settings dialog, the scene
// saved under a new name and the help opened and closed, without a mouse.
TEST_F(KeyboardTest, EverythingWithTheKeysAlone) {
    Press(Qt::Key_Right);
    Press(Qt::Key_PageDown);
    EXPECT_EQ(ui.SpeedBar->value(), 16);
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: 16"));

    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("StartGumb"));
    Press(Qt::Key_Return);
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Running);
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("StopGumb"));
    Press(Qt::Key_Space);
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Paused);
    EXPECT_EQ(ui.StopButton->text(), QStringLiteral("Nadaljuj"));
    Press(Qt::Key_Return);
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Running);

    // Settings: Add takes the focus first; Tab passes Delete and arrives in the grid's editor.
    const QStringList moon = {"Luna", "0", "-100", "30", "0", "1", "3"};
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& dialog) {
        ASSERT_TRUE(HasFocus(&dialog));
        EXPECT_EQ(FocusName(), QStringLiteral("DodajGumb"));
        Press(Qt::Key_Return);
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        ASSERT_NE(qobject_cast<CellEditor*>(QApplication::focusWidget()), nullptr)
            << FocusName().toStdString();
        // Right leaves a cell once its text is no longer selected and the cursor is at its end.
        for (int key = 0; key < 4; ++key) {
            Press(Qt::Key_Right);
        }
        for (const QString& cell : moon) {
            Type(cell);
            Press(Qt::Key_Down);
        }
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), QStringLiteral("OKGUMB"));
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_N, Qt::AltModifier);
    BackToMainWindow();
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(ui.RunControl->State(), RunController::RunState::Idle);
    ASSERT_EQ(state.Simulation.BodyCount, 3);
    for (int row = 0; row < moon.size(); ++row) {
        EXPECT_EQ(state.Table.Cell(3, NameRow + row), moon[row].toStdString());
    }
    EXPECT_EQ(state.Simulation.Positions[0][3].y, -100.0);

    const std::string saved = directory / "tri.nbl";
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        ASSERT_TRUE(HasFocus(&dialog));
        Type(QString::fromStdString(saved));
        Press(Qt::Key_Return);
    });
    Press(Qt::Key_D, Qt::AltModifier);
    Press(Qt::Key_K);
    BackToMainWindow();
    EXPECT_EQ(ReadBytes(saved),
              SceneBytes("3", {"Sonce", "0", "0", "0",    "0", "2000", "7",  "Komet", "150", "0", "0",
                               "15",    "1", "2", "Luna", "0", "-100", "30", "0",     "1",   "3"}));
    EXPECT_EQ(window.windowTitle(), QString::fromStdString("Nebulor -- " + saved));

    Press(Qt::Key_P, Qt::AltModifier);
    auto* help = Find<HelpWindow>(window, "Help");
    ASSERT_TRUE(HasFocus(help));
    Press(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

} // namespace
} // namespace nebulor
