#pragma once
// Reading JSON that comes from outside the app (the player's files, the host's
// saved games, the text table).

#include <string_view>

#include <rapidjson/document.h>

// Parses `text` into `doc`; true when it is one JSON object. The parse is
// iterative, so no depth of nesting can exhaust the stack. A text that holds a
// NUL does not parse (the parser would take it for the end of the text).
bool ParseJsonObject(rapidjson::Document& doc, std::string_view text);
