/*
 * Turns XML property list text into nested engine values by parsing it with tinyxml2 and walking
 * the elements. read() loads the text and hands it to parse(), which finds the top dictionary;
 * readDict(), readArray() and readValue() then call each other, passing a depth that bounds the
 * recursion. The results own their data, so the XML document can go when parse() returns.
 */
#include "engine/platform/property_list.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Deeper nesting than this is not a property list anyone writes by hand or
// by tool; it is cut off rather than followed.
constexpr int kMaxDepth = 64;

std::string textOf(const XMLElement* e) {
    const char* text = e->GetText();
    return text ? text : "";
}

Value readValue(const XMLElement* e, int depth);

ValueMap readDict(const XMLElement* dict, int depth) {
    ValueMap map;
    // A dictionary at depth 64 is still read; one at 65 comes back empty but keeps its key.
    if (depth > kMaxDepth) return map;
    for (const XMLElement* key = dict->FirstChildElement(); key; key = key->NextSiblingElement()) {
        if (std::strcmp(key->Name(), "key") != 0) continue;
        const XMLElement* value = key->NextSiblingElement();
        if (!value) break;
        // Moves on to the next key: <key>a</key><key>b</key><true/> gives only b. A repeated key
        // keeps its last value.
        if (std::strcmp(value->Name(), "key") == 0) continue;  // a key without a value
        map.insert_or_assign(textOf(key), readValue(value, depth + 1));
        // Steps onto the value, so the loop's own advance lands on the next key.
        key = value;
    }
    return map;
}

ValueVector readArray(const XMLElement* array, int depth) {
    ValueVector items;
    if (depth > kMaxDepth) return items;
    for (const XMLElement* e = array->FirstChildElement(); e; e = e->NextSiblingElement()) {
        items.push_back(readValue(e, depth + 1));
    }
    return items;
}

Value readValue(const XMLElement* e, int depth) {
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) return Value(readDict(e, depth));
    if (std::strcmp(name, "array") == 0) return Value(readArray(e, depth));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "integer") == 0) {
        std::string text = textOf(e);
        // Text with no leading number gives 0, and a number out of range is clamped to the limits
        // of long long.
        return Value(std::strtoll(text.c_str(), nullptr, 10));
    }
    if (std::strcmp(name, "real") == 0) {
        std::string text = textOf(e);
        return Value(std::strtod(text.c_str(), nullptr));
    }
    // string, and the kinds kept as their text (date, data)
    return Value(textOf(e));
}

}  // namespace

ValueMap PropertyList::parse(std::string_view xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return {};
    const XMLElement* top = doc.RootElement();
    // A bare dict as the root is accepted too.
    if (top && std::strcmp(top->Name(), "plist") == 0) top = top->FirstChildElement();
    if (!top || std::strcmp(top->Name(), "dict") != 0) return {};
    return readDict(top, 0);
}

ValueMap PropertyList::read(std::string_view path) {
    std::string text = FileUtils::readString(path);
    if (text.empty()) {
        logMissingOnce("property list", path);
        return {};
    }
    ValueMap map = PropertyList::parse(text);
    if (map.empty()) log("PropertyList: nothing read from %.*s", static_cast<int>(path.size()), path.data());
    return map;
}

}  // namespace engine
