/*
 * Starts both level records with zeroed header values, which FileManager's readers then overwrite.
 */
#include "core/MapFileData.h"
#include "core/StageFileData.h"

MapFileData::MapFileData() : BossKind(0), BossHp(0), MapSize(0) {}
MapFileData::~MapFileData() = default;

StageFileData::StageFileData() : Star1(0), Star2(0), Star3(0) {}
StageFileData::~StageFileData() = default;
