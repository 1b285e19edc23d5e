// The shop and the play's buy box, driven by touches, keys and host
// messages over a running game: the tabs, the prices from the host or
// "Loading", gold bought through the host and credited once on its answer
// (nothing for a purchase that never completes), bundles bought with gold
// or the question when it is short, the cash tab alone from play, and the
// buy box's price, its two modes and its way to the shop.

#include <string>
#include <vector>

#include "core/MetaInfo.h"
#include "core/TextManager.h"
#include "engine/nodes/label.h"
#include "engine/ui/radio_button.h"
#include "engine/ui/radio_group.h"
#include "frontend/MessagePopup.h"
#include "frontend/ShopBuyItemPopup.h"
#include "frontend/ShopPopup.h"
#include "frontend_fixture.h"

namespace fronttest {
namespace {

using engine::Vec2;

// Drives the shop and the buy box in a running game and holds the user record, the labels on
// screen and the sounds played against each other. SetUp supplies pictures, a sound file and a
// record with 1000 gold; a test then reaches the shop by the menu's gold button or puts a popup
// straight on the running scene. Gold is bought in two halves, a tap that sends a request to the
// host and a 'z' message that brings the credit, while bundles are paid from the record at the
// tap.
class Shop : public FrontTest {
protected:
    Shop() : FrontTest(LevelData::Generated) {}
    void SetUp() override {
        FrontTest::SetUp();
        // The bundle test expects snd07 from a successful purchase, so a short wav is put at that
        // effect's path.
        engine::testing_media::writeFile(assets / AudioManager::GetInstance()->EffPath("snd07"),
                                         engine::testing_media::wavBytes({1, 8000, 16, 800}));
        // clang-format off
        std::vector<FrameSize> frames = {
            {"shop_board.webp", 696, 1260},  {"close.webp", 70, 70},           {"gold_shop2.webp", 220, 70},
            {"item_num.webp", 40, 40},       {"item_bullet.webp", 100, 100},   {"item_auto.webp", 100, 100},
            {"item_missile.webp", 100, 100}, {"button_continue_cost.webp", 300, 100}, {"gold.webp", 40, 40}};
        // clang-format on
        for (int i = 0; i < 6; ++i) {
            // A cash pack and an item bundle share each index, from 0 to 5.
            frames.push_back({"shop_cash" + std::to_string(i) + ".webp", 640, 140});
            frames.push_back({"shop_item" + std::to_string(i) + ".webp", 640, 140});
        }
        // Four tab pictures in three language variants make 12 frames; the first test expects
        // tab_cash1_kr.webp on the selected cash tab.
        for (const char* tab : {"tab_cash0", "tab_cash1", "tab_item0", "tab_item1"})
            for (const char* suffix : {".webp", "_kr.webp", "_jp.webp"})
                frames.push_back({std::string(tab) + suffix, 340, 100});
        for (const FrameSize& f : frames)
            engine::SpriteFrameCache::add(f.name, engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, f.w, f.h)));
        // The tests count from this 1000: the menu shows 1005 after five more, and the credited
        // packs are added on top of it. The bundle test writes a record of its own.
        WriteRecord(R"({"saveCount":1,"gold":1000,"itemList":[0,0,0],"lastAccessEventTime":1700000000})");
    }
    void TearDown() override {
        // The price texts sit in a singleton and would outlast the test. Emptied here, they let
        // the next shop start from "Loading" again.
        for (std::string& price : MainManager::GetInstance()->inappList) price.clear();
        FrontTest::TearDown();
    }
    static MainManager* Main() { return MainManager::GetInstance(); }
    static bool Paused(engine::Node* node) { return engine::EventDispatcher::isPaused(node); }
    // The main menu with the shop opened by its gold button.
    ShopPopup* OpenShop(MainScene*& menu) {
        // The menu goes back through the reference so that a test can check its pausing and its
        // gold label. If the menu does not open, the null result stops the test at its ASSERT_NE.
        menu = OpenMenu();
        if (!menu) return nullptr;
        TapNode(FindButton(menu, "gold_shop.webp"));
        return Over<ShopPopup>();
    }
    static std::vector<std::string> PackPrices(ShopPopup* shop) {
        std::vector<std::string> out;
        // The texts come out in pack order, so index 2 of the result belongs to pack 2.
        for (int p = 0; p < ShopPopup::kPacks; ++p) out.push_back(shop->PackPrice(p)->getString());
        return out;
    }
    // The price label is a child of the button it is printed on, so the label's parent is the node
    // to tap.
    static engine::Node* PackButton(ShopPopup* shop, int p) { return shop->PackPrice(p)->getParent(); }
    static engine::Node* BundleButton(ShopPopup* shop, int b) { return shop->BundlePrice(b)->getParent(); }
    // A buy box over the running scene.
    ShopBuyItemPopup* OpenBox(int bundle, bool shopAllowed) {
        // The counts start again with every box, so they describe the latest one. The callbacks
        // write to the fixture, which lets a test read the counts after the box has gone.
        noGold = closed = 0;
        ShopBuyItemPopup* box = ShopBuyItemPopup::CreateLayer(
            bundle, shopAllowed, [this] { ++noGold; }, [this] { ++closed; });
        engine::Director::instance().runningScene()->addChild(box, 1, 1);
        return box;
    }
    int noGold = 0, closed = 0;
};

