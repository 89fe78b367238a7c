#pragma once
// Component types describe their saved fields once, in their own source file:
//
//   CF_COMPONENT(PropTable) {
//     t.field("selectPropMaterials", &PropTable::selectPropMaterials);
//   }
//
// The same list feeds the template loader, `check`, and cloning on instantiate.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace cf {

using Json = nlohmann::json;

/// What a loader offers the field codecs: error reports and deferred look-ups.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Reports a problem with the field being loaded (the loader adds file, object and field).
  virtual void error(const std::string& message) = 0;
  /// Pushes/pops a sub-field name ("selectPropMaterials[2].go") for messages.
  virtual void pushField(const std::string& name) = 0;
  virtual void popField() = 0;
  /// Resolves `text` ("@Path", "@Path#Type", "template:...") once the tree is built;
  /// `convert` turns the object found into the wanted kind or returns nullptr.
  using Convert = Object* (*)(GameObject& go, std::string_view componentType);
  virtual void deferRef(const std::string& text, ObjectId* slot, Convert convert, std::string wanted) = 0;
  /// An asset by kind and name ("material", "Burnt"), type-erased; nullptr if unknown.
  virtual std::shared_ptr<void> findAsset(std::string_view kind, std::string_view name) = 0;
};

/// Maps handles of an original tree to those of its copy.
using RemapTable = std::unordered_map<ObjectId, ObjectId, ObjectIdHash>;

/// Assets referenced by "kind:name" specialise this with `static constexpr const char* kind`.
template <class T> struct AssetKind;

// ---- enums --------------------------------------------------------------------

template <class E> struct EnumNames;  // specialised by CF_ENUM

template <class E>
std::string_view enumName(E value) {
  for (const auto& [name, v] : EnumNames<E>::values())
    if (v == value) return name;
  return "?";
}

#define CF_ENUM(E, ...)                                                              \
  template <> struct cf::EnumNames<E> {                                              \
    static const std::vector<std::pair<std::string_view, E>>& values() {             \
      static const std::vector<std::pair<std::string_view, E>> v{__VA_ARGS__};       \
      return v;                                                                      \
    }                                                                                \
    static constexpr const char* typeName = #E;                                      \
  }

// ---- fields -------------------------------------------------------------------

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(const Json&, void* owner, LoadContext&)> load;
  std::function<void(const void* src, void* dst)> copy;
  std::function<void(void* owner, const RemapTable&)> remap;
  /// JSON Schema of the field's value, for editors (`critter-fusion schema`).
  std::function<Json()> schema;
  /// The field's current value as template JSON (references as "@path" text), for debug views.
  std::function<Json(const void* owner)> save;
};

template <class V> Json codecSchema();
template <class V> Json codecSave(const V& v);

template <class V, class = void> struct Codec;

/// Base of plain structs used as field values; they describe their fields with CF_RECORD.
struct Record {};

template <class R> struct RecordInfo {
  static std::vector<FieldInfo>& fields() {
    static std::vector<FieldInfo> f;
    return f;
  }
  // A function-local static: a static member of a template is initialised in no
  // fixed order and could wipe the name registered before it.
  static std::string& name() {
    static std::string n;
    return n;
  }
};

template <class Owner>
class FieldList {
 public:
  explicit FieldList(std::vector<FieldInfo>& out) : out_(out) {}
  template <class V>
  FieldList& field(std::string name, V Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<V>::typeName();
    f.load = [member](const Json& j, void* o, LoadContext& ctx) { Codec<V>::load(j, static_cast<Owner*>(o)->*member, ctx); };
    f.copy = [member](const void* s, void* d) { static_cast<Owner*>(d)->*member = static_cast<const Owner*>(s)->*member; };
    f.remap = [member](void* o, const RemapTable& t) { Codec<V>::remap(static_cast<Owner*>(o)->*member, t); };
    f.schema = &codecSchema<V>;
    f.save = [member](const void* o) { return codecSave(static_cast<const Owner*>(o)->*member); };
    out_.push_back(std::move(f));
    return *this;
  }

 protected:
  std::vector<FieldInfo>& out_;
};

// ---- component types ------------------------------------------------------------

struct ComponentType {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;  // base fields first
  /// Animation-event handlers by function name.
  std::map<std::string, std::function<void(Component&)>, std::less<>> events;
  std::type_index base{typeid(void)};
  bool abstract = false;

