#pragma once
// Component types describe their saved fields once, in their own source file:
//
//   CF_COMPONENT(PropTable) {
//     t.field("selectPropMaterials", &PropTable::selectPropMaterials);
//   }
//
// The same list feeds the template loader, `check`, and cloning on instantiate.
// Only declarations of the JSON library are seen here: the codecs read and write
// values through a few functions in Reflect.cpp, so that the many files that
// register fields do not compile the library itself.
#include <functional>
#include <cmath>
#include <concepts>
#include <limits>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RemapTable.h"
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

/// What a valid value of a field is, declared once beside the field. The loader
/// checks every loaded value against it, so `check` and the game's start-up refuse
/// the same data. Plain data, so that other tools (a schema writer, a debug view)
/// read the rules as they are.
struct FieldRules {
  bool required = false;           ///< a link or asset that must be set (every entry, for a list)
  bool nonEmpty = false;           ///< a list that needs at least one entry
  std::optional<size_t> maxCount;  ///< a list of at most this many entries
  std::optional<double> min, max;  ///< bounds of a number (of every element of a list or vector)
  bool minExclusive = false;       ///< min itself is not allowed
  bool maxExclusive = false;       ///< max itself is not allowed
  std::string uniqueKey;           ///< a list of records: no two entries share this field's value
  std::string carries;             ///< a linked object carries a component of this registered type

  bool any() const { return required || nonEmpty || maxCount || min || max || !uniqueKey.empty() || !carries.empty(); }
  /// The same rules without the list-level parts: what applies to each entry.
  FieldRules forEntries() const;
  /// "above 0 and below 180", "from 0 to 10000", "" when unbounded.
  std::string boundsText() const;
  bool allows(double v) const;
};

struct FieldInfo;

/// What a registered field does, as plain functions of its value type: one table
/// per field type of each owner, shared by all such fields. A few function pointers
/// instead of a closure each keep the code generated per registering file small.
struct FieldOps {
  std::string (*typeName)();
  void (*load)(const FieldInfo&, const Json&, void* owner, LoadContext&);
  void (*copy)(const FieldInfo&, const void* src, void* dst);
  void (*remap)(const FieldInfo&, void* owner, const RemapTable&);
  void (*schema)(Json& out);
  void (*save)(const FieldInfo&, const void* owner, Json& out);
  /// nullptr for a value type without rules to check.
  void (*check)(const FieldInfo&, const void* owner, const FieldRules&, LoadContext&);
  /// nullptr for a value type that cannot key a list.
  std::string (*text)(const FieldInfo&, const void* owner);
  /// False when the value type can hold no reference, so remap has nothing to do.
  bool mayRefer;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  FieldRules rules;

  void load(const Json& j, void* owner, LoadContext& ctx) const { ops->load(*this, j, owner, ctx); }
  void copy(const void* src, void* dst) const { ops->copy(*this, src, dst); }
  void remap(void* owner, const RemapTable& table) const { ops->remap(*this, owner, table); }
  bool mayRefer() const { return ops->mayRefer; }
  /// Writes the JSON Schema of the field's value, for editors (`critter-fusion schema`).
  void schema(Json& out) const { ops->schema(out); }
  /// Writes the field's current value as template JSON (references as "@path" text), for debug views.
  void save(const void* owner, Json& out) const { ops->save(*this, owner, out); }
  bool hasCheck() const { return ops->check != nullptr; }
  /// Reports through the context where the loaded value breaks `rules` (this field's own).
  void check(const void* owner, const FieldRules& r, LoadContext& ctx) const { ops->check(*this, owner, r, ctx); }
  bool hasText() const { return ops->text != nullptr; }
  /// The value as text, for fields that can key a list (enums, numbers, strings).
  std::string text(const void* owner) const { return ops->text(*this, owner); }

  const FieldOps* ops = nullptr;
  /// The pointer to the data member, as bytes; only the field's own ops read it back.
  unsigned char member[2 * sizeof(void*)] = {};
};

template <class V> void codecSchema(Json& out);
template <class V> void codecSave(const V& v, Json& out);

template <class V, class = void> struct Codec;

