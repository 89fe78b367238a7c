/*
 * Loads a template, optionally runs the registered checks, and instantiates the result only if the
 * store holds no problems.
 */
#include "engine/assets/SceneFile.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"

namespace cf {

GameObject* loadSceneFile(AssetStore& store, std::string_view relativePath, bool withDataChecks) {
  GameObject* proto = store.loadTemplate(relativePath);
  if (proto && withDataChecks) runDataChecks(store);
  // TemplateLoader::build returns an object even when fields failed, so the pointer alone does not
  // prove good data.
  if (!proto || !store.problemList().empty()) {
    for (const auto& line : store.problems()) log::error(line);
    log::errorf("the data in {} has {} problem(s); not starting", store.folder().string(), store.problemList().size());
    return nullptr;
  }
  return &store.scene().instantiate(*proto);
}

}  // namespace cf
