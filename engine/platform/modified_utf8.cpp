#include "engine/platform/modified_utf8.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One decoded character and the number of bytes it took (at least 1).
struct Decoded {
    char32_t c;
    size_t length;
};

// Decodes one UTF-8 sequence at `at`. A malformed sequence yields U+FFFD and
// consumes its longest well-formed prefix (at least one byte), so decoding
// never stalls and never swallows a valid character that follows.
// `modified` accepts C0 80 as U+0000 and surrogate code points; the standard
// form rejects both.
Decoded decodeOne(std::string_view s, size_t at, bool modified) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    if (b0 < 0x80) return {b0, 1};
    size_t length;
    char32_t c;
    unsigned char low = 0x80, high = 0xBF;  // the valid range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 == 0xC0 && modified) {
        // Only C0 80 (U+0000) is allowed among the overlong forms.
        if (at + 1 < s.size() && static_cast<unsigned char>(s[at + 1]) == 0x80) return {0, 2};
        return {kReplacement, 1};
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED && !modified) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4 && !modified) {
        length = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return {kReplacement, 1};
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= s.size()) return {kReplacement, i};
        const auto b = static_cast<unsigned char>(s[at + i]);
        const bool ok = i == 1 ? (b >= low && b <= high) : isContinuation(b);
        if (!ok) return {kReplacement, i};
        c = (c << 6) | (b & 0x3F);
    }
    return {c, length};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    for (size_t at = 0; at < utf8.size();) {
        const Decoded d = decodeOne(utf8, at, false);
        at += d.length;
        if (d.c == 0) {
            out += "\xC0\x80";
        } else if (d.c >= 0x10000) {
            const char32_t v = d.c - 0x10000;
            appendUtf8(out, 0xD800 + (v >> 10));
            appendUtf8(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendUtf8(out, d.c);
        }
    }
    return out;
}

std::string fromModifiedUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    for (size_t at = 0; at < modified.size();) {
        Decoded d = decodeOne(modified, at, true);
        at += d.length;
        if (isHighSurrogate(d.c) && at < modified.size()) {
            const Decoded next = decodeOne(modified, at, true);
            if (isLowSurrogate(next.c)) {
                at += next.length;
                d.c = 0x10000 + ((d.c - 0xD800) << 10) + (next.c - 0xDC00);
            }
        }
        appendUtf8(out, isSurrogate(d.c) ? kReplacement : d.c);
    }
    return out;
}

}  // namespace engine
