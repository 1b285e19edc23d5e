#pragma once
// The localized texts of the current language, by identifier.

#include <string>
#include <vector>

#include "core/TemplateSingleton.h"

// The identifier of a text: its position in the current language's list.
using GlobalTextList = int;

class TextManager : public TemplateSingleton<TextManager> {
public:
    // Replaces the texts with those of the language named by key.
    void ReadTextData(std::string key);
    // A copy of the text, or "" when the table has no such entry.
    std::string GetText(GlobalTextList id) const;

    std::vector<std::string> texts;
};
