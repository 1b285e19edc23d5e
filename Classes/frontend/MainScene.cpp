/*
 * Builds the main menu and turns its buttons, the back key and the platform messages into popups,
 * scene changes or requests to the host. Buttons made by MakeButton meet in OnClick_Btn, while the
 * stage list calls OnClick_Stage. Popups become siblings of this layer in the scene: OpenPopup
 * pauses the menu's listeners, and the popup's callbacks must resume them through ResumeInput.
 * Work that should not run inside the current call goes through Later, and changingScene lets one
 * scene change through.
 */
#include "frontend/MainScene.h"

#include <algorithm>
#include <utility>

#include "core/AudioManager.h"
#include "core/MainManager.h"
#include "core/MyUtil.h"
#include "core/NetworkManager.h"
#include "core/TextManager.h"
#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "frontend/CrossPopup.h"
#include "frontend/EveryDayEventPopup.h"
#include "frontend/ExitGamePopup.h"
#include "frontend/GameCenterPopup.h"
#include "frontend/GameOptionPopup.h"
#include "frontend/ListItemDelegate.h"
#include "frontend/MessagePopup.h"
#include "frontend/MoreManager.h"
#include "frontend/MoreScene.h"
#include "frontend/PopupUtil.h"
#include "frontend/RewardPopup.h"
#include "frontend/ShopPopup.h"
#include "gameplay/GameScene.h"

using engine::Vec2;

namespace {

engine::EventDispatcher& Dispatcher() { return engine::Director::instance().dispatcher(); }

}  // namespace

MainScene::MainScene() {
    // The callback is registered under this layer as its key and captures it, so the destructor
    // has to take it back with the same key.
    NetworkManager::GetInstance()->PushRefreshCallback(this, [this](signed char* message) { ReceiveMessage(message); });
    setKeyboardEnabled(true);
}

MainScene::~MainScene() {
    NetworkManager::GetInstance()->PopRefreshCallback(this);
    setKeyboardEnabled(false);
    // The table outlives this body by a moment; it must not call the list after.
    if (stageTable) {
        stageTable->setDelegate(nullptr);
        stageTable->setDataSource(nullptr);
    }
}

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScene* layer = create(); scene && layer) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() { return engine::createRef<MainScene>(); }

