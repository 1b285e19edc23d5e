#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace engine {

namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void emit(LogLine line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    if (line.tag.empty()) {
        std::fprintf(stderr, "%s\n", line.text.c_str());
    } else {
        std::fprintf(stderr, "%s: %s\n", line.tag.c_str(), line.text.c_str());
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit({LogPriority::Debug, {}, std::move(text)});
}

void androidLog(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    emit({priority, tag ? tag : "", std::move(text)});
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    return std::exchange(currentSink(), std::move(sink));
}

bool logMissingOnce(std::string_view kind, std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    std::string key;
    key.append(kind).append(":").append(name);
    {
        std::lock_guard<std::mutex> lock(logMutex());
        if (!reported.insert(key).second) return false;
    }
    log("missing %.*s: %.*s", static_cast<int>(kind.size()), kind.data(),
        static_cast<int>(name.size()), name.data());
    return true;
}

}  // namespace engine
