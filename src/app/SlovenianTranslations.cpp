#include "app/SlovenianTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace nebulor {

SlovenianTranslations::SlovenianTranslations() {
    // Debian ships Qt's catalogue as the older qt_sl.qm; a newer Qt may have qtbase_sl.qm.
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt_.load(QStringLiteral("qtbase_sl"), translations) ||
        qt_.load(QStringLiteral("qt_sl"), translations)) {
        QCoreApplication::installTranslator(&qt_);
    }
    // Searched before Qt's, which it only completes.
    if (own_.load(QStringLiteral(":/translations/nebulor_sl.qm"))) {
        QCoreApplication::installTranslator(&own_);
    }
    // Names of file types and sizes in the file dialogs follow QLocale's default; numbers and dates keep
    // the user's regional settings (QLocale::system()).
    QLocale::setDefault(QLocale(QLocale::Slovenian, QLocale::Slovenia));
}

SlovenianTranslations::~SlovenianTranslations() {
    QCoreApplication::removeTranslator(&own_);
    QCoreApplication::removeTranslator(&qt_);
}

} // namespace nebulor
