#pragma once

#include <QtGlobal>

#include <string>

namespace nebulor {

// While it lives, a window system that cannot be started (no display to connect to, no platform plugin that
// works) ends the program with a message in Slovenian and status 1, where Qt would abort with its own.
// Qt's warnings on the way there still reach the terminal: they tell what was tried.
class NoDisplayAnswer {
public:
    // `program` is argv[0]; the message begins with its file name, as the other command-line answers do.
    explicit NoDisplayAnswer(const char* program);
    ~NoDisplayAnswer();
    NoDisplayAnswer(const NoDisplayAnswer&) = delete;
    NoDisplayAnswer& operator=(const NoDisplayAnswer&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline std::string programName_;
    static inline QtMessageHandler previous_ = nullptr;
};

} // namespace nebulor
