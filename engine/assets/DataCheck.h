#pragma once
// Whole-folder validation: everything under the data folder is loaded and
// every problem collected. The game adds its own rules with registerDataCheck
// ("the level list is empty", "fewer skies than levels").
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cf {

class AssetStore;

/// Reports one problem: file (relative to the data folder), object path, field, message.
using DataReport = std::function<void(const std::string& file, const std::string& objectPath,
                                      const std::string& field, const std::string& message)>;
using DataCheck = std::function<void(AssetStore& store, const DataReport& report)>;

/// Adds a rule run after loading (from a static initialiser or at start-up).
bool registerDataCheck(DataCheck check);
/// Runs every registered rule on a loaded store; their problems join the store's.
void runDataChecks(AssetStore& store);

/// Loads every template, material and asset under `folder` into a scratch scene,
/// then (with `withDataChecks`) the registered rules; returns every problem.
std::vector<std::string> checkDataFolder(const std::filesystem::path& folder, bool withDataChecks = true);

}  // namespace cf
