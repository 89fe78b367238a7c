// Commands not built yet.
#include <cstdio>

#include "app/Commands.h"

namespace app {
int runPlay(const Options&) { std::fputs("play: not built yet\n", stderr); return 1; }
}  // namespace app
