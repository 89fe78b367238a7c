#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetKinds.h"
#include "engine/async/Background.h"
#include "engine/assets/FileContext.h"
#include "engine/assets/MaterialFile.h"
#include "engine/assets/MeshFile.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Scene.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace cf {

namespace fs = std::filesystem;

// Three outcomes: found is false when there is no readable file, error is set when the text is not
// JSON, otherwise data holds the document.
struct AssetStore::Parsed {
  bool found = false;
  Json data;
  std::string error;  // the parser's, when the text is not JSON
};

namespace {

// "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag.
std::string parseMessage(const std::string& what) {
  const size_t close = what.find("] ");
  return what.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

// The lower-case names are tried first, then whatever primitiveFromName accepts; nullopt sends
// findMesh on to the meshes folder.
std::optional<PrimitiveType> builtInMesh(std::string_view name) {
  static const std::pair<std::string_view, PrimitiveType> kNames[] = {
      {"box", PrimitiveType::Box},         {"sphere", PrimitiveType::Sphere}, {"cylinder", PrimitiveType::Cylinder},
      {"cone", PrimitiveType::Cone},       {"capsule", PrimitiveType::Capsule}, {"torus", PrimitiveType::Torus},
      {"plane", PrimitiveType::Plane}};
  for (const auto& [n, t] : kNames)
    if (n == name) return t;
  return primitiveFromName(name);
}

std::string stemOf(const std::string& relative) { return fs::path(relative).stem().string(); }

// Already in its one spelling, as nearly every name the data uses is: no leading or trailing
// slash, and no folder that is empty, "." or "..". Normalising such a path gives it back as
// it is, and costs more than the rest of a look-up.
bool plainRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

std::string dataRelativePath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return {};
  if (plainRelative(path)) return std::string(path);
  const fs::path p{std::string(path)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return {};
  std::string s = p.lexically_normal().generic_string();
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (s.empty() || s == "." || s == ".." || s.rfind("../", 0) == 0) return {};
  return s;
}

Json parseDataJson(std::string_view text, const std::string& file, AssetStore& store) {
  try {
    // The last two flags turn on exceptions, whose text carries the line and column, and the
    // skipping of comments.
    return Json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const Json::exception& e) {
    store.report({file, "", "", "invalid JSON: " + parseMessage(e.what())});
    // A discarded value differs from a valid JSON null, so callers must test is_discarded before
    // using the result.
    return Json(Json::value_t::discarded);
  }
}

AssetStore::AssetStore(Scene& scene) : scene_(scene) {}
// Waits for reads still running; their results are dropped.
AssetStore::~AssetStore() {
  for (auto& [rel, pending] : prefetched_) pending.wait();
}

void AssetStore::load(const fs::path& dataFolder) {
  folder_ = dataFolder;
  loadMaterials();
}

// A template read again (checked at start, freed, built on use) finds the same
// problems again: each is kept once.
void AssetStore::report(Problem problem) {
  // Done before the duplicate check, so a template built a second time gets its full list even
  // though problems_ already holds the same entries. Every template on the stack is credited, the
  // outer ones included.
  for (const std::string& rel : loading_) templates_[rel].found.push_back(problem);
  const auto same = [&](const Problem& p) {
    return p.file == problem.file && p.object == problem.object && p.field == problem.field && p.message == problem.message;
  };
  if (std::none_of(problems_.begin(), problems_.end(), same)) problems_.push_back(std::move(problem));
}

std::vector<std::string> AssetStore::problems() const {
  std::vector<std::string> out;
  out.reserve(problems_.size());
  for (const auto& p : problems_) out.push_back(p.line());
  return out;
}

void AssetStore::loadMaterials() {
  materials_.clear();
  auto text = Files::read(folder_ / "materials.json");
  if (!text) return;
  Json data = parseDataJson(*text, "materials.json", *this);
  if (data.is_discarded()) return;
  FileContext ctx(*this, "materials.json");
  materials_ = readMaterials(data, ctx);
}

std::shared_ptr<void> AssetStore::find(std::string_view kind, std::string_view name) {
  // One spelling a name, so one instance an asset: "x", "ui/x", never "./x" or "a/../x".
  if (dataRelativePath(name) != name) return nullptr;
  const std::string n(name);
  if (kind == "material") {
    auto it = materials_.find(n);
    return it == materials_.end() ? nullptr : it->second;
  }
  if (kind == "mesh") return findMesh(n);
  if (kind == "sprite") return findSprite(n);
  return findKind(kind, n);
}

// The built-in shapes first ("mesh:box"), then meshes/<name>.json; one instance each.
std::shared_ptr<void> AssetStore::findMesh(const std::string& name) {
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  std::shared_ptr<Mesh>& slot = meshes_[name];
  if (auto type = builtInMesh(name)) {
    slot = std::make_shared<Mesh>(makePrimitiveWithLods(*type));
    return slot;
  }
  const std::string rel = dataRelativePath("meshes/" + name + ".json");
  if (rel.rfind("meshes/", 0) != 0) return nullptr;
  auto text = Files::read(folder_ / rel);
  if (!text) return nullptr;
  Json data = parseDataJson(*text, rel, *this);
  if (data.is_discarded()) return nullptr;
  FileContext ctx(*this, rel);
  slot = readMesh(data, name, ctx);
  return slot;
}

std::shared_ptr<void> AssetStore::findSprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  std::shared_ptr<Image>& slot = sprites_[name];
  const std::string rel = dataRelativePath("sprites/" + name + ".png");
  std::error_code ec;
  // A missing picture is not reported here, only remembered as null; one that exists but cannot be
  // read is reported below.
  if (rel.rfind("sprites/", 0) != 0 || !fs::is_regular_file(folder_ / rel, ec)) return nullptr;
  try {
    slot = std::make_shared<Image>(loadPng((folder_ / rel).string()));
  } catch (const std::exception& e) {
    report({rel, "", "", std::string("cannot read the picture: ") + e.what()});
  }
  return slot;
}

std::shared_ptr<void> AssetStore::findKind(std::string_view kind, const std::string& name) {
  const auto& kinds = assetKinds();
  auto info = std::find_if(kinds.begin(), kinds.end(), [&](const AssetKindInfo& k) { return k.kind == kind; });
  if (info == kinds.end()) return nullptr;
  auto& cache = kinds_[std::string(kind)];
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<void>& slot = cache[name];
  const std::string rel = dataRelativePath(info->folder + "/" + name + info->extension);
  if (rel.rfind(info->folder + "/", 0) != 0) return nullptr;
  const AssetReport report = [this, &rel](const std::string& object, const std::string& field, const std::string& message) {
    this->report({rel, object, field, message});
  };
  if (info->loadFile) {
    std::error_code ec;
    if (!fs::is_regular_file(folder_ / rel, ec)) return nullptr;
    try {
      slot = info->loadFile(folder_ / rel, name, report);
    } catch (const std::exception& e) {
      report("", "", std::string("cannot load: ") + e.what());
      slot.reset();
    }
    return slot;
  }
  auto text = Files::read(folder_ / rel);
  if (!text) return nullptr;
  Json data = parseDataJson(*text, rel, *this);
  if (data.is_discarded()) return nullptr;
  try {
    slot = info->load(data, name, report);
  } catch (const std::exception& e) {
    report("", "", std::string("cannot load: ") + e.what());
    slot.reset();
  }
  return slot;
}

GameObject* AssetStore::loadTemplate(std::string_view relativePath, bool keep) {
  std::string why;
  GameObject* root = templateEntry(relativePath, false, keep, why);
  // Called on cached hits as well, which moves the template to the recently used end.
  if (root && !keep) useLoose(dataRelativePath(relativePath));
  if (root) return root;
  std::string rel = dataRelativePath(relativePath);
  if (rel.empty()) rel = std::string(relativePath);
  // A failed build has usually reported its exact problems already, so the general reason is added
  // only when nothing is listed for this file. A refused path has no normal form and is listed as
  // it was given.
  const bool reported = std::any_of(problems_.begin(), problems_.end(), [&](const Problem& p) { return p.file == rel; });
  if (!reported) report({rel, "", "", why});
  return nullptr;
}

GameObject* AssetStore::templateFor(std::string_view relativePath, bool nesting, std::string& why) {
  return templateEntry(relativePath, nesting, true, why);
}

// The prototype stays in templates_ but does not join loose_, so it is not counted against the
// limit; releaseTemplate frees it.
GameObject* AssetStore::checkTemplate(std::string_view relativePath, std::string& why) {
  return templateEntry(relativePath, false, false, why);
}

// A template that failed also gives the empty list, since it has no root. The reference points
// into the cache entry and is invalid once the template is released.
const std::vector<Problem>& AssetStore::templateProblems(std::string_view relativePath) const {
  static const std::vector<Problem> kNone;
  auto it = templates_.find(dataRelativePath(relativePath));
  return it == templates_.end() || !it->second.root ? kNone : it->second.found;
}

bool AssetStore::isTemplateBuilt(std::string_view relativePath) const {
  auto it = templates_.find(dataRelativePath(relativePath));
  return it != templates_.end() && it->second.root;
}

void AssetStore::prefetchTemplate(std::string_view relativePath) {
  const std::string rel = dataRelativePath(relativePath);
  // An entry for a failed template counts as present too, so its file is read again only after
  // releaseTemplate.
  if (rel.empty() || templates_.count(rel) || prefetched_.count(rel)) return;
  prefetched_.emplace(rel, std::async(kBackgroundLaunch, readAndParse, folder_ / rel));
}

AssetStore::Parsed AssetStore::readAndParse(const fs::path& file) {
  Parsed out;
  auto text = Files::read(file);
  if (!text) return out;
  out.found = true;
  try {
    out.data = Json::parse(text->begin(), text->end(), nullptr, true, true);
  } catch (const Json::exception& e) {
    out.error = parseMessage(e.what());
  }
  return out;
}

void AssetStore::releaseTemplate(std::string_view relativePath) {
  // A read begun before the file was changed would bring its old text back.
  if (auto pending = prefetched_.find(dataRelativePath(relativePath)); pending != prefetched_.end()) {
    pending->second.wait();
    prefetched_.erase(pending);
  }
  auto it = templates_.find(dataRelativePath(relativePath));
  // Kept templates may be referred to elsewhere, and one still loading has a builder using its
  // entry, so both stay.
  if (it == templates_.end() || it->second.kept || it->second.loading) return;
  GameObject* root = it->second.root;
  // Must come before the erase below, because the key lives in the map node; root is copied out
  // for the same reason.
  std::erase(loose_, it->first);
  templates_.erase(it);  // a failed one is read again too, once its file is fixed
  if (root) scene_.freePrototype(*root);
}

// Moves rel to the back of the list. With a limit of 8, a ninth distinct template pushes out the
// front one, while asking again for a listed one only reorders.
void AssetStore::useLoose(const std::string& rel) {
  std::erase(loose_, rel);
  if (templates_.count(rel) && templates_[rel].kept) return;
  loose_.push_back(rel);
  while (loose_.size() > kLoosePrototypes) {
    // Copied because the next line destroys the listed string. Removing it here also makes the
    // loop end when releaseTemplate declines to free the template.
    const std::string oldest = loose_.front();
    loose_.erase(loose_.begin());
    releaseTemplate(oldest);
  }
}

GameObject* AssetStore::templateEntry(std::string_view relativePath, bool nesting, bool keep, std::string& why) {
  const std::string rel = dataRelativePath(relativePath);
  if (rel.empty()) {
    why = "\"" + std::string(relativePath) + "\" is not a template path inside the data folder";
    return nullptr;
  }
  if (auto it = templates_.find(rel); it != templates_.end()) {
    TemplateEntry& e = it->second;
    // Only ever raised: a later request without keep does not make a kept template releasable.
    e.kept |= keep;
    // Asked for again while on the stack. If a.json nests b.json and that nests a.json, the
    // message reads "a.json -> b.json -> a.json".
    if (e.loading && nesting) {
      std::string chain;
      for (auto s = std::find(loading_.begin(), loading_.end(), rel); s != loading_.end(); ++s) chain += *s + " -> ";
      why = "cycle of nested templates: " + chain + rel;
      return nullptr;
    }
    if (e.loading) {
      why = "\"template:" + rel + "\" refers to a template that is still being built (the file itself or one that "
            "contains it); a field may link only to another template";
      return nullptr;
    }
    if (!e.root) why = e.failure.empty() ? "template " + rel + " could not be loaded" : e.failure;
    // A template nesting this one has its problems too, though they are reported only once.
    for (const std::string& outer : loading_) {
      auto& found = templates_[outer].found;
      found.insert(found.end(), e.found.begin(), e.found.end());
    }
    return e.root;
  }
  TemplateEntry& e = templates_[rel];  // map nodes stay put while others are added
  e.kept = keep;
  Parsed parsed;
  if (auto pending = prefetched_.find(rel); pending != prefetched_.end()) {
    // Blocks until the worker is done. A future gives its value once, so it is erased at once.
    parsed = pending->second.get();
    prefetched_.erase(pending);
  } else {
    parsed = readAndParse(folder_ / rel);
  }
  if (!parsed.found) {
    why = e.failure = "no template file " + rel;
    return nullptr;
  }
  // Flag and stack are set before either branch: nested requests made during the build need them
  // to detect cycles, and report needs the stack to credit a JSON error to this entry.
  e.loading = true;
  loading_.push_back(rel);
  if (parsed.error.empty()) {
    e.root = buildTemplate(rel, parsed.data);
  } else {
    report({rel, "", "", "invalid JSON: " + parsed.error});
  }
  loading_.pop_back();
  e.loading = false;
  // Stored in the entry, so later requests get the same reason without a new attempt.
  if (!e.root) why = e.failure = "template " + rel + " could not be loaded";
  return e.root;
}

GameObject* AssetStore::loadTemplateText(std::string_view text, const std::string& label) { return buildTemplate(label, text); }

GameObject* AssetStore::buildTemplate(const std::string& file, std::string_view text) {
  Json data = parseDataJson(text, file, *this);
  if (data.is_discarded()) return nullptr;
  return buildTemplate(file, data);
}

GameObject* AssetStore::buildTemplate(const std::string& file, const Json& data) {
  TemplateLoader loader(*this, file);
  // The stem, "hero" for "prefabs/hero.json", goes to the loader as a name.
  return loader.build(data, stemOf(file));
}

// Names are relative to the subfolder and lack the ending: prefabs/enemies/orc.json is listed as
// "enemies/orc", the form find expects. A missing folder gives an empty list, and an error during
// the walk ends it with what was found so far.
std::vector<std::string> AssetStore::filesUnder(const std::string& subfolder, const std::string& extension) const {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path base = folder_ / subfolder;
  if (!fs::is_directory(base, ec)) return out;
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
    fs::path rel = it->path().lexically_relative(base);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory order is unspecified; sorting makes loads and their problems come in a repeatable
  // order.
  std::sort(out.begin(), out.end());
  return out;
}

void AssetStore::loadEverything() {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    report({folder_.string(), "", "", "the data folder does not exist"});
    return;
  }
  // Materials have no step here because load has read them. Anything loaded earlier is answered
  // from its cache in the loops below.
  loadTemplate("scene.json");
  for (const char* sub : {"levels", "prefabs"})
    for (const auto& name : filesUnder(sub, ".json")) loadTemplate(std::string(sub) + "/" + name + ".json");
  for (const auto& name : filesUnder("meshes", ".json")) find("mesh", name);
  for (const auto& name : filesUnder("sprites", ".png")) find("sprite", name);
  for (const auto& kind : assetKinds())
    for (const auto& name : filesUnder(kind.folder, kind.extension)) find(kind.kind, name);
}

// Failed templates stay in the map with a null root, so the map's size would count too many.
int AssetStore::templateCount() const {
  return int(std::count_if(templates_.begin(), templates_.end(), [](const auto& e) { return e.second.root != nullptr; }));
}

int AssetStore::assetCount(std::string_view kind) const {
  // Skips the null entries left by failed look-ups.
  auto live = [](const auto& map) {
    return int(std::count_if(map.begin(), map.end(), [](const auto& e) { return e.second != nullptr; }));
  };
  if (kind == "material") return materialCount();
  if (kind == "mesh") return live(meshes_);
  if (kind == "sprite") return live(sprites_);
  auto it = kinds_.find(kind);
  return it == kinds_.end() ? 0 : live(it->second);
}

// Sorted because the map is ordered by path.
std::vector<std::string> AssetStore::templatePaths() const {
  std::vector<std::string> out;
  for (const auto& [path, e] : templates_)
    if (e.root) out.push_back(path);
  return out;
}

std::vector<std::string> AssetStore::materialNames() const {
  std::vector<std::string> out;
  for (const auto& [name, m] : materials_) out.push_back(name);
  return out;
}

}  // namespace cf
