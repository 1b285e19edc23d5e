/*
 * Turns text into numbers, names and stage records, and edits or measures loaded map records,
 * keeping no state between calls. StageLines cuts a stage table into the lines that ReadStageLine
 * takes apart at commas, and the numbers in them go through Atoi. Odd input does not raise an
 * error: a field without a number simply reads as 0.
 */
#include "editor/MapToolBatch.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/MapFileData.h"
#include "core/StageFileData.h"

namespace MapToolText {

int Atoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 inside the loop keeps a long run of digits from
        // overflowing, yet still lets a minus sign reach INT_MIN. A positive number is brought
        // down to INT_MAX after the sign is applied.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int StepNumber(int number, int delta) {
    return static_cast<int>(std::clamp(static_cast<long long>(number) + delta, 1LL, 99999LL));
}

std::string MapPrefix(int mapMode) {
    static const char* const prefixes[] = {"N_", "B_", "G_", "M_"};
    return mapMode >= 0 && mapMode <= 3 ? prefixes[mapMode] : "";
}

std::string NumberedName(const std::string& prefix, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", number);
    return prefix + digits;
}

std::string BlockImage(int value, int maxHp) {
    static const char* const colours[] = {"blue", "green", "mint", "orange", "pink", "purple", "red", "yellow"};
    if (BlockValue::IsKind(value, BlockValue::Normal)) {
        // The last two digits are the hit points and the two before them the colour: 10312 gives
        // colour 3 and 12 hit points, so "block_orange_12.webp" when maxHp allows 12. Zero hit
        // points use the picture for 1.
        const int colour = value % 10000 / 100;
        if (colour > 7) return "";
        char name[48];
        std::snprintf(name, sizeof name, "block_%s_%02d.webp", colours[colour], std::clamp(value % 100, 1, maxHp));
        return name;
    }
    if (BlockValue::IsKind(value, BlockValue::Bomb)) return "block_bomb.webp";
    if (BlockValue::IsKind(value, BlockValue::Missile)) return "block_missle.webp";
    if (BlockValue::IsKind(value, BlockValue::Invincible)) return "block_invincibility.webp";
    if (BlockValue::IsKind(value, BlockValue::Gold)) return "block_gold.webp";
    return "";
}

}  // namespace MapToolText

namespace MapToolBatch {

bool TransRecord(MapFileData* data, int from, int to) {
    bool changed = false;
    for (int& v : data->blockValue) {
        if (!BlockValue::IsKind(v, BlockValue::Normal) || v % 100 != from) continue;
        // Only the hit point digits change: 10305 going from 5 to 12 becomes 10312. The new number
        // must stay within 0..99, or it would carry into the colour digits.
        v = v - from + to;
        changed = true;
    }
    return changed;
}

bool StatisticsLine(const MapFileData& data, std::string* line) {
    static const int halfSides[] = {9, 11, 13};
    if (data.MapSize < 0 || data.MapSize > 2) return false;
    int normal = 0, bomb = 0, missile = 0;
    // Invincible and gold blocks match none of the three tests, so the total leaves them out too.
    for (int v : data.blockValue) {
        if (BlockValue::IsKind(v, BlockValue::Normal)) ++normal;
        else if (BlockValue::IsKind(v, BlockValue::Bomb)) ++bomb;
        else if (BlockValue::IsKind(v, BlockValue::Missile)) ++missile;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d\n", halfSides[data.MapSize], normal + bomb + missile, normal, bomb,
                  missile);
    *line = text;
    return true;
}

std::vector<std::string> StageLines(std::string_view text) {
    constexpr size_t kLineLimit = 511;
    std::vector<std::string> lines;
    size_t at = text.find('\n');
    if (at == std::string_view::npos) return lines;  // the header alone
    ++at;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.empty() || line == "\r") break;
        if (line.size() > kLineLimit) {
            lines.emplace_back(line.substr(0, kLineLimit));
            break;
        }
        // With CRLF line ends the line keeps its carriage return; Atoi stops at it, so a number in
        // the last field still reads correctly.
        lines.emplace_back(line);
        at = end + 1;
    }
    return lines;
}

int ReadStageLine(std::string_view line, StageFileData* stage) {
    // The fields are views into the caller's line, so no text is copied; an empty line still gives
    // one empty field.
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    auto field = [&](size_t k) { return k < fields.size() ? fields[k] : std::string_view(); };
    auto number = [&](size_t k) { return MapToolText::Atoi(field(k)); };

    const std::string_view id = field(0);
    // The two leading characters are a prefix, so "N_00012" would give 12, and an id of just two
    // characters gives 0.
    const int stageNumber = id.size() < 2 ? 0 : MapToolText::Atoi(id.substr(2));
    // The thresholds are overwritten but the waves below are appended, so pass a record whose wave
    // lists are empty.
    stage->Star1 = number(1);
    stage->Star2 = number(2);
    stage->Star3 = number(3);
    constexpr size_t kWaveFields = 8;
    constexpr int kMaxWaves = 5;
    for (int w = 0; w < kMaxWaves; ++w) {
        // A wave is its map id, ball speed, five obstacle flags and obstacle budget, in that
        // order. Wave 0 starts at field 4 and wave 1 at field 12.
        const size_t base = 4 + kWaveFields * w;
        const std::string_view mapId = field(base);
        if (mapId.size() < 2 || (mapId[0] != 'N' && mapId[0] != 'B')) break;
        // Flags 1,0,1,0,0 set bits 0 and 2, giving mask 5.
        int mask = 0;
        for (int kind = 0; kind < 5; ++kind)
            if (number(base + 2 + kind) != 0) mask |= 1 << kind;
        // All five lists grow together, so one index names the same wave in each of them.
        stage->mapType.push_back(mapId[0] == 'N' ? 0 : 1);
        stage->mapNumber.push_back(MapToolText::Atoi(mapId.substr(2)));
        stage->enemyMask.push_back(mask);
        stage->MaxNum.push_back(number(base + 7));
        stage->BalSped.push_back(number(base + 1));
    }
    return stageNumber;
}

}  // namespace MapToolBatch
