/*
 * Formats printf-style messages into one string each and passes them to the installed sink, or to
 * stderr when none is set. Both logging functions go through vformat() and then emit(). One mutex
 * guards the sink and the shared set of reported names, and it is released before a line is
 * delivered. Missing names are filtered first by a set per thread and then by the shared one.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string_view>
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
    // The first pass only measures. It runs on a copy because vsnprintf uses up the va_list it is
    // given, and args is still needed for the second pass.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // For "abc" the length is 3 and the limit 4: the extra byte is the terminator, which lands on
    // the string's own.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void emit(LogLine line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        // The sink is copied so that it runs without the lock. The mutex is not recursive, so a
        // sink that logs or calls setLogSink() would otherwise deadlock.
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
    // A thread that copied the old sink just before this swap can still call it after this
    // returns.
    std::lock_guard<std::mutex> lock(logMutex());
    return std::exchange(currentSink(), std::move(sink));
}

namespace {

// (kind, name) pairs, looked up by views: asking again builds no string.
struct MissingName {
    std::string kind, name;
};
struct ByKindAndName {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const std::string_view aKind = a.kind, bKind = b.kind;
        if (aKind != bKind) return aKind < bKind;
        return std::string_view(a.name) < std::string_view(b.name);
    }
};
struct MissingView {
    std::string_view kind, name;
};

// What every thread has reported, under the log's lock.
std::set<MissingName, ByKindAndName>& reportedMissing() {
    static std::set<MissingName, ByKindAndName> reported;
    return reported;
}

// Raised when the reports are forgotten; a thread whose own memory of them is
// older drops it.
std::atomic<unsigned>& missingGeneration() {
    static std::atomic<unsigned> generation{0};
    return generation;
}

}  // namespace

bool logMissingOnce(std::string_view kind, std::string_view name) {
    // Each thread remembers what it reported, so a name reported again costs
    // one lookup, without a lock; the shared set decides what is new.
    thread_local std::set<MissingName, ByKindAndName> seen;
    thread_local unsigned seenGeneration = 0;
    const unsigned generation = missingGeneration().load(std::memory_order_acquire);
    if (seenGeneration != generation) {
        seen.clear();
        seenGeneration = generation;
    }
    const MissingView view{kind, name};
    // A hit here may also mean that another thread logged the name first: it is remembered below
    // either way.
    if (seen.find(view) != seen.end()) return false;
    const MissingName& first = *seen.insert(MissingName{std::string(kind), std::string(name)}).first;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        if (!reportedMissing().insert(first).second) return false;
    }
    // This has to come after the lock is released, since emit() takes the same mutex.
    log("missing %.*s: %.*s", static_cast<int>(kind.size()), kind.data(), static_cast<int>(name.size()), name.data());
    return true;
}

void forgetReportedMissing() {
    std::lock_guard<std::mutex> lock(logMutex());
    reportedMissing().clear();
    // Clearing the shared set is not enough, as other threads' own sets can't be reached from
    // here. The new number makes each of them clear its set on its next report.
    missingGeneration().fetch_add(1, std::memory_order_release);
}

}  // namespace engine
