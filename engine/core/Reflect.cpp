#include "engine/core/Reflect.h"

#include <algorithm>

#include "engine/io/Log.h"

namespace cf {

const FieldInfo* ComponentType::findField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

std::map<std::string, const std::vector<FieldInfo>*>& recordTypes() {
  static std::map<std::string, const std::vector<FieldInfo>*> r;
  return r;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

void TypeRegistry::finalize() {
  if (pending_.empty()) return;
  for (Pending& p : pending_) {
    if (byName_.count(p.name) || byType_.count(p.type))
      log::warnf("component type {} is registered twice; the last registration wins", p.name);
    auto t = std::make_unique<ComponentType>();
    t->name = p.name;
    t->type = p.type;
    p.build(*t);
    byType_[t->type] = t.get();
    byName_[t->name] = t.get();
    types_.push_back(std::move(t));
  }
  pending_.clear();
  // A base registered in a later batch than its derived type is merged now.
  for (auto& t : types_) resolveBase(*t, 0);
}

// Base fields come first; a type's own fields with the same name replace them.
void TypeRegistry::resolveBase(ComponentType& t, int depth) {
  if (t.base == std::type_index(typeid(void)) || depth > 16) return;
  auto it = byType_.find(t.base);
  if (it == byType_.end()) return;
  ComponentType& b = *it->second;
  resolveBase(b, depth + 1);
  std::vector<FieldInfo> merged;
  for (const auto& f : b.fields)
    if (!t.findField(f.name)) merged.push_back(f);
  for (auto& f : t.fields) merged.push_back(std::move(f));
  t.fields = std::move(merged);
  for (const auto& [name, fn] : b.events) t.events.emplace(name, fn);
  t.base = typeid(void);
}

const ComponentType* TypeRegistry::find(std::string_view name) {
  finalize();
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::find(std::type_index type) {
  finalize();
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::all() {
  finalize();
  std::vector<const ComponentType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

namespace detail {

Json refText(ObjectId id) {
  Object* o = Object::find(id);
  if (auto* go = dynamic_cast<GameObject*>(o)) return "@" + go->path();
  if (auto* c = dynamic_cast<Component*>(o)) return "@" + c->gameObject().path() + "#" + c->typeName();
  return nullptr;
}

std::string jsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

bool readFloats(const Json& j, float* out, int n, LoadContext& ctx, const char*) {
  // Colours may also be written "#rrggbb" or "#rrggbbaa".
  if (j.is_string() && (n == 3 || n == 4)) {
    const std::string s = j.get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        try {
          for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int comp = int(i / 2);
            if (comp >= n) break;
            out[comp] = float(std::stoi(s.substr(i + 1, 2), nullptr, 16)) / 255.0f;
          }
          return true;
        } catch (...) {
        }
      }
    }
    ctx.error("expects a list of " + std::to_string(n) + " numbers or a #rrggbb colour, got \"" + s + "\"");
    return false;
  }
  const bool colourWithoutAlpha = n == 4 && j.is_array() && j.size() == 3;
  if (!j.is_array() || (j.size() != size_t(n) && !colourWithoutAlpha)) {
    ctx.error("expects a list of " + std::to_string(n) + " numbers, got " + jsonTypeName(j));
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.error("expects a list of " + std::to_string(n) + " numbers, element " + std::to_string(i) + " is " + jsonTypeName(j[i]));
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

}  // namespace detail
}  // namespace cf
