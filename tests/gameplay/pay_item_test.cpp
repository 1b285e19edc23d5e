// The pay-item menu on real plays: its fades under the slow motion, each
// owned pay item fired, counted and saved, the auto wall's recharge, the buy
// box over a held play when none is owned, and presses that must do nothing.

#include "core/MainManager.h"
#include "engine/base/clock.h"
#include "engine/nodes/color_layer.h"
#include "engine/nodes/label.h"
#include "engine/nodes/progress_timer.h"
#include "frontend/MessagePopup.h"
#include "frontend/ShopBuyItemPopup.h"
#include "frontend/ShopPopup.h"
#include "item_fixture.h"

namespace playtest {
namespace {

class PayItems : public ItemPlay {
protected:
    static UserInfo* User() { return MainManager::GetInstance()->GetUser(); }
    static int32_t Now() { return static_cast<int32_t>(engine::Clock::unixSeconds()); }
    static void Press(GameScene* play, PayItemKind item) { play->OnClick_Item(nullptr, static_cast<int>(item)); }
    // Whether the weapon of a pay item is running.
    static bool Running(GameScene* play, PayItemKind item) {
        switch (item) {
            case PayItemKind::SideShot: return play->sideGuns.size() == 2;
            case PayItemKind::AutoWall: return play->autoWall != nullptr;
            case PayItemKind::ForceShot: return play->player->getChildByTag(3)->runningActionCount() > 0;
        }
        return false;
    }
    static bool Held(GameScene* play) {
        return !play->pausedActionTargets.empty() || !play->pausedSchedulerTargets.empty();
    }
    GameScene* StartOpen(GameMode mode = GameMode::Stage) {
        if (mode == GameMode::Multi) {
            WriteMap(MapType::Normal, 5, 0, {{0, 17, Normal(0, 99)}});
            return Start(GameMode::Multi, 5, "a|b");
        }
        WriteOneWaveStage(0, {{16, 17, Normal(0, 99)}});
        return Start(mode, 1);
    }
};

TEST_F(PayItems, TheMenuFadesInAndClosesWithItsActionsStopped) {
    GameScene* play = StartOpen();
    ASSERT_TRUE(play);
    play->timeScale = 0.5f;
    play->ShowPayItem();
    EXPECT_TRUE(play->isPayItemShown);
    EXPECT_EQ(play->timeScale, 1.f);  // the ramp starts from the top
    EXPECT_TRUE(play->payItemLayer->isVisible());
    const auto& children = play->payItemLayer->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], play->payItemDim);
    for (engine::Node* child : children) {
        EXPECT_TRUE(child->isVisible());
        EXPECT_EQ(child->getOpacity(), 0);
    }
    // The dim layer reaches its half opacity in 0.164 s of game time, about a
    // fifth of a real second into the slow motion; the buttons take 0.2 s of
    // game time, longer in real time.
    Frames(12);  // 0.1633 s of game time
    EXPECT_EQ(play->payItemDim->getOpacity(), 126);
    Step();
    EXPECT_EQ(play->payItemDim->getOpacity(), 127);
    EXPECT_LT(children[1]->getOpacity(), 255);
    Frames(30);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(children[i]->getOpacity(), 255);

    // Opened again while open, the fades start over.
    play->ShowPayItem();
    EXPECT_EQ(play->payItemDim->getOpacity(), 0);
    Frames(3);
    play->HidePayItem();
    EXPECT_FALSE(play->isPayItemShown);
    EXPECT_FALSE(play->payItemLayer->isVisible());
    for (engine::Node* child : children) {
        EXPECT_FALSE(child->isVisible());
        EXPECT_EQ(child->runningActionCount(), 0u);
    }
}

TEST_F(PayItems, AnOwnedPayItemFiresItsWeaponAndIsCountedAndSaved) {
    for (PayItemKind item : {PayItemKind::SideShot, PayItemKind::AutoWall, PayItemKind::ForceShot}) {
        const int i = static_cast<int>(item);
        SCOPED_TRACE(i);
        GameScene* play = StartOpen();
        ASSERT_TRUE(play);
        User()->itemList[0] = User()->itemList[1] = User()->itemList[2] = 2;
        Paddle(play)->isGun = Paddle(play)->isAfterImage = true;
        play->ShowPayItem();
        Press(play, item);
        EXPECT_TRUE(Running(play, item));
        EXPECT_FALSE(play->isPayItemShown);
        EXPECT_EQ(User()->itemList[i], 1);
        EXPECT_EQ(User()->itemUseList[i], 1);
        EXPECT_EQ(SavedUser()->itemList[i], 1);
        EXPECT_EQ(SavedUser()->itemUseList[i], 1);
        Step();
        EXPECT_EQ(play->payItemCountLabels[i]->getString(), "1");
        if (item == PayItemKind::AutoWall) {
            // The held ball is launched, the paddle gives way and loses its gun and shadows.
            EXPECT_EQ(Ball(play)->holdTime, 0.f);
            EXPECT_FALSE(play->player->isVisible());
            EXPECT_FALSE(Paddle(play)->isGun);
            EXPECT_FALSE(Paddle(play)->isAfterImage);
        }
        // Pressed again while the weapon runs: nothing is spent and the menu stays open.
        play->ShowPayItem();
        Press(play, item);
        EXPECT_TRUE(play->isPayItemShown);
        EXPECT_EQ(User()->itemList[i], 1);
        EXPECT_EQ(User()->itemUseList[i], 1);
    }
}

