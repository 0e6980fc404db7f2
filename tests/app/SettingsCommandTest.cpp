/*
 * Drives the Settings command of a real main window, whose state, dialog and controls the fixture
 * builds anew for each test. Each test arms WhenModalOpens callbacks, in the order the modals are
 * expected to open, and then triggers SettingsAction. The callbacks work the settings dialog or
 * message box from inside its own modal loop. Once trigger returns, the test checks the simulation
 * fields, the table and the display's pixels that the command left behind.
 */
#include "app/MainWindow.h"

#include "settings/CellEditor.h"
#include "settings/SettingsDialog.h"
#include "support/ModalDriver.h"
#include "support/WindowControls.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nebulor {
namespace {

// The Settings command on a real main window; the modal dialog is driven from inside its own loop.

void Click(QPushButton* button) {
    // A real mouse press and release, so the button's clicked signal fires through the widget's
    // own event handling, as for a user.
    QTest::mouseClick(button, Qt::LeftButton);
}

// Wraps the dialog that a callback receives, so a test can reach its buttons, label and grid
// without keeping a controls object across openings.
SettingsDialogControls Controls(const SettingsDialog& dialog) {
    return SettingsDialogControls(dialog);
}

// Counts the show events that come from the window system, as a restore from an icon sends them.
class ShowCounter : public QObject {
public:
    // The filter is installed here and removed in the destructor, so only events during the
    // counter's lifetime are counted.
    explicit ShowCounter(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~ShowCounter() override { widget_.removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        // The bool adds 0 or 1, and only Show events marked spontaneous count; returning false
        // still lets every event through to the widget.
        spontaneous += event->type() == QEvent::Show && event->spontaneous();
        return false;
    }

    int spontaneous = 0;

private:
    QWidget& widget_;
};

class SettingsCommandTest : public testing::Test {
protected:
    // Members are built in declaration order, so state exists before the window and dialog take
    // references into it, and ui wraps a window that is already shown.
    SettingsCommandTest() : window(state), dialog(state.Table, state.Simulation, &window) {
        window.SetSettingsDialog(&dialog);
        window.show();
    }

    // Coordinates are pixels of the 700 x 400 drawing surface, not scene coordinates.
    bool IsBlueAt(int x, int y) const { return state.Display.PixelAt(x, y) == Blue; }

    // Buffer 1 drawn as if a run had moved the bodies: body 1 at (-100, 50), body 2 at (0, -80).
    void ShowRunPicture() {
        // The surface maps scene (sx, sy) to pixel (350 + sx, 200 - sy), so body 1 lands at (250,
        // 150) and body 2 at (350, 280), which the two checks below confirm.
        state.Simulation.Positions[1][1] = {-100, 50};
        state.Simulation.Positions[1][2] = {0, -80};
        state.Simulation.CurrentBuffer = 1;
        state.Drawing.RedrawBodies(ui.DrawingSurface->width(), ui.DrawingSurface->height(), 1);
        ASSERT_TRUE(IsBlueAt(250, 150));
        ASSERT_TRUE(IsBlueAt(350, 280));
    }

    AppState state;
    MainWindow window;
    SettingsDialog dialog;
    MainWindowControls ui{window};
};

TEST_F(SettingsCommandTest, DuringARunThenCancelEndsTheRunAndShowsTheStart) {
    ASSERT_EQ(ui.DrawingSurface->size(), QSize(700, 400));
    Click(ui.StartButton);
    ShowRunPicture();
    bool runEndedBeforeOpening = false;
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
        // Read at the moment the dialog opens, this shows the command ends the run before the
        // dialog appears, not when it closes.
        runEndedBeforeOpening = !state.Simulation.Running;
        Click(Controls(open).CancelButton);
    });
    ui.SettingsAction->trigger();
    EXPECT_TRUE(runEndedBeforeOpening);
    EXPECT_FALSE(state.Simulation.Running);
    EXPECT_FALSE(ui.StopButton->isEnabled());
    EXPECT_EQ(ui.StopButton->text(), QStringLiteral("Ustavi"));
    // Cancel still resets to buffer 0 and redraws the start picture: Sonce at the centre, Komet
    // 150 pixels to its right.
    EXPECT_EQ(state.Simulation.CurrentBuffer, 0);
    // The start configuration around the centre (350, 200) of the 700 x 400 surface.
    EXPECT_TRUE(IsBlueAt(350, 200));
    EXPECT_TRUE(IsBlueAt(500, 200));
    EXPECT_FALSE(IsBlueAt(250, 150));
}

