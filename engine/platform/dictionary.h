#pragma once
// A dictionary of texts read from a property list. Never null: a missing file
// gives an empty dictionary and an absent key reads as "".

#include <string>
#include <string_view>

#include "engine/base/ref.h"
#include "engine/base/value.h"

namespace engine {

class Dictionary : public Ref {
public:
    static Dictionary* createFromFile(std::string_view path);
    static Dictionary* create();

    bool init() { return true; }
    bool init(std::string_view path);

    // The entry as text; "" when absent or not a plain value.
    std::string get(std::string_view key) const;
    bool contains(std::string_view key) const { return _values.find(key) != _values.end(); }
    const ValueMap& values() const { return _values; }

private:
    ValueMap _values;
};

}  // namespace engine
