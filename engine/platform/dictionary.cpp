/*
 * Reads a property list once when the dictionary is created, then answers text lookups from the
 * stored values without returning to the file.
 */
#include "engine/platform/dictionary.h"

#include "engine/platform/property_list.h"

namespace engine {

Dictionary* Dictionary::create() { return createRef<Dictionary>(); }

Dictionary* Dictionary::createFromFile(std::string_view path) { return createRef<Dictionary>(path); }

bool Dictionary::init(std::string_view path) {
    _values = PropertyList::read(path);
    return true;
}

std::string Dictionary::get(std::string_view key) const { return valueAt(_values, key).asString(); }

}  // namespace engine
