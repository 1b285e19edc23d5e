#include "core/FileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/JsonText.h"
#include "core/MyUtil.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/regular_file.h"

using engine::Bytes;
using engine::FileUtils;

namespace {

const char* const kUserFile = "userInfo.json";
const char* const kHardFile = "hardwareInfo.json";
const char* const kUUIDFile = "UUID";
const char* const kTextTable = "GameData/text.json";

// Only the first part of a file is read; real ones are far smaller.
constexpr size_t kUserFileLimit = 65535;
constexpr size_t kHardFileLimit = 65536;
constexpr size_t kTextTableLimit = 4 * 1024 * 1024;
constexpr size_t kUUIDLineMax = 99;
// A map holds at most one block record per cell of the largest grid (26 x 26).
constexpr size_t kMapRecordLimit = 26 * 26;
// No level file comes near this: a map of a block on every cell of the
// largest grid is 2,708 bytes (the largest generated one 1,592), a stage file
// of five waves 52. A larger file is unreadable and is not read at all.
constexpr uint64_t kLevelFileMaxBytes = 64 * 1024;
// A record file that was there but gave no record is kept under its name + this.
const char* const kSetAsideSuffix = ".unreadable";

// The byte is read as signed, so 0xFF gives -1. None of these readers checks bounds; the caller
// must have tested the size.
int signedByte(const Bytes& b, size_t at) { return static_cast<int8_t>(b[at]); }
// Low byte first: 0x34 followed by 0x12 gives 0x1234, which is 4660. The result lies between 0 and
// 65535.
int unsigned16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
int signed32(const Bytes& b, size_t at) {
    // The bytes are joined as unsigned values because shifting a high byte of 128 or more into the
    // sign bit of an int would overflow.
    uint32_t v = static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                 (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
    return static_cast<int32_t>(v);
}

// Keeps the low eight bits: -1 is stored as 0xFF and comes back from signedByte as -1, but 300 is
// stored as 44.
void putByte(Bytes& b, int v) { b.push_back(static_cast<uint8_t>(v & 0xFF)); }
void put16(Bytes& b, int v) {
    putByte(b, v);
    putByte(b, v >> 8);
}
void put32(Bytes& b, int v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>((u >> shift) & 0xFF));
}

std::string writable(const char* name) { return FileUtils::writablePath() + name; }

// At most the first `limit` bytes of a level file; false when it is missing,
// no regular file, or larger than any level file is.
bool ReadLevelFile(const std::string& name, size_t limit, Bytes& bytes) {
    engine::RegularFile file(FileUtils::fullPath(name));
    if (!file.isOpen()) return false;
    if (file.size() > kLevelFileMaxBytes) {
        engine::log("FileManager: %s is larger than %llu bytes; it is not read", name.c_str(),
                    static_cast<unsigned long long>(kLevelFileMaxBytes));
        return false;
    }
    return file.read(bytes, limit);
}

// The first `limit` bytes of a player's file as text; `there` tells whether
// anything at all is under its name, read or not.
std::string ReadPlayerFile(const std::string& path, size_t limit, bool* there) {
    engine::RegularFile file(path);
    *there = file.status() != engine::RegularFile::Status::Absent;
    Bytes bytes;
    if (file.isOpen() && !file.read(bytes, limit)) bytes.clear();
    return std::string(bytes.begin(), bytes.end());
}

// After a read of the record file at `path`: remembers it in `unread` when
// it was there but gave no record, so that the next save keeps it first.
void NoteRecordRead(std::string& unread, const std::string& path, bool there, bool read) {
    if (there && !read) unread = path;
    else if (unread == path) unread.clear();
}

// Before a save replaces the record file at `path`: a file there that gave no
// record when it was read is renamed beside it (over an earlier one), once.
// When that fails the save goes on as before.
void SetAsideUnread(std::string& unread, const std::string& path) {
    if (unread != path) return;
    unread.clear();
    const std::string kept = path + kSetAsideSuffix;
    if (std::rename(path.c_str(), kept.c_str()) == 0) {
        engine::log("FileManager: %s could not be read; it is kept as %s", path.c_str(), kept.c_str());
    } else if (errno != ENOENT) {
        engine::log("FileManager: %s could not be read, nor kept as %s (%s); it is replaced", path.c_str(),
                    kept.c_str(), std::strerror(errno));
    }
}

// Integer members and elements are taken only when they hold a 32-bit integer.
void takeInt(const rapidjson::Value& v, int* field) {
    if (v.IsInt()) *field = v.GetInt();
}
// A key that is absent leaves the field as it was, so the constructor's defaults survive in older
// or partial records.
void takeMember(const rapidjson::Value& object, const char* key, int* field) {
    auto it = object.FindMember(key);
    if (it != object.MemberEnd()) takeInt(it->value, field);
}
// Times are stored as 64-bit integers; the record keeps their low 32 bits.
void takeTime(const rapidjson::Value& object, const char* key, int32_t* field) {
    auto it = object.FindMember(key);
    if (it != object.MemberEnd() && it->value.IsInt64())
        *field = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(it->value.GetInt64())));
}
void takeArray(const rapidjson::Value& object, const char* key, int* fields, int count) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray()) return;
    const rapidjson::Value& array = it->value;
    // A short array leaves the remaining fields at their defaults, and elements past count are
    // ignored, so a long array cannot write beyond the record.
    for (rapidjson::SizeType i = 0; i < array.Size() && static_cast<int>(i) < count; ++i) takeInt(array[i], &fields[i]);
}
void takeBool(const rapidjson::Value& object, const char* key, bool* field) {
    auto it = object.FindMember(key);
    if (it != object.MemberEnd() && it->value.IsBool()) *field = it->value.GetBool();
}

}  // namespace

