#pragma once

#include <QTranslator>

namespace nebulor {

// The program speaks Slovenian, Qt's own dialogs and the command line included, whatever the user's
// language: Qt's Slovenian catalogue where it is installed, then the program's own, which holds every Qt
// string that the program's windows, dialogs, menus and screen-reader actions show, so that nothing turns
// English where Qt's catalogue is missing, and the plural forms of the program's own words after a count.
// Installed on the application for as long as the object lives.
class SlovenianTranslations {
public:
    // Where Qt keeps its catalogues.
    static QString QtCatalogueFolder();

    // Qt's catalogue is looked for in the given folder (tests name one without it).
    explicit SlovenianTranslations(const QString& qtCatalogueFolder = QtCatalogueFolder());
    ~SlovenianTranslations();
    SlovenianTranslations(const SlovenianTranslations&) = delete;
    SlovenianTranslations& operator=(const SlovenianTranslations&) = delete;

private:
    QTranslator qt_;
    QTranslator own_;
};

} // namespace nebulor
