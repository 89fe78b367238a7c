#include "engine/assets/TemplateLoader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"

namespace cf {

namespace {

constexpr int kMaxNesting = 100;

constexpr std::array<std::string_view, 9> kObjectKeys{"name",       "active",   "layer",     "keepAcrossLoads", "transform",
                                                      "components", "children", "template", "overrides"};
// The object keys without "children", "template" and "overrides": an override changes what the
// nested copy has but cannot add objects to it.
constexpr std::array<std::string_view, 6> kOverrideKeys{"name", "active", "layer", "keepAcrossLoads", "transform", "components"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

template <size_t N>
std::string joined(const std::array<std::string_view, N>& keys) {
  std::string out;
  for (auto k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

std::string typeNameOf(const Json& j) { return detail::jsonTypeName(j); }

// deferRef compares the wanted type with plain names such as "Transform", so "cf::Transform" has
// to lose its first four characters.
std::string withoutNamespace(std::string name) {
  if (name.rfind("cf::", 0) == 0) name.erase(0, 4);
  return name;
}

// "enabled" is added by hand because loadFields handles it itself instead of finding it among the
// type's fields.
std::string knownFields(const ComponentType& type) {
  std::string out;
  for (const auto& f : type.fields) out += (out.empty() ? "" : ", ") + f.name;
  return out.empty() ? "it has no fields" : "known: enabled, " + out;
}

using CopyList = std::vector<std::pair<const Component*, Component*>>;

// Copies `src` (a prototype) onto `dst` and below it, inside the same scene, as
// prototype objects: unlike Scene::instantiate this never wakes the copies.
void copyInto(const GameObject& src, GameObject& dst, Scene& scene, RemapTable& table, CopyList& comps) {
  dst.name = src.name;
  dst.layer = src.layer;
  dst.keepAcrossLoads = src.keepAcrossLoads;
  dst.setActive(src.activeSelf());
  dst.transform().localPosition = src.transform().localPosition;
  dst.transform().localRotation = src.transform().localRotation;
  dst.transform().localScale = src.transform().localScale;
  // Objects, transforms and components are all entered, since a reference field may hold the id of
  // any of them.
  table[src.id()] = dst.id();
  table[src.transform().id()] = dst.transform().id();
  for (const auto& c : src.components()) {
    const ComponentType* type = c->type();
    if (!type || !type->create) continue;  // only registered types get into templates
    std::unique_ptr<Component> copy = type->create();
    // Reference fields still hold the prototype's ids after this; copyPrototype corrects them at
    // the end.
    for (const auto& f : type->fields) f.copy(c.get(), copy.get());
    copy->enabled = c->enabled;
    table[c->id()] = copy->id();
    comps.emplace_back(c.get(), copy.get());
    dst.addComponent(std::move(copy));
  }
  for (const auto& ch : src.children()) copyInto(*ch, scene.createObject(ch->name, &dst), scene, table, comps);
}

// Remapping waits until the whole tree is copied. A component on the root may refer to a child
// that is copied after it, and that child's new id is not in the table before then.
void copyPrototype(const GameObject& src, GameObject& dst, Scene& scene) {
  RemapTable table;
  CopyList comps;
  copyInto(src, dst, scene, table, comps);
  for (auto& [from, to] : comps)
    for (const auto& f : to->type()->fields) f.remap(to, table);
}

}  // namespace

GameObject* findRelative(GameObject& base, std::string_view path) {
  while (path.size() >= 2 && path.substr(0, 2) == "./") path.remove_prefix(2);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // What is left is a plain path: "./Table/Leg/" has become "Table/Leg", while "", "." and "./"
  // all mean the base itself.
  if (path.empty() || path == ".") return &base;
  return base.find(path);
}

TemplateLoader::TemplateLoader(AssetStore& store, std::string file)
    : FileContext(store, std::move(file)), scene_(store.scene()) {}

// Returns nullptr only when the data is not an object. Any other problem still yields a tree, so
// callers have to look at the reported problems as well.
GameObject* TemplateLoader::build(const Json& data, const std::string& defaultName) {
  if (!data.is_object()) {
    errorAt("", "a template file holds one object, got " + typeNameOf(data));
    return nullptr;
  }
  GameObject& root = scene_.createPrototype(defaultName);
  // Set before any field loads, because deferRef resolves "@" paths from here.
  root_ = &root;
  buildObject(data, root, 0);
  // Runs in the order queued, so the later entry wins when two set the same field. An instance's
  // overrides are queued after its own components and children and therefore have the last word.
  for (size_t i = 0; i < pending_.size(); ++i) loadFields(pending_[i]);
  pending_.clear();
  return &root;
}

void TemplateLoader::at(const GameObject& go) { setObject(go.path()); }

void TemplateLoader::buildObject(const Json& entry, GameObject& go, int depth) {
  const bool nested = entry.contains("template");
  auto name = entry.find("name");
  const bool named = name != entry.end() && name->is_string();
  if (named) go.name = name->get<std::string>();
  else if (nested && entry["template"].is_string()) go.name = std::filesystem::path(entry["template"].get<std::string>()).stem().string();
  at(go);
  if (nested && nest(entry, go) && named) go.name = name->get<std::string>();  // the copy brought its own name
  at(go);
  if (name != entry.end() && !named) errorAt("name", "expects a string, got " + typeNameOf(*name));
  if (named) checkName(go.name, "name");
  checkKeys(entry, nested, depth == 0);
  readProps(entry, go, "");
  if (auto it = entry.find("components"); it != entry.end()) addComponents(*it, go);
  if (auto it = entry.find("children"); it != entry.end()) {
    if (depth >= kMaxNesting) {
      errorAt("children", "objects are nested more than " + std::to_string(kMaxNesting) + " deep");
    } else {
      addChildren(*it, go, depth);
      at(go);
    }
  }
  if (auto it = entry.find("overrides"); it != entry.end() && nested) applyOverrides(*it, go);
}

// Returns true only when the prototype was copied into `go`; buildObject uses this to know whether
// the entry's name has to be put back.
bool TemplateLoader::nest(const Json& entry, GameObject& go) {
  const Json& t = entry["template"];
  if (!t.is_string()) {
    errorAt("template", "expects a template path, got " + typeNameOf(t));
    return false;
  }
  std::string why;
  GameObject* proto = store_.templateFor(t.get<std::string>(), true, why);
  if (!proto) {
    errorAt("template", why);
    return false;
  }
  copyPrototype(*proto, go, scene_);
  return true;
}

// References and child look-ups are paths of names joined by '/'.
void TemplateLoader::checkName(const std::string& name, const std::string& field) {
  if (name.find('/') != std::string::npos)
    errorAt(field, "\"" + name + "\" contains '/', which separates names in reference paths; rename it without '/'");
  if (name.find('\0') != std::string::npos) errorAt(field, "the name contains a NUL character; rename it without one");
}

// Only reports. A misspelt key does not stop the rest of the entry from loading.
void TemplateLoader::checkKeys(const Json& entry, bool nested, bool fileRoot) {
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    if (fileRoot && it.key() == "$schema") continue;  // the editor's pointer to the schema
    if (!contains(kObjectKeys, it.key())) {
      errorAt(it.key(), "unknown key (known: " + joined(kObjectKeys) + ")");
    } else if (it.key() == "overrides" && !nested) {
      errorAt(it.key(), "only an object with a \"template\" takes overrides");
    }
  }
}

void TemplateLoader::readProps(const Json& entry, GameObject& go, const std::string& prefix) {
  // The prefix is empty for an object's own entry, giving "active", and the override's label
  // otherwise, giving "overrides[Leg].active".
  FieldScope scope(*this, prefix);
  if (auto it = entry.find("active"); it != entry.end()) {
    // Starts from the current state and goes through setActive, where the plain members below are
    // written directly.
    bool v = go.activeSelf();
    if (loadValue(*it, v, ".active")) go.setActive(v);
  }
  if (auto it = entry.find("keepAcrossLoads"); it != entry.end()) loadValue(*it, go.keepAcrossLoads, ".keepAcrossLoads");
  if (auto it = entry.find("layer"); it != entry.end()) {
    std::string name;
    if (loadValue(*it, name, ".layer")) {
      // Files name layers while objects store the index; an unknown name leaves the object's layer
      // as it was.
      const int index = layers::find(name);
      if (index < 0) {
        FieldScope f(*this, ".layer");
        error("unknown layer \"" + name + "\"");
      } else {
        go.layer = index;
      }
    }
  }
  if (auto it = entry.find("transform"); it != entry.end()) {
    FieldScope f(*this, ".transform");
    readTransform(*it, go.transform());
  }
}

// Only the parts given change, so a nested copy keeps the rest of its pose.
void TemplateLoader::readTransform(const Json& data, Transform& t) {
  if (!data.is_object()) return error("expects an object with position, rotation and scale, got " + typeNameOf(data));
  for (auto it = data.begin(); it != data.end(); ++it) {
    const std::string& key = it.key();
    if (key == "position") {
      loadValue(it.value(), t.localPosition, ".position");
    } else if (key == "rotation") {
      // Starts from zero instead of the current pose, which is kept as a quaternion and is
      // replaced as a whole.
      Vec3 euler{0};
      if (loadValue(it.value(), euler, ".rotation")) t.localRotation = quatFromEuler(euler);
    } else if (key == "scale") {
      // A single number scales evenly: 2 becomes (2, 2, 2).
      if (it.value().is_number()) {
        t.localScale = Vec3(it.value().get<float>());
      } else {
        loadValue(it.value(), t.localScale, ".scale");
      }
    } else {
      FieldScope f(*this, "." + key);
      error("unknown key (known: position, rotation, scale)");
    }
  }
}

template <class V>
bool TemplateLoader::loadValue(const Json& j, V& target, const std::string& field) {
  FieldScope f(*this, field);
  const size_t before = errorCount();
  // The codec works on a copy that is stored only if no error was added, so a list that fails
  // halfway cannot leave a half-changed position. The copy starts from the current value, not from
  // a default.
  V value = target;
  Codec<V>::load(j, value, *this);
  if (errorCount() != before) return false;
  target = value;
  return true;
}

// Creates the components but leaves their fields in the queue. Reports use the index,
// "components[2]", until the type is known to be a string, and the type name after that.
void TemplateLoader::addComponents(const Json& list, GameObject& go) {
  at(go);
  if (!list.is_array()) return errorAt("components", "expects a list of components, got " + typeNameOf(list));
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string label = "components[" + std::to_string(i) + "]";
    if (!c.is_object()) {
      errorAt(label, "expects an object with a \"type\", got " + typeNameOf(c));
      continue;
    }
    auto t = c.find("type");
    if (t == c.end() || !t->is_string()) {
      errorAt(label + ".type", t == c.end() ? "missing" : "expects a type name, got " + typeNameOf(*t));
      continue;
    }
    const std::string typeName = t->get<std::string>();
    const ComponentType* type = TypeRegistry::instance().find(typeName);
    if (!type || !type->create) {
      errorAt("components[" + typeName + "]", std::string(type ? "abstract" : "unknown") + " component type \"" + typeName + "\"");
      continue;
    }
    Component& comp = go.addComponent(type->create());
    // Keeps the address of the JSON entry, not a copy of it.
    pending_.push_back({&go, &comp, &c, "components[" + typeName + "]"});
  }
}

void TemplateLoader::addChildren(const Json& list, GameObject& go, int depth) {
  if (!list.is_array()) return errorAt("children", "expects a list of objects, got " + typeNameOf(list));
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    if (!c.is_object()) {
      at(go);
      errorAt("children[" + std::to_string(i) + "]", "expects an object, got " + typeNameOf(c));
      continue;
    }
    // The placeholder name stays if the entry gives neither a name nor a template path.
    GameObject& child = scene_.createObject("GameObject", &go);
    buildObject(c, child, depth + 1);
  }
}

void TemplateLoader::applyOverrides(const Json& overrides, GameObject& instance) {
  at(instance);
  if (!overrides.is_object()) return errorAt("overrides", "expects an object of \"path\": changes, got " + typeNameOf(overrides));
  // Every target first, so that a renaming override does not hide another's path.
  std::vector<std::pair<GameObject*, Json::const_iterator>> targets;
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string label = "overrides[" + it.key() + "]";
    // The keys are paths from the instance, so "." overrides the instance itself.
    GameObject* target = findRelative(instance, it.key());
    if (!target) {
      errorAt(label, "no object \"" + it.key() + "\" in the nested template");
    } else if (!it.value().is_object()) {
      errorAt(label, "expects an object of changes, got " + typeNameOf(it.value()));
    } else {
      targets.emplace_back(target, it);
    }
  }
  for (auto& [target, it] : targets) applyOverride(it.value(), *target, instance, "overrides[" + it.key() + "]");
}

