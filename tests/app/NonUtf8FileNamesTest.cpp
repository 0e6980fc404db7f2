#include "app/NonUtf8FileNames.h"

#include "app/FileNameText.h"
#include "app/MainWindow.h"
#include "support/ModalDriver.h"
#include "support/QStringPrinting.h"
#include "support/SceneBytes.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

// "č" in UTF-8, and in Latin-2 and code page 1250, where it is one byte that is no UTF-8.
const std::string Utf8C = "\xC4\x8D";
const std::string Latin2C = "\xE8";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The view the dialog shows its folder in.
QAbstractItemView* ShownView(QFileDialog& dialog) {
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->model() == dialog.proxyModel() && view->isVisible()) {
            return view;
        }
    }
    ADD_FAILURE() << "the dialog shows no folder";
    return nullptr;
}

// The rows of the shown folder by the bytes of their names.
std::map<std::string, QModelIndex> Rows(QAbstractItemView& view) {
    std::map<std::string, QModelIndex> rows;
    const QAbstractItemModel& model = *view.model();
    for (int row = 0; row < model.rowCount(view.rootIndex()); ++row) {
        const QModelIndex index = model.index(row, 0, view.rootIndex());
        rows[FileNameBytes(index.data(QFileSystemModel::FileNameRole).toString())] = index;
    }
    return rows;
}

std::set<std::string> Names(QAbstractItemView& view) {
    std::set<std::string> names;
    for (const auto& [name, index] : Rows(view)) {
        names.insert(name);
    }
    return names;
}

// Shows folder in the dialog and waits until it lists every one of names.
QAbstractItemView* ShowFolder(QFileDialog& dialog, const fs::path& folder,
                              const std::set<std::string>& names) {
    dialog.setDirectory(QString::fromStdString(folder.string()));
    QAbstractItemView* view = ShownView(dialog);
    if (view != nullptr) {
        const bool listed = QTest::qWaitFor([&] {
            const std::set<std::string> shown = Names(*view);
            return std::includes(shown.begin(), shown.end(), names.begin(), names.end());
        });
        EXPECT_TRUE(listed) << "the folder's files did not show";
    }
    return view;
}

// Clicks the row of the file with these bytes, as a user picks it.
void ClickRow(QAbstractItemView& view, const std::string& name, bool twice = false) {
    const QModelIndex index = Rows(view)[name];
    ASSERT_TRUE(index.isValid()) << name;
    view.scrollTo(index);
    const QPoint centre = view.visualRect(index).center();
    if (twice) {
        // As the window system delivers one: a click, then a second press that is a double click.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
    } else {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
    }
}

QPushButton* AcceptButton(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons == nullptr
               ? nullptr
               : buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                : QDialogButtonBox::Save);
}

class NonUtf8FileNamesTest : public testing::Test {
protected:
    NonUtf8FileNamesTest() {
        InitialiseBodyTable(state.Table, state.Simulation);
        window.show();
    }

    // Opens a scene through the dialog, shown on the folder once it lists every one of listed and closed by
    // choose: file (in the folder) must open, its first body named body. The name is cleared after, so that
    // the next opening must set it again.
    void ExpectOpens(const std::set<std::string>& listed,
                     const std::function<void(QFileDialog&, QAbstractItemView&)>& choose,
                     const std::string& file, const std::string& body) {
        WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            QAbstractItemView* view = ShowFolder(dialog, directory.Path(), listed);
            ASSERT_NE(view, nullptr);
            choose(dialog, *view);
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.reject();
            }
        });
        window.OpenScene();
        EXPECT_EQ(state.SceneFileName, directory / file);
        EXPECT_EQ(state.Table.Cell(1, NameRow), body);
        state.Table.SetCell(1, NameRow, "");
    }

    AppState state;
    MainWindow window{state};
    MainWindowControls ui{window};
    TemporaryDirectory directory;
};

