#pragma once

// Finding English that a Slovenian user should not meet: the words of Qt's own dialogs, menus and
// screen-reader actions.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

namespace nebulor {

// The texts that hold an English word, joined for a failure message; empty when there are none. The caller
// leaves out the error messages, which the program shows in English on purpose.
inline std::string WithEnglishWords(const QStringList& texts) {
    // clang-format off
    static const QStringList English = {
        "OK", "Cancel", "Folder", "bytes", "byte", "Yes", "No", "Open", "Save", "Delete", "Rename", "New",
        "Look", "Name", "Size", "Type", "Date", "Modified", "File", "Files", "Back", "Forward", "Parent",
        "Directory", "Detail", "List", "View", "Show", "hidden", "Copy", "Link", "Location", "Select", "All",
        "Undo", "Redo", "Cut", "Paste", "Create", "Computer", "Remove", "Scroll", "Left", "Right", "Top",
        "Bottom", "edge", "Page", "here", "Press", "SetFocus", "Increase", "Decrease", "Toggle", "ShowMenu",
        "Sidebar", "Choose", "Drive", "Unknown", "Close", "Help", "Recent", "Places", "Go", "Insert", "Unicode",
        "Permission", "denied", "such", "Triggers", "action", "Sets", "focus", "value", "menu", "state",
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    };
    // clang-format on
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

} // namespace nebulor
