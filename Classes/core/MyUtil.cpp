/*
 * Stateless formatting and range helpers: the timer splits a float into integer minutes, seconds
 * and hundredths, then builds the text by hand or with snprintf.
 */
#include "core/MyUtil.h"

#include <cstdio>
#include <sstream>

std::string MyUtil::IntToString(int value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string MyUtil::FloatToTimer(float seconds) {
    int whole = static_cast<int>(seconds);
    // Scaling before the cast keeps two decimals: 61.25 becomes 6125, and 6125 % 100 leaves 25,
    // shown as "01:01:25".
    int hundredths = static_cast<int>(seconds * 100) % 100;
    const int minutes = whole / 60;
    // The play clock shows this every frame: its usual range is written digit by digit.
    if (whole >= 0 && minutes < 100 && hundredths >= 0) {
        const int secs = whole % 60;
        const char text[] = {static_cast<char>('0' + minutes / 10),    static_cast<char>('0' + minutes % 10),   ':',
                             static_cast<char>('0' + secs / 10),       static_cast<char>('0' + secs % 10),      ':',
                             static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
        // The array has no terminating zero, so its length must be passed.
        return std::string(text, sizeof text);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", minutes, whole % 60, hundredths);
    return text;
}

bool MyUtil::ContainInt(int value, int lo, int hi) { return lo <= value && value <= hi; }
