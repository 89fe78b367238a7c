#pragma once
// Checks of the scene's game data that would otherwise stop play half-way
// (an empty level list, a level without a sky). The app refuses to start with
// these messages instead of crashing.
#include <string>
#include <vector>

#include "engine/core/Scene.h"

/// One message per problem, naming the object path and the field; empty when fine.
std::vector<std::string> validateGameData(const cf::Scene& scene);
