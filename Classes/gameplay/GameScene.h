#pragma once
// The play screen: a layer holding the Box2D world in which balls bounce off
// the paddle, the walls and a grid of blocks, for every game mode.
//
// The class is split by concern across files: creation, the world and the
// start step (GameScene.cpp), stage loading and the block grid
// (GameScene_Stage.cpp), the paddle, balls, touch and aiming
// (GameScene_Player.cpp), the frame loop (GameScene_Update.cpp), block hits,
// bombs and shattering (GameScene_Block.cpp), the game flow between lives and
// waves (GameScene_Flow.cpp), results, platform messages and leaving the
// scene (GameScene_Result.cpp), the pause hold (GameScene_Pause.cpp), the
// in-play display (GameScene_Hud.cpp), obstacles (GameScene_Enemy.cpp), bosses
// (GameScene_Boss.cpp), item drops and their timed effects (GameScene_Item.cpp),
// bullets, rockets and the pay-item weapons (GameScene_Weapon.cpp) and the
// pay-item menu (GameScene_PayItem.cpp).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/b2_math.h>

#include "engine/actions/action_manager.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/types.h"
#include "engine/scene/layer.h"
#include "engine/scene/scheduler.h"
#include "gameplay/BlockStatus.h"
#include "gameplay/GameTypes.h"
#include "gameplay/MyContactListener.h"
#include "gameplay/WaveData.h"

class b2Body;
class b2World;
class MapFileData;

namespace engine {
class BodySprite;
class Call;
class ColorLayer;
class Delay;
class Event;
class FadeOut;
class Label;
class MoveTo;
class ParticleEmitter;
class ProgressTimer;
class Scene;
class Sequence;
class SkeletonNode;
class Sprite;
class SpriteFrame;
class Touch;
}  // namespace engine

class GameScene : public engine::Layer {
public:
    // ---- Creation (GameScene.cpp) ----
    // A new scene holding the play of `mode` and `number` (stage, gold stage
    // or map number), started at GameAction::Ready. When the level data
    // gives no playable wave, the main menu's scene instead.
    static engine::Scene* createScene(GameMode mode, int number, std::string matchInfo);
    static GameScene* create();
    GameScene();
    ~GameScene() override;
    bool init() override;
    // The same two numbers, unscaled (a direction times a speed in m/s).
    static b2Vec2 ToBox2D(engine::Vec2 v) { return b2Vec2(v.x, v.y); }

    // ---- Stage and waves (GameScene_Stage.cpp) ----
    bool SetStage(GameMode mode, int number);
    void SetWaveData(int wave, MapFileData* map, float ballSpeed, int enemyMask, int maxNum);
    void SetWaveData_Infos(int wave, int cols, int rows, float ballSpeed, int enemyMask, int maxNum, int bossKind,
                           int bossHp);
    bool SetWaveData_Block(int wave, engine::Vec2 cell, BlockKind kind, engine::Size size, int hp, int colour);
    bool SetWaveData_Block(int wave, BlockStatus status);
    void SetWave(int wave);
    bool SetBlock(engine::Vec2 cell, BlockKind kind, engine::Size size, int hp, int colour);
    void Refresh_Block(engine::BodySprite* block);
    // The image name of a block, from a table made once.
    const std::string& GetBlockSpriteStr(const BlockStatus* status) const;
    engine::Vec2 GetBlockPositionFromIndex(engine::Vec2 cell) const;
    bool HitBlock(engine::Vec2 cell, int damage, engine::Vec2 hitVector);

    // ---- Frame loop (GameScene_Update.cpp) ----
    void update(float dt) override;
    static engine::Vec2 RevisionAngle(engine::Vec2 direction);
    static b2Vec2 RevisionAngle(b2Vec2 direction);

