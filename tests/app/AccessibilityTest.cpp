// What a screen reader learns from the program, read from Qt's accessibility interfaces as the platform's
// bridge reads them: every control of both windows, the help and the error box named in Slovenian, the
// surface telling what it shows as that changes, the speed bar, the grid and the help in their roles. (The
// offscreen platform has no bridge, so the announcements of changes are checked over AT-SPI, in
// ScreenReaderTest.)

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/SlovenianTranslations.h"
#include "settings/BodyTableModel.h"
#include "settings/CellEditor.h"
#include "settings/SettingsDialog.h"
#include "support/EnglishWords.h"
#include "support/ModalDriver.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"
#include "widgets/ErrorReporting.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace nebulor {
namespace {

// The roles a user acts on, which a screen reader must be able to name.
bool Interactive(QAccessibleInterface& node) {
    static const QList<QAccessible::Role> Roles = {
        QAccessible::Button,   QAccessible::PushButton,   QAccessible::Slider,   QAccessible::ScrollBar,
        QAccessible::MenuItem, QAccessible::EditableText, QAccessible::Cell,     QAccessible::Table,
        QAccessible::Document, QAccessible::ColumnHeader, QAccessible::RowHeader};
    return Roles.contains(node.role()) || node.state().focusable ||
           (node.actionInterface() != nullptr && !node.actionInterface()->actionNames().isEmpty());
}

std::string Describe(const QAccessibleInterface& node) {
    const QObject* object = node.object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(object != nullptr ? object->objectName() + QLatin1Char(' ') + object->metaObject()->className()
                               : QStringLiteral("cell"),
             node.text(QAccessible::Name))
        .arg(node.role())
        .toStdString();
}

// Walks the tree from a window down, as a screen reader does, and fails on an interactive control without
// a name, on an action that is not told in Slovenian and on English among the names, descriptions and action
// texts. Returns every node it met.
std::vector<QAccessibleInterface*> Walk(QWidget& window, const QStringList& englishOnPurpose = {}) {
    std::vector<QAccessibleInterface*> met;
    QStringList texts;
    const std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
        met.push_back(node);
        if (node->state().invisible) {
            return;
        }
        if (Interactive(*node)) {
            EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty()) << Describe(*node);
        }
        texts << node->text(QAccessible::Name) << node->text(QAccessible::Description);
        if (QAccessibleActionInterface* actions = node->actionInterface()) {
            for (const QString& action : actions->actionNames()) {
                // Qt's name is the one its bridge passes on as an identifier; what the user hears is
                // translated.
                EXPECT_NE(actions->localizedActionName(action), action) << Describe(*node);
                texts << actions->localizedActionName(action) << actions->localizedActionDescription(action);
            }
        }
        for (int child = 0; child < node->childCount(); ++child) {
            visit(node->child(child));
        }
    };
    visit(QAccessible::queryAccessibleInterface(&window));
    for (const QString& text : englishOnPurpose) {
        texts.removeAll(text);
    }
    EXPECT_EQ(WithEnglishWords(texts), "") << window.objectName().toStdString();
    return met;
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

class AccessibilityTest : public testing::Test {
protected:
    AccessibilityTest() {
        ui.Timer->setInterval(std::chrono::hours(1)); // ticks are given by hand
        window.SetSettingsDialog(&settings);
        window.show();
    }

    // Bodies with their names, places and radius 3, at rest and without mass, as the table and the state
    // hold them after a scene is opened.
    void UseBodies(const std::vector<std::pair<std::string, Vector2>>& bodies) {
        state.Simulation.BodyCount = static_cast<int32_t>(bodies.size());
        state.Table.SetColCount(static_cast<int>(bodies.size()) + 1);
        for (int body = 1; body <= static_cast<int>(bodies.size()); ++body) {
            state.Table.SetCell(body, NameRow, bodies[body - 1].first);
            state.Simulation.Positions[0][body] = bodies[body - 1].second;
            state.Simulation.StartVelocities[body] = {0.0, 0.0};
            state.Simulation.Masses[body] = 0.0;
            state.Simulation.Radii[body] = 3;
        }
        window.RedrawAtNewSize();
    }

