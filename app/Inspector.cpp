#include "app/Inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"

namespace app {

namespace {

// Loads an edited value the way a template does; references are paths from the
// edited object's outermost parent (the level root for level objects).
class LiveEdit final : public cf::LoadContext {
 public:
  LiveEdit(cf::AssetStore& assets, cf::GameObject& root) : assets_(assets), root_(root) {}
  void error(const std::string& message) override {
    // Keeps the first message only, as later ones may just follow from it. apply treats a
    // non-empty message as failure.
    if (error_.empty()) error_ = message;
  }
  // Field names need no tracking because only one field is loaded at a time and apply puts its
  // name before the message.
  void pushField(const std::string&) override {}
  void popField() override {}
  // Resolves the reference at once, since the objects already exist. "@Door/Handle#Light" looks up
  // "Door/Handle" under the root and passes "Light" to `convert`; without a '#' the whole rest is
  // the path and `convert` gets an empty view. On an error the slot is left unwritten.
  void deferRef(const std::string& text, cf::ObjectId* slot, Convert convert, std::string wanted) override {
    if (text.rfind('@', 0) != 0) return error("live edits take \"@Path\" references, got \"" + text + "\"");
    const std::string rest = text.substr(1);
    const auto hash = rest.find('#');
    cf::GameObject* go = cf::findRelative(root_, rest.substr(0, hash));
    cf::Object* o = go ? convert(*go, hash == std::string::npos ? std::string_view() : std::string_view(rest).substr(hash + 1)) : nullptr;
    if (!o) return error("no " + wanted + " at \"" + text + "\" under " + root_.name);
    *slot = o->id();
  }
  std::shared_ptr<void> findAsset(std::string_view kind, std::string_view name) override { return assets_.find(kind, name); }
  const std::string& firstError() const { return error_; }

