/*
 * Builds a playable scene out of code and drives it in fixed frames. The UI tree, the level
 * templates and the level manager are made by separate steps that a test can call alone, while
 * buildGame chains them and runs a first frame. Everything is created in the scene of the
 * fixture's own runtime, so the raw pointers in UiParts and templates are only good while that
 * runtime lives. After buildGame, liveLevel looks up the level that is current at that moment.
 */
#include "tests/support/GameFixture.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/flow/CameraFollow.h"
#include "game/flow/ChangeSkyBox.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/TargetPoint.h"
#include "game/ui/CoinTween.h"
#include "game/ui/CoinTweenPanel.h"
#include "game/ui/LosePanel.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"

namespace cftest {
namespace {

cf::GameObject& child(cf::Scene& scene, cf::GameObject& parent, const std::string& name) {
  return scene.createObject(name, &parent);
}

// Returns the new component rather than its object, so a caller can set it up or keep its address
// in one expression.
template <class T>
T& childWith(cf::Scene& scene, cf::GameObject& parent, const std::string& name) {
  return child(scene, parent, name).addComponent<T>();
}

// Only the children are made here; addUi adds the MainPanel component afterwards, while the whole
// tree is still inactive.
void addMainPanelChildren(cf::Scene& scene, cf::GameObject& panel) {
  cf::GameObject& coin = child(scene, panel, "Coin");
  childWith<cf::Text>(scene, coin, "Text");
  childWith<cf::UiImage>(scene, coin, "Image");
  childWith<cf::Button>(scene, panel, "Start");
  childWith<cf::Text>(scene, child(scene, panel, "Title"), "Text");
  child(scene, panel, "CoinAnchor").transform().localPosition = cf::Vec3(0, -200, 0);
  cf::GameObject& slider = child(scene, panel, "SliderMove");
  for (const char* side : {"left", "right"}) {  // buttons of no size: tests that tap one size and place it
    cf::GameObject& arrow = child(scene, slider, side);
    arrow.addComponent<cf::RectTransform>().sizeDelta = cf::Vec2(0);
    arrow.addComponent<cf::UiImage>().raycastTarget = true;
    arrow.addComponent<cf::Button>();
  }
}

// Makes the coin prototype and the spawner, then links both ways in: the spawner gets the template
// and the main panel gets the spawner. The prototype is not a child of the panel and is switched
// off itself, so turning the UI root on does not show it.
CoinTweenPanel& addCoinFlight(cf::Scene& scene, cf::GameObject& panel, MainPanel& main) {
  cf::GameObject& coinTemplate = scene.createPrototype("CoinTween");
  coinTemplate.addComponent<cf::RectTransform>();
  coinTemplate.addComponent<cf::UiImage>();
  coinTemplate.addComponent<CoinTween>();
  coinTemplate.setActive(false);
  cf::GameObject& flight = child(scene, panel, "CoinTweenPanel");
  child(scene, flight, "Coins");
  childWith<cf::RectTransform>(scene, flight, "TempRect");
  child(scene, flight, "BezierControlPoint");
  CoinTweenPanel& spawner = flight.addComponent<CoinTweenPanel>();
  spawner.coinTweenTemplate = coinTemplate;
  main.coinTween = spawner;
  return spawner;
}

}  // namespace

// The capture is made before the runtime, so lines logged while the runtime starts are caught as
// well. This rests on log_ being declared first in the class.
GameFixture::GameFixture()
    : log_(std::make_unique<cf::log::Capture>()), runtime_(std::make_unique<cf::Runtime>()) {}

GameFixture::~GameFixture() {
  // The runtime goes first so that whatever it logs while shutting down still finds the capture
  // alive.
  runtime_.reset();
  log_.reset();
}

void GameFixture::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->step(kFrame);
}

