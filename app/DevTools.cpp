#include "app/DevTools.h"

#include <algorithm>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/io/Log.h"

namespace app {

DevTools::DevTools(GameWindow& window, GameSession& session, bool watch) : window_(window), session_(session) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's files
  ImGui::StyleColorsDark();
  // Phone-shaped windows are tall in pixels: grow the widgets with them.
  const float scale = std::clamp(float(window.drawableSize().y) / 960.0f, 1.0f, 3.0f);
  ImGui::GetStyle().ScaleAllSizes(scale);
  io.FontGlobalScale = scale;
  ImGui_ImplSDL2_InitForOpenGL(window.device().context().window(), nullptr);
  renderer_ = std::make_unique<ImGuiGles>();
  if (watch) reload_ = std::make_unique<DataReload>(session);
}

DevTools::~DevTools() {
  renderer_.reset();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevTools::handle(const SDL_Event& e) {
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && e.key.repeat == 0) showInspector_ = !showInspector_;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DevTools::update() {
  if (!reload_) return;
  try {
    if (reload_->tick() && reload_->problems().empty()) reloadedAt_ = clock_;
  } catch (const std::exception& e) {
    // A reload never takes the game down; the next save tries again.
    cf::log::errorf("data reload failed: {}", e.what());
  }
}

void DevTools::draw(double frameSeconds) {
  clock_ += frameSeconds;
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (showInspector_) inspector_.draw(session_.runtime(), session_.assets(), window_.device().stats(), frameSeconds);
  problemsOverlay();
  ImGui::Render();
  renderer_->render(*ImGui::GetDrawData());
}

void DevTools::problemsOverlay() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  const bool problems = reload_ && !reload_->problems().empty();
  const bool notice = reload_ && !problems && reloadedAt_ >= 0 && clock_ - reloadedAt_ < 2.0;
  if (!problems && !notice) return;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSizeConstraints(ImVec2(display.x, 0), ImVec2(display.x, display.y * 0.6f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, problems ? ImVec4(0.45f, 0.02f, 0.05f, 0.92f) : ImVec4(0.05f, 0.35f, 0.1f, 0.85f));
  ImGui::Begin("##data", nullptr, flags);
  ImGui::PushTextWrapPos(display.x - ImGui::GetStyle().WindowPadding.x);
  if (problems) {
    const auto& lines = reload_->problems();
    ImGui::Text("%zu problem(s) in the data; the game keeps running. Save a fix to reload.", lines.size());
    ImGui::Separator();
    for (const auto& line : lines) ImGui::TextUnformatted(line.c_str());
  } else {
    ImGui::Text("Data reloaded (%d)", reload_->reloads());
  }
  ImGui::PopTextWrapPos();
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace app
