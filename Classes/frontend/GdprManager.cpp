#include "frontend/GdprManager.h"

namespace {
GdprManager* instance = nullptr;
}  // namespace

GdprManager* GdprManager::getInstance() {
    if (!instance) {
        instance = new GdprManager();
        instance->init();
    }
    return instance;
}

void GdprManager::purgeGdprManager() {
    if (!instance) return;
    instance->release();
    instance = nullptr;
}

bool GdprManager::init() { return true; }

bool GdprManager::checkGdprOn() { return isShowPopup; }
