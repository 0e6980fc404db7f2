#pragma once

#include "files/FileProgress.h"

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace nebulor {

// Runs a file command's reading or writing on a worker thread, so that the window goes on painting
// while a slow or endless file is read or written: the work touches only what the command hands it, and
// no input, a dropped file included, reaches any window until it has ended. Past about half a second a
// progress dialog shows text, how far the work has come where the length is known, and a Cancel button
// ("Prekliči") that asks the work to stop at its next stopping point, with nothing changed. The work's
// failure is thrown again here. True when the work ended, false when it was cancelled.
bool RunFileWork(QWidget* parent, const QString& text, const std::function<void(FileProgress&)>& work);

// That progress dialog, not yet shown: the text, a bar and Prekliči, which leave it open until the work ends.
std::unique_ptr<QProgressDialog> CreateFileProgressDialog(QWidget* parent, const QString& text);
// Brings its bar to how far the work has come: a busy bar while the length is unknown.
void ShowFileProgress(QProgressDialog& dialog, const FileProgress& progress);

} // namespace nebulor
