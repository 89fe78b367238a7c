/*
 * Declares three command entry points that take Options and return int.
 */
#pragma once
#include "app/Options.h"

namespace app {
int runPlay(const Options& o);
int runSimulate(const Options& o);
int runShot(const Options& o);
}  // namespace app