/// Whether a value of type V may hold an object reference that a copy remaps:
/// true unless the type is known to hold none (a type of our own says so beside its codec).
template <class V> inline constexpr bool kMayRefer = true;
template <class V> requires std::is_arithmetic_v<V> || std::is_enum_v<V>
inline constexpr bool kMayRefer<V> = false;
template <> inline constexpr bool kMayRefer<std::string> = false;
template <class T> inline constexpr bool kMayRefer<std::shared_ptr<T>> = false;
template <glm::length_t N, class T, glm::qualifier Q> inline constexpr bool kMayRefer<glm::vec<N, T, Q>> = false;
template <class T, glm::qualifier Q> inline constexpr bool kMayRefer<glm::qua<T, Q>> = false;
template <class V> inline constexpr bool kMayRefer<std::vector<V>> = kMayRefer<V>;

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

namespace detail {
/// Appends a field whose member pointer is `size` bytes at `member`.
void addField(std::vector<FieldInfo>& out, std::string name, const FieldOps* ops, const void* member, size_t size);
}  // namespace detail

template <class V> concept HasCheckCodec = requires(const V& v, const FieldRules& r, LoadContext& c) { Codec<V>::check(v, r, c); };
template <class V> concept HasTextCodec = requires(const V& v) { { Codec<V>::text(v) } -> std::convertible_to<std::string>; };

/// Registers fields of `Owner` whose owners are handed in as `Via*` (as void*),
/// and the rules of the field registered last: `t.field("speed", &X::speed).above(0)`.
template <class Owner, class Self, class Via = Owner>
class FieldListBase {
 public:
  explicit FieldListBase(std::vector<FieldInfo>& out) : out_(out) {}

  template <class V>
  Self& field(std::string name, V Owner::*member) {
    static_assert(sizeof(member) <= sizeof(FieldInfo::member));
    detail::addField(out_, std::move(name), &FieldOpsFor<V>::ops, &member, sizeof(member));
    return me();
  }

  /// A link or asset that must be set; for a list, every entry.
  Self& required() { return rule([](FieldRules& r) { r.required = true; }); }
  /// A list that needs at least one entry.
  Self& nonEmpty() { return rule([](FieldRules& r) { r.nonEmpty = true; }); }
  /// A list of at most `n` entries.
  Self& maxCount(size_t n) { return rule([n](FieldRules& r) { r.maxCount = n; }); }
  /// Numbers from `lo` to `hi`, both allowed.
  Self& range(double lo, double hi) { return atLeast(lo).atMost(hi); }
  Self& atLeast(double lo) { return rule([lo](FieldRules& r) { r.min = lo, r.minExclusive = false; }); }
  Self& atMost(double hi) { return rule([hi](FieldRules& r) { r.max = hi, r.maxExclusive = false; }); }
  /// Numbers strictly above `lo` / strictly below `hi`.
  Self& above(double lo) { return rule([lo](FieldRules& r) { r.min = lo, r.minExclusive = true; }); }
  Self& below(double hi) { return rule([hi](FieldRules& r) { r.max = hi, r.maxExclusive = true; }); }
  /// A list of records in which no two entries share the value of field `key`.
  Self& uniqueBy(std::string key) { return rule([&key](FieldRules& r) { r.uniqueKey = std::move(key); }); }
  /// A link to an object that carries a component of the registered type `typeName`.
  Self& carries(std::string typeName) { return rule([&typeName](FieldRules& r) { r.carries = std::move(typeName); }); }

 protected:
  Self& me() { return static_cast<Self&>(*this); }
  template <class Fn> Self& rule(Fn fn) {
    if (!out_.empty()) fn(out_.back().rules);
    return me();
  }
  std::vector<FieldInfo>& out_;

 private:
  template <class V> struct FieldOpsFor {
    static V& at(const FieldInfo& f, const void* o) {
      V Owner::*member;
      std::memcpy(&member, f.member, sizeof(member));
      return static_cast<Owner*>(static_cast<Via*>(const_cast<void*>(o)))->*member;
    }
    static void load(const FieldInfo& f, const Json& j, void* o, LoadContext& ctx) { Codec<V>::load(j, at(f, o), ctx); }
    static void copy(const FieldInfo& f, const void* s, void* d) { at(f, d) = at(f, s); }
    static void remap(const FieldInfo& f, void* o, const RemapTable& t) { Codec<V>::remap(at(f, o), t); }
    static void save(const FieldInfo& f, const void* o, Json& out) { codecSave(at(f, o), out); }
    static void check(const FieldInfo& f, const void* o, const FieldRules& rules, LoadContext& ctx) {
      Codec<V>::check(at(f, o), rules, ctx);
    }
    static std::string text(const FieldInfo& f, const void* o) { return std::string(Codec<V>::text(at(f, o))); }
    static std::string typeName() { return Codec<V>::typeName(); }
    static constexpr FieldOps ops{
        &typeName, &load, &copy, &remap, &codecSchema<V>, &save,
        [] { if constexpr (HasCheckCodec<V>) return &check; else return decltype(&check)(nullptr); }(),
        [] { if constexpr (HasTextCodec<V>) return &text; else return decltype(&text)(nullptr); }(),
        kMayRefer<V>};
  };
};

