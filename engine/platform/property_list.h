#pragma once
// XML property lists: dict, array, string, integer, real, true and false.

#include <string_view>

#include "engine/base/value.h"

namespace engine {

class PropertyList {
public:
    // The top-level dictionary of the file; empty for a missing or malformed
    // file, or one whose top level is not a dictionary.
    static ValueMap read(std::string_view path);
    // The same from the file's text.
    static ValueMap parse(std::string_view xml);
};

}  // namespace engine
