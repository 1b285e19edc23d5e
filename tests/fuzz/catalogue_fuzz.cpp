// libFuzzer target over the cross-promotion catalogue: the input is read as a
// catalogue text for both stores and both screens, with and without a
// country, and every address it yields goes through the file naming. The
// reader touches no file and no network.

#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/MoreManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (TARV_OS os : {TARV_OS_AOS, TARV_OS_IOS}) {
        for (TARV_SCREEN screen : {TARV_SCREEN_ROW, TARV_SCREEN_COL}) {
            for (const char* country : {"", "kr", "k"}) {
                const MoreCatalogue catalogue =
                    MoreManager::readCatalogue(text, os, screen, "com.tarvelo.pellastra", country);
                for (const std::string& url : catalogue.etcUrls) MoreManager::localFileFor(url + ".webp");
                for (const MoreCatalogue::App& app : catalogue.apps) MoreManager::localFileFor(app.icon + ".png");
            }
        }
    }
    return 0;
}
