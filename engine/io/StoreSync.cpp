#include "engine/io/StoreSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace cf::storeSync {

#ifdef __EMSCRIPTEN__
// The page (web/pre.js) queues the copy: IndexedDB is asynchronous, and one copy
// in flight followed by one more covers any number of writes meanwhile.
void committed() {
  EM_ASM({
    if (Module.cfPersist) Module.cfPersist();
  });
}
#else
void committed() {}
#endif

}  // namespace cf::storeSync
