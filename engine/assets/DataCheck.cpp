/*
 * Keeps one shared list of check functions and runs them against a loaded store. A check that
 * throws becomes a problem itself, so the checks after it still run.
 */
#include "engine/assets/DataCheck.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Scene.h"

namespace cf {

namespace {
std::vector<DataCheck>& checks() {
  // Built on first use, so a static initialiser in another file can register a check whatever the
  // initialisation order.
  static std::vector<DataCheck> c;
  return c;
}
}  // namespace

bool registerDataCheck(DataCheck check) {
  checks().push_back(std::move(check));
  return true;
}

void runDataChecks(AssetStore& store) {
  const DataReport report = [&store](const std::string& file, const std::string& object, const std::string& field,
                                     const std::string& message) { store.report({file, object, field, message}); };
  for (const auto& check : checks()) {
    try {
      check(store, report);
    } catch (const std::exception& e) {
      store.report({"", "", "", std::string("a data check failed: ") + e.what()});
    }
  }
}

std::vector<std::string> checkDataFolder(const std::filesystem::path& folder, bool withDataChecks) {
  // Declared before the store built on it, so it is destroyed after it.
  Scene scratch;
  AssetStore store(scratch);
  store.load(folder);
  store.loadEverything();
  if (withDataChecks) runDataChecks(store);
  return store.problems();
}

}  // namespace cf
