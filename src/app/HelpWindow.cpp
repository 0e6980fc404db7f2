#include "app/HelpWindow.h"

#include <QAccessibleWidget>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace nebulor {

namespace {

// The help as a screen reader meets it: a document to be read, with its text, its caret and its selection.
// (Qt presents a text browser as a label.) Offsets are the document's cursor positions.
class HelpDocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HelpDocumentAccessible(HelpWindow* help) : QAccessibleWidget(help, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // The scroll bars are the window's own; the document is all there is to read.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = Help().textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    int selectionCount() const override { return Help().textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int /*selectionIndex*/) override {
        QTextCursor cursor = Help().textCursor();
        cursor.clearSelection();
        Help().setTextCursor(cursor);
    }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override {
        QTextCursor cursor = Help().textCursor();
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        Help().setTextCursor(cursor);
    }
    int cursorPosition() const override { return Help().textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = Help().textCursor();
        cursor.setPosition(Clamped(position));
        Help().setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override {
        QTextCursor cursor(Help().document());
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        // Paragraphs end in a line break, as a screen reader expects; one character for one, so offsets hold.
        return cursor.selectedText()
            .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
            .replace(QChar::LineSeparator, QLatin1Char('\n'));
    }
    int characterCount() const override { return Help().document()->characterCount() - 1; }

    QRect characterRect(int offset) const override {
        QTextCursor cursor(Help().document());
        cursor.setPosition(Clamped(offset));
        QRect rect = Help().cursorRect(cursor);
        const QString character = text(offset, offset + 1);
        rect.setWidth(character.isEmpty() ? 1 : Help().fontMetrics().horizontalAdvance(character));
        return rect.translated(Help().viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Help().cursorForPosition(Help().viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        QTextCursor cursor(Help().document());
        cursor.setPosition(Clamped(startIndex));
        const QRect place = Help().cursorRect(cursor);
        Help().verticalScrollBar()->setValue(Help().verticalScrollBar()->value() + place.top());
    }
    // The text has no attributes worth reading out; one run covers it all.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    HelpWindow& Help() const { return *static_cast<HelpWindow*>(widget()); }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* HelpAccessibility(const QString& className, QObject* object) {
    if (className == QLatin1String(HelpWindow::staticMetaObject.className())) {
        return new HelpDocumentAccessible(static_cast<HelpWindow*>(object));
    }
    return nullptr;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    QAccessible::installFactory(HelpAccessibility);
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Nebulor – pomoč"));
    setOpenExternalLinks(true);
    // A caret that the arrows move, so the text can be read and selected from the keyboard.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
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