template <class Owner>
class FieldList : public FieldListBase<Owner, FieldList<Owner>> {
 public:
  using FieldListBase<Owner, FieldList<Owner>>::FieldListBase;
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

/// Component fields are handed their owner as a Component* (as void*); the cast
/// back to T goes through Component so that a base at an offset still works.
template <class T>
class TypeBuilder : public FieldListBase<T, TypeBuilder<T>, Component> {
 public:
  TypeBuilder(ComponentType& type) : FieldListBase<T, TypeBuilder<T>, Component>(type.fields), type_(type) {}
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
  /// As find(type), cached by Component::typeSlot().
  const ComponentType* find(uint32_t slot, const std::type_info& type);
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
  std::vector<std::pair<bool, const ComponentType*>> bySlot_;  // (looked up, found)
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
bool isNull(const Json& j);
/// The text of a JSON string; false for any other value.
bool asString(const Json& j, std::string& out);
/// A JSON bool / string, or a reported problem ("expects a bool, got ...").
bool readBool(const Json& j, bool& out, LoadContext& ctx);
bool readString(const Json& j, std::string& out, LoadContext& ctx);
/// A JSON whole number from `min` to `max`, or a reported problem. For an unsigned
/// field a signed value is only held to `min`.
bool readInteger(const Json& j, std::int64_t min, std::uint64_t max, bool unsignedField, std::int64_t& out,
                 LoadContext& ctx);
/// The length of a JSON list, or a reported problem ("expects a list, got ...").
bool readListSize(const Json& j, size_t& size, LoadContext& ctx);
const Json& listEntry(const Json& j, size_t i);
/// Calls `fn` with each member of a JSON object in key order, or reports
/// "expects a <what> record, got ...".
void readMembers(const Json& j, const std::string& what, const std::function<void(const std::string&, const Json&)>& fn,
                 LoadContext& ctx);

/// Writers of template JSON values.
void writeNull(Json& out);
void writeBool(Json& out, bool v);
void writeInteger(Json& out, std::int64_t v);
void writeUnsigned(Json& out, std::uint64_t v);
void writeNumber(Json& out, double v);
void writeString(Json& out, const std::string& v);
/// Makes `out` an empty list / object.
void writeList(Json& out);
void writeObject(Json& out);
/// A new null entry at the end of a list / under `key` of an object, to write into.
Json& appendEntry(Json& list);
Json& memberEntry(Json& object, const std::string& key);
/// A reference as template text: "@Path/To" or "@Path#Type"; null when empty.
void refText(ObjectId id, Json& out);

/// Schemas of the codecs' values.
void boolSchema(Json& out);
void integerSchema(Json& out, std::int64_t min, std::uint64_t max, bool unsignedField);
void numberSchema(Json& out);
void stringSchema(Json& out);
void vectorSchema(Json& out, int n);
void enumSchema(Json& out, const std::vector<std::string_view>& names, const char* typeName);
/// `wanted` is the demangled name of the referenced type.
void refSchema(Json& out, std::string wanted);
void assetSchema(Json& out, const std::string& kind);
/// A list schema; returns where its entries' schema goes.
Json& listSchema(Json& out);
void recordSchema(Json& out, const std::string& recordName);
/// The schema of a codec without one: its type named in a description.
void describedSchema(Json& out, const std::string& typeName);
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx, const char* what);
/// A JSON number as F, or a reported problem when it does not fit (too large, inf, NaN).
bool readFloat(const Json& j, double max, double& out, LoadContext& ctx);
/// Reports `value` when it lies outside the bounds of `rules`.
void checkNumber(double value, const FieldRules& rules, LoadContext& ctx);
/// Reports a required link or asset that is not set.
void reportMissing(const std::string& wanted, LoadContext& ctx);
/// Reports a linked object without a component of type `typeName`.
void checkCarries(const Object* linked, const std::string& typeName, LoadContext& ctx);
void checkCount(size_t count, const FieldRules& rules, LoadContext& ctx);
/// "Transform" for cf::Transform, "SelectProp" for SelectProp.
std::string shortTypeName(const std::type_info& type);
/// Pushes "[i]" as the sub-field name.
void pushIndex(LoadContext& ctx, size_t i);
std::string numberText(double v);
/// The index of the JSON string among `names`, or -1 with a reported problem.
int readEnum(const Json& j, const std::vector<std::string_view>& names, const char* typeName, LoadContext& ctx);
/// Loads a reference's text into a deferred look-up (null empties it).
void loadRef(const Json& j, ObjectId* slot, LoadContext::Convert convert, const std::type_info& type, LoadContext& ctx);
/// An asset "kind:Name", or nullptr for null; reports a problem and leaves `found` false otherwise.
std::shared_ptr<void> loadAsset(const Json& j, std::string_view kind, bool& found, LoadContext& ctx);
void saveAsset(bool set, std::string_view kind, Json& out);
/// Reports a list entry whose `key` repeats an earlier one's.
void reportRepeat(size_t index, size_t first, const std::string& key, const std::string& text, LoadContext& ctx);
}  // namespace detail

