#include "game/flow/ChangeSkyBox.h"

#include "engine/core/Reflect.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"

CF_COMPONENT(ChangeSkyBox) { t.field("textures", &ChangeSkyBox::textures); }

void ChangeSkyBox::ChangeSky(int index) {
  // A missing sky is a data error (see validateGameData); keep the old sky rather than crash.
  if (index < 0 || static_cast<size_t>(index) >= textures.size()) {
    cf::log::errorf("{}: ChangeSkyBox.textures has no sky material for level index {} ({} entries)",
                    objectPath(), index, textures.size());
    return;
  }
  cf::RenderSettings::get().sky = textures[static_cast<size_t>(index)];
}
