/*
 * Puts an ImGui layer over the game window. handle() feeds it events and tells whether the game
 * should see them, update() runs the data reload, and draw() builds and renders one ImGui frame.
 * The reload object exists only when watching was asked for; without it update() does nothing and
 * no overlay appears. Its problem list is what the overlay shows.
 */
#include "app/DevTools.h"

#include <algorithm>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "app/DataReload.h"
#include "app/ImGuiGles.h"
#include "app/Inspector.h"
#include "engine/io/Log.h"

namespace app {

struct DevTools::State {
  State(GameWindow& window, GameSession& session) : window(window), session(session) {}
  void problemsOverlay();

  GameWindow& window;
  GameSession& session;
  std::unique_ptr<DataReload> reload;
  std::unique_ptr<ImGuiGles> renderer;
  Inspector inspector;
  bool showInspector = true;
  double reloadedAt = -1;  // wall seconds of the last clean reload, for the notice
  // Sum of the frame times given to draw(), so it advances only as frames are drawn. reloadedAt is
  // a reading of it, and -1 means no clean reload yet.
  double clock = 0;
};

DevTools::DevTools(GameWindow& window, GameSession& session, bool watch)
    : s_(std::make_unique<State>(window, session)) {
  IMGUI_CHECKVERSION();
  // The context must exist before the style, the SDL backend and the renderer are set up.
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's files
  ImGui::StyleColorsDark();
  // Phone-shaped windows are tall in pixels: grow the widgets with them.
  const float scale = std::clamp(float(window.drawableSize().y) / 960.0f, 1.0f, 3.0f);
  ImGui::GetStyle().ScaleAllSizes(scale);
  io.FontGlobalScale = scale;
  ImGui_ImplSDL2_InitForOpenGL(window.device().context().window(), nullptr);
  s_->renderer = std::make_unique<ImGuiGles>();
  if (watch) s_->reload = std::make_unique<DataReload>(session);
}

DevTools::~DevTools() {
  // Taken down in reverse order of set-up, while the context still exists.
  s_->renderer.reset();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevTools::handle(const SDL_Event& e) {
  // Key repeats are skipped, so holding F1 toggles once.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && e.key.repeat == 0) s_->showInspector = !s_->showInspector;
  // ImGui gets the event in any case; the result only decides whether the game gets it too.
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
  if (!s_->reload) return;
  try {
    // tick() is also true after a failed check, so the empty list is what tells a clean reload.
    if (s_->reload->tick() && s_->reload->problems().empty()) s_->reloadedAt = s_->clock;
  } catch (const std::exception& e) {
    // A reload never takes the game down; the next save tries again.
    cf::log::errorf("data reload failed: {}", e.what());
  }
}

void DevTools::draw(double frameSeconds) {
  s_->clock += frameSeconds;
  // The backend comes first because it supplies the display size and input for the new frame. The
  // frame is begun even with the inspector hidden, since the overlay may still draw.
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (s_->showInspector) s_->inspector.draw(s_->session.runtime(), s_->session.assets(), s_->window.device().stats(), frameSeconds);
  s_->problemsOverlay();
  ImGui::Render();
  s_->renderer->render(*ImGui::GetDrawData());
}

void DevTools::State::problemsOverlay() {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  const bool problems = reload && !reload->problems().empty();
  // Problems take precedence over the notice, which lasts two seconds: a reload at 10 is shown
  // until 12.
  const bool notice = reload && !problems && reloadedAt >= 0 && clock - reloadedAt < 2.0;
  if (!problems && !notice) return;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  // Equal minimum and maximum widths fix the window to the display width, while the height follows
  // the text up to 60 percent, 600 on a display 1000 high.
  ImGui::SetNextWindowSizeConstraints(ImVec2(display.x, 0), ImVec2(display.x, display.y * 0.6f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, problems ? ImVec4(0.45f, 0.02f, 0.05f, 0.92f) : ImVec4(0.05f, 0.35f, 0.1f, 0.85f));
  ImGui::Begin("##data", nullptr, flags);
  ImGui::PushTextWrapPos(display.x - ImGui::GetStyle().WindowPadding.x);
  if (problems) {
    const auto& lines = reload->problems();
    ImGui::Text("%zu problem(s) in the data; the game keeps running. Save a fix to reload.", lines.size());
    ImGui::Separator();
    // Unformatted, so a percent sign in a problem line is not read as a format.
    for (const auto& line : lines) ImGui::TextUnformatted(line.c_str());
  } else {
    ImGui::Text("Data reloaded (%d)", reload->reloads());
  }
  // The wrap position belongs to the open window, so it is popped before End().
  ImGui::PopTextWrapPos();
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace app