// The button starts with an empty handler and gets its real one here, because OnClick_Btn needs
// both the sender and the kind. A null button is passed on, and the callers in init skip it.
engine::Button* MainScene::MakeButton(const std::string& frame, ButtonKind kind) {
    engine::Button* button = PopupUtil::MakeButton(frame, {});
    if (button) button->onClick([this, kind](engine::Ref* sender) { OnClick_Btn(sender, kind); });
    return button;
}

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    MainManager* main = MainManager::GetInstance();
    main->ChangeSocialMedia(0);
    main->SetRewardAds(true, 0);
    const Vec2 safe = main->safeareaScale;
    setScale(safe.x, safe.y);
    const engine::Size visible = engine::Director::instance().visibleSize();

    if (engine::Sprite* background = engine::Sprite::create("image/bg00.webp")) {
        background->setPosition(visible.width / 2, visible.height / 2);
        // The background undoes the layer's safe-area scale so that it still fills the screen,
        // while the other nodes stay scaled into the safe area.
        background->setScale(1 / safe.x, 1 / safe.y);
        addChild(background, -10);
    }

    titleSprite = engine::Sprite::createFromFrame("title.webp");
    if (titleSprite) {
        titleSprite->setPosition(360, 1201);
        addChild(titleSprite);
        if (engine::Button* exit = MakeButton("exit.webp", ButtonKind::Exit)) {
            exit->setPosition(674, 110);
            titleSprite->addChild(exit);
        }
    }

    if (engine::Sprite* topBar = engine::Sprite::createFromFrame("menu_common.webp")) {
        topBar->setPosition(360, 1071);
        addChild(topBar);
        const struct {
            const char* frame;
            ButtonKind kind;
            float x;
        } services[] = {{"menu_google.webp", ButtonKind::GameCenter, 63},
                        {"ad_reward_main.webp", ButtonKind::RewardAd, 265},
                        {"menu_share.webp", ButtonKind::Share, 452},
                        {"menu_more.webp", ButtonKind::More, 557},
                        {"menu_option.webp", ButtonKind::Option, 662}};
        for (const auto& service : services) {
            engine::Button* button = MakeButton(service.frame, service.kind);
            // A button that cannot be made is left out and the rest of the row still appears. Its
            // pointer then stays null, which is why Refresh tests each part before using it.
            if (!button) continue;
            button->setPosition(service.x, 61);
            topBar->addChild(button);
            if (service.kind == ButtonKind::RewardAd) rewardAdButton = button;
            if (service.kind == ButtonKind::Share) shareButton = button;
        }
    }

    if (engine::Button* gold = MakeButton("gold_shop.webp", ButtonKind::Shop)) {
        gold->setPosition(128, 982);
        addChild(gold, 10);
        goldLabel = engine::Label::createSystem("", "", 25);
        if (goldLabel) {
            // Anchored at its right edge, the number grows to the left as it gains digits and
            // keeps its end at x = 195. The star label does the same at x = 125.
            goldLabel->setAnchorPoint({1.f, 0.5f});
            goldLabel->setPosition(195, 35);
            gold->addChild(goldLabel, 10);
        }
    }
    if (engine::Sprite* star = engine::Sprite::createFromFrame("star.webp")) {
        star->setPosition(636, 982);
        addChild(star, 10);
        starLabel = engine::Label::createSystem("", "", 25);
        if (starLabel) {
            starLabel->setAnchorPoint({1.f, 0.5f});
            starLabel->setPosition(125, 35);
            star->addChild(starLabel, 10);
        }
    }

    listDelegate = ListItemDelegate::create();
    if (listDelegate) {
        // The owner is set before the table is created with this list as its data source, so cells
        // are never asked for while the list has no menu to call.
        listDelegate->owner = this;
        stageTable = engine::TableView::create(listDelegate.get(), {720, 842});
    }
    if (stageTable) {
        stageTable->setDirection(engine::ScrollView::Direction::Vertical);
        stageTable->setFillOrder(engine::TableView::FillOrder::BottomUp);
        stageTable->setPosition(0, 178);
        stageTable->setBounce(false);
        stageTable->setDelegate(listDelegate.get());
        addChild(stageTable);
    }

    if (engine::Sprite* modeBar = engine::Sprite::createFromFrame("menu_mode.webp")) {
        modeBar->setPosition(360, 75);
        addChild(modeBar);
        const engine::Size bar = modeBar->getContentSize();
        const struct {
            const char* stem;
            ButtonKind kind;
            float x;
        } modes[] = {{"mode_shop", ButtonKind::Shop, -264},
                     {"mode_infinity", ButtonKind::Infinity, -132},
                     {"mode_time", ButtonKind::Time, 0},
                     {"mode_minigame", ButtonKind::MiniGame, 132},
                     {"mode_multi", ButtonKind::Multi, 264}};
        for (const auto& mode : modes) {
            engine::Button* button = MakeButton(PopupUtil::LanguageFrame(mode.stem), mode.kind);
            if (!button) continue;
            // The x values count from the middle of the bar, 132 apart. On a bar 720 wide the
            // buttons stand at 96, 228, 360, 492 and 624.
            button->setPosition(bar.width / 2 + mode.x, bar.height / 2 - 10);
            modeBar->addChild(button);
        }
    }
    return true;
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    Refresh();
}

// The daily check waits for the end of the transition, so its popup is not opened while the fade
// is still running. The second Refresh picks up what changed during the fade.
void MainScene::onEnterTransitionEnd() {
    engine::Layer::onEnterTransitionEnd();
    Refresh();
    CheckEvent();
}

void MainScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    // The back key takes the same path as the exit button, click sound included. The null sender
    // does no harm because OnClick_Btn ignores that argument.
    if (code == engine::KeyCode::BACK) OnClick_Btn(nullptr, ButtonKind::Exit);
}

void MainScene::Later(std::function<void()> fn) { runAction(engine::Call::create(std::move(fn))); }

void MainScene::Refresh() {
    // The pair leaves nothing held, since OnResume releases the very sets that OnPause has just
    // filled. It runs before the Later calls below, so their actions are not among the held ones.
    OnPause();
    OnResume();
    Later([] {
        AudioManager* audio = AudioManager::GetInstance();
        audio->playBackgroundMusic("snd01", true, 0.f, nullptr);
        audio->setBgmVolume(1.f);
    });
    MainManager* main = MainManager::GetInstance();
    if (goldLabel) goldLabel->setString(MyUtil::IntToString(main->GetGold()));
    if (starLabel) starLabel->setString(MyUtil::IntToString(main->GetTotalStar()));
    if (rewardAdButton) rewardAdButton->setEnabled(main->GetReadyRewardAds());
    if (shareButton) shareButton->setVisible(true);
    if (titleSprite) titleSprite->setFrame(PopupUtil::LanguageFrame("title"));
    if (stageTable) {
        // The row that holds the next stage to play ends at the bottom of the view.
        const int rows = (main->GetStageClearIndex() + 1) / 5;
        const Vec2 lo = stageTable->minOffset(), hi = stageTable->maxOffset();
        // With a clear index of 12, rows is 13 / 5 = 2 and the wanted y is -181 * 2 = -362. The
        // clamp keeps the offset inside the table's range, so near either end of the list the row
        // may sit elsewhere in the view.
        const Vec2 place(std::max(lo.x, std::min(hi.x, 0.f)), std::max(lo.y, std::min(hi.y, -kRowHeight * rows)));
        stageTable->setOffsetAnimated(place, 0.f);
    }
    // The offset is set at once, but the cells are filled again one step later, outside the call
    // that asked for the refresh.
    Later([this] {
        if (stageTable) stageTable->reload();
    });
}