// Name and plain properties change at once; component fields join the queue behind those already
// waiting.
void TemplateLoader::applyOverride(const Json& body, GameObject& target, GameObject& instance, const std::string& label) {
  for (auto it = body.begin(); it != body.end(); ++it)
    if (!contains(kOverrideKeys, it.key())) errorAt(label + "." + it.key(), "unknown key (known: " + joined(kOverrideKeys) + ")");
  if (auto it = body.find("name"); it != body.end()) {
    if (it->is_string()) {
      target.name = it->get<std::string>();
      checkName(target.name, label + ".name");
    } else errorAt(label + ".name", "expects a string, got " + typeNameOf(*it));
  }
  readProps(body, target, label);
  auto comps = body.find("components");
  if (comps == body.end()) return;
  if (!comps->is_object()) return errorAt(label + ".components", "expects an object of \"Type\": fields, got " + typeNameOf(*comps));
  for (auto it = comps->begin(); it != comps->end(); ++it) {
    const std::string field = label + ".components[" + it.key() + "]";
    Component* found = nullptr;
    // The first component of the type takes the override; a second one of the same type on that
    // object is not reached.
    for (const auto& c : target.components())
      if (c->typeName() == it.key()) {
        found = c.get();
        break;
      }
    if (!found) {
      const bool known = TypeRegistry::instance().find(it.key()) != nullptr;
      errorAt(field, known ? "no " + it.key() + " component on \"" + target.name + "\" to override"
                           : "unknown component type \"" + it.key() + "\"");
    } else if (!it.value().is_object()) {
      errorAt(field, "expects an object of fields, got " + typeNameOf(it.value()));
    } else {
      // The instance is queued as the object to report, not the target, because the label already
      // holds the path from the instance to the target.
      pending_.push_back({&instance, found, &it.value(), field});
    }
  }
}

