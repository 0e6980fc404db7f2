#pragma once

#include <QString>

namespace nebulor {

// What the program reads beside itself, given the folder of its executable (ending with a separator): in the
// build tree it lies beside the executable; installed, among the architecture-independent files, reached from
// the program's folder through the relative path that the build fixes, so the installed tree works under any
// prefix. Where neither exists, the installed place, so that a message can name where it should be.
QString DataFile(const QString& programDir, const QString& name);

// The help document.
QString HelpFile(const QString& programDir);

// The folder of the example scenes that ship with the program.
QString ExampleScenesFolder(const QString& programDir);

} // namespace nebulor