// Each call overwrites the two stored sets, so OnResume must run before the next OnPause;
// otherwise the targets held first would no longer be known.
void MainScene::OnPause() {
    engine::Director& director = engine::Director::instance();
    pausedActionTargets = director.actionManager().pauseAllRunningActions();
    pausedTimerTargets = director.scheduler().pauseAllTargetsWithMinPriority(-1);
}

void MainScene::OnResume() {
    engine::Director& director = engine::Director::instance();
    director.actionManager().resumeTargets(pausedActionTargets);
    director.scheduler().resumeTargets(pausedTimerTargets);
    pausedActionTargets.clear();
    pausedTimerTargets.clear();
}

// The listeners are paused before the popup joins the scene. As the popup hangs under the parent
// and not under this layer, the recursive pause and resume do not touch it. With no popup or no
// parent there is nothing that could call back, so the input is resumed at once; without that the
// menu would stay deaf.
void MainScene::OpenPopup(engine::Node* popup) {
    Dispatcher().pauseListeners(this, true);
    if (popup && getParent()) getParent()->addChild(popup);
    else ResumeInput();
}

void MainScene::ResumeInput() { Dispatcher().resumeListeners(this, true); }

void MainScene::ChangeScene(const std::function<engine::Scene*()>& make) {
    if (changingScene) return;
    engine::Scene* next = make();
    if (!next) return;
    // The flag is set only after a scene was really built. If make returns null the flag stays
    // false, and the next tap can try again.
    changingScene = true;
    engine::Director::instance().replaceScene(next, engine::Transition::fade(0.2f));
}

void MainScene::OnClick_Btn(engine::Ref*, ButtonKind kind) {
    AudioManager::GetInstance()->playEffect("snd05");
    NetworkManager* net = NetworkManager::GetInstance();
    MainManager* main = MainManager::GetInstance();
    switch (kind) {
        case ButtonKind::Exit:
            // The three callbacks belong to the exit popup's three ways out: leave the game, stay,
            // or see more games. Each one resumes the menu's input, which OpenPopup has paused.
            OpenPopup(ExitGamePopup::CreateLayer(
                [this] {
                    ResumeInput();
                    engine::Director::instance().end();
                },
                [this] { ResumeInput(); },
                [this] {
                    // ChangeScene may decline to move on, so the input is resumed below whichever
                    // branch ran.
                    if (MoreManager::getInstance()->isMoreViewOk()) ChangeScene(MoreScene::CreateScene);
                    else NetworkManager::GetInstance()->SendMoreGame();
                    ResumeInput();
                }));
            break;
        case ButtonKind::GameCenter: OpenPopup(GameCenterPopup::CreateLayer([this] { ResumeInput(); })); break;
        case ButtonKind::Achievements: net->SendAchivements(); break;
        case ButtonKind::Leaderboards: net->SendLeaderboards(); break;
        case ButtonKind::Share: net->SendShare(); break;
        case ButtonKind::Facebook: net->SendFacebook(); break;
        case ButtonKind::Youtube: net->SendYoutube(); break;
        case ButtonKind::Promo1: net->SendReview("com.tarvelo.quorrel"); break;
        case ButtonKind::Promo2: net->SendReview("com.tarvelo.quorrel2"); break;
        case ButtonKind::Promo3: net->SendReview("com.tarvelo.quorrel3"); break;
        case ButtonKind::Promo4: net->SendReview("com.tarvelo.quorrel4"); break;
        case ButtonKind::RewardAd:
            // Both reward flags are changed before Refresh runs, because Refresh asks
            // GetReadyRewardAds whether the button is to be enabled.
            main->SetRewardAds(false, 0);
            main->SetRewardAds(false, 1);
            net->SendRewardAd();
            Refresh();
            break;
        case ButtonKind::More:
            if (MoreManager::getInstance()->isMoreViewOk()) ChangeScene(MoreScene::CreateScene);
            else net->SendMoreGame();
            break;
        case ButtonKind::Option:
            OpenPopup(GameOptionPopup::CreateLayer([this] {
                MainManager::GetInstance()->ChangeSocialMedia(1);
                ResumeInput();
            }));
            break;
        case ButtonKind::Shop:
            // Closing the shop also refreshes the menu, so the gold label shows the balance as it
            // stands after the visit.
            OpenPopup(ShopPopup::CreateLayer(false, [this] {
                ResumeInput();
                Refresh();
            }));
            break;
        case ButtonKind::Multi: net->SendMultiplay(); break;
        case ButtonKind::Infinity: ChangeScene([] { return GameScene::createScene(GameMode::Infinity, 0, ""); }); break;
        case ButtonKind::MiniGame: ChangeScene([] { return GameScene::createScene(GameMode::MiniGame, 0, ""); }); break;
        case ButtonKind::Time: ChangeScene([] { return GameScene::createScene(GameMode::Time, 0, ""); }); break;
    }
}

