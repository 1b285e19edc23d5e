// Plays on real Box2D answered through the real popups: the continue offer
// paid and not paid, the pause popup's continue, and the board's retry.

#include <gtest/gtest.h>

#include "frontend/ContinuePopup.h"
#include "frontend/GamePausePopup.h"
#include "frontend/GameResultPopup.h"
#include "frontend/MessagePopup.h"
#include "frontend/ShopPopup.h"
#include "popup_fixture.h"

namespace popuptest {
namespace {

class PlayPopups : public PopupTest {
protected:
    ContinuePopup* LoseTheLastBall(GameScene* play) {
        LoseBall(play);
        ContinuePopup* offer = nullptr;
        EXPECT_GT(FramesUntil([&] { return (offer = PopupOver<ContinuePopup>(play)) != nullptr; }), 0);
        return offer;
    }
};

TEST_F(PlayPopups, AContinueWithoutTheGoldOffersTheShopAndReturnsAtTheSamePrice) {
    WriteOneWaveStage(0, {{0, 17, playtest::Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    play->lives = 0;
    MainManager::GetInstance()->GetUser()->gold = 19999;
    ContinuePopup* offer = LoseTheLastBall(play);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->GetPrice(), 20000);
    EXPECT_EQ(offer->GetGoldLabel()->getString(), "19999");
    Frames(120);

    // Not paid: the question of text 4, over the resumed play.
    Tap(offer->GetPayButton());
    auto* question = PopupOver<MessagePopup>(play);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->GetText(), "gold is short");
    EXPECT_EQ(MainManager::GetInstance()->GetGold(), 19999);
    EXPECT_EQ(play->continueCount, 0);
    Tap(question->GetNoButton());
    offer = PopupOver<ContinuePopup>(play);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->GetPrice(), 20000);
    Step();
    EXPECT_EQ(offer->GetCountDownLabel()->getString(), "15");  // a fresh count-down

    // Yes leads to the shop, and its close to the offer again.
    Tap(offer->GetPayButton());
    question = PopupOver<MessagePopup>(play);
    ASSERT_TRUE(question);
    Tap(question->GetYesButton());
    ShopPopup* shop = PopupOver<ShopPopup>(play);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->IsFromGame());
    shop->OnClick_Close(nullptr);
    Frames(2);
    offer = PopupOver<ContinuePopup>(play);
    ASSERT_TRUE(offer);

    // Paid at last: the life is spent at once and the play goes on.
    MainManager::GetInstance()->GetUser()->gold = 25000;
    HostMessage('z', {9});  // a pack outside the price list credits nothing but refreshes
    EXPECT_EQ(offer->GetGoldLabel()->getString(), "25000");
    Sounds();
    Tap(offer->GetPayButton());
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"snd05", "snd14"}));
    EXPECT_EQ(MainManager::GetInstance()->GetGold(), 5000);
    EXPECT_EQ(play->continueCount, 1);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Playing; }), 0);
    EXPECT_EQ(PopupOver<ContinuePopup>(play), nullptr);

    // Declined by its own time-out: the play is lost.
    offer = LoseTheLastBall(play);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->GetPrice(), 30000);
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Result; }, 16 * 60 + 5), 16 * 60 - 5);
    EXPECT_FALSE(play->resultWon);
    EXPECT_TRUE(PopupOver<GameResultPopup>(play));
}

TEST_F(PlayPopups, ThePausePopupHoldsThePlayUntilContinue) {
    WriteOneWaveStage(0, {{0, 17, playtest::Normal(0, 9)}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    host.clear();
    harness->keyPress(engine::KeyCode::BACK);
    Step();
    auto* pause = PopupOver<GamePausePopup>(play);
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->getTag(), 1);
    EXPECT_EQ(pause->getLocalZOrder(), 1);
    const float time = play->playTime;
    Frames(30);
    EXPECT_FLOAT_EQ(play->playTime, time);
    // A touch beside the buttons reaches nothing below.
    const engine::Vec2 paddle = play->player->getPosition();
    harness->touchDown(100, 600);
    Step();
    harness->touchMove(600, 600);
    Step();
    harness->touchUp(600, 600);
    Step();
    EXPECT_EQ(play->player->getPosition(), paddle);

    // The back key again: continue, one step later.
    harness->keyPress(engine::KeyCode::BACK);
    Step();
    EXPECT_EQ(PopupOver<GamePausePopup>(play), nullptr);
    EXPECT_EQ(HostCalls(81), 1);  // the mid-screen ad goes
    EXPECT_EQ(HostCalls(82), 1);  // the bar ad comes back
    Frames(30);                   // the play ran from the frame of the key on
    EXPECT_NEAR(play->playTime - time, 31 / 60.f, 1e-3);
    EXPECT_FALSE(engine::EventDispatcher::isPaused(play));
}

TEST_F(PlayPopups, TheBoardsRetryStartsTheStageAgain) {
    WriteMap(MapType::Normal, 1, 0, {{8, 0, playtest::Normal(0, 1)}});
    WriteStage(1, {playtest::Wave{}});
    GameScene* play = Start(GameMode::Stage, 1);
    ASSERT_TRUE(play);
    Throw(play, {360, 280}, b2Vec2(0, 21));
    ASSERT_GT(FramesUntil([&] { return play->playState == PlayState::Result; }, 120), 0);
    auto* board = PopupOver<GameResultPopup>(play);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->GetRetryButtonA()->isVisible());
    EXPECT_TRUE(board->GetNextButton()->isVisible());
    Tap(board->GetRetryButtonA());
    ASSERT_GT(FramesUntil([&] { return RunningPlay() && RunningPlay() != play; }, 60), 0);
    GameScene* again = RunningPlay();
    EXPECT_EQ(again->gameMode, GameMode::Stage);
    EXPECT_EQ(again->stageNumber, 1);
}

}  // namespace
}  // namespace popuptest
