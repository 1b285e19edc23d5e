#pragma once
// The level editor's text and file work without widgets: reading typed
// numbers, file names from the editor's state, the hit point transform of a
// map record, the block statistics line of a map, and the stage table
// ("mapData/stage.csv") read into stage records.

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class MapFileData;
class StageFileData;

namespace MapToolText {

// The leading decimal number of a text after optional spaces and a sign, as
// atoi reads it (0 when there is none); numbers beyond int are held at its ends.
int Atoi(std::string_view text);

// A map or stage number moved by `delta` and held to 1..99999; a number far
// outside (one a stage file holds) moves without overflowing.
int StepNumber(int number, int delta);

// The number steps 0..5 of the top strip and of the STAGE tab's wave rows:
// the caption of each button and what it adds to the number.
struct NumberStep {
    const char* caption;
    int delta;
};
inline constexpr NumberStep kNumberSteps[] = {{"|<", -100}, {"<<", -10}, {"<", -1}, {">", 1}, {">>", 10}, {">|", 100}};
inline constexpr int kNumberStepCount = static_cast<int>(std::size(kNumberSteps));

// "N_", "B_", "G_", "M_" for map modes 0..3, "" for any other.
std::string MapPrefix(int mapMode);
// The prefix followed by the number formatted with "%05d" (N_00012).
std::string NumberedName(const std::string& prefix, int number);

// The block image of a value: a normal block's colour image numbered by its
// hit points held to 1..`maxHp`, or the image of a special block; "" for a
// value without one (0, a colour outside 0..7, a value outside the kinds).
std::string BlockImage(int value, int maxHp);

}  // namespace MapToolText

namespace MapToolBatch {

// Normal blocks (10000..19999) with `from` hit points get `to`; true when a value changed.
bool TransRecord(MapFileData* data, int from, int to);

// "half side,total,normal,bomb,missile\n" of a map (9, 11 or 13 for size 0, 1, 2);
// false, with no line, for a size outside 0..2.
bool StatisticsLine(const MapFileData& data, std::string* line);

// The stage lines of a stage table: the lines after the header up to the
// first empty one (a lone carriage return counts as empty) or the end. A
// line longer than 511 characters is cut to 511 and is the last one read.
std::vector<std::string> StageLines(std::string_view text);

// One stage line read into `stage` (thresholds, then up to five waves; a
// wave ends the line's waves when its map id is missing, shorter than 2
// characters or starts with neither 'N' nor 'B'; missing fields read as 0).
// Returns the stage number, 0 when the line names none.
int ReadStageLine(std::string_view line, StageFileData* stage);

}  // namespace MapToolBatch
