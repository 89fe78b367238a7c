/*
 * Loads a whole data folder into a throwaway scene and reports what is wrong with it. Loading, the
 * data checks and the sound decoders all feed one problem list in the store, which is printed at
 * the end and decides the exit code.
 */
#include "app/CheckCommand.h"

#include <cstdio>
#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/io/Paths.h"

namespace app {

namespace {

// The folder named by the arguments ("" when none), or false on a bad argument.
bool folderArgument(const std::vector<std::string>& args, std::filesystem::path& folder) {
  // A later --assets replaces an earlier folder, but a bare word is taken only while none is set:
  // "data --assets other" gives other, while "--assets other data" is refused. A final --assets
  // without a value is refused too.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--assets" && i + 1 < args.size()) {
      folder = args[++i];
    } else if (a.rfind("--assets=", 0) == 0) {
      folder = a.substr(9);
    } else if (!a.empty() && a[0] != '-' && folder.empty()) {
      folder = a;
    } else {
      std::fprintf(stderr, "critter-fusion check: unexpected argument \"%s\"\nusage: critter-fusion check [folder] [--assets DIR]\n",
                   a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int runCheck(const std::vector<std::string>& args) {
  std::filesystem::path folder;
  if (!folderArgument(args, folder)) return 2;
  folder = cf::Paths::resolveDataFolder(folder);
  // The store is built on this scene, so the scene is declared first and destroyed last.
  cf::Scene scratch;
  cf::AssetStore store(scratch);
  store.load(folder);
  store.loadEverything();
  cf::runDataChecks(store);
  // A sound sets its decoder up when it first plays: check has every one set up now.
  cf::finishPendingClips();
  for (const auto& [name, why] : cf::undecodableClips()) store.report({"audio/" + name + ".ogg", "", "", why});
  // Read after the sounds are reported, so they count as well.
  const auto problems = store.problems();
  for (const auto& line : problems) std::printf("%s\n", line.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "check: %zu problem(s) in %s\n", problems.size(), folder.string().c_str());
    return 1;
  }
  std::printf("ok: %d templates, %d materials, %d animators checked\n", store.templateCount(), store.materialCount(),
              store.assetCount("animator"));
  return 0;
}

}  // namespace app
