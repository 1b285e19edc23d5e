/*
 * Swaps in a log sink that stores each line, and puts the previous sink back on destruction.
 */
#include "engine/headless/log_capture.h"

namespace engine::testing {

LogCapture::LogCapture() {
    // The previous sink is kept but not called, so captured lines do not reach it. The lambda
    // holds this, which is why the object cannot be copied.
    _previous = setLogSink([this](const LogLine& line) { _lines.push_back(line); });
}

// Nested captures must end in reverse order, or an outdated sink is restored.
LogCapture::~LogCapture() { setLogSink(std::move(_previous)); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    out.reserve(_lines.size());
    for (const LogLine& line : _lines) out.push_back(line.text);
    return out;
}

size_t LogCapture::count(std::string_view text) const {
    size_t n = 0;
    for (const LogLine& line : _lines)
        if (line.text == text) ++n;
    return n;
}

bool LogCapture::contains(std::string_view part) const {
    for (const LogLine& line : _lines)
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace engine::testing