template <> struct Codec<bool> {
  static std::string typeName() { return "bool"; }
  static void schema(Json& out) { detail::boolSchema(out); }
  static void save(bool v, Json& out) { detail::writeBool(out, v); }
  static void load(const Json& j, bool& v, LoadContext& ctx) { detail::readBool(j, v, ctx); }
  static void remap(bool&, const RemapTable&) {}
  static void check(const bool&, const FieldRules&, LoadContext&) {}
  static std::string text(bool v) { return v ? "true" : "false"; }
};

// Whole numbers that do not fit the field's type are problems, never wrapped.
template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static std::string typeName() { return "int"; }
  using L = std::numeric_limits<I>;
  static void schema(Json& out) {
    detail::integerSchema(out, std::int64_t(L::min()), std::uint64_t(L::max()), std::is_unsigned_v<I>);
  }
  static void save(I v, Json& out) {
    if constexpr (std::is_unsigned_v<I>) detail::writeUnsigned(out, v);
    else detail::writeInteger(out, v);
  }
  static void load(const Json& j, I& v, LoadContext& ctx) {
    std::int64_t read = 0;
    if (detail::readInteger(j, std::int64_t(L::min()), std::uint64_t(L::max()), std::is_unsigned_v<I>, read, ctx))
      v = I(read);
  }
  static void remap(I&, const RemapTable&) {}
  static void check(const I& v, const FieldRules& rules, LoadContext& ctx) { detail::checkNumber(double(v), rules, ctx); }
  static std::string text(I v) { return std::to_string(v); }
};

template <class F>
struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static std::string typeName() { return "float"; }
  static void schema(Json& out) { detail::numberSchema(out); }
  static void save(F v, Json& out) { detail::writeNumber(out, double(v)); }
  static void load(const Json& j, F& v, LoadContext& ctx) {
    double d = 0;
    if (detail::readFloat(j, double(std::numeric_limits<F>::max()), d, ctx)) v = F(d);
  }
  static void remap(F&, const RemapTable&) {}
  static void check(const F& v, const FieldRules& rules, LoadContext& ctx) { detail::checkNumber(double(v), rules, ctx); }
  static std::string text(F v) { return detail::numberText(double(v)); }
};

