// The page has no designer tools: no ImGui for the browser, no files to import
// from. These stand in for app/DevTools.cpp and app/GltfImport.cpp there.
#include <cstdio>
#include <stdexcept>

#include "app/DevTools.h"
#include "app/GltfImport.h"

namespace app {

struct DevTools::State {};

DevTools::DevTools(GameWindow&, GameSession&, bool) { throw std::runtime_error("--dev needs the desktop build"); }
DevTools::~DevTools() = default;
bool DevTools::handle(const SDL_Event&) { return false; }
void DevTools::update() {}
void DevTools::draw(double) {}

int runImport(const std::vector<std::string>&) {
  std::fprintf(stderr, "critter-fusion: import needs the desktop build\n");
  return 2;
}

}  // namespace app
