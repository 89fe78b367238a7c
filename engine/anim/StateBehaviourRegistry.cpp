/*
 * Maps behaviour names to maker functions for the whole program; registering a name twice keeps
 * the later maker.
 */
#include "engine/anim/StateBehaviourRegistry.h"

#include <map>
#include <string>

namespace cf {
namespace {
using Maker = std::unique_ptr<StateMachineBehaviour> (*)();
// Built on the first call, so static initialisers in other files may register at any time.
std::map<std::string, Maker, std::less<>>& makers() {
  static std::map<std::string, Maker, std::less<>> m;
  return m;
}
}  // namespace

void registerStateBehaviour(std::string name, Maker make) { makers()[std::move(name)] = make; }

bool isStateBehaviour(std::string_view name) { return makers().find(name) != makers().end(); }

std::unique_ptr<StateMachineBehaviour> makeStateBehaviour(std::string_view name) {
  auto it = makers().find(name);
  return it == makers().end() ? nullptr : it->second();
}

}  // namespace cf