// Loads one queued set of fields, then runs the type's rules. Each key stands alone: an unknown or
// failing one is reported and the next is still tried.
void TemplateLoader::loadFields(const PendingFields& p) {
  at(*p.object);
  FieldScope base(*this, p.label);
  const ComponentType* type = p.component->type();
  std::vector<std::string> failed;
  for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
    const std::string& key = it.key();
    // Already used by addComponents to create the component.
    if (key == "type") continue;
    FieldScope f(*this, "." + key);
    if (key == "enabled") {
      if (it->is_boolean()) p.component->enabled = it->get<bool>();
      else error("expects a bool, got " + typeNameOf(*it));
      continue;
    }
    const FieldInfo* info = type ? type->findField(key) : nullptr;
    if (!info) {
      error("unknown field of " + (type ? type->name + " (" + knownFields(*type) + ")" : std::string("component")));
      continue;
    }
    const size_t before = errorCount();
    // An exception from a field becomes an ordinary error at that field's path, which also raises
    // the count tested below.
    try {
      info->load(it.value(), p.component, *this);
    } catch (const std::exception& e) {
      error(std::string("cannot load: ") + e.what());
    }
    if (errorCount() != before) failed.push_back(key);
  }
  if (type) checkRules(p, *type, failed);
}

// A component made here answers for every field; an override only for the fields
// it sets (the nested file answered for the rest). A field that failed to load
// has been reported already.
void TemplateLoader::checkRules(const PendingFields& p, const ComponentType& type, const std::vector<std::string>& failed) {
  // The label tells the two sources apart: addComponents queues "components[...]" and
  // applyOverride queues "overrides[...]".
  const bool override = p.label.rfind("overrides[", 0) == 0;
  for (const FieldInfo& f : type.fields) {
    if (!f.hasCheck()) continue;
    if (override && !p.fields->contains(f.name)) continue;
    if (std::find(failed.begin(), failed.end(), f.name) != failed.end()) continue;
    FieldScope scope(*this, "." + f.name);
    f.check(p.component, f.rules, *this);
  }
}

