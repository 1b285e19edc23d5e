/*
 * Rejects embedded NULs before parsing, then requires an error-free result with an object at its
 * root.
 */
#include "core/JsonText.h"

bool ParseJsonObject(rapidjson::Document& doc, std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !doc.HasParseError() && doc.IsObject();
}
