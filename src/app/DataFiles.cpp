/*
 * Both named helpers resolve their fixed name through DataFile, which prefers the copy beside the
 * executable.
 */
#include "app/DataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace nebulor {

QString DataFile(const QString& programDir, const QString& name) {
    const QDir program(programDir);
    const QString beside = program.filePath(name);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    // cleanPath folds the relative path's .. parts into the result, so the fallback is a plain
    // path.
    return QDir::cleanPath(program.filePath(QStringLiteral(NEBULOR_DATA_FROM_PROGRAM "/") + name));
}

QString HelpFile(const QString& programDir) {
    return DataFile(programDir, QStringLiteral("Nebulor.hlp"));
}

QString ExampleScenesFolder(const QString& programDir) {
    return DataFile(programDir, QStringLiteral("scenes"));
}

} // namespace nebulor
