#pragma once
// Records the draw stream the scene renderer sends for one frame while passing
// it on to a GL device, so that the same calls can be sent again with no
// runtime, scene or renderer behind them: the floor every frame figure is
// read against. The replay goes through the same device (same programs, same
// state changes, same batching), so what it costs is the draws alone.
//
//   bench::CaptureDevice capture(device);
//   cf::SceneRenderer renderer(rt, capture);
//   renderer.render();          // drawn, and recorded
//   capture.replay();           // the same frame, drawn again from the record
//
// Meshes, images and fonts are held by pointer: replay before the scene moves on.
#include <string>
#include <variant>
#include <vector>

#include "engine/render/gl/GlDevice.h"

namespace bench {

class CaptureDevice final : public cf::RenderDevice {
 public:
  explicit CaptureDevice(cf::GlDevice& device) : device_(device) {}

  glm::ivec2 drawableSize() const override { return device_.drawableSize(); }
  void swap() override { device_.swap(); }
  void readPixels(std::vector<std::uint8_t>& rgba) override { device_.readPixels(rgba); }
  void setCamera(const glm::mat4& view, const glm::mat4& projection) override {
    record(Camera{view, projection});
    device_.setCamera(view, projection);
  }
  void setLighting(const cf::Lighting& lighting) override {
    record(lighting);
    device_.setLighting(lighting);
  }

  bool sceneHeld() const override { return device_.sceneHeld(); }
  bool backgroundHeld() const override { return device_.backgroundHeld(); }

  /// What a replay may leave out, to see what each part of a frame costs.
  enum Layer : unsigned { kScene3d = 1, kPlain2d = 2, kTextured2d = 4, kText = 8 };

  /// Sends the last frame's calls again, beginFrame to endFrame (no swap),
  /// without the layers in `without` (the scene target is cleared and stretched all
  /// the same).
  void replay(unsigned without = 0) {
    // A frame that drew its background and kept it is replayed from the kept one.
    bool skipping = false;
    for (const Command& c : frame_) {
      if (skipping && !std::holds_alternative<EndBackground>(c)) continue;
      skipping = false;
      if ((layerOf(c) & without) == 0) std::visit([this](const auto& cmd) { send(cmd); }, c);
      if (std::holds_alternative<Begin>(c)) skipping = device_.backgroundHeld();
    }
  }
  std::size_t recordedCalls() const { return frame_.size(); }

 protected:
  void doBeginFrame(glm::vec4 clear) override {
    frame_.clear();
    record(Begin{clear, holdRequested(), holdBackgroundRequested(), keepBackgroundRequested(), sceneScale()});
    send(frame_.back());
  }
  void doEndBackground() override { sendRecorded(EndBackground{}); }
  void doEndFrame() override {
    record(End{});
    device_.endFrame();
  }
  void doDrawSky(glm::vec4 top, glm::vec4 bottom) override { sendRecorded(Sky{top, bottom}); }
  void doDrawMeshes(const cf::Mesh& mesh, const cf::Material& material, std::span<const glm::mat4> models) override {
    sendRecorded(Meshes{&mesh, material, {models.begin(), models.end()}});
  }
  void doDrawOutlines(const cf::Mesh& mesh, std::span<const cf::OutlineInstance> instances, glm::vec4 colour) override {
    sendRecorded(Outlines{&mesh, {instances.begin(), instances.end()}, colour});
  }
  void doDrawBillboards(std::span<const cf::Billboard> billboards, const cf::Image* texture,
                        cf::BillboardBlend blend) override {
    sendRecorded(Billboards{{billboards.begin(), billboards.end()}, texture, blend});
  }
  void doDrawRect(const cf::Rect& rect, glm::vec4 colour, const cf::Image* texture, const cf::Rect& uv) override {
    sendRecorded(RectCall{rect, colour, texture, uv});
  }
  void doDrawText(const cf::Font& font, std::string_view utf8, glm::vec2 origin, float size, glm::vec4 colour,
                  cf::FontAlign align) override {
    sendRecorded(TextCall{&font, std::string(utf8), origin, size, colour, align});
  }

 private:
  struct Begin { glm::vec4 clear; bool hold, holdBackground, keepBackground; float scale; };
  struct EndBackground {};
  struct End {};
  struct Camera { glm::mat4 view, projection; };
  struct Sky { glm::vec4 top, bottom; };
  struct Meshes { const cf::Mesh* mesh; cf::Material material; std::vector<glm::mat4> models; };
  struct Outlines { const cf::Mesh* mesh; std::vector<cf::OutlineInstance> instances; glm::vec4 colour; };
  struct Billboards { std::vector<cf::Billboard> billboards; const cf::Image* texture; cf::BillboardBlend blend; };
  struct RectCall { cf::Rect rect; glm::vec4 colour; const cf::Image* texture; cf::Rect uv; };
  struct TextCall { const cf::Font* font; std::string text; glm::vec2 origin; float size; glm::vec4 colour; cf::FontAlign align; };
  using Command = std::variant<Begin, EndBackground, End, Camera, cf::Lighting, Sky, Meshes, Outlines, Billboards, RectCall, TextCall>;

  static unsigned layerOf(const Command& c) {
    if (std::holds_alternative<Sky>(c) || std::holds_alternative<Meshes>(c) || std::holds_alternative<Outlines>(c) ||
        std::holds_alternative<Billboards>(c))
      return kScene3d;
    if (const auto* r = std::get_if<RectCall>(&c)) return r->texture == nullptr || r->texture->empty() ? kPlain2d : kTextured2d;
    if (std::holds_alternative<TextCall>(c)) return kText;
    return 0;
  }
  template <class C> void record(C c) { frame_.emplace_back(std::move(c)); }
  template <class C> void sendRecorded(C c) {
    send(c);
    record(std::move(c));
  }

  void send(const Command& c) { std::visit([this](const auto& cmd) { send(cmd); }, c); }
  void send(const Begin& c) {
    device_.setSceneScale(c.scale);
    device_.holdScene(c.hold);
    device_.holdBackground(c.holdBackground);
    device_.keepBackground(c.keepBackground);
    device_.beginFrame(c.clear);
  }
  void send(const EndBackground&) { device_.endBackground(); }
  void send(const End&) { device_.endFrame(); }
  void send(const Camera& c) { device_.setCamera(c.view, c.projection); }
  void send(const cf::Lighting& c) { device_.setLighting(c); }
  void send(const Sky& c) { device_.drawSky(c.top, c.bottom); }
  void send(const Meshes& c) { device_.drawMeshes(*c.mesh, c.material, c.models); }
  void send(const Outlines& c) { device_.drawOutlines(*c.mesh, c.instances, c.colour); }
  void send(const Billboards& c) { device_.drawBillboards(c.billboards, c.texture, c.blend); }
  void send(const RectCall& c) { device_.drawRect(c.rect, c.colour, c.texture, c.uv); }
  void send(const TextCall& c) { device_.drawText(*c.font, c.text, c.origin, c.size, c.colour, c.align); }

  cf::GlDevice& device_;
  std::vector<Command> frame_;
};

}  // namespace bench
