#pragma once
// printf-style logging: one line per call, of any length. Lines go to the
// installed sink (stderr by default, a capture in tests).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogLine {
    LogPriority priority = LogPriority::Debug;
    std::string tag;  // empty for the engine's own log
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void androidLog(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Logs "missing KIND: NAME" the first time a name is reported, and returns
// whether it logged. Missing assets are reported this way.
bool logMissingOnce(std::string_view kind, std::string_view name);
// Forgets the names reported, so that each is logged again on its next report
// (a fresh start, as tests need).
void forgetReportedMissing();

}  // namespace engine