 private:
  cf::AssetStore& assets_;
  cf::GameObject& root_;
  std::string error_;
};

// Climbs to the topmost parent; an object without a parent is its own root.
cf::GameObject& outermost(cf::GameObject& go) {
  cf::GameObject* g = &go;
  while (g->parent()) g = g->parent();
  return *g;
}

// Applies `value` to one field through a scratch copy, so a bad value changes nothing.
std::string apply(cf::Component& c, const cf::FieldInfo& f, const cf::Json& value, cf::AssetStore& assets) {
  const cf::ComponentType* type = c.type();
  // Without a factory no scratch component can be made, so the edit is refused with a message.
  if (!type || !type->create) return "this component cannot be edited";
  std::unique_ptr<cf::Component> scratch = type->create();
  // Copies just this field, so the load starts from its present value instead of the type's
  // default.
  f.copy(&c, scratch.get());
  LiveEdit ctx(assets, outermost(c.gameObject()));
  try {
    f.load(value, scratch.get(), ctx);
  } catch (const std::exception& e) {
    // Exceptions from the loader join the same error path, but do not replace a message reported
    // before them.
    ctx.error(e.what());
  }
  if (!ctx.firstError().empty()) return f.name + ": " + ctx.firstError();
  // Only here does the live component change, after the whole value has loaded without an error.
  // The empty string returned next means success.
  f.copy(scratch.get(), &c);
  return {};
}

}  // namespace

void Inspector::draw(cf::Runtime& runtime, cf::AssetStore& assets, const cf::FrameStats& stats, double frameSeconds) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // FirstUseEver applies the layout only when ImGui has no saved state for the window, so a place
  // the user chose is kept.
  ImGui::SetNextWindowPos(ImVec2(0, display.y * 0.5f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(display.x, display.y * 0.5f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  // Folded at first: the game stays playable until the inspector is opened.
  ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
  // Begin returns false while the window is folded, but End is still required. The frame average
  // does not advance during that time.
  if (!ImGui::Begin("Inspector (F1 hides)")) {
    ImGui::End();
    return;
  }
  figures(stats, frameSeconds);
  // EndTable belongs only to a table that was really begun, whereas EndChild must follow
  // BeginChild in any case.
  if (ImGui::BeginTable("split", 2, ImGuiTableFlags_Resizable | ImGuiTableFlags_BordersInnerV)) {
    ImGui::TableNextColumn();
    ImGui::BeginChild("tree");
    for (const auto& root : runtime.scene().roots()) tree(*root);
    ImGui::EndChild();
    ImGui::TableNextColumn();
    ImGui::BeginChild("selection");
    selection(assets);
    ImGui::EndChild();
    ImGui::EndTable();
  }
  ImGui::End();
}

void Inspector::figures(const cf::FrameStats& stats, double frameSeconds) {
  // A running average in which a new frame counts 5 percent, so the figure stays readable: after
  // 16 ms, one frame of 100 ms gives 15.2 + 5 = 20.2 ms. Zero means there is no history yet, and
  // the first frame is taken as it is.
  smoothedFrame_ = smoothedFrame_ == 0 ? frameSeconds : smoothedFrame_ * 0.95 + frameSeconds * 0.05;
  ImGui::Text("frame %.1f ms (%.0f fps)", smoothedFrame_ * 1000, smoothedFrame_ > 0 ? 1.0 / smoothedFrame_ : 0.0);
  ImGui::SameLine();
  ImGui::Text("draws %d", stats.meshBatches + stats.skies + stats.billboardBatches);
  ImGui::Text("triangles %lld  meshes %d  ui %d", static_cast<long long>(stats.triangles), stats.meshes, stats.rects + stats.texts);
}

// Draws one object and, when its node is open, its children by recursion. Inactive objects are
// greyed but can still be selected.
void Inspector::tree(cf::GameObject& go) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (go.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
  if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The node's identity comes from the object's index, not its name, so siblings with the same
  // name open and close separately.
  const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(go.id().index)), flags, "%s", go.name.c_str());
  if (!go.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only folds or unfolds; elsewhere on the row it selects, and the error of
  // the previous selection goes.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
    selected_ = &go;
    lastError_.clear();
  }
  // TreePop must match an open node only; calling it for a closed one would unbalance ImGui's
  // stack.
  if (open) {
    for (const auto& child : go.children()) tree(*child);
    ImGui::TreePop();
  }
}

void Inspector::selection(cf::AssetStore& assets) {
  cf::GameObject* go = selected_.get();
  if (!go) {
    ImGui::TextDisabled("Select an object in the tree.");
    return;
  }
  ImGui::TextUnformatted(go->path().c_str());
  bool active = go->activeSelf();
  if (ImGui::Checkbox("active", &active)) go->setActive(active);
  cf::Transform& t = go->transform();
  // The widget writes straight into the three floats starting at x, without the scratch copy that
  // component fields use.
  ImGui::DragFloat3("position", &t.localPosition.x, 0.01f);
  // The angles are worked out anew each frame, and the quaternion is written only on a change, so
  // merely looking at an object does not alter its rotation through the conversion.
  cf::Vec3 euler = cf::eulerFromQuat(t.localRotation);
  if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.localRotation = cf::quatFromEuler(euler);
  ImGui::DragFloat3("scale", &t.localScale.x, 0.01f);
  if (!lastError_.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", lastError_.c_str());
  for (const auto& c : go->components()) component(*c, assets);
}

void Inspector::component(cf::Component& c, cf::AssetStore& assets) {
  // Components can share field labels such as "enabled"; the address in the ID stack keeps their
  // widgets apart. Both exits from this function have to pop it.
  ImGui::PushID(&c);
  if (!ImGui::CollapsingHeader(c.typeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::PopID();
    return;
  }
  ImGui::Checkbox("enabled", &c.enabled);
  const cf::ComponentType* type = c.type();
  // A component without a type gets an empty list, so only its "enabled" box is shown.
  for (const cf::FieldInfo& f : type ? type->fields : std::vector<cf::FieldInfo>{}) {
    cf::Json value, schema = cf::Json::object();
    f.save(&c, value);
    f.schema(schema);
    // Stays null unless a widget reports a change, which is how the end of the loop knows whether
    // to apply anything.
    cf::Json edited;
    const char* label = f.name.c_str();
    if (value.is_boolean()) {
      bool b = value.get<bool>();
      // Integers must be tested before is_number, which is true for them as well and would give
      // them a decimal slider.
      if (ImGui::Checkbox(label, &b)) edited = b;
    } else if (value.is_number_integer()) {
      int i = value.get<int>();
      if (ImGui::InputInt(label, &i)) edited = i;
    } else if (value.is_number()) {
      float x = value.get<float>();
      if (ImGui::DragFloat(label, &x, 0.01f)) edited = x;
    } else if (value.is_string() && schema.contains("enum")) {
      const std::string current = value.get<std::string>();
      if (ImGui::BeginCombo(label, current.c_str())) {
        for (const auto& name : schema["enum"])
          if (ImGui::Selectable(name.get<std::string>().c_str(), name == current)) edited = name;
        ImGui::EndCombo();
      }
    } else if (value.is_array() && value.size() >= 2 && value.size() <= 4 &&
               std::all_of(value.begin(), value.end(), [](const cf::Json& e) { return e.is_number(); })) {
      float v[4] = {};
      for (size_t i = 0; i < value.size(); ++i) v[i] = value[i].get<float>();
      // "olo" matches both "color" and "colour" with either case of the first letter, as in
      // "baseColor". Two numbers are never taken for a colour.
      const bool colour = f.name.find("olo") != std::string::npos && value.size() >= 3;
      bool changed = false;
      if (colour) changed = value.size() == 4 ? ImGui::ColorEdit4(label, v) : ImGui::ColorEdit3(label, v);
      else changed = ImGui::DragScalarN(label, ImGuiDataType_Float, v, int(value.size()), 0.01f);
      if (changed) {
        edited = cf::Json::array();
        for (size_t i = 0; i < value.size(); ++i) edited.push_back(v[i]);
      }
    } else {
      // Lists, records, references and text: edited as their template JSON, applied on Enter.
      std::string text = value.dump();
      // ImGui keeps its own copy of the text while the box is being edited, so refilling `text`
      // from the live value each frame does not overwrite the typing. Plain text needs its JSON
      // quotes.
      if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
        try {
          edited = cf::Json::parse(text);
        } catch (const std::exception&) {
          // `edited` stays null after a parse error, so apply is not called and this message
          // remains on screen.
          lastError_ = f.name + ": not valid JSON";
        }
      }
    }
    // Asks about the last widget drawn, so it has to follow the field's own widget directly.
    if (ImGui::IsItemHovered() && !f.typeName.empty()) ImGui::SetTooltip("%s", f.typeName.c_str());
    if (!edited.is_null()) {
      const std::string why = apply(c, f, edited, assets);
      // A refused value leaves the component as it was, and the widget shows the old value again
      // from the next save.
      if (!why.empty()) lastError_ = why;
      else lastError_.clear();
    }
  }
  ImGui::PopID();
}

}  // namespace app
