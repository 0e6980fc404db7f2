/*
 * Swaps in a Qt message handler for the object's lifetime. Non-fatal messages go on to the handler
 * that was installed before, a fatal one is replaced by one line on stderr and an immediate exit,
 * and the destructor puts the previous handler back.
 */
#include "app/NoDisplayAnswer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace nebulor {

NoDisplayAnswer::NoDisplayAnswer(const char* program) {
    programName_ = std::filesystem::path(program).filename().string();
    // Both are static members, so Handle, installed as a plain function pointer, can reach them.
    previous_ = qInstallMessageHandler(&NoDisplayAnswer::Handle);
}

NoDisplayAnswer::~NoDisplayAnswer() {
    qInstallMessageHandler(previous_);
}

void NoDisplayAnswer::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        previous_(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", programName_.c_str(),
                 "Okna ni mogoče odpreti, ker ni povezave z zaslonom. Program potrebuje grafično namizje "
                 "(spremenljivko okolja DISPLAY ali WAYLAND_DISPLAY).");
    // Nothing of the program is open yet; the half-made application must not be torn down.
    std::_Exit(EXIT_FAILURE);
}

} // namespace nebulor
