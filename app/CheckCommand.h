#pragma once
// critter-fusion check [folder] [--assets DIR]: validates the editor data.
#include <string>
#include <vector>

namespace app {

/// `args` are the words after "check". Prints every problem to stdout and returns 1,
/// or prints "ok: N templates, M materials, K animators checked" and returns 0;
/// 2 for bad arguments.
int runCheck(const std::vector<std::string>& args);

}  // namespace app
