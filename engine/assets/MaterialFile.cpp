/*
 * Turns a JSON object of named entries into Material objects. readMaterials makes one default
 * material per entry and sets the report path to its name, then readMaterial hands each key to a
 * codec or to one of the local readers. Errors go to the FileContext and do not stop the loop, so
 * one pass reports the problems of the whole file.
 */
#include "engine/assets/MaterialFile.h"

#include <nlohmann/json.hpp>

#include "engine/assets/FileContext.h"

namespace cf {

namespace {

// Shown in the unknown-key message only; a key added to the chain in readMaterial has to be added
// here too.
constexpr const char* kKeys = "colour, shading, rim, rimStrength, texture, doubleSided, gradientTop, gradientBottom";

// "sprites/x.png" (a path in the data folder) or "sprite:x".
std::string spriteName(const std::string& text) {
  if (text.rfind("sprite:", 0) == 0) return text.substr(7);
  const std::string prefix = "sprites/", suffix = ".png";
  // The strict comparison demands at least one character between prefix and suffix:
  // "sprites/x.png" (13 characters) gives "x", while "sprites/.png" (12) falls through to the
  // empty result that readTexture reports as a bad path.
  if (text.size() > prefix.size() + suffix.size() && text.rfind(prefix, 0) == 0 &&
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  return {};
}

void readShading(const Json& j, Material& m, FileContext& ctx) {
  if (!j.is_string()) return ctx.error("expects a shading name, got " + detail::jsonTypeName(j));
  auto s = shadingFromName(j.get<std::string>());
  if (!s) return ctx.error("unknown shading \"" + j.get<std::string>() + "\" (known: Lit, Unlit, Transparent)");
  m.shading = *s;
}

void readTexture(const Json& j, Material& m, FileContext& ctx) {
  // An explicit null is valid and means no texture.
  if (j.is_null()) return m.texture.reset();
  if (!j.is_string()) return ctx.error("expects \"sprites/name.png\", got " + detail::jsonTypeName(j));
  const std::string name = spriteName(j.get<std::string>());
  if (name.empty()) return ctx.error("expects \"sprites/name.png\", got \"" + j.get<std::string>() + "\"");
  auto image = ctx.findAsset("sprite", name);
  if (!image) return ctx.error("unknown sprite \"" + name + "\"");
  // The pointer arrives untyped, so this cast relies on the kind "sprite" being stored as Image.
  m.texture = std::static_pointer_cast<const Image>(image);
}

void readMaterial(const Json& j, Material& m, FileContext& ctx) {
  if (!j.is_object()) return ctx.error("expects an object, got " + detail::jsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    FieldScope f(ctx, key);
    if (key == "colour") Codec<glm::vec4>::load(*it, m.colour, ctx);
    else if (key == "shading") readShading(*it, m, ctx);
    else if (key == "rim") Codec<glm::vec3>::load(*it, m.rimColour, ctx);
    else if (key == "rimStrength") Codec<float>::load(*it, m.rimStrength, ctx);
    else if (key == "texture") readTexture(*it, m, ctx);
    else if (key == "doubleSided") Codec<bool>::load(*it, m.doubleSided, ctx);
    else if (key == "gradientTop") Codec<glm::vec4>::load(*it, m.gradientTop, ctx);
    else if (key == "gradientBottom") Codec<glm::vec4>::load(*it, m.gradientBottom, ctx);
    else ctx.error(std::string("unknown key (known: ") + kKeys + ")");
  }
}

}  // namespace

std::map<std::string, std::shared_ptr<Material>, std::less<>> readMaterials(const Json& data, FileContext& ctx) {
  std::map<std::string, std::shared_ptr<Material>, std::less<>> out;
  if (!data.is_object()) {
    ctx.error("expects an object of \"Name\": material, got " + detail::jsonTypeName(data));
    return out;
  }
  for (auto it = data.begin(); it != data.end(); ++it) {
    auto m = std::make_shared<Material>();
    m->name = it.key();
    ctx.setObject(it.key());
    readMaterial(it.value(), *m, ctx);
    // Added even when some of its fields were reported, so the name still exists for look-ups.
    out.emplace(it.key(), std::move(m));
  }
  return out;
}

}  // namespace cf
