#pragma once
// The consent manager (placeholder until the front end builds the consent
// flow: consent is never due, and the flags stay as they are set).

#include "engine/base/ref.h"

class GdprManager : public engine::Ref {
public:
    // The one instance, created on first use.
    static GdprManager* getInstance();
    // Releases the instance; nothing when there is none.
    static void purgeGdprManager();

    bool init();
    // Whether the consent popup is due at this launch.
    bool checkGdprOn();

    bool isEu = false;
    bool isUnknownCountry = false;
    bool isGdprOn = false;
    bool isShowPopup = false;
    bool isIpChecking = false;
    bool isIpCheckTimeout = false;
    float ipCheckTime = 0.f;
};
