// The consent flow: the decision at launch from the device's country and the
// stored choices, the consent scene and its popup's three pages, and what
// each answer stores, read back from the store's file and at the next launch.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "frontend/GdprPopup.h"
#include "frontend/GdprScene.h"
#include "frontend_fixture.h"

namespace fronttest {
namespace {

using Stored = std::vector<std::string>;

class Consent : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        WriteRecord();  // a returning player: no terms scene
    }
    // Store entries from an earlier launch.
    void Prior(std::optional<bool> checkOn, std::optional<bool> agree) {
        engine::FileUtils::setWritablePath(writable.string());
        if (checkOn) engine::KeyValueStore::setBool("GDPR_CHECK_ON", *checkOn);
        if (agree) engine::KeyValueStore::setBool("GDPR_AGREE", *agree);
    }
    // Launches in `country` and lets the consent scene show its popup.
    GdprPopup* LaunchInto(const std::optional<std::string>& country) {
        SetCountry(country);
        Launch();
        Step();
        GdprScene* scene = Running<GdprScene>();
        return scene ? scene->popup() : nullptr;
    }
    // A popup of `page` over a bare scene; onClose counts in `closed`.
    GdprPopup* OpenOver(GdprPopupBtnType page) {
        engine::Scene* bare = engine::Scene::create();
        engine::Director::instance().replaceScene(bare);
        Step();
        GdprPopup* popup = GdprPopup::CreateLayer(page, [this] { ++closed; });
        bare->addChild(popup);
        Step();
        return popup;
    }
    static std::vector<bool> Shown(GdprPopup* p) {
        return {p->consentTitle()->isVisible(), p->noticeTitle()->isVisible(),  p->closeButton()->isVisible(),
                p->agreeButtonA()->isVisible(), p->agreeButtonB()->isVisible(), p->disagreeButton()->isVisible(),
                p->yesButton()->isVisible(),    p->noButton()->isVisible(),     p->learnMoreButton()->isVisible()};
    }
    int closed = 0;
};