// ---- level files ----------------------------------------------------------

std::string FileManager::MapFileName(int type, int number) {
    // Indexed by the type itself, so the order must follow the MapType values from Normal to Mini.
    static const char* const prefixes[] = {"N_", "B_", "G_", "M_"};
    char digits[16];
    // Pads to five digits, so 12 becomes "00012"; a longer number is written in full and still
    // fits the buffer.
    std::snprintf(digits, sizeof digits, "%05d", number);
    std::string name = "mapData/";
    if (type >= MapType::Normal && type <= MapType::Mini) name += prefixes[type];
    return name + digits;
}

std::string FileManager::StageFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "mapData/S_%05d", number);
    return name;
}

MapFileData* FileManager::ReadMapFile(int type, int number) { return ReadMapFile(MapFileName(type, number)); }

MapFileData* FileManager::ReadMapFile(std::string path) {
    // One record past the limit tells that the file holds more.
    Bytes bytes;
    if (!ReadLevelFile(path, 4 + 4 * (kMapRecordLimit + 1), bytes) || bytes.size() < 4) return nullptr;
    if (bytes.size() >= 4 + 4 * (kMapRecordLimit + 1)) {
        engine::log("FileManager: %s holds more than %zu block records; the rest are skipped", path.c_str(),
                    kMapRecordLimit);
        bytes.resize(4 + 4 * kMapRecordLimit);
    }
    auto* data = new MapFileData();
    data->BossKind = signedByte(bytes, 0);
    data->BossHp = unsigned16(bytes, 1);
    data->MapSize = signedByte(bytes, 3);
    for (size_t j = 4; j + 4 <= bytes.size(); j += 4) {
        data->cellX.push_back(signedByte(bytes, j));
        data->cellY.push_back(signedByte(bytes, j + 1));
        data->blockValue.push_back(unsigned16(bytes, j + 2));
    }
    return data;
}

bool FileManager::WriteMapFile(int type, int number, MapFileData* data) {
    return WriteMapFile(MapFileName(type, number), data);
}

bool FileManager::WriteMapFile(std::string path, MapFileData* data) {
    if (!data) return false;
    // The shortest list sets the number of records, so each index below is valid in all three and
    // surplus entries are left out.
    size_t count = std::min({data->cellX.size(), data->cellY.size(), data->blockValue.size()});
    Bytes bytes;
    bytes.reserve(4 + 4 * count);
    // The order and widths here must mirror ReadMapFile, since the file carries no tags or version
    // to tell fields apart.
    putByte(bytes, data->BossKind);
    put16(bytes, data->BossHp);
    putByte(bytes, data->MapSize);
    for (size_t k = 0; k < count; ++k) {
        putByte(bytes, data->cellX[k]);
        putByte(bytes, data->cellY[k]);
        put16(bytes, data->blockValue[k]);
    }
    return FileUtils::writeData(path, bytes);
}

