#pragma once
// The game's services and the engine's process-wide caches as a new process
// finds them, for fixtures whose tests must not see what an earlier test of
// the same process left behind: the core services, the consent and
// cross-promotion managers, the registered sprite frames and the missing
// assets already reported.

#include "core/AudioManager.h"
#include "core/FileManager.h"
#include "core/MainManager.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/base/log.h"
#include "engine/nodes/sprite_frame_cache.h"
#include "frontend/GdprManager.h"
#include "frontend/MoreManager.h"

namespace testsupport {

inline void FreshGameState() {
    TemplateSingleton<MainManager>::ReleaseInstance();
    TemplateSingleton<AudioManager>::ReleaseInstance();
    TemplateSingleton<FileManager>::ReleaseInstance();
    TemplateSingleton<NetworkManager>::ReleaseInstance();
    TemplateSingleton<TextManager>::ReleaseInstance();
    GdprManager::purgeGdprManager();
    MoreManager::closeInstance();
    engine::SpriteFrameCache::clear();
    engine::forgetReportedMissing();
}

}  // namespace testsupport