// Each kind of entry twice, named with a "č" in UTF-8 and in Latin-2: the second shows exactly where the
// first does, with the same size, type and date, under every filter.
TEST_F(NonUtf8FileNamesTest, ListedExactlyWhereTheSameNameInUtf8Is) {
    const fs::path folder = directory.Path();
    WriteBytes(directory / "target.nbl", DefaultSceneBytes());
    const std::set<std::string> utf8Names = {"a-č.nbl", "b-č.NBL", ".c-č.nbl", "d-č.txt",
                                             "e-č",     "f-č.nbl", "g-č.nbl",  "h-č.nbl"};
    for (const std::string& utf8 : utf8Names) {
        for (const std::string& name : {utf8, Replaced(utf8, Utf8C, Latin2C)}) {
            const std::string path = directory / name;
            switch (utf8.front()) {
            case 'e':
                fs::create_directory(path);
                break;
            case 'f':
                fs::create_symlink("target.nbl", path);
                break;
            case 'g':
                fs::create_symlink("missing.nbl", path);
                break;
            case 'h':
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
                break;
            default:
                WriteBytes(path, DefaultSceneBytes());
                const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
                ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            }
        }
    }

    // Each state with a twin that it, and not the one before, must show.
    struct FilterState {
        const char* name;
        std::function<void(QFileDialog&)> apply;
        std::string shows;
    };
    const FilterState filterStates[] = {
        {"as the dialog opens", [](QFileDialog&) {}, "a-č.nbl"},
        {"hidden files shown", [](QFileDialog& dialog) { dialog.setFilter(dialog.filter() | QDir::Hidden); },
         ".c-č.nbl"},
        {"every name", [](QFileDialog& dialog) { dialog.setNameFilter(QStringLiteral("Vse (*)")); },
         "d-č.txt"},
    };
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        QAbstractItemView* view = ShowFolder(dialog, folder, {"a-č.nbl", "a-" + Latin2C + ".nbl"});
        ASSERT_NE(view, nullptr);
        for (const FilterState& filter : filterStates) {
            SCOPED_TRACE(filter.name);
            filter.apply(dialog);
            const std::string shownTwin = Replaced(filter.shows, Utf8C, Latin2C);
            const auto twins = [&] {
                std::set<std::string> expected;
                std::set<std::string> listed;
                for (const auto& [name, index] : Rows(*view)) {
                    if (name.find(Latin2C) != std::string::npos) {
                        listed.insert(name);
                    } else if (name.find(Utf8C) != std::string::npos) {
                        expected.insert(Replaced(name, Utf8C, Latin2C));
                    }
                }
                return std::pair(expected, listed);
            };
            [[maybe_unused]] const bool settled = QTest::qWaitFor([&] {
                const auto [expected, listed] = twins();
                return expected == listed && expected.contains(shownTwin);
            });
            const auto [expected, listed] = twins();
            EXPECT_EQ(listed, expected);
            EXPECT_TRUE(listed.contains(shownTwin));
            auto rows = Rows(*view);
            for (const std::string& name : listed) {
                SCOPED_TRACE(name);
                const QModelIndex twin = rows[name];
                const QModelIndex utf8 = rows[Replaced(name, Latin2C, Utf8C)];
                for (int column = 1; column < view->model()->columnCount(view->rootIndex()); ++column) {
                    EXPECT_EQ(twin.siblingAtColumn(column).data().toString(),
                              utf8.siblingAtColumn(column).data().toString());
                }
                EXPECT_EQ(bool(twin.flags() & Qt::ItemIsEnabled), bool(utf8.flags() & Qt::ItemIsEnabled));
            }
        }
        dialog.reject();
    });
    window.OpenScene();
}

