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
    int hundredths = static_cast<int>(seconds * 100) % 100;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 60, whole % 60, hundredths);
    return text;
}

bool MyUtil::ContainInt(int value, int lo, int hi) { return lo <= value && value <= hi; }
