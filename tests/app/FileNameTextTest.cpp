#include "app/FileNameText.h"

#include "support/QStringPrinting.h"
#include "support/TemporaryDirectory.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace nebulor {
namespace {

TEST(FileNameTextTest, LeadsBackToTheBytesAndIsQtsOwnTextForUtf8) {
    // Qt's own listing of a folder tells which names are UTF-8 to it, and what text it makes of them.
    const char* const names[] = {
        "plain.nbl",
        "ok-\xC4\x8D.nbl",          // UTF-8 č
        "zvezde-\xE8.nbl",          // Latin-2 č
        "zvezde-\xE8\xB9\xBE.nbl",  // Latin-2 čšž: bytes that might pass for UTF-8 in part
        "emoji-\xF0\x9F\x8C\x8D",   // four bytes
        "nonchar-\xEF\xBF\xBF",     // U+FFFF, which is UTF-8
        "replacement-\xEF\xBF\xBD", // U+FFFD itself
        "\xEF\xBB\xBF"
        "bom-first",               // U+FEFF at the start
        "surrogate-\xED\xB3\xA8",  // U+DCE8 written as UTF-8: not UTF-8
        "overlong-\xC0\xAF",       // "/" in two bytes
        "beyond-\xF4\x90\x80\x80", // above U+10FFFF
        "cut-\xC4",                // a sequence cut short
        "high-\xED\xA0\x80",       // a high surrogate
        "\x80\xFF\xFE",            // nothing but stray bytes
    };
    TemporaryDirectory directory;
    for (const char* name : names) {
        WriteBytes(directory / name, "");
    }
    std::map<std::string, QString> qtText;
    QDirIterator listing(QString::fromStdString(directory.Path().string()), QDir::Files | QDir::Hidden);
    while (listing.hasNext()) {
        listing.next();
        qtText[QFile::encodeName(listing.fileName()).toStdString()] = listing.fileName();
    }
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const QString text = FileNameText(name);
        EXPECT_EQ(FileNameBytes(text), name);
        const auto listed = qtText.find(name);
        if (listed != qtText.end()) {
            EXPECT_EQ(text, listed->second);
        } else {
            // Qt cannot open it by any text of its own.
            EXPECT_NE(QFile::encodeName(text).toStdString(), name);
        }
    }
    EXPECT_EQ(qtText.size(), 7u);
}

} // namespace
} // namespace nebulor
