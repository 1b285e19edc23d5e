#pragma once
// Stands in for the play scene until it exists: a scene that remembers what
// GameScene::createScene(mode, mapNumber, matchText) was asked for.

#include <string>

#include "engine/ref.h"
#include "engine/scene.h"

class GameScenePlaceholder : public engine::Scene {
public:
    static engine::Scene* createScene(int mode, int mapNumber, std::string matchText) {
        return engine::createRef<GameScenePlaceholder>(mode, mapNumber, std::move(matchText));
    }
    bool init(int playMode, int map, std::string text) {
        mode = playMode;
        mapNumber = map;
        matchText = std::move(text);
        return engine::Scene::init();
    }

    int mode = 0;
    int mapNumber = 0;
    std::string matchText;
};
