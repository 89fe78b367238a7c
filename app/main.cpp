// critter-fusion: play, simulate, check, shot, schema, import, --help, --version.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CheckCommand.h"
#include "app/GltfImport.h"
#include "app/Commands.h"
#include "app/Options.h"
#include "app/SchemaCommand.h"

#ifndef CF_VERSION
#define CF_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  // Asked for anywhere on the line, these answer and do nothing else.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(app::usage().c_str(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("critter-fusion %s\n", CF_VERSION);
      return 0;
    }
  }
  // check takes its own words (a positional folder, --assets).
  if (argc > 1 && std::string(argv[1]) == "check") return app::runCheck(std::vector<std::string>(argv + 2, argv + argc));
  if (argc > 1 && std::string(argv[1]) == "import") return app::runImport(std::vector<std::string>(argv + 2, argv + argc));
  if (argc > 1 && std::string(argv[1]) == "schema") return app::runSchema(std::vector<std::string>(argv + 2, argv + argc));
  std::string error;
  auto opts = app::parseOptions(argc, argv, error);
  if (!opts) {
    // One line: a refusal is easy to read in a script's log.
    std::fprintf(stderr, "critter-fusion: %s (%s)\n", error.c_str(), app::usage().substr(0, app::usage().find('\n')).c_str());
    return 2;
  }
  if (opts->command == "simulate") return app::runSimulate(*opts);
  if (opts->command == "shot") return app::runShot(*opts);
  return app::runPlay(*opts);
}