// Rounds up to whole frames: 0.02 s is 1.2 frames and runs 2. The 1e-9 absorbs floating-point
// error, so 0.1 s, which may come out a hair above 6, runs 6 frames and not 7.
void GameFixture::stepSeconds(double seconds) { stepFrames(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

void GameFixture::setScreen(int width, int height) {
  runtime_->screen().width = width;
  runtime_->screen().height = height;
}

UiParts GameFixture::addUi() {
  cf::Scene& s = scene();
  UiParts ui;
  // Built inactive so that every child exists before the creation steps run.
  ui.root = &s.createObject("UI");
  ui.root->setActive(false);
  ui.root->addComponent<cf::Canvas>();
  ui.manager = &ui.root->addComponent<UIManager>();

  cf::GameObject& main = child(s, *ui.root, "MainPanel");
  addMainPanelChildren(s, main);
  ui.mainPanel = &main.addComponent<MainPanel>();
  ui.coinFlight = &addCoinFlight(s, main, *ui.mainPanel);

  cf::GameObject& win = child(s, *ui.root, "WinPanel");
  childWith<cf::Button>(s, win, "Next");
  ui.winPanel = &win.addComponent<WinPanel>();
  // Switched off on its own, so it stays hidden when the root is turned on below; the lose panel
  // is treated the same way.
  win.setActive(false);

  cf::GameObject& lose = child(s, *ui.root, "LosePanel");
  childWith<cf::Button>(s, lose, "Reload");
  ui.losePanel = &lose.addComponent<LosePanel>();
  lose.setActive(false);

  ui.effectPoint = &child(s, *ui.root, "EffectPoint");
  // Must stay last: a child added after this would be missing when the creation steps run.
  ui.root->setActive(true);
  return ui;
}

// The array is static, so the span stays valid after the return. Its order decides each anchor's
// number and position in makeLevelTemplate.
std::span<const TargetAnchor> targetPointAnchors() {
  static const TargetAnchor kAnchors[] = {
      &TargetPoint::electricShockTrs, &TargetPoint::materialMixPoint, &TargetPoint::cameraTrsOnPlayerMove,
      &TargetPoint::TargetPointToPlayerMove, &TargetPoint::PKCameraPoint, &TargetPoint::hitEffectTrs,
      &TargetPoint::endPoint, &TargetPoint::secondMoveTrs, &TargetPoint::flyTargetTrs,
      &TargetPoint::coconutPlaneTrs, &TargetPoint::spiritCocountTrs, &TargetPoint::targetPointPlayerSecond};
  return kAnchors;
}

cf::GameObject& GameFixture::makeLevelTemplate(const std::string& name) {
  cf::Scene& s = scene();
  cf::GameObject& root = s.createPrototype(name);
  Level& level = root.addComponent<Level>();
  TargetPoint& points = root.addComponent<TargetPoint>();
  level.targetPoint = points;
  int i = 0;
  for (auto anchor : targetPointAnchors()) {
    cf::GameObject& a = child(s, root, "Anchor" + std::to_string(i));
    // The name above uses i before it is advanced here, so number and x agree: Anchor3 sits at (3,
    // 0, 5), and no two anchors share a place.
    a.transform().localPosition = cf::Vec3(float(i++), 0, 5);
    points.*anchor = a.transform();
  }
  cf::GameObject& camera = child(s, root, "Main Camera");
  camera.addComponent<cf::Camera>();
  camera.addComponent<CameraFollow>();
  return root;
}

// List order becomes level order. Entries must not be null, and each needs a Level component.
LevelManager& GameFixture::addLevels(const std::vector<cf::GameObject*>& list, int skyCount) {
  cf::GameObject& go = scene().createObject("LevelManager");
  LevelManager& manager = go.addComponent<LevelManager>();
  for (cf::GameObject* t : list) manager.levelList.push_back(t->getComponent<Level>());
  // With three templates, -1 gives three skies, 0 gives none and 5 gives Sky0 to Sky4.
  const size_t count = skyCount < 0 ? list.size() : static_cast<size_t>(skyCount);
  ChangeSkyBox& sky = scene().createObject("ChangeSkyBox").addComponent<ChangeSkyBox>();
  for (size_t i = 0; i < count; ++i) {
    auto m = std::make_shared<cf::Material>();
    m->name = "Sky" + std::to_string(i);
    // The same material goes into the fixture's list and the component's, so a test can compare
    // them by pointer. A second call appends here, though its names start again at Sky0.
    skies.push_back(m);
    sky.textures.push_back(m);
  }
  return manager;
}

// The whole templates list is passed on, so templates a test put there beforehand come first in
// the level order.
UiParts GameFixture::buildGame(int levels) {
  UiParts ui = addUi();
  for (int i = 0; i < levels; ++i) templates.push_back(&makeLevelTemplate("Level0" + std::to_string(i + 1)));
  addLevels(templates);
  stepFrames(1);
  return ui;
}

// Searches anew on every call, so the answer follows level changes; ask again after stepping
// rather than keeping the pointer.
Level* GameFixture::liveLevel() const {
  LevelManager* manager = runtime_->scene().findFirst<LevelManager>();
  return manager ? manager->CurrentLevel().get() : nullptr;
}

}  // namespace cftest
