#pragma once
// The JVM's string encoding: UTF-8 in which U+0000 is the two bytes C0 80 and
// characters above U+FFFF are two three-byte surrogates. Both directions
// accept any bytes: what cannot be decoded becomes U+FFFD.

#include <string>
#include <string_view>

namespace engine {

// Standard UTF-8 (any bytes) to modified UTF-8.
std::string toModifiedUtf8(std::string_view utf8);

// Modified UTF-8 (any bytes) to standard UTF-8. Surrogate pairs are joined,
// lone surrogates become U+FFFD and C0 80 becomes a NUL character.
std::string fromModifiedUtf8(std::string_view modified);

}  // namespace engine
