// The catalogue target's run fed its sample inputs: served real images of
// either type, the promotion becomes ready and its screen draws twelve icons;
// served broken ones, it never does.

#include <gtest/gtest.h>

#include "catalogue_driver.h"
#include "frontend/MoreManager.h"

namespace {

TEST(CatalogueFuzzSample, RealImagesMakeThePromotionReadyAndTheScreenDrawsTwelveIcons) {
    struct Case {
        const char* name;
        uint8_t choices, broken;
        bool ready;
        int icons;
    };
    const Case cases[] = {
        {"WebP, Android, rows, Korea", 0x08, 0, true, MoreManager::kIconCount},
        {"PNG, iOS, columns, no country", 0x07, 0, true, MoreManager::kIconCount},
        {"PNG named, WebP served, US", 0x9C, 0, true, MoreManager::kIconCount},
        {"every image cut in half", 0x08, 0xFF, false, 0},
    };
    const std::string catalogue = fuzzcatalogue::SampleCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = fuzzcatalogue::Input(c.choices, c.broken, catalogue);
        const fuzzcatalogue::Outcome outcome =
            fuzzcatalogue::Run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        EXPECT_EQ(outcome.ready, c.ready);
        EXPECT_EQ(outcome.iconsDrawn, c.icons);
    }
}

}  // namespace
