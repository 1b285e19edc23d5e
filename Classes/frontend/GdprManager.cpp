/*
 * Decides whether the player must be asked for GDPR consent and remembers the answer. The country,
 * the answer and whether to ask are kept in the key-value store, while the instance flags are a
 * working copy that init fills on first use. checkGdprOn makes the decision, and one of setAgree,
 * setDisAgree or setNoEu then records the outcome. The country and the opening of the detail page
 * go through static Java methods on the host class.
 */
#include "frontend/GdprManager.h"

#include <cctype>
#include <new>

#include "engine/platform/jni_helper.h"
#include "engine/platform/key_value_store.h"

namespace {

GdprManager* instance = nullptr;

const char* const kCountryKey = "GDPR_COUNTRY";
const char* const kCheckOnKey = "GDPR_CHECK_ON";
const char* const kAgreeKey = "GDPR_AGREE";

// The EU and EEA countries whose players are asked, in the order compared.
const char* const EuCountryCodes[] = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR",
                                      "GB", "GR", "HR", "HU", "IE", "IT", "LT", "LU", "LV", "MT", "NL",
                                      "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO"};

}  // namespace

std::string GdprManager::serverHost = "gdpr.tarvelo.com";

GdprManager* GdprManager::getInstance() {
    if (!instance) {
        instance = new (std::nothrow) GdprManager();
        if (instance) instance->init();
    }
    return instance;
}

void GdprManager::purgeGdprManager() {
    if (!instance) return;
    // Only the object goes; the stored answers remain, and the next getInstance builds a new one
    // from them.
    instance->release();
    instance = nullptr;
}

bool GdprManager::init() {
    const std::string country = gdpr_getDeviceCountry();
    // Must come before isEuCountry, which reads the country back from the store.
    setCountry(country);
    isGdprOn = getGdprAgree();
    isEu = isEuCountry();
    isUnknownCountry = iequals(country, "null") || iequals(country, "");
    isShowPopup = false;
    return true;
}

// "GDPR_CHECK_ON" false: nothing, false. Otherwise a country in the list
// makes the popup due; an unknown or other country is recorded with setNoEu
// and never asked again.
bool GdprManager::checkGdprOn() {
    if (!getGdprCheckOn()) return false;
    if (!isUnknownCountry && isEu) {
        isGdprOn = true;
        isShowPopup = true;
        return true;
    }
    setNoEu();
    return false;
}

void GdprManager::setAgree() {
    setGdprAgree(true);
    setGdprCheckOn(false);
    isGdprOn = true;
}

// Unlike setAgree and setNoEu, this leaves the check on, so a player who refused is asked again at
// the next checkGdprOn.
void GdprManager::setDisAgree() {
    setGdprAgree(false);
    setGdprCheckOn(true);
    isGdprOn = false;
}

void GdprManager::setNoEu() {
    setGdprAgree(false);
    setGdprCheckOn(false);
    isGdprOn = false;
}

bool GdprManager::isEuCountry() {
    const std::string country = getCountry();
    if (country.size() < 2) return false;
    // Only the first two characters count, in either case: "de-AT" is compared as "de" and matches
    // DE, while "null" becomes "nu" and matches nothing.
    const std::string prefix = country.substr(0, 2);
    for (const char* code : EuCountryCodes)
        if (iequals(prefix, code)) return true;
    return false;
}

bool GdprManager::iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string GdprManager::detailUrl() const {
    return "http://" + serverHost + ":" + std::to_string(kDetailPort) + kDetailPath;
}

void GdprManager::goDetailView() { gdpr_openUrl(detailUrl()); }

std::string GdprManager::getCountry() { return engine::KeyValueStore::getString(kCountryKey, ""); }

void GdprManager::setCountry(const std::string& country) {
    engine::KeyValueStore::setString(kCountryKey, country);
    engine::KeyValueStore::flush();
}

// Defaults to true, so a fresh install goes through the country check, whereas agreement defaults
// to false until given.
bool GdprManager::getGdprCheckOn() { return engine::KeyValueStore::getBool(kCheckOnKey, true); }

void GdprManager::setGdprCheckOn(bool on) {
    engine::KeyValueStore::setBool(kCheckOnKey, on);
    engine::KeyValueStore::flush();
}

bool GdprManager::getGdprAgree() { return engine::KeyValueStore::getBool(kAgreeKey, false); }

void GdprManager::setGdprAgree(bool agree) {
    engine::KeyValueStore::setBool(kAgreeKey, agree);
    engine::KeyValueStore::flush();
}

std::string GdprManager::gdpr_getDeviceCountry() {
    return engine::JniHelper::callStaticString(kHostClass, "gdpr_getCountry", "()Ljava/lang/String;");
}

void GdprManager::gdpr_openUrl(const std::string& url) {
    engine::JniHelper::callStaticVoid(kHostClass, "gdpr_openUrl", "(Ljava/lang/String;)V", url);
}
