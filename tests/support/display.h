#pragma once
// A display for tests that open windows: the one DISPLAY names, or else an
// Xvfb of the test process's own, started on first use on a free display
// number and stopped when the process exits.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace testsupport {

namespace detail {
inline pid_t& xvfbPid() {
    static pid_t pid = 0;
    return pid;
}
inline void stopXvfb() {
    if (xvfbPid() > 0) {
        kill(xvfbPid(), SIGTERM);
        waitpid(xvfbPid(), nullptr, 0);
        xvfbPid() = 0;
    }
}
}  // namespace detail

// True when windows can be opened; otherwise `why` says what is missing.
// With `own`, the display is an Xvfb of this process even when DISPLAY names
// one: no other test's windows come over this one's and take the pointer.
inline bool ensureDisplay(std::string& why, bool own = false) {
    static int state = 0;  // 0 not tried, 1 ready, -1 none
    static std::string reason;
    if (state == 0) {
        const char* named = std::getenv("DISPLAY");
        if (named && *named && !own) {
            state = 1;
        } else {
            int fds[2];
            if (pipe(fds) != 0) {
                reason = "no pipe to start Xvfb with";
            } else {
                const std::string fd = std::to_string(fds[1]);
                const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                                      "1280x1024x24", "-nolisten",  "tcp",      nullptr};
                // Its own messages (display numbers tried and taken) are noise here.
                posix_spawn_file_actions_t quiet;
                posix_spawn_file_actions_init(&quiet);
                posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
                pid_t pid = 0;
                const int spawned =
                    posix_spawnp(&pid, "Xvfb", &quiet, nullptr, const_cast<char* const*>(argv), environ);
                posix_spawn_file_actions_destroy(&quiet);
                if (spawned != 0) {
                    reason = "no display: DISPLAY is not set and Xvfb is not installed";
                } else {
                    detail::xvfbPid() = pid;
                    std::atexit(detail::stopXvfb);
                    close(fds[1]);
                    fds[1] = -1;
                    std::string number;
                    char c = 0;
                    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
                    if (number.empty()) {
                        reason = "Xvfb started but named no display";
                    } else {
                        setenv("DISPLAY", (":" + number).c_str(), 1);
                        state = 1;
                    }
                }
                if (fds[1] >= 0) close(fds[1]);
                close(fds[0]);
            }
            if (state != 1) state = -1;
        }
    }
    why = reason;
    return state == 1;
}

}  // namespace testsupport
