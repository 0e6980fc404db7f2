// Slovenian throughout, with Qt's own catalogue and without it (a system without the recommended
// translation package): no English word in the program's dialogs, menus and context menus, and no Qt string
// they ask for left untranslated.

#include "app/SlovenianTranslations.h"

#include "app/FileListColumns.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "settings/CellEditor.h"
#include "settings/SettingsDialog.h"
#include "support/EnglishWords.h"
#include "support/ModalDriver.h"
#include "support/TemporaryDirectory.h"
#include "support/UntranslatedStrings.h"
#include "support/WindowControls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeView>

#include <gtest/gtest.h>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

// What a user can read in a window: its title, and the texts and tooltips of its visible controls,
// item views included.
QStringList VisibleTexts(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            texts << edit->text() << edit->placeholderText();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int item = 0; item < combo->count(); ++item) {
                texts << combo->itemText(item);
            }
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            for (int section = 0; section < header->count(); ++section) {
                if (!header->isSectionHidden(section)) {
                    texts << header->model()->headerData(section, header->orientation()).toString();
                }
            }
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            const auto* tree = qobject_cast<const QTreeView*>(view);
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                for (int column = 0; column < view->model()->columnCount(root); ++column) {
                    if (tree == nullptr || !tree->isColumnHidden(column)) {
                        texts << view->model()->index(row, column, root).data().toString();
                    }
                }
            }
        }
    }
    return texts;
}

// The texts of a menu's items, its submenus' included.
QStringList MenuTexts(const QMenu& menu) {
    QStringList texts{menu.title()};
    for (const QAction* action : menu.actions()) {
        texts << action->text() << action->toolTip();
        if (action->menu() != nullptr) {
            texts << MenuTexts(*action->menu());
        }
    }
    return texts;
}

// What the context menu that `open` shows holds; the menu is closed again.
QStringList PopupTexts(const std::function<void()>& open) {
    QStringList texts;
    bool read = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            texts = MenuTexts(*menu);
            menu->close();
        }
        read = true;
    });
    open();
    // Where no menu's own loop ran the reading, it runs here, before its texts go out of scope.
    EXPECT_TRUE(QTest::qWaitFor([&] { return read; }));
    EXPECT_FALSE(texts.isEmpty());
    return texts;
}

void RightClick(QWidget* widget, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

class SlovenianTranslationsTest : public testing::TestWithParam<bool> {
protected:
    SlovenianTranslationsTest() {
        fs::create_directory(directory.Path() / "mapa");
        WriteBytes(directory / "scena.nbl", "0\r\n");
        window.show();
        // Installing the catalogues asked for the layout direction before they were there.
        untranslated.Forget();
    }

    // Every string that Qt asked for was translated, whichever test asked. Not asked of us: the names of
    // keys, which Qt translates all when it reads a shortcut, and which read the same in Slovenian where a
    // menu shows them (Ctrl, Shift, Del); and the window icon, which the test program lacks.
    void TearDown() override {
        QStringList seen = untranslated.Seen();
        seen.removeIf([](const QString& string) {
            return string.startsWith(QStringLiteral("QShortcut: ")) ||
                   string == QStringLiteral("QImageReader: File not found");
        });
        EXPECT_EQ(seen.join(" | ").toStdString(), "");
    }

    // Shows the folder in detail, as the dialog first does, with every column of both rows filled in.
    QStringList ShowFolder(QFileDialog& dialog) const {
        dialog.setDirectory(QString::fromStdString(directory.Path().string()));
        dialog.setViewMode(QFileDialog::Detail);
        QStringList texts;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            texts = VisibleTexts(dialog);
            return texts.contains(QStringLiteral("scena.nbl")) && texts.contains(QStringLiteral("Mapa"));
        })) << texts.join(" | ").toStdString();
        // The file list's context menu, and the side bar's.
        for (const QAction* action : dialog.findChildren<QAction*>()) {
            texts << action->text();
        }
        auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        texts << PopupTexts([&] {
            const QRect place = sidebar->visualRect(sidebar->model()->index(0, 0));
            emit sidebar->customContextMenuRequested(place.center());
        });
        // The list view's tooltips and names too, though the detail view shows.
        dialog.setViewMode(QFileDialog::List);
        texts << VisibleTexts(dialog);
        dialog.setViewMode(QFileDialog::Detail);
        // The dialog's keys work again once the menu has gone.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        return texts;
    }

    static void ExpectSlovenian(const QStringList& texts, const QStringList& expected,
                                const QStringList& english = {}) {
        QStringList checked = texts;
        for (const QString& text : english) {
            checked.removeAll(text);
        }
        EXPECT_EQ(WithEnglishWords(checked), "");
        for (const QString& text : expected) {
            EXPECT_TRUE(texts.contains(text))
                << text.toStdString() << " missing in " << texts.join(" | ").toStdString();
        }
    }

    // Where Qt's catalogue would be: its own folder, or one without it.
    QString QtCatalogues() const {
        return GetParam() ? SlovenianTranslations::QtCatalogueFolder()
                          : QString::fromStdString(withoutQtCatalogue.Path().string());
    }

    TemporaryDirectory withoutQtCatalogue;
    UntranslatedStrings untranslated; // before the catalogues, so that Qt asks it last
    SlovenianTranslations translations{QtCatalogues()};
    TemporaryDirectory directory;
    AppState state;
    MainWindow window{state};
};