  const FieldInfo* findField(std::string_view n) const;
};

template <class T>
class TypeBuilder : public FieldList<T> {
 public:
  TypeBuilder(ComponentType& type) : FieldList<T>(type.fields), type_(type) {}
  /// Component fields are handed their owner as a Component* (as void*); the cast
  /// back to T goes through Component so that a base at an offset still works.
  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<V>::typeName();
    f.load = [member](const Json& j, void* o, LoadContext& ctx) { Codec<V>::load(j, self(o)->*member, ctx); };
    f.copy = [member](const void* s, void* d) { self(d)->*member = self(const_cast<void*>(s))->*member; };
    f.remap = [member](void* o, const RemapTable& t) { Codec<V>::remap(self(o)->*member, t); };
    f.schema = &codecSchema<V>;
    f.save = [member](const void* o) { return codecSave(self(const_cast<void*>(o))->*member); };
    this->out_.push_back(std::move(f));
    return *this;
  }
  /// Inherit the fields and events of a registered base type.
  template <class B> TypeBuilder& base() {
    type_.base = typeid(B);
    return *this;
  }
  /// An animation event that calls `fn` on this component.
  TypeBuilder& event(std::string name, void (T::*fn)()) {
    type_.events[std::move(name)] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }

 private:
  static T* self(void* o) { return static_cast<T*>(static_cast<Component*>(o)); }
  ComponentType& type_;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  template <class T>
  static bool add(const char* name, void (*describe)(TypeBuilder<T>&)) {
    Pending p;
    p.name = name;
    p.type = typeid(T);
    p.build = [describe](ComponentType& ct) {
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        ct.create = [] { return std::unique_ptr<Component>(new T()); };
      } else {
        ct.abstract = true;
      }
      TypeBuilder<T> b(ct);
      describe(b);
    };
    instance().pending_.push_back(std::move(p));
    return true;
  }

  const ComponentType* find(std::string_view name);
  const ComponentType* find(std::type_index type);
  template <class T> const ComponentType* of() { return find(std::type_index(typeid(T))); }
  std::vector<const ComponentType*> all();

 private:
  struct Pending {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<void(ComponentType&)> build;
  };
  void finalize();
  void resolveBase(ComponentType& t, int depth);

  std::vector<Pending> pending_;
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
};

/// Every registered record type by name, with its fields (for the schema).
std::map<std::string, const std::vector<FieldInfo>*>& recordTypes();

/// Records (plain structs used as field values) describe their fields the same way.
template <class R>
bool registerRecord(const char* name, void (*describe)(FieldList<R>&)) {
  RecordInfo<R>::name() = name;
  recordTypes()[name] = &RecordInfo<R>::fields();
  FieldList<R> list(RecordInfo<R>::fields());
  describe(list);
  return true;
}

#define CF_COMPONENT(Type)                                                                   \
  static void cfDescribe_##Type(::cf::TypeBuilder<Type>& t);                                 \
  [[maybe_unused]] static const bool cfRegistered_##Type =                                   \
      ::cf::TypeRegistry::add<Type>(#Type, &cfDescribe_##Type);                              \
  static void cfDescribe_##Type([[maybe_unused]] ::cf::TypeBuilder<Type>& t)

#define CF_RECORD(Type)                                                                      \
  static void cfDescribeRecord_##Type(::cf::FieldList<Type>& t);                             \
  [[maybe_unused]] static const bool cfRecordRegistered_##Type =                             \
      ::cf::registerRecord<Type>(#Type, &cfDescribeRecord_##Type);                           \
  static void cfDescribeRecord_##Type([[maybe_unused]] ::cf::FieldList<Type>& t)

// ---- codecs ----------------------------------------------------------------------

namespace detail {
std::string jsonTypeName(const Json& j);
/// A reference as template text: "@Path/To" or "@Path#Type"; null when empty.
Json refText(ObjectId id);
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx, const char* what);
}  // namespace detail

template <> struct Codec<bool> {
  static std::string typeName() { return "bool"; }
  static Json schema() { return {{"type", "boolean"}}; }
  static Json save(bool v) { return v; }
  static void load(const Json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.error("expects a bool, got " + detail::jsonTypeName(j));
    v = j.get<bool>();
  }
  static void remap(bool&, const RemapTable&) {}
};

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static std::string typeName() { return "int"; }
  static Json schema() {
    return {{"type", "integer"}, {"minimum", std::numeric_limits<I>::min()}, {"maximum", std::numeric_limits<I>::max()}};
  }
  static Json save(I v) { return v; }
  static void load(const Json& j, I& v, LoadContext& ctx) {
    if (!j.is_number_integer()) return ctx.error("expects an integer, got " + detail::jsonTypeName(j));
    v = j.get<I>();
  }
  static void remap(I&, const RemapTable&) {}
};

