#pragma once
// Checks of the game data that would otherwise stop play half-way (an empty
// level list, a level index without a sky). They run with the data checks of
// the loader, so the game refuses to start with these messages instead of
// crashing, and `check` lists them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

class LevelManager;
class ChangeSkyBox;

/// Reports one problem: object path, field ("components[LevelManager].levelList"), message.
using GameDataReport =
    std::function<void(const std::string& object, const std::string& field, const std::string& message)>;

/// Checks the level list and the sky list; a null component is reported as missing.
void checkGameData(const LevelManager* levels, const ChangeSkyBox* skies, const GameDataReport& report);

/// The same checks on the singletons of a live scene: "<object>: <field>: <message>" each.
std::vector<std::string> validateGameData(const cf::Scene& scene);
