#include "frontend/MoreManager.h"

#include <new>

namespace {
MoreManager* instance = nullptr;
}  // namespace

MoreManager* MoreManager::getInstance() {
    if (!instance) {
        instance = new (std::nothrow) MoreManager();
        if (instance) instance->init();
    }
    return instance;
}

void MoreManager::purgeMoreManager() {
    if (!instance) return;
    instance->release();
    instance = nullptr;
}
