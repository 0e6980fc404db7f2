#include "app/SlovenianTranslations.h"

#include "app/MainWindow.h"
#include "support/ModalDriver.h"
#include "support/TemporaryDirectory.h"
#include "support/WindowControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
        texts << widget->toolTip();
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

// The texts that hold an English word a Slovenian user should not meet, joined for the failure message.
std::string WithEnglishWords(const QStringList& texts) {
    static const QStringList English = {"OK", "Cancel", "Folder", "bytes", "Yes", "No", "Open", "Save"};
    static const QRegularExpression NonWord(QStringLiteral("\\W+"));
    QStringList found;
    for (QString text : texts) {
        text.remove('&');
        for (const QString& word : text.split(NonWord, Qt::SkipEmptyParts)) {
            if (English.contains(word)) {
                found << text;
                break;
            }
        }
    }
    return found.join(" | ").toStdString();
}

class SlovenianTranslationsTest : public testing::Test {
protected:
    SlovenianTranslationsTest() {
        fs::create_directory(directory.Path() / "mapa");
        WriteBytes(directory / "scena.nbl", "0\r\n");
        window.show();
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
        return texts;
    }

    static void ExpectSlovenian(const QStringList& texts, const QStringList& expected) {
        EXPECT_EQ(WithEnglishWords(texts), "");
        for (const QString& text : expected) {
            EXPECT_TRUE(texts.contains(text))
                << text.toStdString() << " missing in " << texts.join(" | ").toStdString();
        }
    }

    SlovenianTranslations translations;
    TemporaryDirectory directory;
    AppState state;
    MainWindow window{state};
};

TEST_F(SlovenianTranslationsTest, TheErrorBox) {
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
    MainWindowControls(window).Odpri1->trigger();
    ExpectSlovenian(texts, {QStringLiteral("V redu"), QStringLiteral("File not found.")});
}

TEST_F(SlovenianTranslationsTest, TheOpenDialogAndItsDeleteQuestion) {
    QStringList texts;
    QStringList question;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        texts = ShowFolder(dialog);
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
    window.Odpri1Click();
    ExpectSlovenian(texts, {QStringLiteral("Odpri"), QStringLiteral("&Odpri"), QStringLiteral("Prekliči"),
                            QStringLiteral("Mapa"), QStringLiteral("3 bajt")});
    ExpectSlovenian(question, {QStringLiteral("Ali res želite izbrisati »scena.nbl«?"), QStringLiteral("&Da"),
                               QStringLiteral("&Ne")});
    EXPECT_TRUE(fs::exists(directory.Path() / "scena.nbl"));
}

TEST_F(SlovenianTranslationsTest, TheSaveAsDialog) {
    QStringList texts;
    WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        texts = ShowFolder(dialog);
        dialog.reject();
    });
    window.Shranikot1Click();
    ExpectSlovenian(texts, {QStringLiteral("Shrani kot"), QStringLiteral("&Shrani"),
                            QStringLiteral("Prekliči"), QStringLiteral("Mapa"), QStringLiteral("3 bajt")});
}

} // namespace
} // namespace nebulor
