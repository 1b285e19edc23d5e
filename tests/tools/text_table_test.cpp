/*
 * Checks the packaged text table through the game's own readers: each language key must give a
 * text for every identifier shown, and spot checks cover two languages.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/FileManager.h"
#include "core/MetaInfo.h"
#include "core/TextManager.h"
#include "engine/platform/file_utils.h"

namespace {

// The identifiers the game shows: item descriptions, messages, result labels.
const int kShownTexts[] = {0, 1, 2, 4, 6, 7, 8, 10, 14, 15, 16, 17};

TEST(TextTable, PackagedTableServesEveryLanguage) {
    engine::FileUtils::setResourceRoot(PELLASTRA_ASSET_DIR);
    // The file starts with a UTF-8 byte order mark, which ReadText therefore has to cope with.
    EXPECT_EQ(engine::FileUtils::readString("GameData/text.json").substr(0, 3), "\xEF\xBB\xBF");

    FileManager* files = TemplateSingleton<FileManager>::GetInstance();
    for (const std::string& key : TemplateSingleton<MetaInfo>::GetInstance()->languageKeys) {
        std::vector<std::string> texts = files->ReadText(key);
        // The highest identifier shown is 17, so this guards the indexing below.
        ASSERT_GE(texts.size(), 18u) << key;
        for (int id : kShownTexts) EXPECT_FALSE(texts[id].empty()) << key << " " << id;
    }

    TextManager* text = TemplateSingleton<TextManager>::GetInstance();
    text->ReadTextData("en");
    EXPECT_EQ(text->GetText(16), "SCORE");
    EXPECT_EQ(text->GetText(7), "Quit this game and return to the main menu?");
    // An identifier beyond the table gives an empty string.
    EXPECT_EQ(text->GetText(99), "");
    text->ReadTextData("ko");
    EXPECT_EQ(text->GetText(17), "골드");
    EXPECT_EQ(text->GetText(4), "골드가 부족합니다. 상점으로 이동하시겠습니까?");
}

}  // namespace
