// A seeded monkey: random pointer presses, drags and releases (half of them
// aimed at something tappable) through every level of the shipped game, frame
// after frame, under the sanitizers of the test build. The scene's object
// count per level and the heap in use must stay flat from lap to lap.
//
// CF_MONKEY_SEEDS, CF_MONKEY_FIRST_SEED and CF_MONKEY_FRAMES (per seed) set
// the size; scripts/monkey_soak.sh runs 20 seeds of 36,000 frames.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/ui/LosePanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"
#include "tests/app/AppProcess.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (g++ ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace apptest {
namespace {

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Heap bytes in use (the sanitizer's count when it owns the heap, so its
// quarantine of freed blocks does not read as growth).
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

template <class Panel>
bool panelShown(const cf::Ref<Panel>& panel) {
  return panel && panel->gameObject().activeInHierarchy();
}

size_t objectsUnder(const cf::GameObject& g) {
  size_t n = 1;
  for (const auto& child : g.children()) n += objectsUnder(*child);
  return n;
}

size_t objectCount(const cf::Scene& scene) {
  size_t n = 0;
  for (const auto& root : scene.roots()) n += objectsUnder(*root);
  return n;
}

class Monkey {
 public:
  Monkey(cf::Runtime& rt, uint32_t seed) : rt_(rt), rng_(seed) {}

  void act() {
    cf::Input& in = rt_.input();
    if (!down_) {
      if (chance(0.15)) {
        at_ = chance(0.5) ? target() : anywhere();
        in.press(at_);
        down_ = true;
      }
      return;
    }
    if (chance(0.3)) {
      at_ += cf::Vec2(real(-80, 80), real(-20, 20));
      in.move(at_);
    } else if (chance(0.4)) {
      in.release(at_);
      down_ = false;
    }
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  float real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  cf::Vec2 anywhere() { return {real(0, float(rt_.screen().width)), real(0, float(rt_.screen().height))}; }

  // A shown button, a row creature, a table or the merge button.
  cf::Vec2 target() {
    std::vector<cf::Vec2> spots;
    std::vector<cf::Button*> buttons;
    std::vector<cf::Component*> props;
    for (const auto& root : rt_.scene().roots()) {
      root->getComponentsInChildren(buttons, false);
      collect<SelectObj>(*root, props);
      collect<PropTable>(*root, props);
      collect<MergeButton>(*root, props);
    }
    for (cf::Button* b : buttons)
      if (auto* r = b->getComponent<cf::RectTransform>()) {
        const cf::Vec4 rect = r->screenRect();
        spots.push_back({rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f});
      }
    if (cf::Camera* cam = cf::Camera::main())
      for (cf::Component* c : props) {
        const cf::Vec3 p = cam->worldToScreenPoint(c->transform().position());
        spots.push_back({p.x, p.y});
      }
    if (spots.empty()) return anywhere();
    return spots[rng_() % spots.size()];
  }

  template <class T>
  static void collect(const cf::GameObject& root, std::vector<cf::Component*>& out) {
    std::vector<T*> found;
    root.getComponentsInChildren(found, false);
    out.insert(out.end(), found.begin(), found.end());
  }

  cf::Runtime& rt_;
  std::mt19937 rng_;
  bool down_ = false;
  cf::Vec2 at_{0, 0};
};

TEST(MonkeySoakTest, RandomInputThroughEveryLevelKeepsObjectsAndMemoryFlat) {
  const int firstSeed = envInt("CF_MONKEY_FIRST_SEED", 1);
  const int seeds = envInt("CF_MONKEY_SEEDS", 1);
  const int frames = envInt("CF_MONKEY_FRAMES", 14400);
  constexpr int kFramesPerVisit = 1200;  // twenty seconds on a level, then the next one
  cf::log::setMinLevel(cf::log::Level::Error);
  for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    app::Options o;
    o.assets = shippedAssets();
    o.seed = uint32_t(seed);
    app::GameSession session(o, false);
    std::string error;
    ASSERT_TRUE(session.boot(error)) << error;
    session.step();
    cf::Runtime& rt = session.runtime();
    auto* levels = rt.scene().findFirst<LevelManager>();
    ASSERT_NE(levels, nullptr);
    const int levelCount = int(levels->levelList.size());
    const int visitsPerLap = levelCount;
    Monkey monkey(rt, uint32_t(seed));
    auto* ui = rt.scene().findFirst<UIManager>();
    ASSERT_NE(ui, nullptr);
    int wins = 0, losses = 0;
    bool wonBefore = false, lostBefore = false;
    // Per level: objects right after its first load; per lap: heap and RSS at its end.
    std::vector<size_t> objectsAtLoad(size_t(levelCount), 0);
    size_t maxObjectGrowth = 0;
    std::vector<size_t> heap, rss;
    for (int frame = 0, visit = 0; frame < frames; ++visit) {
      // The monkey may win its way on too; each visit moves on from wherever it is.
      LevelManager* lm = rt.scene().findFirst<LevelManager>();
      lm->LoadNextLevel();
      session.step();
      const size_t objects = objectCount(rt.scene());
      size_t& first = objectsAtLoad[size_t(lm->CurrentLevelIndex())];
      if (first == 0) first = objects;
      else maxObjectGrowth = std::max(maxObjectGrowth, objects > first ? objects - first : 0);
      for (int f = 0; f < kFramesPerVisit && frame < frames; ++f, ++frame) {
        monkey.act();
        session.step();
        const bool won = panelShown(ui->winPanel()), lost = panelShown(ui->losePanel());
        wins += won && !wonBefore;
        losses += lost && !lostBefore;
        wonBefore = won;
        lostBefore = lost;
      }
      if ((visit + 1) % visitsPerLap == 0) {
        heap.push_back(heapInUse());
        rss.push_back(residentBytes());
      }
    }
    ASSERT_GE(heap.size(), 2u) << "too few frames for two laps of " << levelCount << " levels";
    // The first lap warms pools and caches; later laps must not grow. Coins
    // in the air when a level is left come back to their pool, so a handful
    // more than at the first visit is the pool, not a leak.
    constexpr size_t kPoolSlack = 40;
    EXPECT_LE(maxObjectGrowth, kPoolSlack);
    const double heapGrowth = double(heap.back()) / double(heap[0]);
    EXPECT_LT(heapGrowth, 1.10) << "heap " << heap[0] << " -> " << heap.back();
    std::printf(
        "seed %d: %d frames, %zu laps, %d win and %d lose panels, objects grew by at most %zu, heap %.1f -> %.1f MB, "
        "RSS %.1f -> %.1f MB\n",
        seed, frames, heap.size(), wins, losses, maxObjectGrowth, double(heap[0]) / 1e6, double(heap.back()) / 1e6,
        double(rss[0]) / 1e6, double(rss.back()) / 1e6);
    std::fflush(stdout);
  }
  cf::log::setMinLevel(cf::log::Level::Info);
}

}  // namespace
}  // namespace apptest
