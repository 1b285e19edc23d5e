#pragma once
// The consent manager: at start it asks the host's consent class for the
// device's country, keeps the answer and the player's decision in the
// key-value store, and tells the launch whether the consent popup is due.
// Players whose country is in the EU/EEA list are asked until they agree;
// an unknown or other country is recorded once as needing no consent.

#include <string>

#include "engine/base/ref.h"

class GdprManager : public engine::Ref {
public:
    // The host's consent class and its two static methods.
    static constexpr const char* kHostClass = "com/tarvelo/util/GdprManager";
    // Where the consent-information page lives on the consent server.
    static constexpr int kDetailPort = 33364;
    static constexpr const char* kDetailPath = "/GdprServer/aosdesc.html";

    // The one instance; the first call creates it and runs init.
    static GdprManager* getInstance();
    // Releases the instance; nothing when there is none.
    static void purgeGdprManager();

    // Stores the host's country answer and rebuilds the flags from the store.
    bool init();
    // Whether the consent popup is due at this launch (see the table in the
    // source); records "no consent needed" for unknown and other countries.
    bool checkGdprOn();

    // The player's decisions.
    void setAgree();
    void setDisAgree();
    void setNoEu();

    // The stored country's first two letters, in any case, are in the list.
    bool isEuCountry();
    // Equal length and equal characters after lower-casing each.
    static bool iequals(const std::string& a, const std::string& b);
    // Opens the consent-information page through the host.
    void goDetailView();
    // "http://HOST:33364/GdprServer/aosdesc.html" of the consent server.
    std::string detailUrl() const;

    // The store's entries; each setter writes the store at once.
    std::string getCountry();
    void setCountry(const std::string& country);
    bool getGdprCheckOn();
    void setGdprCheckOn(bool on);
    bool getGdprAgree();
    void setGdprAgree(bool agree);

    // The host's consent class: the device's country ("" when the class or
    // method is missing, the call fails or answers no string), and opening a
    // page (nothing when the call cannot be made).
    static std::string gdpr_getDeviceCountry();
    static void gdpr_openUrl(const std::string& url);

    bool isEu = false;
    bool isUnknownCountry = false;
    bool isGdprOn = false;
    bool isShowPopup = false;
    bool isIpChecking = false;  // nothing sets it: no consent-server check is made
    bool isIpCheckTimeout = false;
    float ipCheckTime = 0.f;

    // The consent server's host name: a setting, not part of the flow.
    static std::string serverHost;
};