// A stage opens in gold mode only if it lies above the last cleared gold stage and is in the gold
// list. With 20 cleared and a list of 10, 20 and 30, stage 30 is gold, stage 20 is an ordinary
// stage again, and 25 is ordinary because it is not listed.
void MainScene::OnClick_Stage(engine::Ref*, int stage) {
    AudioManager::GetInstance()->playEffect("snd05");
    MainManager* main = MainManager::GetInstance();
    bool gold = false;
    if (main->GetGoldStageClear() < stage) {
        const std::vector<int> list = main->GetGoldStageList();
        gold = std::find(list.begin(), list.end(), stage) != list.end();
    }
    const GameMode mode = gold ? GameMode::GoldStage : GameMode::Stage;
    ChangeScene([mode, stage] { return GameScene::createScene(mode, stage, ""); });
}

// The first byte picks the reaction, and null or an unknown letter does nothing. A 'w' message
// must hold at least five bytes, since its count is read from bytes 1 to 4.
void MainScene::ReceiveMessage(signed char* message) {
    if (!message) return;
    switch (message[0]) {
        case 'r':
        case 'y': Later([this] { Refresh(); }); break;
        case 'w': {
            uint32_t bytes = 0;
            // The count comes with its highest byte first: 0, 0, 1, 44 gives 1 * 256 + 44 = 300.
            // Without the unsigned cast a byte of 128 or more would be sign-extended and set all
            // the higher bits.
            for (int i = 1; i <= 4; ++i) bytes = bytes << 8 | static_cast<unsigned char>(message[i]);
            const auto count = static_cast<int32_t>(bytes);
            // The count is captured by value, so the deferred call no longer needs the message
            // buffer.
            Later([this, count] { ShowReward(count); });
            break;
        }
        default: break;
    }
}

void MainScene::ShowReward(int count) {
    engine::Node* scene = getParent();
    if (!scene) return;
    // Everything but the scene's camera (child 0): this menu and any popup.
    const std::vector<engine::Node*> children = scene->getChildren();
    for (size_t i = 1; i < children.size(); ++i) Dispatcher().pauseListeners(children[i], true);
    // The child just below the popup, while the popup is still the last one.
    auto resumeBelow = [scene] {
        // With camera, menu, shop and reward popup as children, size - 2 is index 2, the shop. The
        // menu below it stays paused until the shop closes and resumes it. Without another popup,
        // index 1 is the menu itself.
        const std::vector<engine::Node*>& now = scene->getChildren();
        if (now.size() >= 2) Dispatcher().resumeListeners(now[now.size() - 2], true);
    };
    engine::Node* popup = nullptr;
    // A count of zero or less, which includes a negative one read from the four bytes, leads to
    // the plain notice instead of the reward popup.
    if (count > 0) {
        popup = RewardPopup::CreateLayer(count, [this, resumeBelow] {
            resumeBelow();
            Refresh();
        });
    } else {
        popup = MessagePopup::CreateLayer(TextManager::GetInstance()->GetText(kNoRewardText), MessagePopupBtnType::Ok,
                                          resumeBelow, [] {});
    }
    if (popup) scene->addChild(popup);
}

void MainScene::CheckEvent() {
    Later([this] {
        MainManager* main = MainManager::GetInstance();
        // The new-day question is asked inside the deferred step, so a call to CheckEvent alone
        // changes nothing yet. On any other day the menu's input is never paused.
        if (!main->EventNewDay()) return;
        OpenPopup(EveryDayEventPopup::CreateLayer(main->GetEverydayEventIndex(), [this] {
            ResumeInput();
            Refresh();
        }));
    });
}

// The logo scene calls this just after it has handed the menu to the director. That works because
// createScene has already put this layer under its scene, which OpenPopup needs as the popup's
// parent.
void MainScene::OnCrossPopup() {
    CrossPopup* popup = CrossPopup::CreateLayer([this] { ResumeInput(); });
    if (!popup) return;
    OpenPopup(popup);
}
