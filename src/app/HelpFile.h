#pragma once

#include <QString>

namespace nebulor {

// Where the help document lies, given the folder of the program's executable: beside it in the build tree;
// installed, among the architecture-independent files, reached from the program's folder through the
// relative path that the build fixes, so the installed tree works under any prefix.
QString HelpFile(const QString& programDir);

} // namespace nebulor
