#pragma once
// The --dev inspector: the scene's objects as a tree, the selected object's
// components with their registered fields, editable while the game runs, and
// the frame's figures. Drawn with Dear ImGui inside the current ImGui frame.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/render/gl/RenderDevice.h"

namespace cf {
class AssetStore;
class Component;
class GameObject;
}

namespace app {

class Inspector {
 public:
  void draw(cf::Runtime& runtime, cf::AssetStore& assets, const cf::FrameStats& stats, double frameSeconds);

 private:
  void tree(cf::GameObject& go);
  void selection(cf::AssetStore& assets);
  void component(cf::Component& c, cf::AssetStore& assets);
  void figures(const cf::FrameStats& stats, double frameSeconds);

  cf::Ref<cf::GameObject> selected_;
  double smoothedFrame_ = 0;
  std::string lastError_;
};

}  // namespace app
