#pragma once
// Small helpers shared by every screen.

#include <string>

class MyUtil {
public:
    // Decimal text, with a leading "-" for negatives.
    static std::string IntToString(int value);
    // Seconds as "minutes:seconds:hundredths", each truncated toward zero: 75.5 gives "01:15:50".
    static std::string FloatToTimer(float seconds);
    // lo <= value <= hi.
    static bool ContainInt(int value, int lo, int hi);
};