StageFileData* FileManager::ReadStageFile(int number) { return ReadStageFile(StageFileName(number)); }

StageFileData* FileManager::ReadStageFile(std::string path) {
    Bytes bytes;
    if (!ReadLevelFile(path, kLevelFileMaxBytes, bytes) || bytes.size() < 12) return nullptr;
    auto* data = new StageFileData();
    data->Star1 = signed32(bytes, 0);
    data->Star2 = signed32(bytes, 4);
    data->Star3 = signed32(bytes, 8);
    for (size_t j = 12; j + 8 <= bytes.size(); j += 8) {
        data->mapType.push_back(signedByte(bytes, j));
        data->mapNumber.push_back(signed32(bytes, j + 1));
        data->enemyMask.push_back(bytes[j + 5]);
        data->MaxNum.push_back(bytes[j + 6]);
        data->BalSped.push_back(bytes[j + 7]);
    }
    return data;
}

bool FileManager::WriteStageFile(int number, StageFileData* data) {
    return WriteStageFile(StageFileName(number), data);
}

bool FileManager::WriteStageFile(std::string path, StageFileData* data) {
    if (!data) return false;
    size_t count = std::min({data->mapType.size(), data->mapNumber.size(), data->enemyMask.size(), data->MaxNum.size(),
                             data->BalSped.size()});
    Bytes bytes;
    bytes.reserve(12 + 8 * count);
    put32(bytes, data->Star1);
    put32(bytes, data->Star2);
    put32(bytes, data->Star3);
    for (size_t k = 0; k < count; ++k) {
        putByte(bytes, data->mapType[k]);
        put32(bytes, data->mapNumber[k]);
        putByte(bytes, data->enemyMask[k]);
        putByte(bytes, data->MaxNum[k]);
        putByte(bytes, data->BalSped[k]);
    }
    return FileUtils::writeData(path, bytes);
}

// ---- the player's files ---------------------------------------------------

UserInfo* FileManager::ReadUserFile() {
    // A missing file reads as no text, which is no JSON object either.
    const std::string path = writable(kUserFile);
    bool there = false;
    std::string text = ReadPlayerFile(path, kUserFileLimit, &there);
    rapidjson::Document doc;
    const bool read = ParseJsonObject(doc, text);
    NoteRecordRead(unreadUserFile, path, there, read);
    if (!read) return nullptr;
    return ParseUserFile_ToInfo(text);
}

UserInfo* FileManager::ParseUserFile_ToInfo(std::string text) {
    auto* info = new UserInfo();
    rapidjson::Document doc;
    // Text that is no JSON object yields the untouched defaults instead of null.
    if (!ParseJsonObject(doc, text)) return info;
    takeMember(doc, "saveCount", &info->saveCount);
    takeMember(doc, "gold", &info->gold);
    takeArray(doc, "itemList", info->itemList, 3);
    takeArray(doc, "itemUseList", info->itemUseList, 3);
    takeArray(doc, "score", info->score, 4);
    takeMember(doc, "everydayEventIndex", &info->everydayEventIndex);
    // A day outside the week (a damaged record) is the week's first.
    if (!MyUtil::ContainInt(info->everydayEventIndex, 0, 6)) info->everydayEventIndex = 0;
    takeMember(doc, "stageClearCount", &info->stageClearCount);
    takeMember(doc, "reviewCount", &info->reviewCount);
    takeTime(doc, "autoItemChargeEndTime", &info->autoItemChargeEndTime);
    takeTime(doc, "lastAccessEventTime", &info->lastAccessEventTime);
    takeMember(doc, "goldStageClear", &info->goldStageClear);
    auto stars = doc.FindMember("starList");
    if (stars != doc.MemberEnd() && stars->value.IsArray()) {
        // An element of another type counts as no star, so later stages keep their places.
        for (const rapidjson::Value& v : stars->value.GetArray()) info->starList.push_back(v.IsInt() ? v.GetInt() : 0);
    }
    return info;
}

