#pragma once
// A field naming a template file ("template:levels/level01.json") that is built
// when first asked for, not when the data that names it loads. Loading checks
// the file once (every problem is reported then) and frees what it built, so a
// list of many templates costs memory only for the ones in use.
#include <cstddef>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace cf {

class AssetStore;

namespace detail {
/// Reads "template:file.json", builds the file through the store to report its
/// problems, checks that its root passes `rootFits` and frees it again. False
/// (reported) when the text or the file is bad.
bool loadTemplatePath(const Json& j, std::string& path, AssetStore*& store, LoadContext& ctx,
                      bool (*rootFits)(GameObject&), const std::string& wanted);
GameObject* templateRoot(AssetStore& store, const std::string& path);
void releaseTemplate(AssetStore& store, const std::string& path);
}  // namespace detail

template <class T>
class TemplateRef {
 public:
  TemplateRef() = default;
  TemplateRef(std::nullptr_t) {}
  /// An already built prototype (tools and tests); release() leaves it alone.
  TemplateRef(const T* built) : built_(built) {}
  TemplateRef(AssetStore& store, std::string path) : path_(std::move(path)), store_(&store) {}

  /// Names a template (or holds a built one), whether or not it is built now.
  explicit operator bool() const { return store_ != nullptr || bool(built_); }
  /// The template root's T, built now when it is not yet; nullptr when the file
  /// cannot be built any more (its problems are among the store's).
  T* get() const {
    if (!store_) return built_.get();
    GameObject* root = detail::templateRoot(*store_, path_);
    return root ? detail::findComponent<T>(*root) : nullptr;
  }
  T* operator->() const { return &require(); }
  T& operator*() const { return require(); }
  T& require() const {
    T* p = get();
    if (!p) throw MissingReference("template " + (path_.empty() ? std::string("(unset)") : path_) + " has no " +
                                   demangle(typeid(T).name()));
    return *p;
  }
  /// Frees the built template of a file; the next get() reads the file again.
  void release() const {
    if (store_) detail::releaseTemplate(*store_, path_);
  }
  /// The data folder relative path, "" for a built prototype or an unset one.
  const std::string& path() const { return path_; }
  void reset() { *this = TemplateRef(); }

 private:
  std::string path_;
  AssetStore* store_ = nullptr;
  Ref<T> built_;
};

template <class T> struct Codec<TemplateRef<T>> {
  static std::string typeName() { return "template of " + demangle(typeid(T).name()); }
  static void load(const Json& j, TemplateRef<T>& v, LoadContext& ctx) {
    if (detail::isNull(j)) return v.reset();
    std::string path;
    AssetStore* store = nullptr;
    auto fits = [](GameObject& root) { return detail::findComponent<T>(root) != nullptr; };
    if (detail::loadTemplatePath(j, path, store, ctx, fits, demangle(typeid(T).name()))) v = TemplateRef<T>(*store, path);
  }
  static void remap(TemplateRef<T>&, const RemapTable&) {}
  static void check(const TemplateRef<T>& v, const FieldRules& rules, LoadContext& ctx) {
    if (!v && rules.required) detail::reportMissing("\"template:file.json\"", ctx);
  }
};

}  // namespace cf