template <> struct Codec<std::string> {
  static std::string typeName() { return "string"; }
  static void schema(Json& out) { detail::stringSchema(out); }
  static void save(const std::string& v, Json& out) { detail::writeString(out, v); }
  static void load(const Json& j, std::string& v, LoadContext& ctx) { detail::readString(j, v, ctx); }
  static void remap(std::string&, const RemapTable&) {}
  static void check(const std::string&, const FieldRules&, LoadContext&) {}
  static std::string text(const std::string& v) { return "\"" + v + "\""; }
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string typeName() { return "vector of " + std::to_string(N); }
  static void schema(Json& out) { detail::vectorSchema(out, N); }
  static void save(const V& v, Json& out) {
    detail::writeList(out);
    for (int i = 0; i < N; ++i) detail::writeNumber(detail::appendEntry(out), double(v[i]));
  }
  static void load(const Json& j, V& v, LoadContext& ctx) {
    float tmp[4] = {0, 0, 0, 1};
    if (detail::readFloats(j, tmp, N, ctx, "numbers")) for (int i = 0; i < N; ++i) v[i] = tmp[i];
  }
  static void remap(V&, const RemapTable&) {}
  static void check(const V& v, const FieldRules& rules, LoadContext& ctx) {
    if (!rules.min && !rules.max) return;
    for (int i = 0; i < N; ++i) {
      detail::pushIndex(ctx, size_t(i));
      detail::checkNumber(v[i], rules, ctx);
      ctx.popField();
    }
  }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string typeName() { return EnumNames<E>::typeName; }
  static void schema(Json& out) {
    std::vector<std::string_view> names;
    for (const auto& [name, value] : EnumNames<E>::values()) names.push_back(name);
    detail::enumSchema(out, names, EnumNames<E>::typeName);
  }
  static void save(E v, Json& out) { detail::writeString(out, std::string(enumName(v))); }
  static void load(const Json& j, E& v, LoadContext& ctx) {
    const auto& values = EnumNames<E>::values();
    std::vector<std::string_view> names;
    for (const auto& [name, value] : values) names.push_back(name);
    if (int i = detail::readEnum(j, names, EnumNames<E>::typeName, ctx); i >= 0) v = values[size_t(i)].second;
  }
  static void remap(E&, const RemapTable&) {}
  static void check(const E&, const FieldRules&, LoadContext&) {}
  static std::string text(E v) { return std::string(enumName(v)); }
};

namespace detail {
/// `go` itself / its transform when `component` is empty, else nullptr.
Object* objectRef(GameObject& go, std::string_view component);
Object* transformRef(GameObject& go, std::string_view component);
}  // namespace detail