// Three files whose names look alike in the list: the one picked opens, whichever way it is picked.
TEST_F(NonUtf8FileNamesTest, TheChosenFileOpens) {
    const std::map<std::string, std::string> bodies = {
        {"zvezde-\xE8.nbl", "Latin-2"}, {"zvezde-\xE9.nbl", "Latin-2 e"}, {"zvezde-č.nbl", "UTF-8"}};
    for (const auto& [name, body] : bodies) {
        WriteBytes(directory / name, SceneBytes("1", {body, "100", "50", "3", "-4", "900", "5"}));
    }
    std::set<std::string> names;
    for (const auto& [name, body] : bodies) {
        names.insert(name);
    }
    struct Way {
        const char* name;
        std::string file;
        std::function<void(QFileDialog&, QAbstractItemView&, const std::string&)> choose;
    };
    const Way ways[] = {
        {"a click and Open", "zvezde-\xE9.nbl",
         [](QFileDialog& dialog, QAbstractItemView& view, const std::string& file) {
             ClickRow(view, file);
             EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                       FileNameText(file));
             QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
         }},
        {"a double click", "zvezde-\xE8.nbl",
         [](QFileDialog&, QAbstractItemView& view, const std::string& file) { ClickRow(view, file, true); }},
        {"a click and Enter", "zvezde-\xE9.nbl",
         [](QFileDialog&, QAbstractItemView& view, const std::string& file) {
             ClickRow(view, file);
             QTest::keyClick(&view, Qt::Key_Return);
         }},
        {"a double click on the UTF-8 one", "zvezde-č.nbl",
         [](QFileDialog&, QAbstractItemView& view, const std::string& file) { ClickRow(view, file, true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto choose = [&](QFileDialog& dialog, QAbstractItemView& view) {
            way.choose(dialog, view, way.file);
        };
        ExpectOpens(names, choose, way.file, bodies.at(way.file));
    }
}

TEST_F(NonUtf8FileNamesTest, SaveAsWritesTheChosenFileAndProposesItAgain) {
    const std::string name = "zvezde-\xE8.nbl";
    const std::string path = directory / name;
    WriteBytes(path, "old");
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        QAbstractItemView* view = ShowFolder(dialog, directory.Path(), {name});
        ASSERT_NE(view, nullptr);
        ClickRow(*view, name);
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    window.SaveSceneAs();
    EXPECT_EQ(ReadBytes(path), DefaultSceneBytes());
    EXPECT_EQ(state.SceneFileName, path);

    state.Table.SetCell(1, NameRow, "Zvezda");
    QString proposed;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        proposed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    window.SaveSceneAs();
    EXPECT_EQ(proposed, FileNameText(name));
    EXPECT_EQ(ReadBytes(path), "2\r\nZvezda" + DefaultSceneBytes().substr(8));
    EXPECT_EQ(Entries(directory.Path()), std::set<std::string>{name});
}

// Waits until the view lists every one of names, as it does once it has entered a folder.
void ExpectListed(QAbstractItemView& view, const std::set<std::string>& names) {
    const bool listed = QTest::qWaitFor([&] {
        const std::set<std::string> shown = Names(view);
        return std::includes(shown.begin(), shown.end(), names.begin(), names.end());
    });
    EXPECT_TRUE(listed) << "not listed: " << *names.begin();
}

// A folder whose name is not UTF-8 opens as any other, and what lies in it, whatever its name, opens too.
TEST_F(NonUtf8FileNamesTest, AFolderWhoseNameIsNotUtf8Opens) {
    const std::string folder = "zvezde-\xE8";
    const std::string inner = "pod-\xE9";
    fs::create_directories(directory.Path() / folder / inner);
    const std::map<std::string, std::string> bodies = {{folder + "/a.nbl", "UTF-8"},
                                                       {folder + "/b-\xE9.nbl", "Latin-2"},
                                                       {folder + "/" + inner + "/c.nbl", "deeper"}};
    for (const auto& [name, body] : bodies) {
        WriteBytes(directory / name, SceneBytes("1", {body, "100", "50", "3", "-4", "900", "5"}));
    }
    const std::set<std::string> inFolder = {"a.nbl", "b-\xE9.nbl", inner};
    struct Way {
        const char* name;
        std::string file;
        std::function<void(QFileDialog&, QAbstractItemView&)> choose;
    };
    const Way ways[] = {
        {"double clicks", folder + "/b-\xE9.nbl",
         [&](QFileDialog&, QAbstractItemView& view) {
             ClickRow(view, folder, true);
             ExpectListed(view, inFolder);
             ClickRow(view, "b-\xE9.nbl", true);
         }},
        {"Enter, then a click and Open", folder + "/a.nbl",
         [&](QFileDialog& dialog, QAbstractItemView& view) {
             ClickRow(view, folder);
             QTest::keyClick(&view, Qt::Key_Return);
             ExpectListed(view, inFolder);
             ClickRow(view, "a.nbl");
             QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
         }},
        {"Open on the folder, then on one inside it", folder + "/" + inner + "/c.nbl",
         [&](QFileDialog& dialog, QAbstractItemView& view) {
             ClickRow(view, folder);
             QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
             ExpectListed(view, inFolder);
             ClickRow(view, inner);
             QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
             ExpectListed(view, {"c.nbl"});
             ClickRow(view, "c.nbl", true);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ExpectOpens({folder}, way.choose, way.file, bodies.at(way.file));
    }
}

// A name typed in such a folder is saved there; the dialog proposes that folder and name again, and goes up
// from it to the folder that holds it. The settings that every Qt program's dialogs share get no path of
// the dialog's own making.
TEST_F(NonUtf8FileNamesTest, SaveAsInAFolderWhoseNameIsNotUtf8) {
    const std::string folder = "zvezde-\xE8";
    fs::create_directory(directory.Path() / folder);
    WriteBytes(directory / (folder + "/a.nbl"), "old");
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        QAbstractItemView* view = ShowFolder(dialog, directory.Path(), {folder});
        ASSERT_NE(view, nullptr);
        ClickRow(*view, folder, true);
        ExpectListed(*view, {"a.nbl"});
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("nova"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    window.SaveSceneAs();
    EXPECT_EQ(state.SceneFileName, directory / (folder + "/nova.nbl"));
    EXPECT_EQ(ReadBytes(directory / (folder + "/nova.nbl")), DefaultSceneBytes());

    QString proposed;
    std::set<std::string> shown;
    std::set<std::string> above;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        proposed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        QAbstractItemView* view = ShownView(dialog);
        ASSERT_NE(view, nullptr);
        ExpectListed(*view, {"a.nbl", "nova.nbl"});
        shown = Names(*view);
        QTest::keyClick(view, Qt::Key_Backspace);
        ExpectListed(*view, {folder});
        above = Names(*view);
        dialog.reject();
    });
    window.SaveSceneAs();
    EXPECT_EQ(proposed, QStringLiteral("nova.nbl"));
    EXPECT_EQ(shown, (std::set<std::string>{"a.nbl", "nova.nbl"}));
    EXPECT_EQ(above, std::set<std::string>{folder});
    const QSettings shared(QSettings::UserScope, QStringLiteral("QtProject"));
    const QString kept = shared.value(QStringLiteral("FileDialog/lastVisited")).toString() + u' ' +
                         shared.value(QStringLiteral("FileDialog/history")).toStringList().join(u' ');
    EXPECT_FALSE(kept.contains(QStringLiteral("/proc/"))) << kept.toStdString();
}

// What the dialog does to a file through its model (delete, rename) has no file to act on for these rows.
// The same Delete on the UTF-8 twin asks, which shows that the keys reach the dialog.
TEST_F(NonUtf8FileNamesTest, DeleteAndRenameLeaveTheFileAlone) {
    for (const bool utf8 : {true, false}) {
        const std::string name = utf8 ? "zvezde-\xC4\x8D.nbl" : "zvezde-\xE8.nbl";
        SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-2");
        TemporaryDirectory folder;
        WriteBytes(folder / name, DefaultSceneBytes());
        bool asked = false;
        WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            QAbstractItemView* view = ShowFolder(dialog, folder.Path(), {name});
            ASSERT_NE(view, nullptr);
            ClickRow(*view, name);
            // A question whether to delete would come up inside the key press; it is answered No.
            QTimer::singleShot(500, &dialog, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    // reject() answers with no button, which the dialog does not take for No.
                    ASSERT_NE(box->button(QMessageBox::No), nullptr);
                    box->button(QMessageBox::No)->click();
                }
            });
            QTest::keyClick(view, Qt::Key_Delete);
            if (!utf8) {
                QTest::keyClick(view, Qt::Key_F2);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            QTest::qWait(600);
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        window.OpenScene();
        EXPECT_EQ(asked, utf8);
        EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{name});
        EXPECT_EQ(ReadBytes(folder / name), DefaultSceneBytes());
    }
}

} // namespace
} // namespace nebulor
