#pragma once

#include <QTranslator>

namespace nebulor {

// The program speaks Slovenian, Qt's own dialogs and the command line included, whatever the user's
// language: Qt's Slovenian catalogue, then the program's own for the Qt 6 strings that it lacks.
// Installed on the application for as long as the object lives.
class SlovenianTranslations {
public:
    SlovenianTranslations();
    ~SlovenianTranslations();
    SlovenianTranslations(const SlovenianTranslations&) = delete;
    SlovenianTranslations& operator=(const SlovenianTranslations&) = delete;

private:
    QTranslator qt_;
    QTranslator own_;
};

} // namespace nebulor