// Follows one shop from opening to closing: the first state of both pages, prices arriving while
// it is open, the switch between tabs, and what the menu shows afterwards.
TEST_F(Shop, ItOpensOnTheCashTabWithTheHostsPricesOrLoading) {
    MainScene* menu = nullptr;
    ShopPopup* shop = OpenShop(menu);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(Paused(menu));
    EXPECT_EQ(shop->Tabs()->selectedIndex(), 0);
    EXPECT_TRUE(shop->CashPage()->isVisible());
    EXPECT_FALSE(shop->ItemPage()->isVisible());
    EXPECT_TRUE(shop->ItemTab()->isVisible());
    EXPECT_EQ(shop->GoldLabel()->getString(), "1000");
    // No price list has arrived yet, so the six packs show the placeholder. The comparison also
    // fixes the number of packs at six.
    EXPECT_EQ(PackPrices(shop), std::vector<std::string>(6, "Loading"));
    // The shop asks the listed price for a bundle; the half on top belongs to the buy box tested
    // further down.
    for (int b = 0; b < ShopPopup::kBundles; ++b)
        EXPECT_EQ(shop->BundlePrice(b)->getString(), std::to_string(MetaInfo::GetInstance()->itemPackList[b].second));
    // The packs form one column at x 358. Pack 0 is centred at y 863 and each next one 152 lower,
    // which puts pack 5 at 863 - 760 = 103.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Centre(PackButton(shop, i)), Vec2(12 + 346, 3 + 860 - 152 * i)) << i;
    EXPECT_TRUE(Shows(shop->CashTab()->backgroundImage(), "tab_cash1_kr.webp"));

    // A price list that arrives while the shop is open shows at the next refresh; an empty text stays "Loading".
    NetworkManager::GetInstance()->ReceiveInappList("$0.99||$2.99");
    // The message alone does not touch the labels; they are written again when the cash tab is
    // chosen below.
    EXPECT_EQ(PackPrices(shop)[0], "Loading");
    // Effects() hands over the sounds heard since its last call, so a call with its result dropped
    // clears the list before the tap under test.
    Effects();
    TapNode(shop->ItemTab());
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    EXPECT_FALSE(shop->CashPage()->isVisible());
    EXPECT_TRUE(shop->ItemPage()->isVisible());
    TapNode(shop->CashTab());
    EXPECT_EQ(PackPrices(shop),
              (std::vector<std::string>{"$0.99", "Loading", "$2.99", "Loading", "Loading", "Loading"}));

    // The back key closes it one step later; the menu answers again and refreshes.
    Main()->AddGold(5);
    harness->keyPress(engine::KeyCode::BACK);
    Step();
    EXPECT_EQ(Over<ShopPopup>(), nullptr);
    EXPECT_FALSE(Paused(menu));
    EXPECT_EQ(menu->GoldLabel()->getString(), "1005");
}