TEST_P(SlovenianTranslationsTest, TheErrorBox) {
    WhenModalOpens<QFileDialog>([this](QFileDialog& dialog) {
        auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        fileName->setText(QString::fromStdString(directory / "manjka.nbl"));
        QTest::keyClick(fileName, Qt::Key_Return);
    });
    QStringList texts;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        texts = VisibleTexts(box);
        box.button(QMessageBox::Ok)->click();
    });
    MainWindowControls(window).OpenAction->trigger();
    ExpectSlovenian(texts, {QStringLiteral("V redu"), QStringLiteral("File not found.")},
                    {QStringLiteral("File not found.")});
}

TEST_P(SlovenianTranslationsTest, TheOpenDialogWithItsMenusAndItsDeleteQuestion) {
    QStringList texts;
    QStringList question;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        texts = ShowFolder(dialog);
        auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        texts << MenuTexts(*std::unique_ptr<QMenu>(fileName->createStandardContextMenu()));
        auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        files->setFocus();
        files->setCurrentIndex(files->model()->index(1, 0, files->rootIndex()));
        WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
            question = VisibleTexts(box);
            box.button(QMessageBox::No)->click();
        });
        QTest::keyClick(files, Qt::Key_Delete);
        dialog.reject();
    });
    window.OpenScene();
    ExpectSlovenian(texts, {QStringLiteral("Odpri"), QStringLiteral("&Odpri"), QStringLiteral("Prekliči"),
                            QStringLiteral("Mapa"), QStringLiteral("3 bajti"), QStringLiteral("Ime"),
                            QStringLiteral("Velikost"), QStringLiteral("Vrsta"), QStringLiteral("Nazaj"),
                            QStringLiteral("&Nova mapa"), QStringLiteral("&Prilepi\tCtrl+V")});
    ExpectSlovenian(question,
                    {QStringLiteral("Izbriši"), QStringLiteral("Ali res želite izbrisati »scena.nbl«?"),
                     QStringLiteral("&Da"), QStringLiteral("&Ne")});
    EXPECT_TRUE(fs::exists(directory.Path() / "scena.nbl"));
}

TEST_P(SlovenianTranslationsTest, TheSaveAsDialog) {
    QStringList texts;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        texts = ShowFolder(dialog);
        dialog.reject();
    });
    window.SaveSceneAs();
    ExpectSlovenian(texts, {QStringLiteral("Shrani kot"), QStringLiteral("&Shrani"),
                            QStringLiteral("Prekliči"), QStringLiteral("Mapa"), QStringLiteral("3 bajti")});
}

TEST_P(SlovenianTranslationsTest, TheContextMenusOfTheSpeedBarTheCellsAndTheHelp) {
    QStringList texts;
    QScrollBar* speed = MainWindowControls(window).SpeedBar;
    texts << PopupTexts([&] { RightClick(speed, speed->rect().center()); });

    SettingsDialog settings(state.Table, state.Simulation, &window);
    settings.show();
    CellEditor* editor = SettingsDialogControls(settings).Grid->CurrentEditor();
    ASSERT_NE(editor, nullptr);
    texts << MenuTexts(*std::unique_ptr<QMenu>(editor->createStandardContextMenu()));

    // Copy Link Location shows over a link.
    const std::string page = directory / "pomoc.html";
    WriteBytes(page, "<html><body><p><a href=\"#konec\">Na konec</a></p><p><a name=\"konec\">Konec</a></p>"
                     "</body></html>");
    HelpWindow help(&window);
    help.ShowContents(QString::fromStdString(page));
    QTextCursor onLink(help.document());
    onLink.setPosition(2);
    texts << MenuTexts(
        *std::unique_ptr<QMenu>(help.createStandardContextMenu(help.cursorRect(onLink).center())));

    ExpectSlovenian(texts, {QStringLiteral("Pomakni sem"), QStringLiteral("Levi rob"),
                            QStringLiteral("&Prilepi\tCtrl+V"), QStringLiteral("Kopiraj &naslov povezave")});
}

// What a screen reader offers to do with the controls of both windows and the help, and says of it.
TEST_P(SlovenianTranslationsTest, TheScreenReadersActions) {
    SettingsDialog settings(state.Table, state.Simulation, &window);
    settings.show();
    HelpWindow help(&window);
    help.show();
    QStringList texts;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (QAccessibleActionInterface* actions = node->actionInterface()) {
            for (const QString& action : actions->actionNames()) {
                texts << actions->localizedActionName(action) << actions->localizedActionDescription(action);
            }
        }
        for (int child = 0; child < node->childCount(); ++child) {
            walk(node->child(child));
        }
    };
    for (QWidget* top : std::initializer_list<QWidget*>{&window, &settings, &help}) {
        walk(QAccessible::queryAccessibleInterface(top));
    }
    ExpectSlovenian(texts,
                    {QStringLiteral("Pritisni"), QStringLiteral("Povečaj"), QStringLiteral("Pokaži meni")});
}

TEST_P(SlovenianTranslationsTest, FileSizesTakeTheirNumbersPluralForm) {
    // clang-format off
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0 bajtov"},     {1, "1 bajt"},       {2, "2 bajta"},       {3, "3 bajti"},    {4, "4 bajti"},
        {5, "5 bajtov"},     {59, "59 bajtov"},   {101, "101 bajt"},    {102, "102 bajta"}, {103, "103 bajti"},
        {104, "104 bajti"},  {111, "111 bajtov"}, {112, "112 bajtov"},  {1023, "1023 bajtov"},
        {1536, "1,50 KiB"},
    };
    // clang-format on
    for (const auto& [bytes, shown] : sizes) {
        EXPECT_EQ(FileListColumns::SizeText(bytes).toStdString(), shown);
    }
}

INSTANTIATE_TEST_SUITE_P(, SlovenianTranslationsTest, testing::Bool(), [](const auto& info) {
    return info.param ? "WithQtsCatalogue" : "WithoutQtsCatalogue";
});

} // namespace
} // namespace nebulor
