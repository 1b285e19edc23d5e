/*
 * Loads the current language's list through FileManager and answers lookups by a bounds-checked
 * position in it.
 */
#include "core/TextManager.h"

#include "core/FileManager.h"

void TextManager::ReadTextData(std::string key) {
    texts = TemplateSingleton<FileManager>::GetInstance()->ReadText(key);
}

std::string TextManager::GetText(GlobalTextList id) const {
    if (id < 0 || static_cast<size_t>(id) >= texts.size()) return "";
    return texts[static_cast<size_t>(id)];
}
