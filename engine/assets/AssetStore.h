#pragma once
// The editor data of one data folder: materials, meshes, sprites, the kinds
// other modules register (AssetKinds.h) and templates. Templates become
// prototypes in the store's scene; each file is loaded once, on first use.
// Every problem found is kept, located by file, object path and field.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Problem.h"
#include "engine/core/Reflect.h"

namespace cf {

class GameObject;
class Image;
class Scene;
struct Material;
class Mesh;

class AssetStore {
 public:
  /// Templates are created as prototypes of `scene`.
  explicit AssetStore(Scene& scene);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  /// Points the store at a data folder and reads materials.json; the rest loads on demand.
  void load(const std::filesystem::path& dataFolder);
  const std::filesystem::path& folder() const { return folder_; }
  Scene& scene() const { return scene_; }

  /// An asset by kind and name ("material", "Burnt"), type-erased; nullptr if unknown
  /// or unreadable. Kinds: material, mesh, sprite and every registered kind.
  std::shared_ptr<void> find(std::string_view kind, std::string_view name);
  template <class T> std::shared_ptr<T> get(std::string_view name) {
    return std::static_pointer_cast<T>(find(AssetKind<std::remove_const_t<T>>::kind, name));
  }

  /// The prototype root of a template ("prefabs/hero.json"), loaded once; nullptr when
  /// it cannot be loaded (the reason is among the problems). Without `keep` the
  /// template may be released again: the store keeps the last kLoosePrototypes
  /// such templates built and frees the least recently used beyond that.
  GameObject* loadTemplate(std::string_view relativePath, bool keep = true);
  /// Builds a template to report its problems, without keeping it: nullptr with `why`.
  GameObject* checkTemplate(std::string_view relativePath, std::string& why);
  bool isTemplateBuilt(std::string_view relativePath) const;
  /// Reads and parses a template's file on a worker thread, so that using it
  /// later only builds it. Nothing when it is built or being read already.
  void prefetchTemplate(std::string_view relativePath);
  /// Frees a built template nothing else was loaded against (one only ever asked
  /// for by loadTemplate without keep, or checked); the next use builds it again.
  void releaseTemplate(std::string_view relativePath);
  static constexpr size_t kLoosePrototypes = 8;
  /// The problems found while a template was last built, those of the templates it
  /// nests included; empty when it built cleanly or is not built now.
  const std::vector<Problem>& templateProblems(std::string_view relativePath) const;
  /// On (the default), a field naming a template ("template:levels/x.json") builds the
  /// file when the data naming it loads, so that every problem is found then. Off, only
  /// the file's presence is checked then, and the template is checked when first built:
  /// a long list of templates costs nothing until one is used.
  void checkNamedTemplatesOnLoad(bool on) { checkNamedOnLoad_ = on; }
  bool checksNamedTemplatesOnLoad() const { return checkNamedOnLoad_; }
  /// Builds a template from text that is not a file of the folder (not cached);
  /// `label` stands for the file in messages.
  GameObject* loadTemplateText(std::string_view text, const std::string& label);
  /// Loads every asset of the folder: scene.json, templates under levels/ and
  /// prefabs/, materials, meshes, sprites, and each registered kind's folder.
  void loadEverything();

  /// Every problem so far, one line each: "<file>: <object path>: <field>: <message>".
  std::vector<std::string> problems() const;
  const std::vector<Problem>& problemList() const { return problems_; }
  void report(Problem problem);

  int templateCount() const;
  int materialCount() const { return int(materials_.size()); }
  /// Assets of a registered kind (or "mesh", "sprite") loaded so far.
  int assetCount(std::string_view kind) const;
  /// Relative paths of the templates loaded so far, sorted.
  std::vector<std::string> templatePaths() const;
  std::vector<std::string> materialNames() const;

  /// For the template loader: a template by path, or nullptr with `why` set. With
  /// `nesting`, a template still being built is a cycle.
  GameObject* templateFor(std::string_view relativePath, bool nesting, std::string& why);

 private:
  struct TemplateEntry {
    GameObject* root = nullptr;
    bool loading = false;
    bool kept = false;     // another template or a caller holds on to it
    std::string failure;  // why it could not be loaded
    std::vector<Problem> found;  // while it was built, its nested templates' too
  };
  GameObject* templateEntry(std::string_view relativePath, bool nesting, bool keep, std::string& why);
  void useLoose(const std::string& rel);

  void loadMaterials();
  std::shared_ptr<void> findMesh(const std::string& name);
  std::shared_ptr<void> findSprite(const std::string& name);
  std::shared_ptr<void> findKind(std::string_view kind, const std::string& name);
  /// A template file read and parsed off the main thread; defined in the .cpp, so
  /// that the users of the store need not compile the JSON library.
  struct Parsed;
  static Parsed readAndParse(const std::filesystem::path& file);
  GameObject* buildTemplate(const std::string& file, std::string_view text);
  GameObject* buildTemplate(const std::string& file, const Json& data);
  std::vector<std::string> filesUnder(const std::string& subfolder, const std::string& extension) const;

  Scene& scene_;
  std::filesystem::path folder_;
  std::vector<Problem> problems_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
  std::map<std::string, std::shared_ptr<Image>, std::less<>> sprites_;
  std::map<std::string, std::map<std::string, std::shared_ptr<void>, std::less<>>, std::less<>> kinds_;
  std::map<std::string, TemplateEntry, std::less<>> templates_;
  std::vector<std::string> loading_;  // templates being built, outermost first
  std::vector<std::string> loose_;    // built templates nothing keeps, least recently used first
  bool checkNamedOnLoad_ = true;
  std::map<std::string, std::future<Parsed>, std::less<>> prefetched_;
};

/// A relative path inside the data folder in normal form ("prefabs/hero.json"),
/// or "" when `path` is empty, absolute or climbs out of the folder.
std::string dataRelativePath(std::string_view path);
/// Parses editor JSON (comments allowed); on failure reports the error with its
/// line and column against `file` and returns a discarded value.
Json parseDataJson(std::string_view text, const std::string& file, AssetStore& store);

}  // namespace cf