TEST_F(SettingsCommandTest, AddThenOkWithAnEmptyColumnReportsTheEmptyCellAndDoesNotRedraw) {
    ShowRunPicture();
    // A full copy of the surface, so any redraw by the failed OK would show as a difference.
    const std::vector<Pixel> before(state.Display.Bits(), state.Display.Bits() + 700 * 400);
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
        Click(Controls(open).AddButton);
        Click(Controls(open).OkButton);
    });
    QString shown;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        Click(qobject_cast<QPushButton*>(box.button(QMessageBox::Ok)));
    });
    ui.SettingsAction->trigger();
    EXPECT_EQ(shown, QStringLiteral("'' is not a valid floating point value."));
    // The failed OK keeps the added column in the count, yet leaves buffer 1 and its picture as
    // they were.
    EXPECT_EQ(state.Simulation.BodyCount, 3);
    EXPECT_EQ(state.Simulation.CurrentBuffer, 1);
    EXPECT_EQ(std::vector<Pixel>(state.Display.Bits(), state.Display.Bits() + 700 * 400), before);

    // A second opening proves the table still holds the third, empty body.
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
        EXPECT_EQ(Controls(open).CountLabel->text(), QStringLiteral("Število nebesnih teles: 3"));
        EXPECT_EQ(Controls(open).Grid->model()->columnCount(), 3);
        Click(Controls(open).CancelButton);
    });
    ui.SettingsAction->trigger();
}

TEST_F(SettingsCommandTest, ABadCellIsExplainedInSlovenianAndTheNextOpeningPutsTheFocusOnIt) {
    struct Case {
        char separator;
        int column;
        int row;
        const char* text;
        const char* message; // the box's first line, as the error says it
        std::vector<const char*> explained;
    };
    const Case cases[] = {
        {',',
         2,
         XRow,
         "1.5",
         "'1.5' is not a valid floating point value.",
         {"Napačna je celica telesa 2 (Komet) v vrstici x.", "na primer 12,5, -3, +,5, 1e3 ali 2,5E-2",
          "področnih nastavitev je vejica"}},
        {'.',
         2,
         VyRow,
         "1,5",
         "'1,5' is not a valid floating point value.",
         {"telesa 2 (Komet) v vrstici vy.", "na primer 12.5, -3, +.5, 1e3 ali 2.5E-2", "nastavitev je pika"}},
        {',',
         1,
         RadiusRow,
         "7,0",
         "'7,0' is not a valid integer value.",
         {"telesa 1 (Sonce) v vrstici r.", "Polmer r mora biti celo število, na primer 7 ali -2"}},
        {',',
         1,
         MassRow,
         "1e400",
         "Floating point overflow.",
         {"telesa 1 (Sonce) v vrstici m.", "je preveliko"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The separator decides which spelling of a decimal is rejected, so each case pairs it
        // with a text in the other form.
        state.DecimalSeparator = c.separator;
        const std::string good = state.Table.Cell(c.column, c.row);
        state.Table.SetCell(c.column, c.row, c.text);
        WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) { Click(Controls(open).OkButton); });
        QString message;
        QString explanation;
        WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
            message = box.text();
            explanation = box.informativeText();
            Click(qobject_cast<QPushButton*>(box.button(QMessageBox::Ok)));
        });
        ui.SettingsAction->trigger();
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        for (const char* words : c.explained) {
            EXPECT_TRUE(explanation.contains(QString::fromUtf8(words))) << explanation.toStdString();
        }
        EXPECT_TRUE(
            explanation.endsWith(QStringLiteral("Ko znova odprete Nastavitve, bo fokus v tej celici.")));

        // The next opening starts on that cell, ready for the correction.
        WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
            BodyTableView& grid = *Controls(open).Grid;
            // The table counts columns and rows from 1 and the model from 0, hence the minus ones.
            EXPECT_EQ(grid.currentIndex(), grid.model()->index(c.row - 1, c.column - 1));
            // The editor gets its focus through the event loop, so this waits rather than checking
            // at once.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return grid.CurrentEditor() != nullptr && grid.CurrentEditor()->hasFocus(); }));
            Click(Controls(open).CancelButton);
        });
        ui.SettingsAction->trigger();
        state.Table.SetCell(c.column, c.row, good);
    }
}

