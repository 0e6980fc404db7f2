/*
 * Builds the critical QMessageBox that reports failures. Its title comes from the executable's
 * name, and its text passes through ErrorSentence and then WithBreaksInLongWords. For an exception
 * that also derives from Explanation, such as Explained<Error>, the explanation goes in as
 * informative text. ShowError runs the box modally and destroys it when exec returns.
 */
#include "widgets/ErrorReporting.h"

#include "files/ErrorSentence.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace nebulor {

QString WithBreaksInLongWords(const QString& text) {
    // Longer than this many characters, a word may not fit the box's narrowest line.
    constexpr int LongWord = 30;
    constexpr QChar ZeroWidthSpace(0x200B);
    QString result;
    result.reserve(text.size() * 2);
    qsizetype wordStart = 0;
    // Running to at == size flushes the last word, which has no separator after it.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !text.at(at).isSpace()) {
            continue;
        }
        const QStringView word = QStringView(text).mid(wordStart, at - wordStart);
        // A 31-character word gets 30 zero-width spaces, none after its last character.
        if (word.size() <= LongWord) {
            result += word;
        } else {
            for (qsizetype i = 0; i < word.size(); ++i) {
                result += word.at(i);
                // Never between the two halves of a character beyond the first plane.
                const bool splitsPair = word.at(i).isHighSurrogate() && i + 1 < word.size();
                if (!splitsPair && i + 1 < word.size()) {
                    result += ZeroWidthSpace;
                }
            }
        }
        if (at < text.size()) {
            result += text.at(at);
        }
        wordStart = at + 1;
    }
    return result;
}

QString ApplicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // With no dot, indexOf gives -1 and left(-1) keeps the whole name. "NEBULOR.exe" becomes
    // "Nebulor".
    name = name.left(name.indexOf('.'));
    return name.left(1) + name.mid(1).toLower();
}

std::unique_ptr<QMessageBox> CreateErrorBox(const QString& message, QWidget* parent) {
    return std::make_unique<QMessageBox>(
        QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
        WithBreaksInLongWords(QString::fromStdString(ErrorSentence(message.toStdString()))), QMessageBox::Ok,
        parent);
}

std::unique_ptr<QMessageBox> CreateErrorBox(const std::exception& error, QWidget* parent) {
    auto box = CreateErrorBox(QString::fromUtf8(error.what()), parent);
    // The cast crosses to a sibling base, which works because Explanation is polymorphic.
    if (const auto* explanation = dynamic_cast<const Explanation*>(&error)) {
        box->setInformativeText(explanation->Text());
    }
    return box;
}

void ShowError(const QString& message, QWidget* parent) {
    CreateErrorBox(message, parent)->exec();
}

void ShowError(const std::exception& error, QWidget* parent) {
    CreateErrorBox(error, parent)->exec();
}

} // namespace nebulor
