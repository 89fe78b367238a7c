#pragma once
// The play loop's frames. On the desktop a plain loop; in the browser the page
// calls each frame from its animation-frame callback, since a loop that never
// returns would freeze the page.
#include <functional>

namespace app {

/// Calls `frame` once a display frame until it returns false. In the browser this
/// never returns and the caller's stack is dropped: `frame` must own (capture by
/// value) whatever it uses. The page stops calling once `frame` returns false.
void runMainLoop(std::function<bool()> frame);

/// In the browser, a mark on the page's timeline (performance.mark) that its
/// start-up profile reads; nothing on the desktop.
void markStartup(const char* name);

}  // namespace app
