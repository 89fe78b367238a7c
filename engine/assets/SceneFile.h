#pragma once
// The game's start: Assets/scene.json is loaded as a template and one copy of
// it goes live.
#include <string_view>

namespace cf {

class AssetStore;
class GameObject;

/// Loads `relativePath` (with everything it references) from the store's folder and
/// instantiates it into the store's scene. With any problem in the data (the
/// registered data checks included when `withDataChecks`) nothing is instantiated:
/// returns nullptr, logs each problem as an error line, and store.problems() lists them.
GameObject* loadSceneFile(AssetStore& store, std::string_view relativePath = "scene.json", bool withDataChecks = true);

}  // namespace cf
