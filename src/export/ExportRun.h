#pragma once

#include "export/ExportRequest.h"

#include <string>

namespace nebulor {

// nebulor --trajectory / --picture: opens the scene as Open does, runs its start configuration as Start and
// the timer do, through the same preparation and loop, and writes what the request asks for. No window and
// no display take part. Messages go to standard error, in Slovenian, each beginning with programName.
//
// Returns the exit status: 0 once every output is written, also when a close approach halted the run; 1
// for a scene that cannot be read or converted, an output that cannot be written (any old file at its path
// then stays as it was), or an arithmetic error (the outputs then show the run up to it). A signal that
// would end the program ends it once the outputs are left as they were.
int RunExport(const ExportRequest& request, const std::string& programName);

// RunExport for a request whose picture is drawn in the teaching view, which writes names and numbers: the
// fonts that takes need a QGuiApplication, made here on the offscreen platform, so still without a display.
// No other application object may exist.
int RunExportWithFonts(const ExportRequest& request, const std::string& programName);

} // namespace nebulor
