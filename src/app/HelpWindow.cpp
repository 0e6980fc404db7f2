#include "app/HelpWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

namespace nebulor {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Nebulor – pomoč"));
    setOpenExternalLinks(true);
    resize(640, 560);
}

void HelpWindow::ShowContents(const QString& helpFile) {
    QFile file(helpFile);
    if (file.open(QIODevice::ReadOnly)) {
        setSearchPaths({QFileInfo(helpFile).absolutePath()});
        setHtml(QString::fromUtf8(file.readAll()));
    } else {
        setHtml(QStringLiteral("<h2>Pomoč ni na voljo</h2><p>Datoteke s pomočjo ni mogoče odpreti:</p>"
                               "<p><tt>%1</tt></p><p>%2</p>")
                    .arg(helpFile.toHtmlEscaped(), file.errorString().toHtmlEscaped()));
    }
    moveCursor(QTextCursor::Start);
    show();
    raise();
    activateWindow();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

} // namespace nebulor
