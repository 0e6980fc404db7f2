#include "settings/SettingsDialog.h"

#include "app/AppState.h"
#include "settings/BodyTableModel.h"
#include "settings/BodyTableView.h"
#include "settings/CellEditor.h"
#include "settings/CellText.h"
#include "support/PixelPicture.h"
#include "support/Placement.h"
#include "support/WindowControls.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {
namespace {

const QString Count(int n) {
    return QStringLiteral("Število nebesnih teles: %1").arg(n);
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the grid shows in body column `column`, table row `row` (1..7).
BodyTableView& Grid(const SettingsDialog& dialog) {
    return *Find<BodyTableView>(dialog, "TabelaGrid");
}

QString Shown(const SettingsDialog& dialog, int column, int row) {
    const BodyTableModel& model = *Grid(dialog).TableModel();
    return model.data(model.index(row - 1, column - 1), Qt::DisplayRole).toString();
}

QString Header(const SettingsDialog& dialog, int column) {
    return Grid(dialog).TableModel()->headerData(column - 1, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Clicks the cell like a user and returns the editor that then shows on it.
CellEditor* ClickCell(SettingsDialog& dialog, int column, int row) {
    BodyTableView& grid = Grid(dialog);
    const QRect cell = grid.visualRect(grid.model()->index(row - 1, column - 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    return grid.CurrentEditor();
}

// One key event per character, with the character as its text, as a keyboard with any layout sends.
void Type(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

void Paste(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

class SettingsDialogTest : public testing::Test {
protected:
    // As at start-up: the main window sets the default state before the dialog is made.
    std::unique_ptr<SettingsDialog> MakeDialog() {
        SetDefaultState(state.Simulation);
        return std::make_unique<SettingsDialog>(state.Table, state.Simulation);
    }

    // As the Settings command opens it, without the nested loop of its modal run.
    void Open() {
        dialog->PrepareToEdit();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    AppState state;
    std::unique_ptr<SettingsDialog> dialog = MakeDialog();
    SettingsDialogControls ui{*dialog};
};

TEST_F(SettingsDialogTest, FirstOpeningShowsTheDefaultTable) {
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Nastavitve"));
    EXPECT_EQ(state.Simulation.BodyCount, 2);
    EXPECT_EQ(ui.CountLabel->text(), QStringLiteral(" Število nebesnih teles: 1"));
    Open();
    EXPECT_EQ(ui.CountLabel->text(), Count(2));
    // The first control in tab order has the focus.
    EXPECT_EQ(QApplication::focusWidget(), ui.AddButton);

    const BodyTableModel& model = *ui.Grid->TableModel();
    EXPECT_EQ(model.CornerText(), QStringLiteral(" Št."));
    const QString rowHeaders[] = {" Ime:", "  x=", "  y=", " vx=", " vy=", "  m=", "  r="};
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(model.headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString(), rowHeaders[row - 1]);
    }
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(Header(*dialog, 1), QStringLiteral("  1"));
    EXPECT_EQ(Header(*dialog, 2), QStringLiteral("  2"));
    const QString bodies[2][7] = {{"Sonce", "0", "0", "0", "0", "2000", "7"},
                                  {"Komet", "150", "0", "0", "15", "1", "2"}};
    for (int column = 1; column <= 2; ++column) {
        for (int row = 1; row <= 7; ++row) {
            EXPECT_EQ(Shown(*dialog, column, row), bodies[column - 1][row - 1]) << column << ", " << row;
        }
    }
    // The first body cell is current and shows its editor.
    ASSERT_NE(ui.Grid->CurrentEditor(), nullptr);
    EXPECT_EQ(ui.Grid->CurrentEditor()->text(), QStringLiteral("Sonce"));
    EXPECT_TRUE(ui.AddButton->isEnabled());
    EXPECT_TRUE(ui.DeleteButton->isEnabled());
}

// The three panels stacked from the top at the dialog's full width, each at its own height, with the grid
// filling the space between the top and the bottom one.
void ExpectPanelsStacked(const SettingsDialog& dialog, const SettingsDialogControls& ui) {
    const int width = dialog.width();
    const QRect top = PlacedIn(ui.TopPanel, &dialog);
    const QRect middle = PlacedIn(ui.GridPanel, &dialog);
    const QRect bottom = PlacedIn(ui.DialogButtons, &dialog);
    EXPECT_EQ(top, QRect(0, 0, width, 33));
    EXPECT_EQ(middle, QRect(0, top.bottom() + 1, width, 216));
    EXPECT_EQ(bottom, QRect(0, middle.bottom() + 1, width, 41));
    EXPECT_EQ(PlacedIn(ui.Grid, &dialog), middle);

    // Inside the top panel's one-pixel bevel: Add and Delete along its right side, the count filling the
    // rest to their left.
    const QRect inner = ui.TopPanel->rect().adjusted(1, 1, -1, -1);
    const QRect buttons = PlacedIn(ui.BodyButtons, ui.TopPanel);
    const QRect count = PlacedIn(ui.CountLabel, ui.TopPanel);
    EXPECT_EQ(buttons.width(), 185);
    EXPECT_EQ(buttons.topRight(), inner.topRight());
    EXPECT_EQ(buttons.bottomRight(), inner.bottomRight());
    EXPECT_EQ(count.topLeft(), inner.topLeft());
    EXPECT_EQ(count.bottomRight(), buttons.bottomLeft() - QPoint(1, 0));
}

TEST_F(SettingsDialogTest, LayoutFollowsTheDesign) {
    Open();
    EXPECT_EQ(dialog->size(), QSize(427, 290));
    EXPECT_EQ(dialog->pos(), QPoint(362, 74));
    ExpectPanelsStacked(*dialog, ui);
    EXPECT_EQ(PlacedIn(ui.DialogButtons, dialog.get()).bottom(),
              dialog->height() - 1); // filled to the bottom

    // Add and Delete, 89 x 25, two columns in from the left of their panel, centred in height, with two
    // columns between them.
    const QRect add = PlacedIn(ui.AddButton, ui.BodyButtons);
    const QRect remove = PlacedIn(ui.DeleteButton, ui.BodyButtons);
    EXPECT_EQ(add.size(), QSize(89, 25));
    EXPECT_EQ(remove.size(), QSize(89, 25));
    EXPECT_EQ(add.topLeft(), QPoint(2, (ui.BodyButtons->height() - add.height()) / 2));
    EXPECT_EQ(remove.topLeft(), add.topRight() + QPoint(3, 0));
    // OK and Cancel, 89 x 33, centred as a pair in the bottom panel with 23 columns between them.
    const QRect ok = PlacedIn(ui.OkButton, ui.DialogButtons);
    const QRect cancel = PlacedIn(ui.CancelButton, ui.DialogButtons);
    EXPECT_EQ(ok.size(), QSize(89, 33));
    EXPECT_EQ(cancel.size(), QSize(89, 33));
    EXPECT_EQ(ok.top(), (ui.DialogButtons->height() - ok.height()) / 2);
    EXPECT_EQ(cancel.top(), ok.top());
    EXPECT_EQ(cancel.left() - ok.right() - 1, 23);
    EXPECT_EQ(ok.left(), ui.DialogButtons->width() - 1 - cancel.right());
    EXPECT_FALSE(ui.OkButton->icon().isNull());
    EXPECT_FALSE(ui.CancelButton->icon().isNull());

    // Cells of 55 x 24 with their one-pixel grid line; the header column and row have the same pitch.
    BodyTableView& grid = *ui.Grid;
    EXPECT_EQ(grid.columnWidth(0), 56);
    EXPECT_EQ(grid.rowHeight(0), 25);
    EXPECT_EQ(grid.verticalHeader()->width(), 56);
    EXPECT_EQ(grid.horizontalHeader()->height(), 25);
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());

    // Widening widens the panels; heights stay.
    dialog->resize(600, 400);
    QApplication::processEvents();
    ASSERT_EQ(dialog->size(), QSize(600, 400));
    ExpectPanelsStacked(*dialog, ui);
}

TEST_F(SettingsDialogTest, FixedCellsAreRaisedButtonFacesOnTheGrid) {
    Open();
    BodyTableView& grid = *ui.Grid;
    constexpr QRgb Light = 0xFF00FF00;
    constexpr QRgb Dark = 0xFFFF0000;
    constexpr QRgb Face = 0xFF0000FF;
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Light, Light);
    palette.setColor(QPalette::Dark, Dark);
    palette.setColor(QPalette::Button, Face);
    palette.setColor(QPalette::ButtonText, Face); // hides the texts, which are not the point here
    grid.setPalette(palette);
    const QImage image = grid.grab().toImage();
    // The grid line between the first two body cells, as the grid draws it.
    const QPoint bodyCells = grid.viewport()->mapTo(&grid, QPoint(0, 0));
    const QRgb line = image.pixel(bodyCells + QPoint(55, 10));
    ASSERT_EQ(image.pixel(bodyCells + QPoint(55, 11)), line);

    // A 55 x 24 button face in a one-pixel raised bevel, then the grid's lines to its right and below.
    std::string cell = "\n" + std::string(54, 'L') + "DG\n";
    for (int row = 1; row < 23; ++row) {
        cell += "L" + std::string(53, '.') + "DG\n";
    }
    cell += std::string(55, 'D') + "G\n" + std::string(56, 'G') + "\n";
    const std::map<QRgb, char> symbols = {{Light, 'L'}, {Dark, 'D'}, {Face, '.'}, {line, 'G'}};
    const std::pair<const char*, QPoint> cells[] = {
        {"the corner", {0, 0}},
        {"the first column's header", {56, 0}},
        {"the first row's header", {0, 25}},
    };
    for (const auto& [name, topLeft] : cells) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PixelPicture(image, QRect(topLeft, QSize(56, 25)), symbols), cell);
    }
}

TEST_F(SettingsDialogTest, TypingGoesIntoTheStoreAtOnceAndTheEditorKeepsEnterAndEsc) {
    Open();
    CellEditor* editor = ClickCell(*dialog, 2, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasFocus());
    // Arriving on the cell selects its text, so typing replaces it.
    Type(editor, QStringLiteral("Lu"));
    EXPECT_EQ(state.Table.Cell(2, NameRow), "Lu");
    Type(editor, QStringLiteral("nač"));
    EXPECT_EQ(state.Table.Cell(2, NameRow), "Luna\xE8"); // č is E8 in code page 1250
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(state.Table.Cell(2, NameRow), "Lun");

    // Not even a shortcut of the dialog's takes them from the editor.
    int shortcutsTaken = 0;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QObject::connect(new QShortcut(QKeySequence(key), dialog.get()), &QShortcut::activated,
                         [&shortcutsTaken] { ++shortcutsTaken; });
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QTest::keyClick(editor, key);
        EXPECT_EQ(shortcutsTaken, 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected); // never set: no button was pressed
        EXPECT_EQ(ui.Grid->CurrentEditor(), editor);
        EXPECT_EQ(editor->text(), QStringLiteral("Lun"));
        EXPECT_EQ(state.Table.Cell(2, NameRow), "Lun");
    }

    // A keystroke in the middle of the text keeps the cursor where it was.
    QTest::keyClick(editor, Qt::Key_Home);
    Type(editor, QStringLiteral("Ab"));
    EXPECT_EQ(state.Table.Cell(2, NameRow), "AbLun");
    EXPECT_EQ(editor->cursorPosition(), 2);
}

TEST_F(SettingsDialogTest, TabMovesThroughTheControlsInTheirOrder) {
    Open();
    CellEditor* editor = ClickCell(*dialog, 2, YRow);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(ui.OkButton->hasFocus());
    QTest::keyClick(ui.OkButton, Qt::Key_Tab);
    EXPECT_TRUE(ui.CancelButton->hasFocus());
    QTest::keyClick(ui.CancelButton, Qt::Key_Tab);
    EXPECT_TRUE(ui.AddButton->hasFocus());
    QTest::keyClick(ui.AddButton, Qt::Key_Tab);
    EXPECT_TRUE(ui.DeleteButton->hasFocus());
    // Into the grid: the current cell's editor takes the focus, on the cell it was on.
    QTest::keyClick(ui.DeleteButton, Qt::Key_Tab);
    ASSERT_NE(ui.Grid->CurrentEditor(), nullptr);
    EXPECT_TRUE(ui.Grid->CurrentEditor()->hasFocus());
    EXPECT_EQ(ui.Grid->currentIndex(), ui.Grid->model()->index(YRow - 1, 1));
    QTest::keyClick(ui.Grid->CurrentEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(ui.DeleteButton->hasFocus());
}

TEST_F(SettingsDialogTest, ArrowsMoveTheEditorOnceTheCursorIsAtTheEdge) {
    Open();
    CellEditor* editor = ClickCell(*dialog, 1, XRow);
    QTest::keyClick(editor, Qt::Key_Right); // ends the selection of the whole text
    EXPECT_EQ(ui.Grid->currentIndex().column(), 0);
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(ui.Grid->currentIndex().column(), 1);
    editor = ui.Grid->CurrentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->text(), QStringLiteral("150"));
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(ui.Grid->currentIndex().row(), YRow - 1);
    // The header column cannot become current.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(ui.Grid->CurrentEditor(), Qt::Key_Left);
    }
    EXPECT_EQ(ui.Grid->currentIndex(), ui.Grid->model()->index(YRow - 1, 0));
    EXPECT_TRUE(ui.Grid->CurrentEditor()->hasFocus());
}

TEST_F(SettingsDialogTest, ShiftArrowsSelectWithinACellAndLeaveItOnlyUpOrDown) {
    Open();
    BodyTableView& grid = *ui.Grid;
    const QModelIndex x2 = grid.model()->index(XRow - 1, 1);
    const struct {
        const char* name;
        Qt::Key before; // Qt::Key_unknown: the whole text selected, as on arrival
        Qt::Key key;
        int row; // the current cell's table row afterwards, in body column 2
        QString selectedText;
    } cases[] = {
        {"Shift+Right at the end", Qt::Key_End, Qt::Key_Right, XRow, {}},
        {"Shift+Left at the start", Qt::Key_Home, Qt::Key_Left, XRow, {}},
        {"Shift+Right over the whole text", Qt::Key_unknown, Qt::Key_Right, XRow, QStringLiteral("150")},
        {"Shift+Down", Qt::Key_End, Qt::Key_Down, YRow, QStringLiteral("0")},
        {"Shift+Up", Qt::Key_Home, Qt::Key_Up, NameRow, QStringLiteral("Komet")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(*dialog, 1, XRow);
        CellEditor* editor = ClickCell(*dialog, 2, XRow);
        if (c.before != Qt::Key_unknown) {
            QTest::keyClick(editor, c.before);
        }
        QTest::keyClick(editor, c.key, Qt::ShiftModifier);
        const QModelIndex current = grid.currentIndex();
        EXPECT_EQ(current, grid.model()->index(c.row - 1, 1));
        ASSERT_NE(grid.CurrentEditor(), nullptr);
        EXPECT_TRUE(grid.CurrentEditor()->hasFocus());
        EXPECT_EQ(grid.CurrentEditor()->selectedText(), c.selectedText);
        // Up and down select the range of cells from where the move began, as the grid's range selection
        // does.
        QModelIndexList selected = grid.selectionModel()->selectedIndexes();
        std::sort(selected.begin(), selected.end());
        QModelIndexList range = {x2};
        if (current != x2) {
            range.append(current);
        }
        std::sort(range.begin(), range.end());
        EXPECT_EQ(selected, range);
    }
}

TEST_F(SettingsDialogTest, AltGrTypesOverACutTextAsOverAnyOther) {
    Open();
    const std::string shortText = "Sonce";
    const std::string cutText(5000, 'a');
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;                    // what the keyboard sends with the key
        std::optional<std::string> cell; // the cell afterwards; empty: unchanged
    } cases[] = {
        {"AltGr as Ctrl+Alt", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("€"), "\x80"},
        {"AltGr with Shift", Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         QStringLiteral("Ł"), "\xA3"},
        {"AltGr as the group switch", Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"), "@"},
        {"AltGr without a character", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, {}, std::nullopt},
        {"AltGr with a character outside the code page", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier,
         QStringLiteral("→"), std::nullopt},
        {"Ctrl alone", Qt::Key_E, Qt::ControlModifier, QStringLiteral("\x05"), std::nullopt},
    };
    for (const auto& c : cases) {
        for (const std::string& before : {shortText, cutText}) {
            SCOPED_TRACE(testing::Message() << c.name << " over " << before.size() << " characters");
            state.Table.SetCell(1, NameRow, before);
            ui.Grid->TableModel()->Reload();
            ClickCell(*dialog, 2, NameRow);
            CellEditor* editor = ClickCell(*dialog, 1, NameRow);
            QTest::sendKeyEvent(QTest::Click, editor, c.key, c.text, c.modifiers);
            EXPECT_TRUE(state.Table.Cell(1, NameRow) == c.cell.value_or(before));
        }
    }
}

TEST_F(SettingsDialogTest, TableFilledWhileHiddenShowsAtTheNextOpening) {
    Open();
    Click(ui.OkButton);
    // What a scene file does to the store while the dialog is hidden.
    state.Simulation.BodyCount = 3;
    state.Table.SetColCount(4);
    state.Table.SetCell(1, NameRow, "Merkur");
    state.Table.SetCell(3, HeaderRow, "3");
    state.Table.SetCell(3, NameRow, "Venera");
    Open();
    EXPECT_EQ(ui.CountLabel->text(), Count(3));
    EXPECT_EQ(ui.Grid->model()->columnCount(), 3);
    EXPECT_EQ(Header(*dialog, 3), QStringLiteral("3"));
    EXPECT_EQ(Shown(*dialog, 3, NameRow), QStringLiteral("Venera"));
    // The editor left open on the first cell shows the new text, so typing extends that.
    CellEditor* editor = ui.Grid->CurrentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Merkur"));
    QTest::keyClick(editor, Qt::Key_End);
    Type(editor, QStringLiteral("!"));
    EXPECT_EQ(state.Table.Cell(1, NameRow), "Merkur!");
}

TEST_F(SettingsDialogTest, EditorRefusesWhatACellCannotHold) {
    Open();
    const QString longText(40000, QChar(u'7'));
    const struct {
        const char* name;
        QString typed;
        QString pasted;
        std::string cell; // the bytes of code page 1250 the cell holds afterwards
    } cases[] = {
        {"arrow outside the code page", QStringLiteral("→"), {}, "150"},
        {"pasted line break", {}, QStringLiteral("12\n34"), "150"},
        {"pasted carriage return", {}, QStringLiteral("12\r34"), "150"},
        {"pasted character beyond the BMP", {}, QStringLiteral("1\U0001F600"), "150"},
        {"pasted euro sign, tab and grouping", {}, QStringLiteral("€\t1 000,5"), "\x80\t1 000,5"},
        {"typed letters with caron", QStringLiteral("ŠŽ"), {}, "\x8A\x8E"},
        {"pasted text of any length", {}, longText, std::string(40000, '7')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.Table.SetCell(2, XRow, "150");
        ui.Grid->TableModel()->Reload();
        ClickCell(*dialog, 1, XRow);
        CellEditor* editor = ClickCell(*dialog, 2, XRow);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->selectedText(), QStringLiteral("150"));
        if (!c.typed.isEmpty()) {
            Type(editor, c.typed);
        } else {
            Paste(editor, c.pasted);
        }
        EXPECT_EQ(state.Table.Cell(2, XRow), c.cell);
        EXPECT_EQ(editor->text(), CellText(c.cell));
    }
}

TEST_F(SettingsDialogTest, LongCellShowsItsBeginningAndIsReplacedOnlyAsAWhole) {
    std::string longText(10'000'000, 'a');
    longText.front() = 'Z';
    longText.back() = '!';
    const QString beginning = QStringLiteral("Z") + QString(999, QChar(u'a')) + QStringLiteral("…");
    state.Table.SetCell(1, NameRow, longText);
    Open();
    EXPECT_EQ(Shown(*dialog, 1, NameRow), beginning);

    const struct {
        const char* name;
        std::function<void(CellEditor*)> act;
        std::string cell; // what the cell holds afterwards
    } cases[] = {
        {"moving away and back", [](CellEditor*) {}, longText},
        {"typing over all of it", [](CellEditor* e) { Type(e, QStringLiteral("Luna")); }, "Luna"},
        {"Backspace on all of it", [](CellEditor* e) { QTest::keyClick(e, Qt::Key_Backspace); }, ""},
        {"Delete on all of it", [](CellEditor* e) { QTest::keyClick(e, Qt::Key_Delete); }, ""},
        {"pasting over all of it", [](CellEditor* e) { Paste(e, QStringLiteral("42")); }, "42"},
        {"an input method over all of it",
         [](CellEditor* e) {
             QInputMethodEvent composed;
             composed.setCommitString(QStringLiteral("Ž"));
             QApplication::sendEvent(e, &composed);
         },
         "\x8E"},
        {"pasting a line break", [](CellEditor* e) { Paste(e, QStringLiteral("4\n2")); }, longText},
        {"typing after moving the cursor",
         [](CellEditor* e) {
             QTest::keyClick(e, Qt::Key_End);
             Type(e, QStringLiteral("x"));
             QTest::keyClick(e, Qt::Key_Backspace);
         },
         longText},
        {"deleting a word", [](CellEditor* e) { QTest::keyClick(e, Qt::Key_Backspace, Qt::ControlModifier); },
         longText},
        {"cutting", [](CellEditor* e) { QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier); }, longText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.Table.SetCell(1, NameRow, longText);
        ui.Grid->TableModel()->Reload();
        ClickCell(*dialog, 2, NameRow);
        // Arriving on the cell selects all of it.
        CellEditor* editor = ClickCell(*dialog, 1, NameRow);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->selectedText(), beginning);
        c.act(editor);
        EXPECT_TRUE(state.Table.Cell(1, NameRow) == c.cell);
        // Moving on, and leaving the grid for OK, write nothing the user did not type.
        QTest::keyClick(editor, Qt::Key_Down);
        Click(ui.OkButton);
        EXPECT_TRUE(state.Table.Cell(1, NameRow) == c.cell);
        Open();
    }
}

TEST_F(SettingsDialogTest, TextTypedBeyondWhatIsShownStaysInTheEditor) {
    Open();
    CellEditor* editor = ClickCell(*dialog, 1, NameRow);
    const QString pasted(3000, QChar(u'p'));
    Paste(editor, pasted);
    Type(editor, QStringLiteral("!"));
    EXPECT_EQ(state.Table.Cell(1, NameRow), std::string(3000, 'p') + "!");
    EXPECT_EQ(editor->text(), pasted + QStringLiteral("!"));
    EXPECT_FALSE(editor->isReadOnly());
}

// The tooltip shown where the pointer rests on the grid: over a cell, or over the editor of the current one.
QString ToolTipAt(BodyTableView& grid, int column, int row) {
    QToolTip::hideText();
    // It fades away first.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QModelIndex index = grid.model()->index(row - 1, column - 1);
    QWidget* under = grid.indexWidget(index) != nullptr ? grid.indexWidget(index) : grid.viewport();
    const QPoint at = under == grid.viewport() ? grid.visualRect(index).center() : QPoint(5, 5);
    QHelpEvent event(QEvent::ToolTip, at, under->mapToGlobal(at));
    QApplication::sendEvent(under, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(SettingsDialogTest, ACellTooNarrowForItsTextShowsItAsATooltip) {
    state.Table.SetCell(1, NameRow, "Notranji planet");
    state.Table.SetCell(2, NameRow, "<b>Komet</b>  z repom");
    state.Table.SetCell(1, XRow, std::string(100'000'000, '7'));
    Open();
    const QString sevens = QString(1000, QChar(u'7')) + QStringLiteral("…");
    struct Case {
        int column;
        int row;
        QString tip; // empty: none
    };
    const Case cases[] = {
        // The current cell, under its editor.
        {1, NameRow, QStringLiteral("<p style=\"white-space:pre-wrap\">Notranji planet</p>")},
        // Markup and spaces show as typed.
        {2, NameRow,
         QStringLiteral("<p style=\"white-space:pre-wrap\">&lt;b&gt;Komet&lt;/b&gt;  z repom</p>")},
        // A cell of 100 MB shows what the grid shows of it.
        {1, XRow, QStringLiteral("<p style=\"white-space:pre-wrap\">") + sevens + QStringLiteral("</p>")},
        {2, XRow, {}},
        {1, MassRow, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        EXPECT_EQ(ToolTipAt(*ui.Grid, c.column, c.row), c.tip);
    }
    // Over the editor of a current cell that fits, none.
    ClickCell(*dialog, 2, XRow);
    EXPECT_EQ(ToolTipAt(*ui.Grid, 2, XRow), QString());
}

TEST_F(SettingsDialogTest, AddTwiceThenCancelRestoresTheSnapshot) {
    Open();
    Type(ClickCell(*dialog, 1, NameRow), QStringLiteral("Zemlja"));
    Click(ui.AddButton);
    Click(ui.AddButton);
    EXPECT_EQ(state.Simulation.BodyCount, 4);
    EXPECT_EQ(ui.CountLabel->text(), Count(4));
    EXPECT_EQ(Header(*dialog, 3), QStringLiteral("3"));
    EXPECT_EQ(Header(*dialog, 4), QStringLiteral("4"));
    EXPECT_EQ(Shown(*dialog, 4, XRow), QString());
    Type(ClickCell(*dialog, 3, NameRow), QStringLiteral("Luna"));

    Click(ui.CancelButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.Simulation.BodyCount, 2);
    EXPECT_EQ(state.Table.ColCount(), 3);
    EXPECT_EQ(ui.Grid->model()->columnCount(), 2);
    EXPECT_EQ(state.Table.Cell(1, NameRow), "Sonce");

    Open();
    EXPECT_EQ(ui.CountLabel->text(), Count(2));
    // The hidden column kept what was typed into it before the Cancel.
    Click(ui.AddButton);
    EXPECT_EQ(Header(*dialog, 3), QStringLiteral("3"));
    EXPECT_EQ(Shown(*dialog, 3, NameRow), QStringLiteral("Luna"));
}

TEST_F(SettingsDialogTest, EscWithoutAChangeKeepsEveryCellWhole) {
    // Longer than any cut a Cancel might make: a name, and a number with more than 15 characters.
    const std::string name = "Zvezda-severnica-z-dolgim-imenom-0123456";
    const std::string x = "1.50000000000000e2";
    state.Table.SetCell(1, NameRow, name);
    state.Table.SetCell(1, XRow, x);
    state.Table.SetCell(2, RadiusRow, std::string(5000, '7'));
    Open();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.Table.Cell(1, NameRow), name);
    EXPECT_EQ(state.Table.Cell(1, XRow), x);
    EXPECT_EQ(state.Table.Cell(2, RadiusRow), std::string(5000, '7'));
    EXPECT_EQ(Shown(*dialog, 1, NameRow), QString::fromStdString(name));
}

// A screen reader speaks a selection wherever it changes: the cell that becomes current when its body's
// column goes is selected only once the focus comes to it.
TEST_F(SettingsDialogTest, ACellMadeCurrentAwayFromTheFocusIsSelectedWhenTheFocusComes) {
    Open();
    QTest::qWait(50);
    // Made while the dialog was hidden, the selection stays when the window becomes active, as Qt's line
    // editor would not keep it.
    const CellEditor* first = ui.Grid->CurrentEditor();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->hasFocus());
    EXPECT_EQ(first->selectedText(), QStringLiteral("Sonce"));
    ClickCell(*dialog, 2, XRow);
    Click(ui.DeleteButton);
    ASSERT_TRUE(ui.DeleteButton->hasFocus());
    CellEditor* editor = ui.Grid->CurrentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ui.Grid->currentIndex(), ui.Grid->model()->index(XRow - 1, 0));
    EXPECT_FALSE(editor->hasSelectedText());
    editor->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(editor->text().isEmpty());
    EXPECT_EQ(editor->selectedText(), editor->text());
}

TEST_F(SettingsDialogTest, DeleteThenAddBringsTheColumnBackWithABareNumber) {
    Open();
    Click(ui.DeleteButton);
    EXPECT_EQ(state.Simulation.BodyCount, 1);
    EXPECT_EQ(ui.CountLabel->text(), Count(1));
    EXPECT_EQ(ui.Grid->model()->columnCount(), 1);
    Click(ui.AddButton);
    EXPECT_EQ(state.Simulation.BodyCount, 2);
    EXPECT_EQ(ui.CountLabel->text(), Count(2));
    EXPECT_EQ(Header(*dialog, 1), QStringLiteral("  1"));
    EXPECT_EQ(Header(*dialog, 2), QStringLiteral("2"));
    EXPECT_EQ(Shown(*dialog, 2, NameRow), QStringLiteral("Komet"));
    EXPECT_EQ(Shown(*dialog, 2, VyRow), QStringLiteral("15"));
}

TEST_F(SettingsDialogTest, CloseBoxCancelsWithoutRestoring) {
    Open();
    Click(ui.AddButton);
    Type(ClickCell(*dialog, 3, NameRow), QStringLiteral("Luna"));
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.Simulation.BodyCount, 3);
    EXPECT_EQ(state.Table.Cell(3, NameRow), "Luna");
    Open();
    EXPECT_EQ(ui.CountLabel->text(), Count(3));
    EXPECT_EQ(ui.Grid->model()->columnCount(), 3);
}

TEST_F(SettingsDialogTest, EnterAndEscAwayFromTheEditorPressTheButtons) {
    Open();
    ui.AddButton->setFocus();
    QTest::keyClick(ui.AddButton, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(state.Simulation.BodyCount, 3);
    QTest::keyClick(ui.AddButton, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.Simulation.BodyCount, 2); // restored, unlike the close box

    // With no cell to edit the grid leaves Enter to the dialog, which presses OK.
    Open();
    Click(ui.DeleteButton);
    Click(ui.DeleteButton);
    ui.Grid->setFocus();
    QTest::keyClick(ui.Grid, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.Simulation.BodyCount, 0);
}

TEST_F(SettingsDialogTest, BodyCountStaysWithinZeroAndTwentyFive) {
    Open();
    Click(ui.DeleteButton);
    Click(ui.DeleteButton);
    EXPECT_EQ(state.Simulation.BodyCount, 0);
    EXPECT_EQ(ui.CountLabel->text(), Count(0));
    EXPECT_FALSE(ui.DeleteButton->isEnabled());
    EXPECT_EQ(ui.Grid->model()->columnCount(), 0);
    EXPECT_EQ(ui.Grid->CurrentEditor(), nullptr);
    Click(ui.DeleteButton);
    EXPECT_EQ(state.Simulation.BodyCount, 0);
    EXPECT_EQ(state.Table.ColCount(), 1);

    for (int body = 1; body <= 25; ++body) {
        ASSERT_TRUE(ui.AddButton->isEnabled()) << body;
        Click(ui.AddButton);
    }
    EXPECT_EQ(state.Simulation.BodyCount, 25);
    EXPECT_EQ(ui.CountLabel->text(), Count(25));
    EXPECT_FALSE(ui.AddButton->isEnabled());
    EXPECT_TRUE(ui.DeleteButton->isEnabled());
    Click(ui.AddButton);
    EXPECT_EQ(state.Simulation.BodyCount, 25);
    EXPECT_EQ(state.Table.ColCount(), 26);
    EXPECT_EQ(Header(*dialog, 25), QStringLiteral("25"));
    // The first body column came back with its texts and a bare number; the editor is on a cell.
    EXPECT_EQ(Header(*dialog, 1), QStringLiteral("1"));
    EXPECT_EQ(Shown(*dialog, 1, NameRow), QStringLiteral("Sonce"));
    EXPECT_NE(ui.Grid->CurrentEditor(), nullptr);
}

} // namespace
} // namespace nebulor