// Keeps the tap and the credit apart: the tap only sends the request, and the pack index in the
// host's 'z' message decides what is added to the record.
TEST_F(Shop, GoldIsBoughtThroughTheHostAndCreditedOnceByItsAnswer) {
    MainScene* menu = nullptr;
    ShopPopup* shop = OpenShop(menu);
    ASSERT_NE(shop, nullptr);
    const int packGold = MetaInfo::GetInstance()->goldPackList[2].first;
    Effects();
    TapNode(PackButton(shop, 2));
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    // The request begins with its code, 51, followed by the index of the tapped pack.
    EXPECT_EQ(host.calls().back().args, (std::vector<engine::HostArg>{51, 2, 0, 0}));
    EXPECT_EQ(Main()->GetGold(), 1000) << "nothing is credited by the tap";
    EXPECT_EQ(shop->GoldLabel()->getString(), "1000");

    // The host's answer credits the pack once, and the shop shows it at once.
    HostMessage('z', {2});
    EXPECT_EQ(Main()->GetGold(), 1000 + packGold);
    EXPECT_EQ(shop->GoldLabel()->getString(), std::to_string(1000 + packGold));
    // A cancelled purchase: the host never answers, and nothing is credited.
    TapNode(PackButton(shop, 5));
    // Thirty frames without an answer give a credit on a timer or a later step the time to show
    // up, and none does.
    Frames(30);
    EXPECT_EQ(Main()->GetGold(), 1000 + packGold);
    // A report of a pack that does not exist credits nothing either.
    HostMessage('z', {6});
    EXPECT_EQ(Main()->GetGold(), 1000 + packGold);

    // Once the shop is closed its answer changes only the record.
    TapNode(FindButton(shop, "close.webp"));
    EXPECT_EQ(Over<ShopPopup>(), nullptr);
    // No shop is left to refresh, yet the credit for pack 0 still reaches the record, since it
    // does not depend on the popup.
    HostMessage('z', {0});
    EXPECT_EQ(Main()->GetGold(), 1000 + packGold + MetaInfo::GetInstance()->goldPackList[0].first);
}

// Buys with exactly the price, then tries again with nothing left, once for each answer to the
// question that follows.
TEST_F(Shop, BundlesAreBoughtWithGoldOrTheShopAsksToBuyGold) {
    const int price = MetaInfo::GetInstance()->itemPackList[3].second;  // items 1 and 2, four each
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // Each answer needs a fresh game. The old one is dropped before the record is written, so
        // the next launch starts with exactly the price of bundle 3 and no items.
        harness.reset();
        WriteRecord(R"({"saveCount":1,"gold":)" + std::to_string(price) +
                    R"(,"itemList":[0,0,0],"lastAccessEventTime":1700000000})");
        MainScene* menu = nullptr;
        ShopPopup* shop = OpenShop(menu);
        ASSERT_NE(shop, nullptr);
        TapNode(shop->ItemTab());
        Effects();
        // Exactly the price: bought, leaving nothing.
        TapNode(BundleButton(shop, 3));
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd07"});
        EXPECT_EQ(Main()->GetGold(), 0);
        EXPECT_EQ(Main()->GetItem(1), 4);
        EXPECT_EQ(Main()->GetItem(2), 4);
        EXPECT_EQ(shop->GoldLabel()->getString(), "0");
        // The whole record is kept as text, so the later comparison covers every saved value and
        // not just gold and items.
        const std::string saved = FileManager::GetInstance()->ParseUserFile_ToStr(Main()->GetUser());
        // Short of gold: the question, over the shop, which waits for it.
        TapNode(BundleButton(shop, 0));
        EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
        MessagePopup* question = Over<MessagePopup>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetText(), TextManager::GetInstance()->GetText(ShopPopup::kNoGoldText));
        EXPECT_EQ(question->GetBtnType(), MessagePopupBtnType::YesNo);
        EXPECT_TRUE(Paused(shop));
        EXPECT_EQ(FileManager::GetInstance()->ParseUserFile_ToStr(Main()->GetUser()), saved) << "nothing changed";
        // Yes leads to the cash tab, index 0, where gold is sold; No leaves the player on the item
        // tab, index 1. Both wake the shop again.
        TapNode(yes ? question->GetYesButton() : question->GetNoButton());
        EXPECT_FALSE(Paused(shop));
        EXPECT_EQ(shop->Tabs()->selectedIndex(), yes ? 0 : 1);
        EXPECT_EQ(shop->CashPage()->isVisible(), yes);
        EXPECT_EQ(Effects(), yes ? (std::vector<std::string>{"snd05", "snd05"}) : (std::vector<std::string>{"snd05"}))
            << "the question's click, and the cash tab's";
    }
}

