// Commands not built yet.
#include <cstdio>

#include "app/Commands.h"

namespace app {
int runPlay(const Options&) { std::fputs("play: not built yet\n", stderr); return 1; }
int runSimulate(const Options&) { std::fputs("simulate: not built yet\n", stderr); return 1; }
int runShot(const Options&) { std::fputs("shot: not built yet\n", stderr); return 1; }
int runCheckCommand(const Options&) { std::fputs("check: not built yet\n", stderr); return 1; }
}  // namespace app
