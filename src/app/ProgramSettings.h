#pragma once

#include <QSettings>

namespace nebulor {

// What the window remembers between runs of the program, in the user's configuration folder
// ($XDG_CONFIG_HOME/nebulor/nebulor.conf, ~/.config/ by default).
class ProgramSettings : public QSettings {
public:
    ProgramSettings() : QSettings(QStringLiteral("nebulor"), QStringLiteral("nebulor")) {}
};

} // namespace nebulor
