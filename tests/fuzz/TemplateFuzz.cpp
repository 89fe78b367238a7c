// libFuzzer target: arbitrary bytes as a template file, parsed and built into a
// scratch scene. Nested templates and assets resolve against the test fixtures.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/core/Scene.h"

#ifndef CF_FUZZ_DATA
#error "CF_FUZZ_DATA must name the fixture data folder"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cf::Scene scene;
  cf::AssetStore store(scene);
  store.load(CF_FUZZ_DATA);
  cf::GameObject* root = store.loadTemplateText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (root) scene.instantiate(*root);  // copying must cope with whatever was built
  (void)store.problems();
  return 0;
}
