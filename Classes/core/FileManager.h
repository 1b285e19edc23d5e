#pragma once
// Local files: the level files (map and stage files, read from the packaged
// assets) and the player's files in the writable directory. Records handed
// out are owned by the caller. Every write replaces its file whole through a
// temporary file, so a failed write leaves the previous file intact; writes
// report that failure with false. Only regular files are read: anything else
// under a file's name reads as no file.

#include <string>
#include <vector>

#include "core/HardwareInfo.h"
#include "core/MapFileData.h"
#include "core/StageFileData.h"
#include "core/TemplateSingleton.h"
#include "core/UserInfo.h"

class FileManager : public TemplateSingleton<FileManager> {
public:
    // "mapData/" + "N_", "B_", "G_" or "M_" (none for other types) + "%05d" of the number.
    static std::string MapFileName(int type, int number);
    // "mapData/S_%05d".
    static std::string StageFileName(int number);

    // Null when the file cannot be read, is shorter than its header or is
    // larger than any level file (64 KiB; such a file is not read).
    MapFileData* ReadMapFile(int type, int number);
    MapFileData* ReadMapFile(std::string path);
    bool WriteMapFile(int type, int number, MapFileData* data);
    bool WriteMapFile(std::string path, MapFileData* data);

    StageFileData* ReadStageFile(int number);
    StageFileData* ReadStageFile(std::string path);
    bool WriteStageFile(int number, StageFileData* data);
    bool WriteStageFile(std::string path, StageFileData* data);

    // "userInfo.json": null when missing or not a JSON object. A file that is
    // there but gives no record is kept as "userInfo.json.unreadable" (over an
    // older one) by the next save, before that save replaces it; the same
    // for "hardwareInfo.json".
    UserInfo* ReadUserFile();
    // Never null: the defaults, overwritten by the members found in the text.
    UserInfo* ParseUserFile_ToInfo(std::string text);
    // The record as compact JSON, members in their fixed order.
    std::string ParseUserFile_ToStr(UserInfo* info);
    bool WriteUserFile(UserInfo* info);
    // Stores the text unchanged (a received cloud save is kept verbatim).
    bool WriteUserFile(std::string text);

    // "hardwareInfo.json": null when missing or not a JSON object.
    HardwareInfo* ReadHardFile();
    bool WriteHardFile(HardwareInfo* info);

    // "UUID": its first line (at most 99 characters), "" without a file.
    std::string ReadUUID();
    bool WriteUUID(std::string uuid);

    // The strings of one language of "GameData/text.json"; empty when the
    // table or the language is missing or malformed.
    std::vector<std::string> ReadText(std::string key);

private:
    // The full path of a record file that was there but gave no record at
    // its last read; empty when there is none to keep.
    std::string unreadUserFile;
    std::string unreadHardFile;
};