// Opens the shop in its play mode, with true as the first argument, and checks that neither a tap
// nor a host message brings the item page back.
TEST_F(Shop, FromPlayOnlyTheCashTabShows) {
    OpenMenu();
    ShopPopup* shop = ShopPopup::CreateLayer(true, [] {});
    engine::Director::instance().runningScene()->addChild(shop);
    EXPECT_FALSE(shop->ItemTab()->isVisible());
    EXPECT_FALSE(shop->ItemPage()->isVisible());
    TapNode(shop->ItemTab());  // hidden: it takes no tap
    // A credit makes an open shop refresh itself, so this checks that the refresh leaves the item
    // tab hidden.
    HostMessage('z', {1});
    EXPECT_EQ(shop->Tabs()->selectedIndex(), 0);
    EXPECT_FALSE(shop->ItemTab()->isVisible());
    EXPECT_FALSE(shop->ItemPage()->isVisible());
    EXPECT_TRUE(shop->CashPage()->isVisible());
}

// Checks the price limit with and without the way to the shop, then how the box picks its looks
// for other bundles.
TEST_F(Shop, TheBuyBoxSellsOneBundleAtOneAndAHalfTimesItsPrice) {
    OpenMenu();
    struct Case {
        const char* name;
        int bundle;
        bool shopAllowed;
        int gold;
        bool enabled;  // the buy button
        int noGold, closed;
    };
    const int p0 = MetaInfo::GetInstance()->itemPackList[0].second;  // 30000: 45000 in play
    // 44999 is one short of the price and 45000 meets it exactly. When short, the button stays
    // enabled if the shop may be opened and reports the lack of gold; in a versus match it is
    // disabled and neither callback runs.
    const Case cases[] = {
        {"short of gold, the shop in reach", 0, true, 44999, true, 1, 0},
        {"enough gold, the shop in reach", 0, true, 45000, true, 0, 1},
        {"short of gold in a versus match", 0, false, 44999, false, 0, 0},
        {"enough gold in a versus match", 0, false, 45000, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main()->GetUser()->gold = c.gold;
        // The cases share one game and two of them buy, so the count is taken before each box and
        // compared by difference.
        const int items = Main()->GetItem(2);
        ShopBuyItemPopup* box = OpenBox(c.bundle, c.shopAllowed);
        EXPECT_EQ(box->ShopButton()->isVisible(), c.shopAllowed);
        EXPECT_EQ(box->BuyButton()->isEnabled(), c.enabled);
        EXPECT_EQ(box->PriceLabel()->getString(), std::to_string(p0 * 3 / 2));
        EXPECT_EQ(box->GoldLabel()->getString(), std::to_string(c.gold));
        EXPECT_TRUE(Shows(box->ItemIcon(), "item_missile.webp"));
        // The registered picture is 100 by 100, so the box itself sets the icon to 128.
        EXPECT_EQ(box->ItemIcon()->getContentSize(), engine::Size(128, 128));
        EXPECT_EQ(box->CountLabel()->getString(), "3");
        EXPECT_EQ(box->Description()->getString(), TextManager::GetInstance()->GetText(2));
        TapNode(box->BuyButton());
        EXPECT_EQ(noGold, c.noGold);
        EXPECT_EQ(closed, c.closed);
        // At this point the closing callback has run only for a purchase. A box that is short of
        // gold goes away too, but through the other callback.
        const bool bought = c.closed == 1;
        EXPECT_EQ(Main()->GetGold(), bought ? c.gold - p0 * 3 / 2 : c.gold) << "the price shown is the price paid";
        EXPECT_EQ(Main()->GetItem(2), items + (bought ? 3 : 0));
        const bool gone = Over<ShopBuyItemPopup>() == nullptr;
        EXPECT_EQ(gone, c.enabled);
        // Just the disabled case gets here: its tap did nothing, so the box is still up and has to
        // be closed by key.
        if (!gone) {
            harness->keyPress(engine::KeyCode::BACK);
            Step();
            EXPECT_EQ(Over<ShopBuyItemPopup>(), nullptr);
            EXPECT_EQ(closed, 1) << "the back key cancels";
        }
    }

    // The first item of a bundle picks the picture, the count and the text.
    const struct {
        int bundle;
        const char* frame;
        const char* count;
        int text;
    } looks[] = {{1, "item_auto.webp", "3", 1}, {2, "item_bullet.webp", "3", 0}, {4, "item_bullet.webp", "4", 0}};
    // Bundle 0 was covered by the cases above, with the missile picture, a count of 3 and text 2.
    // In all these rows the text number goes with the picture: bullet 0, auto 1, missile 2.
    for (const auto& l : looks) {
        ShopBuyItemPopup* box = OpenBox(l.bundle, true);
        EXPECT_TRUE(Shows(box->ItemIcon(), l.frame)) << l.bundle;
        EXPECT_EQ(box->CountLabel()->getString(), l.count);
        EXPECT_EQ(box->Description()->getString(), TextManager::GetInstance()->GetText(l.text));
        // Removed directly, without a purchase or a cancel, so the boxes do not pile up on the
        // scene.
        box->removeFromParent();
    }
}

// Goes from the box to the shop and back: the shop opens in its play mode on top of the box, gold
// is bought there, and the box has to show the new sum once the shop is closed.
TEST_F(Shop, TheBuyBoxLeadsToTheShopAndShowsTheGoldBoughtThere) {
    OpenMenu();
    ShopBuyItemPopup* box = OpenBox(0, true);
    Effects();
    TapNode(box->ShopButton());
    EXPECT_EQ(Effects(), std::vector<std::string>{"snd05"});
    // The shop is added to the box and not to the scene, so it is looked for among the box's
    // children.
    auto* shop = testsupport::FirstChildOf<ShopPopup>(box);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->IsFromGame());
    // The box sleeps beneath its own child, while the shop on top of it has to stay awake to take
    // the taps that follow.
    EXPECT_TRUE(Paused(box));
    EXPECT_FALSE(Paused(shop));
    TapNode(PackButton(shop, 0));
    HostMessage('z', {0});
    TapNode(FindButton(shop, "close.webp"));
    EXPECT_EQ(testsupport::FirstChildOf<ShopPopup>(box), nullptr);
    EXPECT_FALSE(Paused(box));
    EXPECT_EQ(box->GoldLabel()->getString(), std::to_string(Main()->GetGold()));
    // Neither count can go below zero, so a sum of 0 means that neither callback ran.
    EXPECT_EQ(closed + noGold, 0) << "the box is still open";
}

}  // namespace
}  // namespace fronttest
