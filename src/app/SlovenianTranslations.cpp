#include "app/SlovenianTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace nebulor {

QString SlovenianTranslations::QtCatalogueFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

SlovenianTranslations::SlovenianTranslations(const QString& qtCatalogueFolder) {
    // Debian ships Qt's catalogue as the older qt_sl.qm; a newer Qt may have qtbase_sl.qm.
    if (qt_.load(QStringLiteral("qtbase_sl"), qtCatalogueFolder) ||
        qt_.load(QStringLiteral("qt_sl"), qtCatalogueFolder)) {
        QCoreApplication::installTranslator(&qt_);
    }
    // Searched before Qt's: where both hold a string, the program's own wording wins.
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
