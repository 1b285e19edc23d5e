#include "core/SavedGame.h"

#include <rapidjson/document.h>

#include "core/FileManager.h"
#include "core/NetworkManager.h"

std::unique_ptr<UserInfo> ParseSavedGame(const std::string& text) {
    if (text.size() > NetworkManager::kSavedGameMaxBytes) return nullptr;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return nullptr;
    return std::unique_ptr<UserInfo>(TemplateSingleton<FileManager>::GetInstance()->ParseUserFile_ToInfo(text));
}