// Resolves at once despite its name, which works because fields load only after the tree is
// complete. "@Table/Leg#PropTable" splits into the path "Table/Leg" and the component "PropTable".
// An "@" path starts at this file's root even inside an override, not at the nested instance. On
// an error the slot is left untouched.
void TemplateLoader::deferRef(const std::string& text, ObjectId* slot, Convert convert, std::string wanted) {
  wanted = withoutNamespace(std::move(wanted));
  std::string_view rest = text;
  GameObject* go = nullptr;
  std::string where;
  if (rest.rfind("@", 0) == 0) {
    rest.remove_prefix(1);
    const std::string_view path = rest.substr(0, rest.find('#'));
    go = findRelative(*root_, path);
    if (!go) return error("no object \"" + std::string(path) + "\" in this template (\"" + text + "\")");
    where = path.empty() || path == "." ? "the template root" : "\"" + std::string(path) + "\"";
  } else if (rest.rfind("template:", 0) == 0) {
    rest.remove_prefix(9);
    std::string why;
    // The reference points at the other template's own prototype; nothing is copied, unlike in
    // nest().
    go = store_.templateFor(rest.substr(0, rest.find('#')), false, why);
    if (!go) return error(why);
    where = "the root of " + std::string(rest.substr(0, rest.find('#')));
  } else {
    return error("expects a reference \"@Path\", \"@Path#Type\" or \"template:file.json\", got \"" + text + "\"");
  }
  // Both branches have removed their prefix from `rest`, so the component part is found the same
  // way for either form.
  const size_t hash = rest.find('#');
  const std::string component = hash == std::string_view::npos ? std::string() : std::string(rest.substr(hash + 1));
  // The field's own converter decides whether the object or the named component fits. A null
  // result leads to the checks below, which only choose the message that explains why.
  if (Object* o = convert(*go, component)) {
    *slot = o->id();
    return;
  }
  if (component.empty()) return error("no " + wanted + " on " + where + " (\"" + text + "\")");
  if (wanted == "GameObject" || wanted == "Transform")
    return error("\"" + text + "\" names a component but the field wants a " + wanted);
  // Separates a component that is absent from one that is present but of the wrong type for the
  // field.
  const bool has = std::any_of(go->components().begin(), go->components().end(),
                               [&](const auto& c) { return c->typeName() == component; });
  if (!has) return error("no " + component + " component on " + where + " (\"" + text + "\")");
  error(component + " on " + where + " is not a " + wanted + " (\"" + text + "\")");
}

}  // namespace cf
