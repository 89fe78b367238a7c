// critter-fusion: play, simulate, check, shot.
#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  std::string error;
  auto opts = app::parseOptions(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "critter-fusion: %s\n%s", error.c_str(), app::usage().c_str());
    return 2;
  }
  if (opts->command == "check") return app::runCheckCommand(*opts);
  if (opts->command == "simulate") return app::runSimulate(*opts);
  if (opts->command == "shot") return app::runShot(*opts);
  return app::runPlay(*opts);
}