    QString SurfaceName() const { return Accessible(ui.DrawingSurface)->text(QAccessible::Name); }
    QString SurfaceDescription() const {
        return Accessible(ui.DrawingSurface)->text(QAccessible::Description);
    }

    // Qt's catalogue is left out: the program's own must do.
    TemporaryDirectory withoutQtCatalogue;
    SlovenianTranslations translations{QString::fromStdString(withoutQtCatalogue.Path().string())};
    AppState state;
    MainWindow window{state};
    SettingsDialog settings{state.Table, state.Simulation, &window};
    MainWindowControls ui{window};
};

TEST_F(AccessibilityTest, EveryControlOfBothWindowsTheHelpAndTheErrorBoxIsNamedInSlovenian) {
    const std::vector<QAccessibleInterface*> main = Walk(window);
    EXPECT_EQ(main.front()->text(QAccessible::Name), QStringLiteral("Nebulor"));

    // The Meritve panel, a window of its own, with its tables' cells and headers and its graph.
    const MeasurementsPanelControls panel(window);
    panel.ShowAction->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.Panel));
    const std::vector<QAccessibleInterface*> measurements = Walk(*panel.Panel);
    EXPECT_EQ(measurements.front()->text(QAccessible::Name), QStringLiteral("Meritve"));
    EXPECT_GT(measurements.size(), 13u * 3 + 5u * 7);
    // A choice is named by its label's relation; its name is its current text.
    const auto choiceLabels = Accessible(panel.GraphChoice)->relations(QAccessible::Label);
    ASSERT_EQ(choiceLabels.size(), 1);
    EXPECT_EQ(choiceLabels.front().first->text(QAccessible::Name), QStringLiteral("Graf:"));
    EXPECT_TRUE(Accessible(panel.Graph)
                    ->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Relativna sprememba energije po korakih")));
    panel.ShowAction->trigger();

    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    Walk(settings);
    settings.hide();

    window.ShowHelp();
    auto* help = Find<HelpWindow>(window, "Help");
    QAccessibleInterface* document = Walk(*help).front();
    EXPECT_EQ(document->role(), QAccessible::Document);
    EXPECT_EQ(document->text(QAccessible::Name), QStringLiteral("Nebulor – pomoč"));
    ASSERT_NE(document->textInterface(), nullptr);
    QAccessibleTextInterface& text = *document->textInterface();
    EXPECT_EQ(text.characterCount(), help->document()->characterCount() - 1);
    EXPECT_EQ(text.text(0, text.characterCount()), help->toPlainText());
    text.setCursorPosition(5);
    EXPECT_EQ(help->textCursor().position(), 5);

    // The box bears the program's title and its message as the program shows it, in English on purpose.
    bool walked = false;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        QAccessibleInterface* boxNode = Walk(box, {QStringLiteral("File not found.")}).front();
        EXPECT_EQ(boxNode->text(QAccessible::Name),
                  ApplicationTitle(QCoreApplication::applicationFilePath()));
        EXPECT_EQ(boxNode->text(QAccessible::Value), QStringLiteral("File not found."));
        walked = true;
        box.accept();
    });
    ShowError(std::runtime_error("File not found"), &window);
    EXPECT_TRUE(walked);
}

TEST_F(AccessibilityTest, TheSpeedBarIsASliderNamedByItsLabelThatReportsItsValue) {
    QAccessibleInterface* bar = Accessible(ui.SpeedBar);
    EXPECT_EQ(bar->role(), QAccessible::Slider);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Hitrost prikaza"));
    EXPECT_EQ(bar->text(QAccessible::Description), QStringLiteral("Spreminjanje hitrosti prikaza"));
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 5);
    EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 1);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    const auto labels = bar->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), ui.SpeedLabel);

    bar->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: 6"));
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("6"));
    bar->valueInterface()->setCurrentValue(40);
    EXPECT_EQ(ui.SpeedLabel->text(), QStringLiteral("Hitrost prikaza: 40"));
}

