#pragma once
// The cross-promotion data manager (placeholder until the cross-promotion
// feature is built: there is never a catalogue, so the screen never opens
// and the menus ask the host for its app list instead).

#include "engine/base/ref.h"

class MoreManager : public engine::Ref {
public:
    // The one instance, created on first use.
    static MoreManager* getInstance();
    // Releases the instance; nothing when there is none.
    static void purgeMoreManager();

    bool init() { return true; }
    // Whether the cross-promotion screen may open now.
    bool isMoreViewOk() const { return false; }
};
