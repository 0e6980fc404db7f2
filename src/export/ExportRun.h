#pragma once

#include "export/ExportRequest.h"

#include <string>

namespace nebulor {

// nebulor --trajectory / --picture: opens the scene as Open does, runs its start configuration as Start and
// the timer do, through the same preparation and loop, and writes what the request asks for. No window and
// no display take part. Messages go to standard error, in Slovenian, each beginning with programName; a
// count's plural form comes from the catalogue that the program has installed.
//
// Returns the exit status: 0 once every output is written, also when a close approach halted the run; 1
// for a scene that cannot be read or converted, an output that cannot be written (any old file at its path
// then stays as it was), an output that names the scene or the other output by any spelling or link
// (refused before anything is written), or an arithmetic error (the outputs then show the run up to it). A
// signal that would end the program ends it once the outputs are left as they were.
int RunExport(const ExportRequest& request, const std::string& programName);

} // namespace nebulor