std::string FileManager::ParseUserFile_ToStr(UserInfo* info) {
    if (!info) return "";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // Writes a fixed number of values as one array. With a count of zero the pointer is not read,
    // which covers an empty starList.
    auto ints = [&w](const int* values, int count) {
        w.StartArray();
        for (int i = 0; i < count; ++i) w.Int(values[i]);
        w.EndArray();
    };
    w.StartObject();
    w.Key("saveCount");
    w.Int(info->saveCount);
    w.Key("gold");
    w.Int(info->gold);
    w.Key("itemList");
    ints(info->itemList, 3);
    w.Key("itemUseList");
    ints(info->itemUseList, 3);
    w.Key("score");
    ints(info->score, 4);
    w.Key("everydayEventIndex");
    w.Int(info->everydayEventIndex);
    w.Key("stageClearCount");
    w.Int(info->stageClearCount);
    w.Key("reviewCount");
    w.Int(info->reviewCount);
    w.Key("autoItemChargeEndTime");
    // Written as 64-bit integers, the form takeTime accepts; the keys must match those in
    // ParseUserFile_ToInfo or the values would be lost on the next read.
    w.Int64(info->autoItemChargeEndTime);
    w.Key("lastAccessEventTime");
    w.Int64(info->lastAccessEventTime);
    w.Key("goldStageClear");
    w.Int(info->goldStageClear);
    w.Key("starList");
    ints(info->starList.data(), static_cast<int>(info->starList.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool FileManager::WriteUserFile(UserInfo* info) {
    // Null has to stop here: ParseUserFile_ToStr turns it into "", which would otherwise replace
    // the saved game with an empty file.
    if (!info) return false;
    return WriteUserFile(ParseUserFile_ToStr(info));
}

bool FileManager::WriteUserFile(std::string text) {
    const std::string path = writable(kUserFile);
    SetAsideUnread(unreadUserFile, path);
    return FileUtils::writeString(path, text);
}

HardwareInfo* FileManager::ReadHardFile() {
    const std::string path = writable(kHardFile);
    bool there = false;
    std::string text = ReadPlayerFile(path, kHardFileLimit, &there);
    rapidjson::Document doc;
    const bool read = ParseJsonObject(doc, text);
    NoteRecordRead(unreadHardFile, path, there, read);
    if (!read) return nullptr;
    auto* info = new HardwareInfo();
    takeBool(doc, "sound_bgm", &info->sound_bgm);
    takeBool(doc, "sound_eff", &info->sound_eff);
    takeBool(doc, "push", &info->push);
    return info;
}

bool FileManager::WriteHardFile(HardwareInfo* info) {
    if (!info) return false;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("sound_bgm");
    w.Bool(info->sound_bgm);
    w.Key("sound_eff");
    w.Bool(info->sound_eff);
    w.Key("push");
    w.Bool(info->push);
    w.EndObject();
    const std::string path = writable(kHardFile);
    SetAsideUnread(unreadHardFile, path);
    return FileUtils::writeString(path, std::string_view(buffer.GetString(), buffer.GetSize()));
}

std::string FileManager::ReadUUID() {
    // The first line, at most 99 characters, up to a NUL as a C string; a
    // file that is not a regular one reads as none.
    std::string text = FileUtils::readString(writable(kUUIDFile), kUUIDLineMax);
    const size_t end = text.find_first_of(std::string_view("\n\0", 2));
    if (end != std::string::npos) text.resize(end);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

bool FileManager::WriteUUID(std::string uuid) { return FileUtils::writeString(writable(kUUIDFile), uuid); }

// ---- the text table -------------------------------------------------------

std::vector<std::string> FileManager::ReadText(std::string key) {
    std::string text = FileUtils::readString(kTextTable, kTextTableLimit);
    // Everything after the last closing brace is cut off, because trailing bytes would make the
    // parser reject the whole table. Text without a brace cannot hold an object.
    size_t end = text.rfind('}');
    if (end == std::string::npos) return {};
    text.resize(end + 1);
    // A UTF-8 byte order mark is removed so that the parser starts at the first JSON character.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    rapidjson::Document doc;
    if (!ParseJsonObject(doc, text)) return {};
    auto it = doc.FindMember(key.c_str());
    if (it == doc.MemberEnd() || !it->value.IsArray()) return {};
    std::vector<std::string> strings;
    strings.reserve(it->value.Size());
    // An entry that is not a string reads as "", so the later ones keep their identifiers.
    for (const rapidjson::Value& v : it->value.GetArray())
        strings.emplace_back(v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string());
    return strings;
}
