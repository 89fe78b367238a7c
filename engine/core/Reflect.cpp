/*
 * Keeps the registry of component types and the helpers that read, check, write and describe their
 * field values as JSON. Registrations wait in a pending list until a lookup calls finalize(),
 * which builds them and merges base fields into derived types. The readers report a bad value
 * through the LoadContext and tell the caller by their result, so a caller must test that before
 * using the output. References are not resolved here: loadRef() hands the slot to the context to
 * be filled later.
 */
#include "engine/core/Reflect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

namespace cf {

// The result points into fields, so it dangles once resolveBase() replaces that vector.
const FieldInfo* ComponentType::findField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// The map is created on the first call, so static initializers may use it in whatever order they
// run.
std::map<std::string, const std::vector<FieldInfo>*>& recordTypes() {
  static std::map<std::string, const std::vector<FieldInfo>*> r;
  return r;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

// Each lookup starts with this call, so types may be registered in several batches; with nothing
// pending it returns at once.
void TypeRegistry::finalize() {
  if (pending_.empty()) return;
  for (Pending& p : pending_) {
    // The earlier ComponentType stays in types_, so pointers already handed out remain valid and
    // all() lists both; only the name and type maps move on to the new one.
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
  // The slot cache also remembers misses, so a type looked up before it was registered must be
  // looked up afresh.
  bySlot_.clear();
  // A base registered in a later batch than its derived type is merged now.
  for (auto& t : types_) resolveBase(*t, 0);
}

// Base fields come first; a type's own fields with the same name replace them.
void TypeRegistry::resolveBase(ComponentType& t, int depth) {
  // A base of typeid(void) means there is none or it is already merged, which keeps repeated calls
  // from merging twice. The depth limit ends the recursion if bases form a cycle.
  if (t.base == std::type_index(typeid(void)) || depth > 16) return;
  auto it = byType_.find(t.base);
  // t.base is left as it is here, so a later finalize() tries the merge again.
  if (it == byType_.end()) return;
  ComponentType& b = *it->second;
  // The base is completed first, so its list already holds what it inherits: if C derives from B
  // and B from A, C ends up with the fields of A, B and C in that order.
  resolveBase(b, depth + 1);
  std::vector<FieldInfo> merged;
  for (const auto& f : b.fields)
    if (!t.findField(f.name)) merged.push_back(f);
  // Own fields are moved only now, because findField() above still compares against their names.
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

// The first call for a slot searches the type map and keeps the answer, null included. Later calls
// index bySlot_ without looking at type, so a slot must stand for the same type on every call.
const ComponentType* TypeRegistry::find(uint32_t slot, const std::type_info& type) {
  finalize();
  // Reserving once keeps the resize below from reallocating while slots stay below kTypeSlots.
  if (bySlot_.capacity() < detail::kTypeSlots) bySlot_.reserve(detail::kTypeSlots);
  if (slot >= bySlot_.size()) bySlot_.resize(slot + 1);
  auto& [known, found] = bySlot_[slot];
  if (!known) {
    known = true;
    auto it = byType_.find(std::type_index(type));
    found = it == byType_.end() ? nullptr : it->second;
  }
  return found;
}

std::vector<const ComponentType*> TypeRegistry::all() {
  finalize();
  std::vector<const ComponentType*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

// Number bounds carry over to the entries of a list, while the rules about the list as a whole are
// dropped. Otherwise a list nested in a list would inherit the outer one's count limit.
FieldRules FieldRules::forEntries() const {
  FieldRules r = *this;
  r.nonEmpty = false;
  r.maxCount.reset();
  r.uniqueKey.clear();
  return r;
}

bool FieldRules::allows(double v) const {
  if (std::isnan(v)) return false;
  if (min && (minExclusive ? !(v > *min) : !(v >= *min))) return false;
  if (max && (maxExclusive ? !(v < *max) : !(v <= *max))) return false;
  return true;
}

// Two inclusive bounds read "from 0.5 to 1.5"; an exclusive min with an inclusive max reads "above
// 0.5 and at most 1.5". One bound gives its half alone, and none gives an empty string.
std::string FieldRules::boundsText() const {
  if (min && max && !minExclusive && !maxExclusive) return fmt::format("from {} to {}", *min, *max);
  std::string lo = min ? fmt::format("{} {}", minExclusive ? "above" : "at least", *min) : "";
  std::string hi = max ? fmt::format("{} {}", maxExclusive ? "below" : "at most", *max) : "";
  if (!lo.empty() && !hi.empty()) return lo + " and " + hi;
  return lo + hi;
}

namespace detail {
// These two conversions yield the object itself or its transform, so a non-empty component name
// gives null.
Object* objectRef(GameObject& go, std::string_view component) { return component.empty() ? &go : nullptr; }
Object* transformRef(GameObject& go, std::string_view component) { return component.empty() ? &go.transform() : nullptr; }


// An object and its transform get the same text, such as "@Root/Coin"; a component adds "#" and
// its type name. An empty or stale handle finds no object and is written as null.
void refText(ObjectId id, Json& out) {
  Object* o = Object::find(id);
  if (auto* go = dynamic_cast<GameObject*>(o)) out = "@" + go->path();
  else if (auto* c = dynamic_cast<Component*>(o)) out = "@" + c->gameObject().path() + "#" + c->typeName();
  else if (auto* t = dynamic_cast<Transform*>(o)) out = "@" + t->gameObject().path();
  else out = nullptr;
}

bool isNull(const Json& j) { return j.is_null(); }

bool asString(const Json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool readBool(const Json& j, bool& out, LoadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.error("expects a bool, got " + jsonTypeName(j));
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool readString(const Json& j, std::string& out, LoadContext& ctx) {
  if (!asString(j, out)) {
    ctx.error("expects a string, got " + jsonTypeName(j));
    return false;
  }
  return true;
}

// An unsigned value above the int64 maximum leaves through out with its bits unchanged, so
// 18446744073709551615 arrives as -1 and the caller must cast it back to the unsigned type.
bool readInteger(const Json& j, std::int64_t min, std::uint64_t max, bool unsignedField, std::int64_t& out,
                 LoadContext& ctx) {
  // A number written as 2.0 is a float to the JSON library and is refused, even though its value
  // is whole.
  if (!j.is_number_integer()) {
    ctx.error("expects an integer, got " + jsonTypeName(j));
    return false;
  }
  // The parser stores integers without a minus sign as unsigned, so those are compared with max
  // alone. For a field of 0 to 255, 256 fails there and -1 fails against min.
  const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= max
                                           : j.get<std::int64_t>() >= min &&
                                                 (unsignedField || j.get<std::int64_t>() <= std::int64_t(max));
  if (!fits) {
    const std::string range = unsignedField ? fmt::format("{} to {}", std::uint64_t(min), max)
                                            : fmt::format("{} to {}", min, std::int64_t(max));
    ctx.error(fmt::format("{} does not fit an integer field (expects {})", j.dump(), range));
    return false;
  }
  out = j.is_number_unsigned() ? std::int64_t(j.get<std::uint64_t>()) : j.get<std::int64_t>();
  return true;
}

bool readListSize(const Json& j, size_t& size, LoadContext& ctx) {
  if (!j.is_array()) {
    ctx.error("expects a list, got " + jsonTypeName(j));
    return false;
  }
  size = j.size();
  return true;
}

const Json& listEntry(const Json& j, size_t i) { return j[i]; }

void readMembers(const Json& j, const std::string& what, const std::function<void(const std::string&, const Json&)>& fn,
                 LoadContext& ctx) {
  if (!j.is_object()) return ctx.error("expects a " + what + " record, got " + jsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) fn(it.key(), it.value());
}

void writeNull(Json& out) { out = nullptr; }
void writeBool(Json& out, bool v) { out = v; }
void writeInteger(Json& out, std::int64_t v) { out = v; }
void writeUnsigned(Json& out, std::uint64_t v) { out = v; }
void writeNumber(Json& out, double v) { out = v; }
void writeString(Json& out, const std::string& v) { out = v; }
void writeList(Json& out) { out = Json::array(); }
void writeObject(Json& out) { out = Json::object(); }
// The reference holds only until the next append to the same list, which may move the entries.
Json& appendEntry(Json& list) { return list.emplace_back(); }
// A key not yet present is added with a null value for the caller to fill.
Json& memberEntry(Json& object, const std::string& key) { return object[key]; }

void boolSchema(Json& out) { out = {{"type", "boolean"}}; }
void integerSchema(Json& out, std::int64_t min, std::uint64_t max, bool unsignedField) {
  if (unsignedField) out = {{"type", "integer"}, {"minimum", std::uint64_t(min)}, {"maximum", max}};
  else out = {{"type", "integer"}, {"minimum", min}, {"maximum", std::int64_t(max)}};
}
void numberSchema(Json& out) { out = {{"type", "number"}}; }
void stringSchema(Json& out) { out = {{"type", "string"}}; }
void vectorSchema(Json& out, int n) {
  // A colour may be three numbers or a "#rrggbb[aa]" string as well (readFloats).
  Json list = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n == 4 ? 3 : n}, {"maxItems", n}};
  // Only three or four floats can be a colour, so n = 2 accepts just the list form.
  if (n != 3 && n != 4) out = std::move(list);
  else out = {{"anyOf", {list, {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
}
void enumSchema(Json& out, const std::vector<std::string_view>& names, const char* typeName) {
  Json list = Json::array();
  for (std::string_view name : names) list.push_back(name);
  out = {{"enum", list}, {"description", typeName}};
}
void refSchema(Json& out, std::string wanted) {
  if (wanted.rfind("cf::", 0) == 0) wanted.erase(0, 4);
  // Null is allowed because loadRef() takes it as an empty reference.
  out = {{"type", {"string", "null"}},
         {"pattern", "^(@|template:)"},
         {"description", "a " + wanted + ": \"@Path\" or \"@Path#Type\" inside this template, or \"template:file.json\""}};
}
void assetSchema(Json& out, const std::string& kind) {
  out = {{"type", {"string", "null"}}, {"pattern", "^" + kind + ":.+"}, {"description", "a " + kind + " asset: \"" + kind + ":Name\""}};
}
Json& listSchema(Json& out) {
  // The null under "items" is a placeholder that the caller fills through the returned reference,
  // which lives inside out and is lost if out is assigned again.
  out = {{"type", "array"}, {"items", nullptr}};
  return out["items"];
}
void recordSchema(Json& out, const std::string& recordName) {
  // A named record becomes a link, so the finished schema must hold a definition under "record."
  // plus that name.
  if (recordName.empty()) out = {{"type", "object"}};
  else out = {{"$ref", "#/definitions/record." + recordName}};
}
void describedSchema(Json& out, const std::string& typeName) { out = {{"description", typeName}}; }

// max is the largest magnitude the target type can hold. readFloats() passes the float maximum, so
// 1e39 is refused here instead of overflowing in its cast; out is untouched on failure.
bool readFloat(const Json& j, double max, double& out, LoadContext& ctx) {
  if (!j.is_number()) {
    ctx.error("expects a number, got " + jsonTypeName(j));
    return false;
  }
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > max) {
    ctx.error(fmt::format("{} does not fit a number field (expects a finite number of at most {:g} either way)", j.dump(), max));
    return false;
  }
  out = d;
  return true;
}

void checkNumber(double value, const FieldRules& rules, LoadContext& ctx) {
  if (rules.allows(value)) return;
  ctx.error(fmt::format("{} is out of range; expects a number {}", value, rules.boundsText()));
}

void reportMissing(const std::string& wanted, LoadContext& ctx) { ctx.error("not set; expects " + wanted); }

// A link may point at an object, a component or a transform, and each is reduced to the owning
// object first. A null link passes without an error.
void checkCarries(const Object* linked, const std::string& typeName, LoadContext& ctx) {
  const GameObject* go = dynamic_cast<const GameObject*>(linked);
  if (!go) {
    if (const auto* c = dynamic_cast<const Component*>(linked)) go = &c->gameObject();
    else if (const auto* t = dynamic_cast<const Transform*>(linked)) go = &t->gameObject();
  }
  if (!go) return;
  // Only the component's own type name counts; base types are not considered.
  for (const auto& c : go->components())
    if (c->typeName() == typeName) return;
  ctx.error(fmt::format("links to {}, which has no {}; expects an object that carries a {}", go->path(), typeName, typeName));
}

std::string shortTypeName(const std::type_info& type) {
  std::string name = demangle(type.name());
  if (name.rfind("cf::", 0) == 0) name.erase(0, 4);
  return name;
}

void checkCount(size_t count, const FieldRules& rules, LoadContext& ctx) {
  if (rules.nonEmpty && count == 0) ctx.error("empty; expects at least one entry");
  if (rules.maxCount && count > *rules.maxCount)
    ctx.error(fmt::format("{} entries; expects at most {}", count, *rules.maxCount));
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

// Components are written as they are read, so a failure part-way leaves the earlier ones changed.
// When n is 4 and the input has no alpha, out[3] keeps the value the caller put there.
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx, const char*) {
  // Colours may also be written "#rrggbb" or "#rrggbbaa".
  if (j.is_string() && (n == 3 || n == 4)) {
    const std::string s = j.get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        // std::stoi throws on a pair it can read no digit from; the empty catch lets that reach
        // the shared error below.
        try {
          // i steps over the digit pairs, with + 1 skipping the "#". For "#ff8000", i = 0, 2, 4
          // reads ff, 80 and 00, giving 1, about 0.502, and 0.
          for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const int comp = int(i / 2);
            // Drops the alpha pair when "#rrggbbaa" is read into three floats.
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
    // The index makes an error name the entry, as in "[2]". It is popped before the early return
    // so that the context's field path stays balanced either way.
    ctx.pushField(fmt::format("[{}]", i));
    double d = 0;
    const bool fits = readFloat(j[i], double(std::numeric_limits<float>::max()), d, ctx);
    ctx.popField();
    if (!fits) return false;
    out[i] = float(d);
  }
  return true;
}

// ops is kept as a bare pointer, so it must outlive the field.
void addField(std::vector<FieldInfo>& out, std::string name, const FieldOps* ops, const void* member, size_t size) {
  FieldInfo& f = out.emplace_back();
  f.name = std::move(name);
  f.typeName = ops->typeName();
  f.ops = ops;
  // The bytes are copied raw, so size must fit in f.member and the value must be trivially
  // copyable.
  std::memcpy(f.member, member, size);
}

void pushIndex(LoadContext& ctx, size_t i) { ctx.pushField("[" + std::to_string(i) + "]"); }

std::string numberText(double v) { return fmt::format("{}", v); }

// Returns the position in names, or -1 once the error is reported. With names Left and Right,
// "Right" gives 1, while "right" is unknown because case matters.
int readEnum(const Json& j, const std::vector<std::string_view>& names, const char* typeName, LoadContext& ctx) {
  std::string s;
  if (!asString(j, s)) {
    ctx.error(std::string("expects a ") + typeName + " name, got " + jsonTypeName(j));
    return -1;
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == s) return int(i);
  std::string known;
  for (std::string_view name : names) known += (known.empty() ? "" : ", ") + std::string(name);
  ctx.error("unknown " + std::string(typeName) + " \"" + s + "\" (known: " + known + ")");
  return -1;
}

// Null clears the slot at once, while text is only queued, since the object it names may not be
// built yet. The slot must stay at its address until then, so a vector that holds it must not
// reallocate.
void loadRef(const Json& j, ObjectId* slot, LoadContext::Convert convert, const std::type_info& type, LoadContext& ctx) {
  if (isNull(j)) {
    *slot = {};
    return;
  }
  std::string text;
  if (!asString(j, text)) return ctx.error("expects a reference string, got " + jsonTypeName(j));
  ctx.deferRef(text, slot, convert, demangle(type.name()));
}

// found separates the null results: JSON null sets it to true, meaning no asset is wanted, while
// each error leaves it false.
std::shared_ptr<void> loadAsset(const Json& j, std::string_view kind, bool& found, LoadContext& ctx) {
  found = false;
  if (isNull(j)) {
    found = true;
    return nullptr;
  }
  std::string s;
  if (!asString(j, s)) {
    ctx.error("expects \"" + std::string(kind) + ":Name\", got " + jsonTypeName(j));
    return nullptr;
  }
  // The size test comes first so that s[kind.size()] is inside the text. For kind "sprite",
  // "sprite" fails on size and "sprites:Coin" on the missing colon, while "sprite:Coin" goes on
  // with "Coin".
  if (s.size() <= kind.size() || s.compare(0, kind.size(), kind) != 0 || s[kind.size()] != ':') {
    ctx.error("expects \"" + std::string(kind) + ":Name\", got \"" + s + "\"");
    return nullptr;
  }
  auto a = ctx.findAsset(kind, std::string_view(s).substr(kind.size() + 1));
  if (!a) {
    ctx.error("unknown " + std::string(kind) + " \"" + s.substr(kind.size() + 1) + "\"");
    return nullptr;
  }
  found = true;
  return a;
}

// The asset's name is not passed in, so a literal "..." takes its place and the output records
// only that one is set.
void saveAsset(bool set, std::string_view kind, Json& out) {
  if (set) writeString(out, std::string(kind) + ":...");
  else writeNull(out);
}

// For index 3, first 1, key "id" and text "a", the error sits under "[3].id" and reads "id a again
// (first in entry [1]); each id may appear once".
void reportRepeat(size_t index, size_t first, const std::string& key, const std::string& text, LoadContext& ctx) {
  ctx.pushField(fmt::format("[{}].{}", index, key));
  ctx.error(fmt::format("{} {} again (first in entry [{}]); each {} may appear once", key, text, first, key));
  ctx.popField();
}

}  // namespace detail
}  // namespace cf