template <class T> Object* convertRef(GameObject& go, std::string_view component) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return detail::objectRef(go, component);
  } else if constexpr (std::is_same_v<T, Transform>) {
    return detail::transformRef(go, component);
  } else {
    for (const auto& c : detail::componentsOf(go)) {
      if (!component.empty() && c->typeName() != component) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

template <class T> struct Codec<Ref<T>> {
  static std::string typeName() { return "reference to " + demangle(typeid(T).name()); }
  static void schema(Json& out) { detail::refSchema(out, demangle(typeid(T).name())); }
  static void save(const Ref<T>& v, Json& out) { detail::refText(v.id(), out); }
  static void load(const Json& j, Ref<T>& v, LoadContext& ctx) {
    detail::loadRef(j, &v.rawId(), &convertRef<T>, typeid(T), ctx);
  }
  static void remap(Ref<T>& v, const RemapTable& t) {
    auto it = t.find(v.id());
    if (it != t.end()) v.setId(it->second);
  }
  static void check(const Ref<T>& v, const FieldRules& rules, LoadContext& ctx) {
    const T* linked = v.get();
    if (!linked && rules.required) return detail::reportMissing("a reference to " + detail::shortTypeName(typeid(T)), ctx);
    if (linked && !rules.carries.empty()) detail::checkCarries(linked, rules.carries, ctx);
  }
};

template <class T> struct Codec<std::shared_ptr<T>> {
  static std::string typeName() { return std::string(AssetKind<std::remove_const_t<T>>::kind) + " asset"; }
  static void schema(Json& out) { detail::assetSchema(out, AssetKind<std::remove_const_t<T>>::kind); }
  static void save(const std::shared_ptr<T>& v, Json& out) { detail::saveAsset(bool(v), AssetKind<std::remove_const_t<T>>::kind, out); }
  static void load(const Json& j, std::shared_ptr<T>& v, LoadContext& ctx) {
    bool found = false;
    auto a = detail::loadAsset(j, AssetKind<std::remove_const_t<T>>::kind, found, ctx);
    if (found) v = std::static_pointer_cast<T>(std::move(a));
  }
  static void remap(std::shared_ptr<T>&, const RemapTable&) {}
  static void check(const std::shared_ptr<T>& v, const FieldRules& rules, LoadContext& ctx) {
    if (!v && rules.required) detail::reportMissing("\"" + std::string(AssetKind<std::remove_const_t<T>>::kind) + ":Name\"", ctx);
  }
};

template <class V> struct Codec<std::vector<V>> {
  static std::string typeName() { return "list of " + Codec<V>::typeName(); }
  static void schema(Json& out) { codecSchema<V>(detail::listSchema(out)); }
  static void save(const std::vector<V>& v, Json& out) {
    detail::writeList(out);
    for (const auto& e : v) codecSave(e, detail::appendEntry(out));
  }
  static void load(const Json& j, std::vector<V>& v, LoadContext& ctx) {
    size_t size = 0;
    if (!detail::readListSize(j, size, ctx)) return;
    v.clear();
    v.resize(size);
    for (size_t i = 0; i < size; ++i) {
      detail::pushIndex(ctx, i);
      Codec<V>::load(detail::listEntry(j, i), v[i], ctx);
      ctx.popField();
    }
  }
  static void remap(std::vector<V>& v, const RemapTable& t) {
    for (auto& e : v) Codec<V>::remap(e, t);
  }
  static void check(const std::vector<V>& v, const FieldRules& rules, LoadContext& ctx) {
    detail::checkCount(v.size(), rules, ctx);
    if constexpr (std::is_base_of_v<Record, V>)
      if (!rules.uniqueKey.empty()) checkUnique(v, rules.uniqueKey, ctx);
    if constexpr (HasCheckCodec<V>) {
      const FieldRules each = rules.forEntries();
      for (size_t i = 0; i < v.size(); ++i) {
        detail::pushIndex(ctx, i);
        Codec<V>::check(v[i], each, ctx);
        ctx.popField();
      }
    }
  }

 private:
  static void checkUnique(const std::vector<V>& v, const std::string& key, LoadContext& ctx) {
    const FieldInfo* f = nullptr;
    for (const auto& fi : RecordInfo<V>::fields())
      if (fi.name == key) f = &fi;
    if (!f || !f->hasText()) return;
    std::vector<std::string> seen;
    for (size_t i = 0; i < v.size(); ++i) {
      std::string t = f->text(&v[i]);
      auto first = std::find(seen.begin(), seen.end(), t);
      if (first != seen.end()) detail::reportRepeat(i, size_t(first - seen.begin()), key, t, ctx);
      seen.push_back(std::move(t));
    }
  }
};

template <class R>
struct Codec<R, std::enable_if_t<std::is_base_of_v<Record, R>>> {
  static std::string typeName() { return RecordInfo<R>::name().empty() ? std::string("record") : RecordInfo<R>::name(); }
  static void schema(Json& out) { detail::recordSchema(out, RecordInfo<R>::name()); }
  static void save(const R& v, Json& out) {
    detail::writeObject(out);
    for (const auto& f : RecordInfo<R>::fields())
      f.save(&v, detail::memberEntry(out, f.name));
  }
  static void load(const Json& j, R& v, LoadContext& ctx) {
    detail::readMembers(j, typeName(), [&](const std::string& key, const Json& value) {
      const FieldInfo* f = nullptr;
      for (const auto& fi : RecordInfo<R>::fields())
        if (fi.name == key) f = &fi;
      ctx.pushField("." + key);
      if (!f) ctx.error("unknown field of " + typeName());
      else f->load(value, &v, ctx);
      ctx.popField();
    }, ctx);
  }
  static void remap(R& v, const RemapTable& t) {
    for (const auto& f : RecordInfo<R>::fields()) f.remap(&v, t);
  }
  static void check(const R& v, const FieldRules&, LoadContext& ctx) {
    for (const auto& f : RecordInfo<R>::fields()) {
      if (!f.hasCheck()) continue;
      ctx.pushField("." + f.name);
      f.check(&v, f.rules, ctx);
      ctx.popField();
    }
  }
};

namespace detail {
template <class V, class = void> struct HasSave : std::false_type {};
template <class V> struct HasSave<V, std::void_t<decltype(Codec<V>::save(std::declval<const V&>(), std::declval<Json&>()))>> : std::true_type {};
template <class V, class = void> struct HasSchema : std::false_type {};
template <class V> struct HasSchema<V, std::void_t<decltype(Codec<V>::schema(std::declval<Json&>()))>> : std::true_type {};
}  // namespace detail

/// Writes the value as template JSON, or null for a codec that cannot write one.
template <class V> void codecSave(const V& v, Json& out) {
  if constexpr (detail::HasSave<V>::value) Codec<V>::save(v, out);
  else detail::writeNull(out);
}

/// Writes the codec's schema, or a bare description for a codec that has none.
template <class V> void codecSchema(Json& out) {
  if constexpr (detail::HasSchema<V>::value) Codec<V>::schema(out);
  else detail::describedSchema(out, Codec<V>::typeName());
}

}  // namespace cf