template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static std::string typeName() { return "float"; }
  static Json schema() { return {{"type", "number"}}; }
  static Json save(F v) { return v; }
  static void load(const Json& j, F& v, LoadContext& ctx) {
    if (!j.is_number()) return ctx.error("expects a number, got " + detail::jsonTypeName(j));
    v = j.get<F>();
  }
  static void remap(F&, const RemapTable&) {}
};

template <> struct Codec<std::string> {
  static std::string typeName() { return "string"; }
  static Json schema() { return {{"type", "string"}}; }
  static Json save(const std::string& v) { return v; }
  static void load(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.error("expects a string, got " + detail::jsonTypeName(j));
    v = j.get<std::string>();
  }
  static void remap(std::string&, const RemapTable&) {}
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string typeName() { return "vector of " + std::to_string(N); }
  static Json schema() {
    // A colour may be three numbers or a "#rrggbb[aa]" string as well (readFloats).
    Json list = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", N == 4 ? 3 : N}, {"maxItems", N}};
    if (N != 3 && N != 4) return list;
    return {{"anyOf", {list, {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
  }
  static Json save(const V& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(v[i]);
    return out;
  }
  static void load(const Json& j, V& v, LoadContext& ctx) {
    float tmp[4] = {0, 0, 0, 1};
    if (detail::readFloats(j, tmp, N, ctx, "numbers")) for (int i = 0; i < N; ++i) v[i] = tmp[i];
  }
  static void remap(V&, const RemapTable&) {}
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string typeName() { return EnumNames<E>::typeName; }
  static Json schema() {
    Json names = Json::array();
    for (const auto& [name, value] : EnumNames<E>::values()) names.push_back(name);
    return {{"enum", names}, {"description", EnumNames<E>::typeName}};
  }
  static Json save(E v) { return std::string(enumName(v)); }
  static void load(const Json& j, E& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.error(std::string("expects a ") + EnumNames<E>::typeName + " name, got " + detail::jsonTypeName(j));
    const std::string s = j.get<std::string>();
    for (const auto& [name, value] : EnumNames<E>::values())
      if (name == s) {
        v = value;
        return;
      }
    std::string known;
    for (const auto& [name, value] : EnumNames<E>::values()) known += (known.empty() ? "" : ", ") + std::string(name);
    ctx.error("unknown " + std::string(EnumNames<E>::typeName) + " \"" + s + "\" (known: " + known + ")");
  }
  static void remap(E&, const RemapTable&) {}
};

template <class T> Object* convertRef(GameObject& go, std::string_view component) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return component.empty() ? &go : nullptr;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return component.empty() ? &go.transform() : nullptr;
  } else {
    for (const auto& c : go.components()) {
      if (!component.empty() && c->typeName() != component) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

template <class T> struct Codec<Ref<T>> {
  static std::string typeName() { return "reference to " + demangle(typeid(T).name()); }
  static Json schema() {
    std::string wanted = demangle(typeid(T).name());
    if (wanted.rfind("cf::", 0) == 0) wanted.erase(0, 4);
    return {{"type", {"string", "null"}},
            {"pattern", "^(@|template:)"},
            {"description", "a " + wanted + ": \"@Path\" or \"@Path#Type\" inside this template, or \"template:file.json\""}};
  }
  static Json save(const Ref<T>& v) { return detail::refText(v.id()); }
  static void load(const Json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return ctx.error("expects a reference string, got " + detail::jsonTypeName(j));
    ctx.deferRef(j.get<std::string>(), &v.rawId(), &convertRef<T>, demangle(typeid(T).name()));
  }
  static void remap(Ref<T>& v, const RemapTable& t) {
    auto it = t.find(v.id());
    if (it != t.end()) v.setId(it->second);
  }
};

template <class T> struct Codec<std::shared_ptr<T>> {
  static std::string typeName() { return std::string(AssetKind<std::remove_const_t<T>>::kind) + " asset"; }
  static Json schema() {
    const std::string kind = AssetKind<std::remove_const_t<T>>::kind;
    return {{"type", {"string", "null"}}, {"pattern", "^" + kind + ":.+"}, {"description", "a " + kind + " asset: \"" + kind + ":Name\""}};
  }
  static Json save(const std::shared_ptr<T>& v) { return v ? Json(std::string(AssetKind<std::remove_const_t<T>>::kind) + ":...") : Json(); }
  static void load(const Json& j, std::shared_ptr<T>& v, LoadContext& ctx) {
    constexpr std::string_view kind = AssetKind<std::remove_const_t<T>>::kind;
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return ctx.error("expects \"" + std::string(kind) + ":Name\", got " + detail::jsonTypeName(j));
    const std::string s = j.get<std::string>();
    if (s.size() <= kind.size() || s.compare(0, kind.size(), kind) != 0 || s[kind.size()] != ':')
      return ctx.error("expects \"" + std::string(kind) + ":Name\", got \"" + s + "\"");
    auto a = ctx.findAsset(kind, std::string_view(s).substr(kind.size() + 1));
    if (!a) return ctx.error("unknown " + std::string(kind) + " \"" + s.substr(kind.size() + 1) + "\"");
    v = std::static_pointer_cast<T>(a);
  }
  static void remap(std::shared_ptr<T>&, const RemapTable&) {}
};

template <class V> struct Codec<std::vector<V>> {
  static std::string typeName() { return "list of " + Codec<V>::typeName(); }
  static Json schema() { return {{"type", "array"}, {"items", codecSchema<V>()}}; }
  static Json save(const std::vector<V>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(codecSave(e));
    return out;
  }
  static void load(const Json& j, std::vector<V>& v, LoadContext& ctx) {
    if (!j.is_array()) return ctx.error("expects a list, got " + detail::jsonTypeName(j));
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.pushField(fmt::format("[{}]", i));
      Codec<V>::load(j[i], v[i], ctx);
      ctx.popField();
    }
  }
  static void remap(std::vector<V>& v, const RemapTable& t) {
    for (auto& e : v) Codec<V>::remap(e, t);
  }
};

template <class R>
struct Codec<R, std::enable_if_t<std::is_base_of_v<Record, R>>> {
  static std::string typeName() { return RecordInfo<R>::name().empty() ? std::string("record") : RecordInfo<R>::name(); }
  static Json schema() {
    if (RecordInfo<R>::name().empty()) return {{"type", "object"}};
    return {{"$ref", "#/definitions/record." + RecordInfo<R>::name()}};
  }
  static Json save(const R& v) {
    Json out = Json::object();
    for (const auto& f : RecordInfo<R>::fields())
      if (f.save) out[f.name] = f.save(&v);
    return out;
  }
  static void load(const Json& j, R& v, LoadContext& ctx) {
    if (!j.is_object()) return ctx.error("expects a " + typeName() + " record, got " + detail::jsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = nullptr;
      for (const auto& fi : RecordInfo<R>::fields())
        if (fi.name == it.key()) f = &fi;
      ctx.pushField("." + it.key());
      if (!f) ctx.error("unknown field of " + typeName());
      else f->load(it.value(), &v, ctx);
      ctx.popField();
    }
  }
  static void remap(R& v, const RemapTable& t) {
    for (const auto& f : RecordInfo<R>::fields()) f.remap(&v, t);
  }
};

namespace detail {
template <class V, class = void> struct HasSave : std::false_type {};
template <class V> struct HasSave<V, std::void_t<decltype(Codec<V>::save(std::declval<const V&>()))>> : std::true_type {};
template <class V, class = void> struct HasSchema : std::false_type {};
template <class V> struct HasSchema<V, std::void_t<decltype(Codec<V>::schema())>> : std::true_type {};
}  // namespace detail

/// The value as template JSON, or null for a codec that cannot write one.
template <class V> Json codecSave(const V& v) {
  if constexpr (detail::HasSave<V>::value) return Codec<V>::save(v);
  else return Json();
}

/// The codec's schema, or a bare description for a codec that has none.
template <class V> Json codecSchema() {
  if constexpr (detail::HasSchema<V>::value) return Codec<V>::schema();
  else return Json{{"description", Codec<V>::typeName()}};
}

}  // namespace cf