TEST_F(AccessibilityTest, TheSurfaceTellsWhatItShowsAsTheRunGoes) {
    // Bodies 2 and 3 lie 3 apart, so the first step halts on them; body 1 lies far off.
    UseBodies({{"Sonce", {-200.0, 0.0}}, {"Luna", {100.0, 0.0}}, {"Zemlja", {103.0, 0.0}}});
    EXPECT_EQ(Accessible(ui.DrawingSurface)->role(), QAccessible::Graphic);
    EXPECT_EQ(SurfaceName(), QStringLiteral("Risalna površina: 3 telesa, mirovanje"));
    EXPECT_EQ(SurfaceDescription(),
              QStringLiteral("Na površini so 3 telesa: 1 (Sonce), 2 (Luna), 3 (Zemlja). Prikaz miruje."));

    struct Step {
        const char* what;
        std::function<void()> perform;
        QString name;
        QString stateSentence;
    };
    const Step steps[] = {
        {"Start", [&] { ui.StartButton->click(); }, QStringLiteral("Risalna površina: 3 telesa, prikaz teče"),
         QStringLiteral("Prikaz teče, korak 0.")},
        {"pause", [&] { ui.StopButton->click(); }, QStringLiteral("Risalna površina: 3 telesa, premor"),
         QStringLiteral("Prikaz je začasno ustavljen v koraku 0.")},
        {"continue", [&] { ui.StopButton->click(); },
         QStringLiteral("Risalna površina: 3 telesa, prikaz teče"), QStringLiteral("Prikaz teče, korak 0.")},
        {"a halting tick", [&] { ui.RunControl->Tick(); },
         QStringLiteral("Risalna površina: 3 telesa, bližnje srečanje"),
         QStringLiteral(
             "Prikaz se je ustavil v koraku 1 ob bližnjem srečanju teles 2 (Luna) in 3 (Zemlja), ki "
             "sta si bližje kot 5 enot in sta zdaj rdeči.")},
        // The red pair stays on the picture until it is drawn afresh.
        {"a command that ends any run", [&] { window.StopRun(); },
         QStringLiteral("Risalna površina: 3 telesa, bližnje srečanje"),
         QStringLiteral(
             "Prikaz se je ustavil v koraku 1 ob bližnjem srečanju teles 2 (Luna) in 3 (Zemlja), ki "
             "sta si bližje kot 5 enot in sta zdaj rdeči.")},
        {"a new size", [&] { window.RedrawAtNewSize(); },
         QStringLiteral("Risalna površina: 3 telesa, mirovanje"), QStringLiteral("Prikaz miruje.")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.perform();
        EXPECT_EQ(SurfaceName(), step.name);
        EXPECT_EQ(SurfaceDescription(),
                  QStringLiteral("Na površini so 3 telesa: 1 (Sonce), 2 (Luna), 3 (Zemlja). ") +
                      step.stateSentence);
    }
}

TEST_F(AccessibilityTest, TheSurfaceCountsAndNamesItsBodiesInSlovenian) {
    struct Case {
        std::vector<std::pair<std::string, Vector2>> bodies;
        const char* name;
        const char* description;
    };
    const std::string longName(100, 'A');
    const Case cases[] = {
        {{}, "Risalna površina: 0 teles, mirovanje", "Na površini ni nobenega telesa. Prikaz miruje."},
        {{{"Zvezda", {}}},
         "Risalna površina: 1 telo, mirovanje",
         "Na površini je 1 telo: 1 (Zvezda). Prikaz miruje."},
        // Slovenian's dual.
        {{{"Zvezda", {}}, {"Planet", {0, 50}}},
         "Risalna površina: 2 telesi, mirovanje",
         "Na površini sta 2 telesi: 1 (Zvezda), 2 (Planet). Prikaz miruje."},
        // A body without a name is told by its number; a long name by its beginning.
        {{{"", {0, 50}},
          {"  ", {0, 100}},
          {longName, {0, 150}},
          {"\x8A"
           "e",
           {0, 200}}},
         "Risalna površina: 4 telesa, mirovanje",
         "Na površini so 4 telesa: 1, 2, 3 (AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA…), 4 (Še). Prikaz "
         "miruje."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseBodies(c.bodies);
        EXPECT_EQ(SurfaceName(), QString::fromUtf8(c.name));
        EXPECT_EQ(SurfaceDescription(), QString::fromUtf8(c.description));
    }
    std::vector<std::pair<std::string, Vector2>> many;
    for (int body = 1; body <= 25; ++body) {
        many.push_back({"T" + std::to_string(body), {body * 10.0, 0.0}});
    }
    UseBodies(many);
    EXPECT_EQ(SurfaceName(), QStringLiteral("Risalna površina: 25 teles, mirovanje"));
    EXPECT_TRUE(SurfaceDescription().startsWith(QStringLiteral("Na površini je 25 teles: 1 (T1), 2 (T2),")));
}

TEST_F(AccessibilityTest, TheGridIsANamedTableWithItsHeadersCornerAndCellsThatTakeTheEditor) {
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    SettingsDialogControls controls(settings);
    QAccessibleInterface* grid = Accessible(controls.Grid);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Name), QStringLiteral("Tabela teles"));
    ASSERT_NE(grid->tableInterface(), nullptr);
    QAccessibleTableInterface& table = *grid->tableInterface();
    EXPECT_EQ(table.rowCount(), 7);
    EXPECT_EQ(table.columnCount(), 2);
    // The corner, the body numbers, then each row's name and its cells.
    ASSERT_EQ(grid->childCount(), 8 * 3);
    const std::pair<QAccessible::Role, const char*> first[] = {
        {QAccessible::ColumnHeader, "Številka telesa"},
        {QAccessible::ColumnHeader, "Telo 1"},
        {QAccessible::ColumnHeader, "Telo 2"},
        {QAccessible::RowHeader, "Ime"},
        {QAccessible::Cell, "Sonce"},
        {QAccessible::Cell, "Komet"},
        {QAccessible::RowHeader, "Položaj x"},
        {QAccessible::Cell, "0"},
        {QAccessible::Cell, "150"},
    };
    for (int index = 0; index < static_cast<int>(std::size(first)); ++index) {
        SCOPED_TRACE(index);
        QAccessibleInterface* child = grid->child(index);
        EXPECT_EQ(child->role(), first[index].first);
        EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(first[index].second));
        EXPECT_EQ(child->parent(), grid);
        EXPECT_EQ(grid->indexOfChild(child), index);
        EXPECT_EQ(grid->child(index), child); // the same object every time
    }

    QAccessibleInterface* comet = table.cellAt(1, 1);
    ASSERT_NE(comet, nullptr);
    EXPECT_EQ(comet->text(QAccessible::Name), QStringLiteral("150"));
    EXPECT_EQ(comet->text(QAccessible::Description), QStringLiteral("Telo 2 (Komet), x"));
    ASSERT_NE(comet->tableCellInterface(), nullptr);
    EXPECT_EQ(comet->tableCellInterface()->columnHeaderCells().value(0), grid->child(2));
    EXPECT_EQ(comet->tableCellInterface()->rowHeaderCells().value(0), grid->child(6));
    EXPECT_EQ(comet->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::setFocusAction()});
    EXPECT_TRUE(controls.Grid->viewport()->rect().contains(
        controls.Grid->viewport()->mapFromGlobal(comet->rect().center())));
    EXPECT_EQ(grid->childAt(comet->rect().center().x(), comet->rect().center().y()), comet);

    // Its action takes the editor there, which a screen reader names by the cell's place.
    comet->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    CellEditor* editor = controls.Grid->CurrentEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("150"));
    EXPECT_EQ(Accessible(editor)->text(QAccessible::Name), QStringLiteral("Telo 2 (Komet), x"));
    EXPECT_TRUE(comet->state().focused);
    EXPECT_EQ(grid->focusChild(), comet);

    // A body added is a column more; one deleted, a column less.
    controls.AddButton->click();
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(grid->child(3)->text(QAccessible::Name), QStringLiteral("Telo 3"));
    controls.DeleteButton->click();
    controls.DeleteButton->click();
    EXPECT_EQ(grid->childCount(), 8 * 2);
    EXPECT_EQ(table.cellAt(0, 1), nullptr);
}

} // namespace
} // namespace nebulor
