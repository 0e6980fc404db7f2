#pragma once

// Running part of a test as an unprivileged user, as setpriv does: the suite runs as root, which
// passes every permission check, while the cases about rights need a user whom they stop.

#include "files/FileError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace nebulor {

struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups; // supplementary groups
};

inline bool CanSwitchUser() {
    return geteuid() == 0;
}

// "nobody" with its own group.
inline UnprivilegedUser Nobody() {
    const passwd* entry = getpwnam("nobody");
    return entry != nullptr ? UnprivilegedUser{entry->pw_uid, entry->pw_gid, {}}
                            : UnprivilegedUser{65534, 65534, {}};
}

// Someone who is neither root nor Nobody(), to own files; no entry in the user database is needed.
inline constexpr uid_t SomeoneElse = 1;

// Runs action in a child process once prepare has returned true there, and gives the code and message of
// the FileError it throws, (0, "") when it throws none. Only for single-threaded test programs: the child
// is forked.
template <typename Prepare, typename Action>
std::pair<int, std::string> FileFailureInChild(Prepare&& prepare, Action&& action) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {-1, ""};
    }
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        ADD_FAILURE() << "no child process";
        return {-1, ""};
    }
    if (child == 0) {
        close(channel[0]);
        std::string report = "0 ";
        if (!prepare()) {
            report = "-1 cannot prepare the child process";
        } else {
            try {
                action();
            } catch (const FileError& error) {
                report = std::to_string(error.Code()) + " " + error.what();
            } catch (const std::exception& error) {
                report = std::string("-1 ") + error.what();
            }
        }
        [[maybe_unused]] const ssize_t written = write(channel[1], report.data(), report.size());
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char buffer[256];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(count));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const std::size_t space = report.find(' ');
    if (space == std::string::npos) {
        ADD_FAILURE() << "the child process did not report";
        return {-1, ""};
    }
    const int code = std::stoi(report.substr(0, space));
    EXPECT_NE(code, -1) << report;
    return {code, report.substr(space + 1)};
}

// Makes this process act as user for good; false when it cannot.
inline bool BecomeUser(const UnprivilegedUser& user) {
    return setgroups(user.groups.size(), user.groups.data()) == 0 &&
           setresgid(user.gid, user.gid, user.gid) == 0 && setresuid(user.uid, user.uid, user.uid) == 0;
}

// Runs action in a child process as user, as FileFailureInChild reports it.
template <typename Action>
std::pair<int, std::string> FileFailureAs(const UnprivilegedUser& user, Action&& action) {
    return FileFailureInChild([&] { return BecomeUser(user); }, action);
}

} // namespace nebulor
