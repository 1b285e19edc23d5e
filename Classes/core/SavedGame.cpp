/*
 * Screens a received text by length, then as a JSON object, before FileManager builds the record,
 * which the caller then owns.
 */
#include "core/SavedGame.h"

#include "core/FileManager.h"
#include "core/JsonText.h"
#include "core/NetworkManager.h"

std::unique_ptr<UserInfo> ParseSavedGame(const std::string& text) {
    if (text.size() > NetworkManager::kSavedGameMaxBytes) return nullptr;
    rapidjson::Document doc;
    if (!ParseJsonObject(doc, text)) return nullptr;
    return std::unique_ptr<UserInfo>(TemplateSingleton<FileManager>::GetInstance()->ParseUserFile_ToInfo(text));
}