TEST_F(PayItems, TheLastAutoWallStartsItsRechargeAndARechargedOneIsUsedWithoutTheBox) {
    GameScene* play = StartOpen();
    ASSERT_TRUE(play);
    User()->itemList[1] = 1;
    User()->autoItemChargeEndTime = 0;
    Press(play, PayItemKind::AutoWall);
    ASSERT_TRUE(play->autoWall);
    EXPECT_EQ(User()->itemList[1], 0);
    EXPECT_EQ(User()->autoItemChargeEndTime, Now() + 900);

    play->ClearAutoWall();
    User()->autoItemChargeEndTime = Now() - 1;  // the recharge is due
    Press(play, PayItemKind::AutoWall);
    EXPECT_TRUE(play->autoWall);
    EXPECT_FALSE(PopupOver<ShopBuyItemPopup>(play));
    EXPECT_EQ(User()->itemList[1], 0);
    EXPECT_EQ(User()->itemUseList[1], 2);
    EXPECT_EQ(User()->autoItemChargeEndTime, Now() + 900);
}

TEST_F(PayItems, WithNoneOwnedTheBuyBoxOffersTheBundleOverAHeldPlay) {
    struct Case {
        PayItemKind item;
        GameMode mode;
        int bundle;  // the first bundle holding the item
    };
    const Case cases[] = {
        {PayItemKind::SideShot, GameMode::Stage, 2},
        {PayItemKind::AutoWall, GameMode::Stage, 1},
        {PayItemKind::ForceShot, GameMode::Stage, 0},
        {PayItemKind::ForceShot, GameMode::Multi, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item) + 10 * static_cast<int>(c.mode));
        GameScene* play = StartOpen(c.mode);
        ASSERT_TRUE(play);
        User()->itemList[0] = User()->itemList[1] = User()->itemList[2] = 0;
        User()->autoItemChargeEndTime = Now() + 100;
        const bool versus = c.mode == GameMode::Multi;
        const int hides = HostCalls(83), shows = HostCalls(82);
        play->ShowPayItem();
        Press(play, c.item);

        auto* box = PopupOver<ShopBuyItemPopup>(play);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->GetBundle(), c.bundle);
        EXPECT_EQ(box->IsShopAllowed(), !versus);
        EXPECT_EQ(box->getTag(), 1);
        EXPECT_EQ(box->getLocalZOrder(), 1);
        EXPECT_EQ(HostCalls(83), hides + 1);
        EXPECT_FALSE(Running(play, c.item));
        EXPECT_TRUE(play->isPayItemShown);  // the menu stays behind the box
        // A versus match plays on under it; any other play is held.
        EXPECT_EQ(Held(play), !versus);
        const float playTime = play->playTime;
        Step();
        EXPECT_EQ(play->playTime == playTime, !versus);

        // Too little gold. Where the shop is in reach the buy button answers
        // and the question leads to the shop, whose closing lets the play go
        // on; in a versus match the button waits for gold and the box is closed.
        User()->gold = 0;
        box->OnRefresh();
        if (versus) {
            EXPECT_FALSE(box->BuyButton()->isEnabled());
            box->OnClick_Cancle(nullptr);
        } else {
            box->OnClick_Buy(nullptr);
            EXPECT_FALSE(PopupOver<ShopBuyItemPopup>(play));
            ASSERT_TRUE(PopupOver<MessagePopup>(play));
            PopupOver<MessagePopup>(play)->OnClick_Yes(nullptr);
            ASSERT_TRUE(PopupOver<ShopPopup>(play));
            EXPECT_TRUE(PopupOver<ShopPopup>(play)->IsFromGame());
            EXPECT_TRUE(Held(play));
            PopupOver<ShopPopup>(play)->OnClick_Close(nullptr);
        }
        EXPECT_FALSE(PopupOver<ShopBuyItemPopup>(play));
        Step();
        EXPECT_FALSE(PopupOver<ShopPopup>(play));
        EXPECT_FALSE(Held(play));
        EXPECT_EQ(HostCalls(82), shows + (versus ? 0 : 1));
        EXPECT_EQ(User()->itemUseList[static_cast<int>(c.item)], 0);
        const float resumed = play->playTime;
        Step();
        EXPECT_GT(play->playTime, resumed);
    }
}

TEST_F(PayItems, PressesOutsideThePlayOrOfNoPayItemDoNothing) {
    GameScene* play = StartOpen();
    ASSERT_TRUE(play);
    User()->itemList[0] = User()->itemList[1] = User()->itemList[2] = 0;
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        play->OnClick_Item(nullptr, index);
        EXPECT_FALSE(PopupOver<ShopBuyItemPopup>(play));
        EXPECT_FALSE(Held(play));
    }
    LoseBall(play);
    ASSERT_EQ(play->playState, PlayState::Dying);
    Press(play, PayItemKind::SideShot);
    EXPECT_FALSE(PopupOver<ShopBuyItemPopup>(play));
    EXPECT_FALSE(Held(play));
}

}  // namespace
}  // namespace playtest
