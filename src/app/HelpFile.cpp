#include "app/HelpFile.h"

#include <QDir>
#include <QFileInfo>

namespace nebulor {

QString HelpFile(const QString& programDir) {
    const QString name = QStringLiteral("Nebulor.hlp");
    const QDir program(programDir);
    const QString beside = program.filePath(name);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // Also where a missing help is looked for, so the help window names the place it should be.
    return QDir::cleanPath(program.filePath(QStringLiteral(NEBULOR_DATA_FROM_PROGRAM "/") + name));
}

} // namespace nebulor
