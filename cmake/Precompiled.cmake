# The libraries nearly every source parses: the standard library, fmt and glm,
# precompiled for the engine, the game and the app (CF_PCH), each its own copy: about
# 2 CPU s more than sharing the engine's, but then the game and the app wait for none
# of the engine's sources. None of our own headers, so editing one rebuilds no more
# than it did.
set(CF_PCH <algorithm> <array> <coroutine> <functional> <map> <memory> <optional> <string>
  <string_view> <unordered_map> <vector> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# g++ 12's optimiser reports std::string's own inlined copies as out of bounds,
# overlapping or uninitialised (false reports, a known fault of g++ 12): a few even when the
# library is parsed, more once <string> comes precompiled. Those checks are left out
# of the optimised builds; debug builds never ran them, and the sanitizers check
# real bounds at run time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND CF_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict -Wno-maybe-uninitialized)
endif()