TEST_F(Consent, TheLaunchAsksOnlyInTheListAndUntilAnAnswerIsStored) {
    const struct {
        const char* what;
        std::optional<bool> checkOn, agree;  // stored by an earlier launch
        std::optional<std::string> country;
        const char* scene;
        bool gdprOn;
        Stored stored;
    } cases[] = {
        {"France", {}, {}, "FR", "GdprScene", true, {"GDPR_COUNTRY=FR"}},
        {"two letters count, any case", {}, {}, "de-AT", "GdprScene", true, {"GDPR_COUNTRY=de-AT"}},
        {"Norway, in the EEA", {}, {}, "NO", "GdprScene", true, {"GDPR_COUNTRY=NO"}},
        // clang-format off
        {"United States", {}, {}, "US", "IntroScene", false,
         {"GDPR_AGREE=false", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=US"}},
        {"one letter", {}, {}, "D", "IntroScene", false, {"GDPR_AGREE=false", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=D"}},
        {"unknown, in capitals", {}, {}, "NULL", "IntroScene", false,
         {"GDPR_AGREE=false", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=NULL"}},
        {"no consent class", {}, {}, std::nullopt, "IntroScene", false,
         {"GDPR_AGREE=false", "GDPR_CHECK_ON=false", "GDPR_COUNTRY="}},
        {"agreed before", false, true, "FR", "IntroScene", true,
         {"GDPR_AGREE=true", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=FR"}},
        {"withdrew before", true, false, "FR", "GdprScene", true,
         {"GDPR_AGREE=false", "GDPR_CHECK_ON=true", "GDPR_COUNTRY=FR"}},
        {"unknown before, France now", false, false, "FR", "IntroScene", false,
         // clang-format on
         {"GDPR_AGREE=false", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=FR"}},
    };
    for (const auto& c : cases) {
        fs::remove(writable / "keyvalue.xml");
        Prior(c.checkOn, c.agree);
        SetCountry(c.country);
        Launch();
        EXPECT_EQ(SceneName(), c.scene) << c.what;
        EXPECT_EQ(GdprManager::getInstance()->isGdprOn, c.gdprOn) << c.what;
        EXPECT_EQ(StoreFile(), c.stored) << c.what;
    }
}

TEST_F(Consent, TheStartUpPageAgreesOrEndsTheApplication) {
    GdprPopup* popup = LaunchInto("FR");
    ASSERT_NE(popup, nullptr) << SceneName();
    GdprScene* scene = Running<GdprScene>();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(scene->spinner()->isVisible());
    EXPECT_EQ(Shown(popup), (std::vector<bool>{true, false, true, true, false, false, false, false, true}));

    // Learn more opens the consent server's page and plays nothing.
    Effects();
    TapNode(popup->learnMoreButton());
    ASSERT_FALSE(host.calls().empty());
    const engine::testing::HostCall& open = host.calls().back();
    EXPECT_EQ(open.method, "gdpr_openUrl");
    EXPECT_EQ(open.signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(open.args,
              (std::vector<engine::HostArg>{std::string("http://gdpr.tarvelo.com:33364/GdprServer/aosdesc.html")}));
    EXPECT_TRUE(Effects().empty());

    // The back key quits, two action steps after the key, storing no decision.
    harness->keyUp(engine::KeyCode::BACK);
    Step();
    EXPECT_FALSE(harness->isEnded());
    Step();
    EXPECT_TRUE(harness->isEnded());
    EXPECT_EQ(Effects(), std::vector<std::string>{"05"});
    EXPECT_EQ(StoreFile(), Stored{"GDPR_COUNTRY=FR"});

    // The close button too, and the next launch asks again.
    popup = LaunchInto("FR");
    ASSERT_NE(popup, nullptr);
    TapNode(popup->closeButton());
    Step();
    EXPECT_TRUE(harness->isEnded());
    EXPECT_EQ(StoreFile(), Stored{"GDPR_COUNTRY=FR"});

    // Agreeing stores it and moves on to the logo; later launches go there at once.
    popup = LaunchInto("FR");
    ASSERT_NE(popup, nullptr);
    Effects();
    TapNode(popup->agreeButtonA());
    EXPECT_EQ(Effects(), std::vector<std::string>{"05"});
    EXPECT_EQ(StoreFile(), (Stored{"GDPR_AGREE=true", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=FR"}));
    EXPECT_EQ(SceneName(), "IntroScene");
    SettleFade();
    EXPECT_EQ(Over<GdprPopup>(), nullptr);
    Launch();
    EXPECT_EQ(SceneName(), "IntroScene");
    EXPECT_TRUE(GdprManager::getInstance()->isGdprOn);  // the options menu offers the consent page
}

TEST_F(Consent, TheOptionsPageAgreesOrWithdrawsAndTheNoticeQuitsOrKeeps) {
    SetCountry("FR");
    Prior(false, true);  // agreed earlier
    Launch();
    ASSERT_EQ(SceneName(), "IntroScene");

    // The close button of the options page stores an agreement.
    GdprPopup* popup = OpenOver(GdprPopupBtnType::Option);
    EXPECT_EQ(Shown(popup), (std::vector<bool>{true, false, true, false, true, true, false, false, true}));
    engine::KeyValueStore::setBool("GDPR_AGREE", false);
    TapNode(popup->closeButton());
    Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Over<GdprPopup>(), nullptr);
    EXPECT_EQ(StoreFile(), (Stored{"GDPR_AGREE=true", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=FR"}));

    // Disagree turns the page into the notice; its No closes and keeps the consent.
    popup = OpenOver(GdprPopupBtnType::Option);
    Effects();
    TapNode(popup->disagreeButton());
    EXPECT_EQ(Effects(), std::vector<std::string>{"05"});
    EXPECT_EQ(popup->page(), GdprPopupBtnType::Notice);
    EXPECT_EQ(Shown(popup), (std::vector<bool>{false, true, false, false, false, false, true, true, true}));
    TapNode(popup->noButton());
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Over<GdprPopup>(), nullptr);
    EXPECT_EQ(StoreFile(), (Stored{"GDPR_AGREE=true", "GDPR_CHECK_ON=false", "GDPR_COUNTRY=FR"}));

    // Yes on the notice withdraws, hides the popup and ends the application 0.3 s later.
    popup = OpenOver(GdprPopupBtnType::Option);
    TapNode(popup->disagreeButton());
    TapNode(popup->yesButton());
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->isKeyboardEnabled());
    EXPECT_FALSE(GdprManager::getInstance()->isGdprOn);
    EXPECT_EQ(StoreFile(), (Stored{"GDPR_AGREE=false", "GDPR_CHECK_ON=true", "GDPR_COUNTRY=FR"}));
    Advance(GdprPopup::kQuitDelay - 0.05);
    EXPECT_FALSE(harness->isEnded());
    Advance(0.1);
    EXPECT_TRUE(harness->isEnded());
    // The next launch asks again.
    Launch();
    EXPECT_EQ(SceneName(), "GdprScene");
}

TEST_F(Consent, TheSceneShowsThePopupOrTheSpinnerAsTheFlagsSay) {
    GdprPopup* popup = LaunchInto("FR");
    ASSERT_NE(popup, nullptr);
    GdprScene* scene = Running<GdprScene>();
    GdprManager* consent = GdprManager::getInstance();
    const struct {
        bool unknown, checking, due;
        bool popup, spinner;
    } rows[] = {
        {false, true, false, true, false},
        {true, true, true, false, true},
        {true, false, true, true, false},
    };
    for (const auto& row : rows) {
        consent->isUnknownCountry = row.unknown;
        consent->isIpChecking = row.checking;
        consent->isShowPopup = row.due;
        Step();
        EXPECT_EQ(popup->isVisible(), row.popup);
        EXPECT_EQ(scene->spinner()->isVisible(), row.spinner);
    }
    // The spinner turns 30 degrees every twelfth of a second, shown or not.
    const float before = scene->spinner()->getRotation();
    Advance(0.5);
    EXPECT_NEAR(scene->spinner()->getRotation() - before, 180.f, 30.f);
    // Nothing is due any more: on to the logo, once.
    consent->isIpChecking = false;
    consent->isShowPopup = false;
    log.clear();
    Step();
    EXPECT_EQ(SceneName(), "IntroScene");
    Frames(20);
    EXPECT_EQ(log.count("scene: IntroScene"), 1u);
}

}  // namespace
}  // namespace fronttest