TEST_F(SettingsCommandTest, DeleteThenOkConvertsTheRemainingBodies) {
    // Body 1 is moved to x = -40 so that its pixel at (310, 200) proves the redraw; the mass given
    // to body 2 is meant to disappear with it.
    state.Table.SetCell(1, XRow, "-40");
    state.Table.SetCell(2, MassRow, "5");
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
        Click(Controls(open).DeleteButton);
        Click(Controls(open).OkButton);
    });
    ui.SettingsAction->trigger();
    EXPECT_EQ(state.Simulation.BodyCount, 1);
    EXPECT_EQ(state.Simulation.Positions[0][1].x, -40.0);
    // The removed body keeps its numeric fields.
    EXPECT_EQ(state.Simulation.Masses[2], 1.0);
    EXPECT_EQ(state.Simulation.Positions[0][2].x, 150.0);
    EXPECT_EQ(state.Simulation.CurrentBuffer, 0);
    EXPECT_TRUE(IsBlueAt(350 - 40, 200));
    EXPECT_FALSE(IsBlueAt(350, 200));
    EXPECT_FALSE(IsBlueAt(500, 200));
}

TEST_F(SettingsCommandTest, DeletingEveryBodyLeavesAnEmptyPicture) {
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
        // Two deletes empty both default bodies; OK then converts a table with no columns.
        Click(Controls(open).DeleteButton);
        Click(Controls(open).DeleteButton);
        EXPECT_EQ(Controls(open).CountLabel->text(), QStringLiteral("Število nebesnih teles: 0"));
        EXPECT_EQ(Controls(open).Grid->model()->columnCount(), 0);
        Click(Controls(open).OkButton);
    });
    ui.SettingsAction->trigger();
    EXPECT_EQ(state.Simulation.BodyCount, 0);
    const Pixel* pixels = state.Display.Bits();
    // With no bodies, every one of the 280000 pixels is the white background.
    EXPECT_TRUE(std::all_of(pixels, pixels + 700 * 400, [](Pixel p) { return p == White; }));
}

// Restored from an icon, the open dialog is shown again by the window system: no new opening, so Cancel
// gives back the table as the command opened it, not as it was when the dialog came back.
TEST_F(SettingsCommandTest, ShownAgainWhileOpenThenCancelRestoresTheTableOfTheOpening) {
    int shownAgain = 0;
    WhenModalOpens<SettingsDialog>([&](SettingsDialog& open) {
        const SettingsDialogControls controls = Controls(open);
        Click(controls.AddButton);
        CellEditor* editor = controls.Grid->CurrentEditor();
        ASSERT_NE(editor, nullptr);
        // Whether the window system's activation has selected the text yet depends on timing: select it here.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Zemlja"));
        // Typing writes straight into the table, so only the dialog's copy from its opening can
        // undo it.
        ASSERT_EQ(state.Table.Cell(1, NameRow), "Zemlja");

        // Made only around the minimize and restore, so the Add and the typing above add nothing
        // to the count.
        const ShowCounter counter(open);
        open.showMinimized();
        open.showNormal();
        shownAgain = counter.spontaneous;
        EXPECT_TRUE(open.isVisible());
        Click(controls.CancelButton);
    });
    ui.SettingsAction->trigger();
    // Exactly one spontaneous show came back; the checks below show it did not overwrite the copy
    // taken when the dialog opened.
    EXPECT_EQ(shownAgain, 1);
    EXPECT_EQ(state.Simulation.BodyCount, 2);
    // One column more than BodyCount, as after the restore to two bodies.
    EXPECT_EQ(state.Table.ColCount(), 3);
    EXPECT_EQ(state.Table.Cell(1, NameRow), "Sonce");
}

} // namespace
} // namespace nebulor