    // ---- Paddle, balls, touch and aiming (GameScene_Player.cpp) ----
    bool onTouchControl_Began(engine::Touch* touch, engine::Event* event);
    void onTouchControl_Moved(engine::Touch* touch, engine::Event* event);
    void onTouchControl_Ended(engine::Touch* touch, engine::Event* event);
    void onKeyPressed(engine::KeyCode code, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;
    void MovePlayer(engine::Vec2 target, float time);
    void SetPlayer();
    void SetShadow();
    void InitPlayer();
    void TransPlayer(ItemKind from, ItemKind to);
    bool SetBall(engine::Vec2 position, engine::Vec2 velocity, float scale, bool penetrate, int power, bool held);
    void Refresh_GuideLine(engine::BodySprite* ball);
    bool ReleaseMagnetBall(int index);
    void ChangeBallSpeed();

    // ---- Block hits, bombs and shattering (GameScene_Block.cpp) ----
    bool HitBlock(engine::BodySprite* block, int damage, engine::Vec2 hitVector);
    void SetBlockEffect(const BlockStatus* status, engine::Vec2 push);

    // ---- Game flow (GameScene_Flow.cpp, GameScene_Result.cpp) ----
    void RunGameAction(GameAction action, int value);
    void ClearObject(bool all);
    void ReceiveMessage(signed char* message);

    // ---- Pause (GameScene_Pause.cpp) ----
    void OnClick_Pause(engine::Ref* sender);
    void OnPause();
    void OnResume();

    // ---- In-play display (GameScene_Hud.cpp) ----
    void Refresh_UI(float dt);
    void Refresh();

    // ---- Obstacles (GameScene_Enemy.cpp) ----
    // One obstacle enters at the top of the field, its centre at x; false
    // when refused (budget spent, out of range, ten on the board already, or
    // something right below the entry).
    bool SetEnemy(float x, EnemyKind kind);
    // Plans and starts the obstacle's next step; the step's end calls it again.
    void MoveEnemy(engine::BodySprite* enemy);

    // ---- Bosses (GameScene_Boss.cpp) ----
    // The boss appears, then onShown runs; without a boss (hp < 1 or no such
    // kind) onShown runs at once and the result is false.
    bool SetBoss(engine::Vec2 position, EnemyKind kind, int hp, std::function<void()> onShown);
    // One hit; false when the guard time ignored it.
    bool HitBoss(engine::BodySprite* boss, int damage);
    // One obstacle thrown out of the boss; false when the wave allows no kind.
    bool RegenBossEnemy(engine::BodySprite* boss);

    // ---- Item drops and timed item effects (GameScene_Item.cpp) ----
    // Drops one item at `position` (pixels), or refuses (false): a roll not
    // below `chance`, ten items falling, the auto wall standing, or nothing
    // left to draw. ItemKind::Random draws the kind by the item table's weights.
    bool SetItem(engine::Vec2 position, bool bonus, ItemKind kind, float chance);

    // ---- Bullets, rockets and pay-item weapons (GameScene_Weapon.cpp) ----
    bool SetBullet(engine::Vec2 position, bool twin, bool drill, int damage, bool special);
    bool SetRocket(engine::Vec2 cell);
    // Removes a rocket from play: its sprite, the motor joint that steers it,
    // the static anchor at the joint's other end, its body and its record.
    // The caller drops it from `rockets`.
    void RemoveRocket(engine::BodySprite* rocket);
    bool SetAutoWall();
    bool SetSideShot();
    bool SetForceShot();
    void ClearAutoWall();

    // ---- Pay-item menu (GameScene_PayItem.cpp) ----
    void ShowPayItem();
    void HidePayItem();
    void OnClick_Item(engine::Ref* sender, int index);

    // What GameAction::Result decided, once it has run (playState is then
    // PlayState::Result): the stage cleared or the match won, the gold it
    // paid into the record, and the stars it earned (a cleared numbered
    // stage only; 0 otherwise).
    bool resultWon = false;
    int resultGold = 0;
    int resultStars = 0;
    // Set once an exit has scheduled the scene change: the play is leaving and
    // the flow takes no further step (a versus match plays on under the exit
    // for its 0.4 s, and must not reach a result or leave a second time).
    bool isLeaving = false;
    // The last steps the flow was asked for, oldest first (action, value),
    // for readers that follow a play from outside; only the newest
    // kGameActionLogSize are kept, so a long play holds no more.
    static constexpr size_t kGameActionLogSize = 64;
    std::deque<std::pair<GameAction, int>> gameActionLog;

    // ---- Fields ----
    int effectTag = 10;
    // Every one-shot skeleton effect played so far, by name: its skeleton and
    // atlas files, and the nodes that played it to its end, kept to play it
    // again (at most kEffectSpares of them).
    struct EffectKind {
        std::string jsonFile;
        std::string atlasFile;
        std::vector<engine::RefPtr<engine::SkeletonNode>> spares;
    };
    static constexpr size_t kEffectSpares = 64;
    std::map<std::string, EffectKind, std::less<>> effectKinds;
    MyContactListener contactListener;
    std::unique_ptr<b2World> world;
    engine::ActionPauseSet pausedActionTargets;
    engine::SchedulerPauseSet pausedSchedulerTargets;
    bool isDragging = false;
    GameMode gameMode = GameMode::Stage;
    PlayState playState = PlayState::Ready;
    int stageNumber = 0;
    float playTime = 0.f;
    float nextReportTime = 0.f;
    float speedUpTimer = 0.f;
    float enemySpawnTimer = 0.f;
    float waveClearTimer = 0.f;
    std::string matchInfo;
    int lives = 2;
    int goldEarned = 0;
    int playScore = 0;
    int combo = 0;
    int waveIndex = 0;
    int continueCount = 0;
    int starScores[3] = {};
    int remainBlockCount = 0;
    int enemyRemainBlockCount = -1;
    int lifeItemCount = 0;
    int gridCols = 0;
    int gridRows = 0;
    float ballSpeed = 0.f;
    bool enemyKinds[5] = {};
    int enemyBudget = 0;
    engine::Size cellSize;
    float ballSpeedFactor = 1.f;
    bool isPayItemShown = false;
    float timeScale = 1.f;
    float autoWallTimer = -1.f;
    bool isReviewAsked = false;
    engine::Node* itemActionNode = nullptr;
    engine::Node* subActionNode = nullptr;
    engine::Node* blockLayer = nullptr;
    engine::Node* payItemLayer = nullptr;
    engine::Node* uiLayer = nullptr;
    std::vector<WaveData> waveDatas;
    std::vector<std::pair<int, BlockStatus>> pendingBlocks;
    // The object lists point at sprites owned by the scene graph; an object
    // leaves its list, its parent and the world together.
    std::vector<engine::BodySprite*> blocks;
    // Normal, bomb and missile blocks keep a wave open.
    static bool KeepsWaveOpen(BlockKind kind);
    std::vector<engine::BodySprite*> balls;
    std::vector<engine::BodySprite*> items;
    std::vector<engine::BodySprite*> bullets;
    std::vector<engine::BodySprite*> rockets;
    std::vector<engine::BodySprite*> enemies;
    std::vector<engine::BodySprite*> bosses;
    std::vector<engine::BodySprite*> sideGuns;
    std::vector<engine::ProgressTimer*> bossGauges;
    std::vector<engine::BodySprite*> fragments;
    std::vector<engine::ParticleEmitter*> ballTrails;
    std::vector<engine::ParticleEmitter*> rocketTrails;
    std::vector<b2Body*> rocketTargets;
    engine::BodySprite* player = nullptr;
    engine::BodySprite* shadowPlayers[2] = {nullptr, nullptr};
    engine::BodySprite* autoWall = nullptr;
    std::vector<std::function<void()>> deferredActions;
    engine::Label* stageLabel = nullptr;
    engine::Label* playTimeLabel = nullptr;
    engine::Label* goldLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* waveLabel = nullptr;
    engine::Label* vsNameLabels[2] = {nullptr, nullptr};
    engine::Label* vsCountLabels[2] = {nullptr, nullptr};
    engine::Sprite* vsFlags[2] = {nullptr, nullptr};
    engine::ProgressTimer* starGauge = nullptr;
    engine::ProgressTimer* timeGauge = nullptr;
    engine::Sprite* starMarks[3] = {nullptr, nullptr, nullptr};
    std::vector<engine::Sprite*> lifeIcons;
    engine::Sprite* paddleSliderKnob = nullptr;
    engine::Sprite* dangerOverlay = nullptr;
    engine::ColorLayer* payItemDim = nullptr;
    engine::Label* payItemCountLabels[3] = {nullptr, nullptr, nullptr};
    engine::ProgressTimer* autoItemGauge = nullptr;

private:
    // The imageless sprite over the field that carries the frame and takes the touches.
    engine::BodySprite* touchField = nullptr;
    // The panels of the top bar; each shows or hides with its label.
    engine::Sprite* scorePanel = nullptr;
    engine::Sprite* goldPanel = nullptr;
    engine::Sprite* wavePanel = nullptr;
    engine::Sprite* stagePanel = nullptr;
    engine::Sprite* timePanel = nullptr;
    engine::Sprite* versusPanel = nullptr;
    // The match text whose flags and names the versus panel shows.
    std::string shownMatchInfo;
    bool isMatchInfoShown = false;

    // GameScene_Flow.cpp
    // Bit w set for every boss wave w of the wave list that fits an int.
    int BossWaveMask() const;
    void SetWaveVolume() const;
    // The boss of the current wave enters, then `done` runs.
    void BossEntry(std::function<void()> done);
    // Holds the play, lifts the blocks out of sight and shows the notice of
    // the current wave; when it is done the blocks slide back and, a second
    // later, the boss entry runs `done`; the slider knob returns to the
    // middle with the blocks when `centreKnob`.
    void ShowWaveNotice(std::function<void()> done, bool centreKnob);
    // Adds the next endless map as a new wave; false when no map can be read.
    bool AddEndlessWave(int wave);
    // The scene over the play layer, which popups join.
    engine::Node* PopupParent();

    // GameScene_Result.cpp
    void RunResult(bool won);
    void RunRetry();
    void RunNextStage();
    void RunGoHome();
    // The reward of the modes that pay by score and time.
    int RewardGold(float rate) const;
    // Asks for a store review when one is due and, on either answer, runs
    // `exit` again; true when the question was shown.
    bool AskReview(GameAction exit);
    void CountTowardAd(int counter);
    // After the scene-change delay, `next` (made then) replaces the running scene.
    void ChangeSceneLater(std::function<engine::Scene*()> next);

    // GameScene_Pause.cpp
    bool IsHeld() const { return !pausedActionTargets.empty() || !pausedSchedulerTargets.empty(); }

    // GameScene_Hud.cpp
    void BuildHud(engine::Node* topBar);
    void RefreshStars();
    void RefreshMatchInfo();
    void RefreshPayItems();
    void RefreshLives();

    // GameScene.cpp
    b2Body* CreateStaticLine(engine::Vec2 origin, const engine::Vec2* points, int count, BodyGroup group);
    // Removes an object of the play: its sprite from its parent, its body
    // from the world and its record, of the kind its fixture group names.
    void RemoveBodySprite(engine::BodySprite* sprite);
    void DestroyBodyAndRecord(b2Body* body);
    static void DeleteRecord(b2Body* body);
    // Plays a one-shot skeleton effect on the scene that removes itself at its end.
    engine::SkeletonNode* PlayEffect(std::string_view name, float scale, const std::string& animation,
                                     engine::Vec2 position, int z, int tag);
    // The effect of that name ("spine/NAME.json" with its ".atlas").
    EffectKind& EffectKindOf(std::string_view name);
    // A node of the effect at `scale`, as SkeletonNode::create gives it: a
    // spare one made new, or else a new one; null when none can be made.
    engine::SkeletonNode* TakeEffect(EffectKind& kind, float scale);
    // Keeps a node of the effect that played to its end, for TakeEffect; its
    // end listener calls this before the node leaves its parent.
    static void KeepEffect(EffectKind& kind, engine::SkeletonNode* node);

    // GameScene_Update.cpp
    void UpdateBlocks(bool& waveOpen, int& openCount);
    // The frame's walk over the blocks visits those whose marks were written
    // since the last walk (BlockMarks), in list order, and keeps the count of
    // the open ones as blocks join and leave; it looks at every block when
    // the writes are no longer all known or the list changed elsewhere.
    struct BlockEntry {
        engine::BodySprite* sprite;
        BlockStatus* record;
        uint64_t serial;  // rises along `blocks`
    };
    void AddBlockEntry(engine::BodySprite* sprite, BlockStatus* record);
    // Takes block i out of `blocks` and its entry, and removes the object.
    void RemoveBlockAt(size_t i);
    // Applies the marks of block i; true when it was removed.
    bool ApplyBlockMarks(size_t i);
    // The entries made again from `blocks`, when the list changed behind them.
    void RebuildBlockEntries();
    // The serials of this play's blocks among the records written since
    // `from`; false when those writes are no longer all known.
    bool BlockWritesSince(unsigned long from, std::vector<uint64_t>& serials);
    std::vector<BlockEntry> blockEntries;  // beside `blocks`
    std::unordered_map<const BlockStatus*, uint64_t> blockSerials;
    uint64_t nextBlockSerial = 0;
    int openBlockCount = 0;
    unsigned long blockMarksSeen = 0;
    bool blocksKnown = false;  // false: the next walk looks at every block
    std::vector<uint64_t> blocksForNextWalk;
    // The walk's own lists, kept from frame to frame for their room: the
    // serials still to visit (a min-heap), the serials written by a block's
    // marks, and the records BlockMarks gives for them.
    std::vector<uint64_t> blocksToVisit;
    std::vector<uint64_t> blocksWritten;
    std::vector<const BlockStatus*> blockRecordsWritten;
    void UpdateBalls(float dt);
    void UpdateItems();
    void UpdateRockets();
    void UpdateEnemies();
    void UpdateBosses(float dt, bool& waveEnd);
    void UpdateFragments();
    void UpdateRocketTargets();
    void UpdatePlayer(float dt);
    static void RetireTrails(std::vector<engine::ParticleEmitter*>& trails, size_t keep);
    engine::ParticleEmitter* TrailAt(std::vector<engine::ParticleEmitter*>& trails, size_t index);
    float LaunchSpeed() const;

    // GameScene_Player.cpp
    // The paddle's move action, run again for each move once the last one
    // has stopped or ended (a move stops the paddle's actions first).
    engine::RefPtr<engine::MoveTo> playerMove;
    void StartLookChange(const std::string& animation, const std::string& image, bool undo);

    // GameScene_Enemy.cpp
    // An obstacle's body and record at `position` (pixels); null for no such kind.
    b2Body* CreateEnemyBody(engine::Vec2 position, EnemyKind kind);
    // Its sprite, in the scene and in the obstacle list.
    engine::BodySprite* AddEnemySprite(b2Body* body, EnemyKind kind, engine::Vec2 position);

    // GameScene_Boss.cpp
    // Spins the boss up and throws the obstacles of phase row `row`.
    void StartBossPhase(engine::BodySprite* boss, int row);

    // GameScene_Block.cpp
    // A piece's timing: its fade-out and, beside it, a delay followed by the
    // call that sets its done flag. Kept beside `fragments` (same index) and,
    // once its piece is gone with both run to their end, run again on a new
    // piece (at most kSparePieceTimers kept).
    struct PieceTimer {
        engine::BodySprite* piece = nullptr;
        engine::RefPtr<engine::FadeOut> fade;
        engine::RefPtr<engine::Delay> delay;
        engine::RefPtr<engine::Call> call;
        engine::RefPtr<engine::Sequence> sequence;
    };
    static constexpr size_t kSparePieceTimers = 256;
    std::vector<PieceTimer> fragmentTimers;
    std::vector<PieceTimer> sparePieceTimers;
    // The tiles of block images that pieces show, each cut once: by image,
    // its columns and rows, and the tile's column and row.
    struct PieceTile {
        engine::RefPtr<engine::SpriteFrame> image;  // kept, so that its address names only it
        engine::RefPtr<engine::SpriteFrame> tile;
    };
    std::map<std::tuple<const engine::SpriteFrame*, int, int, int, int>, PieceTile> pieceTiles;
    // Tile (column, row) of `image` cut into columns x rows, rows counted from the bottom.
    engine::SpriteFrame* PieceTileOf(engine::SpriteFrame* image, int columns, int rows, int column, int row);
    // The timing of a new piece whose done flag is `done`, ready to run.
    PieceTimer TakePieceTimer(bool* done);
    // Keeps the timing of a piece that has left play, when both its actions ended.
    void KeepPieceTimer(PieceTimer timer);
    void PayDestruction(BlockStatus* status);
    void BombBlast(BlockStatus bomb, engine::Sprite* flash);

    // GameScene_Item.cpp
    // GameAction::ItemEffect: applies a caught item of kind `kind`.
    void RunItemEffect(int kind);
    // The kind drawn for a new item by the table's weights; 0 when every row is excluded.
    int DrawItemKind(bool bonus) const;
    // Kind k is active while the item-action node runs an action tagged k.
    bool IsItemActive(ItemKind kind) const;
    // Stops kind k's timed effect without its end step.
    void StopItem(ItemKind kind);
    // Start step (may be empty), `seconds`, end step, tagged with the kind.
    void RunTimedItem(ItemKind kind, float seconds, std::function<void()> start, std::function<void()> end);
    // Ends the paddle form that is active and queues the look change to
    // `kind`; returns the kind the effect goes on with (ItemKind::Random
    // when a length item meets its opposite and both cancel).
    ItemKind OpenPaddleForm(ItemKind kind);
    // Two more balls from the highest one.
    void AddBalls();
    // Every ball's circle and sprite to the radius and side (pixels), with the power.
    void SetBallsSize(float radius, float side, int power);
    void SetBallsPenetrate(bool penetrate);
    // The paddle's box to `width` pixels wide at its base height, for collisions at once.
    void SetPaddleBox(float width);
    // The paddle's x into the field for its current content width.
    void ClampPlayerX();

    // GameScene_Weapon.cpp
    void RemoveSideGuns();

    // GameScene_PayItem.cpp
    // GameAction::PayItem: uses the owned pay item `index`, or offers to buy it.
    void RunPayItem(int index);
    void OfferPayItem(int index);
};
