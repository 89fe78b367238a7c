// What the page's browser test asks of the running game: where the things a
// player taps are on the screen, what the coin counter shows, which panel is
// up. Only the browser build links this file.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/SelectObj.h"
#include "game/ui/LosePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"

namespace {

using nlohmann::json;

// Drawable pixels, origin bottom left, as the engine's input takes them.
json point(cf::Vec2 p) { return json::array({p.x, p.y}); }

// Gives JSON null when the button is unset, inactive or without a RectTransform. The rect holds a
// corner in x, y and a size in z, w: (100, 50, 200, 80) gives [200, 90].
json buttonCentre(const cf::Ref<cf::Button>& b) {
  if (!b || !b->gameObject().activeInHierarchy()) return nullptr;
  auto* rect = b->getComponent<cf::RectTransform>();
  if (!rect) return nullptr;
  const cf::Vec4 r = rect->screenRect();
  return point({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
}

// Accepts null, so a missing panel reads as hidden.
bool shown(const cf::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// Builds the answer from whatever exists at the moment. Keys whose object is not found are left
// out, so a reader must expect "start", "level" or "picks" to be absent, for instance before a
// level is live.
json state() {
  cf::Runtime& rt = cf::Runtime::current();
  json out = {{"screen", json::array({rt.screen().width, rt.screen().height})}};
  auto* ui = rt.scene().findFirst<UIManager>();
  auto* lm = rt.scene().findFirst<LevelManager>();
  auto* gm = rt.scene().findFirst<GameManager>();
  cf::Camera* cam = cf::Camera::main();
  if (ui && ui->mainPanel()) {
    out["start"] = buttonCentre(ui->mainPanel()->startBtn);
    if (ui->mainPanel()->coinTxt) out["coinText"] = ui->mainPanel()->coinTxt->text;
  }
  if (ui) {
    out["win"] = shown(ui->winPanel().get());
    out["lose"] = shown(ui->losePanel().get());
    if (ui->winPanel()) out["next"] = buttonCentre(ui->winPanel()->nextBtn);
  }
  if (gm) out["started"] = gm->isStart;
  Level* level = lm ? lm->CurrentLevel().get() : nullptr;
  if (level && cam) {
    // The index counts from 0 and the page sees it from 1.
    out["level"] = lm->CurrentLevelIndex() + 1;
    json picks = json::object();
    std::vector<SelectObj*> objs;
    level->gameObject().getComponentsInChildren<SelectObj>(objs, true);
    for (SelectObj* o : objs) {
      if (!shown(o) || !o->isCanSelect) continue;
      const cf::Vec3 sp = cam->worldToScreenPoint(o->transform().position());
      // Keeps points in front of the camera and strictly inside the screen: at 800 wide, x = 800
      // is already out. Picks are keyed by material type, so of two selectable objects of one type
      // only the later one found is reported.
      if (sp.z > 0 && sp.x > 0 && sp.y > 0 && sp.x < float(rt.screen().width) && sp.y < float(rt.screen().height))
        picks[std::string(cf::enumName(o->materialType))] = point({sp.x, sp.y});
    }
    out["picks"] = picks;
    if (level->mergeButton) {
      // Unlike the picks, this point is written wherever it falls, even off the screen.
      const cf::Vec3 sp = cam->worldToScreenPoint(level->mergeButton->transform().position());
      out["merge"] = point({sp.x, sp.y});
      out["mergeClickable"] = level->mergeButton->isCanClick;
    }
  }
  return out;
}

}  // namespace

// The string is static so that the returned pointer outlives the call; the next call overwrites
// it, so the caller has to copy the text first. Before a runtime exists the answer is an empty
// object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* cf_page_state() {
  static std::string text;
  try {
    text = cf::Runtime::hasCurrent() ? state().dump() : "{}";
  } catch (const std::exception& e) {
    // Failures reach the page as an "error" entry instead of an exception leaving a C function.
    text = json{{"error", e.what()}}.dump();
  }
  return text.c_str();
}
