#pragma once
// Captures the log for as long as it lives (tests).

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"

namespace engine::testing {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return _lines; }
    // The texts of the lines, in order.
    std::vector<std::string> texts() const;
    // Lines whose text equals `text`.
    size_t count(std::string_view text) const;
    // Whether some line's text contains `part`.
    bool contains(std::string_view part) const;
    void clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    LogSink _previous;
};

}  // namespace engine::testing
