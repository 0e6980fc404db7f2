#include "app/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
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
        // The window holds nothing else to focus: while it is active the focus is the document's, or the
        // link's that Tab has reached.
        state.focused = Help().isActiveWindow() && Help().FocusedLink() == nullptr;
        return state;
    }

    // The scroll bars are the window's own; the document is all there is to read, and the link Tab has
    // reached, which a screen reader finds among its children.
    int childCount() const override { return Help().FocusedLink() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? Help().FocusedLink() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child == Help().FocusedLink() ? 0 : -1;
    }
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
        // Paragraphs end in a line break, as a screen reader expects, and the marks Qt keeps where a frame
        // begins or ends (characters of no script, which a reader would spell out) become line breaks too;
        // one character for one, so offsets hold.
        return cursor.selectedText()
            .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
            .replace(QChar::LineSeparator, QLatin1Char('\n'))
            .replace(QChar(0xFDD0), QLatin1Char('\n'))
            .replace(QChar(0xFDD1), QLatin1Char('\n'))
            .replace(QChar::ObjectReplacementCharacter, QLatin1Char(' '));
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
    // A line is a line as the window shows it, so that the Down arrow reads one line and not the paragraph.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        }
        const auto [start, end] = LineAround(Clamped(offset));
        *startOffset = start;
        *endOffset = end;
        return text(start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        }
        const int lineStart = LineAround(Clamped(offset)).first;
        if (lineStart == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        return textAtOffset(lineStart - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        }
        const int lineEnd = LineAround(Clamped(offset)).second;
        if (lineEnd >= characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        return textAtOffset(lineEnd, type, startOffset, endOffset);
    }

    // The focus is on a link while Tab has selected it.
    QAccessibleInterface* focusChild() const override { return Help().FocusedLink(); }

    // The text has no attributes worth reading out; one run covers it all.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    HelpWindow& Help() const { return *static_cast<HelpWindow*>(widget()); }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // The line shown around a position: from its first character to the first of the next line, the
    // paragraph's end included in its last line.
    std::pair<int, int> LineAround(int position) const {
        const QTextBlock block = Help().document()->findBlock(position);
        if (!block.isValid()) {
            return {position, position};
        }
        const int blockEnd = std::min(block.position() + block.length(), characterCount());
        // Qt lays out a long document as it is scrolled; asking where a block lies lays it out.
        Help().document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            return {block.position(), blockEnd};
        }
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (!line.isValid()) {
            return {block.position(), blockEnd};
        }
        const int start = block.position() + line.textStart();
        const bool last = line.lineNumber() == layout->lineCount() - 1;
        return {start, last ? blockEnd : start + line.textLength()};
    }
};

// A link that Tab has reached, as a screen reader meets it: its text and that it is a link, which Enter
// follows.
class HelpLinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    HelpLinkAccessible(HelpWindow* help, int start, int end) : help_(help), start_(start), end_(end) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    bool isValid() const override { return help_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return help_ != nullptr ? help_->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(help_); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || help_ == nullptr) {
            return {};
        }
        QTextCursor cursor(help_->document());
        cursor.setPosition(start_);
        cursor.setPosition(end_, QTextCursor::KeepAnchor);
        return cursor.selectedText().simplified();
    }
    QRect rect() const override {
        if (help_ == nullptr) {
            return {};
        }
        QTextCursor cursor(help_->document());
        cursor.setPosition(start_);
        const QRect first = help_->cursorRect(cursor);
        cursor.setPosition(end_);
        return first.united(help_->cursorRect(cursor))
            .translated(help_->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.focused = help_ != nullptr && help_->isActiveWindow() && help_->FocusedLink() == this;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && help_ != nullptr) {
            help_->FollowLink(start_);
        }
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

    int Start() const { return start_; }
    int End() const { return end_; }

private:
    QPointer<HelpWindow> help_;
    int start_;
    int end_;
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
    resize(PreferredSize);
    // Once the caret leaves a link, the focus is the document's again, as a screen reader must hear to read
    // on from the caret.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (linkId_ != 0 && FocusedLink() == nullptr) {
            ForgetLink();
            QAccessible::State focused;
            focused.focused = true;
            QAccessibleStateChangeEvent back(this, focused);
            QAccessible::updateAccessibility(&back);
        }
    });
    // Qt scrolls to a followed link's target; the caret goes there too, so that reading goes on from it.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.hasFragment() && link.path().isEmpty()) {
            QTimer::singleShot(0, this, [this, fragment = link.fragment()] { MoveCaretToAnchor(fragment); });
        }
    });
}

HelpWindow::~HelpWindow() {
    ForgetLink();
}

QRect HelpWindow::PlaceOnScreen(const QRect& available, const QMargins& frame) {
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = PreferredSize.boundedTo(room);
    // The screen's bottom right corner, clear of the main window's tool panel in its top left one.
    const QPoint topLeft(available.right() + 1 - frame.right() - size.width(),
                         available.bottom() + 1 - frame.bottom() - size.height());
    return QRect(topLeft, size);
}

QAccessibleInterface* HelpWindow::FocusedLink() const {
    auto* link = static_cast<HelpLinkAccessible*>(QAccessible::accessibleInterface(linkId_));
    if (link == nullptr) {
        return nullptr;
    }
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart() == link->Start() && cursor.selectionEnd() == link->End() ? link : nullptr;
}

void HelpWindow::FollowLink(int position) {
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const QString anchor = cursor.charFormat().anchorHref();
    if (anchor.startsWith(QLatin1Char('#'))) {
        scrollToAnchor(anchor.mid(1));
        MoveCaretToAnchor(anchor.mid(1));
    }
}

void HelpWindow::MoveCaretToAnchor(const QString& name) {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(name)) {
                QTextCursor cursor(block);
                setTextCursor(cursor);
                return;
            }
        }
    }
}

bool HelpWindow::focusNextPrevChild(bool next) {
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && cursor.charFormat().isAnchor()) {
        PresentLink(cursor.selectionStart(), cursor.selectionEnd());
    }
    return moved;
}

void HelpWindow::PresentLink(int start, int end) {
    ForgetLink();
    // A new object for every link reached, so that a screen reader reads each as the focus arriving.
    auto* link = new HelpLinkAccessible(this, start, end);
    linkId_ = QAccessible::registerAccessibleInterface(link);
    QAccessibleEvent focus(link, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void HelpWindow::ForgetLink() {
    if (linkId_ != 0) {
        QAccessible::deleteAccessibleInterface(linkId_);
        linkId_ = 0;
    }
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
    if (!placed_) {
        placed_ = true;
        const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
        // The frame the window system adds, as the main window has it; a guess before any window shows.
        QMargins frame(8, 32, 8, 8);
        if (parentWidget() != nullptr && parentWidget()->isVisible()) {
            const QRect outer = parentWidget()->frameGeometry();
            const QRect inner = parentWidget()->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        }
        if (screen != nullptr) {
            setGeometry(PlaceOnScreen(screen->availableGeometry(), frame));
        }
    }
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
