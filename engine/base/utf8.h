#pragma once
// UTF-8 to code points and back. Decoding never fails: each byte that does
// not start a well-formed sequence (stray continuation bytes, overlong forms,
// surrogates, values past U+10FFFF, cut-off sequences) becomes U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

std::u32string decode(std::string_view text);
// The same into `out` (emptied first), whose storage is reused.
void decode(std::string_view text, std::u32string& out);
void append(std::string& out, char32_t codePoint);
std::string encode(std::u32string_view codePoints);

}  // namespace engine::utf8
