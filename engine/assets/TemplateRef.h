#pragma once
// A field naming a template file ("template:levels/level01.json") that is built
// when first asked for, not when the data that names it loads. Loading checks
// the file once (every problem is reported then) and frees what it built, so a
// list of many templates costs memory only for the ones in use; a store that
// does not check named templates on load checks only that the file is there,
// and the template's problems are found when it is first built.
#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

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
/// The built root, or nullptr when the file cannot be built or was built with problems.
GameObject* templateRoot(AssetStore& store, const std::string& path);
void releaseTemplate(AssetStore& store, const std::string& path);
void prefetchTemplate(AssetStore& store, const std::string& path);
/// Why templateRoot gives nothing (or why its root lacks `wanted`), one line each.
std::vector<std::string> templateProblems(AssetStore& store, const std::string& path, bool rootFits,
                                          const std::string& wanted);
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
  /// cannot be built, was built with problems (among the store's, and problems())
  /// or has no T on its root.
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
  /// Why get() gives nothing, one line each ("<file>: <object>: <field>: <message>");
  /// empty when it gives the template's T.
  std::vector<std::string> problems() const {
    if (!store_) return {};
    GameObject* root = detail::templateRoot(*store_, path_);
    return detail::templateProblems(*store_, path_, root && detail::findComponent<T>(*root), demangle(typeid(T).name()));
  }
  /// Starts reading the file on a worker thread, so that a later get() only builds it.
  void prefetch() const {
    if (store_) detail::prefetchTemplate(*store_, path_);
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

template <class T> inline constexpr bool kMayRefer<TemplateRef<T>> = false;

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
