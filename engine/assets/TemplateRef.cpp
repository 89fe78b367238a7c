/*
 * Turns a template reference into a data folder path and its store, then uses that pair to build,
 * explain, prefetch or free the template. Depending on the store's setting, reading a reference
 * either looks only for the file or builds it, tests its root and releases it again.
 */
#include "engine/assets/TemplateRef.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/FileContext.h"

namespace cf::detail {

bool loadTemplatePath(const Json& j, std::string& path, AssetStore*& store, LoadContext& ctx, bool (*rootFits)(GameObject&),
                      const std::string& wanted) {
  constexpr std::string_view kPrefix = "template:";
  if (!j.is_string()) {
    ctx.error("expects \"template:file.json\", got " + jsonTypeName(j));
    return false;
  }
  const std::string text = j.get<std::string>();
  // The store is reached through the context, so well-formed text still fails when the context is
  // not a FileContext.
  auto* file = dynamic_cast<FileContext*>(&ctx);
  if (text.rfind(kPrefix, 0) != 0 || !file) {
    ctx.error(file ? "expects \"template:file.json\", got \"" + text + "\"" : "template references need a data folder");
    return false;
  }
  const std::string rel = dataRelativePath(std::string_view(text).substr(kPrefix.size()));
  // An empty path skips this branch and gets the "not a template path" message below, whichever
  // mode the store is in.
  if (!rel.empty() && !file->store().checksNamedTemplatesOnLoad()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file->store().folder() / rel, ec)) {
      ctx.error("no template file " + rel);
      return false;
    }
    path = rel;
    store = &file->store();
    return true;
  }
  std::string why;
  GameObject* root = rel.empty() ? nullptr : file->store().checkTemplate(rel, why);
  if (!root) {
    ctx.error(rel.empty() ? "\"" + text + "\" is not a template path inside the data folder" : why);
    return false;
  }
  const bool fits = rootFits(*root);
  // The root must be tested before this call, which frees the tree it belongs to, and the release
  // happens whether or not it fits.
  file->store().releaseTemplate(rel);
  if (!fits) {
    ctx.error("no " + wanted + " on the root of " + rel + " (\"" + text + "\")");
    return false;
  }
  path = rel;
  store = &file->store();
  return true;
}

GameObject* templateRoot(AssetStore& store, const std::string& path) {
  GameObject* root = store.loadTemplate(path, false);
  return root && store.templateProblems(path).empty() ? root : nullptr;
}

std::vector<std::string> templateProblems(AssetStore& store, const std::string& path, bool rootFits,
                                          const std::string& wanted) {
  std::vector<std::string> out;
  if (!store.isTemplateBuilt(path)) {
    for (const Problem& p : store.problemList())
      if (p.file == path) out.push_back(p.line());
    if (out.empty()) out.push_back(Problem{path, "", "", "the template could not be built"}.line());
    return out;
  }
  for (const Problem& p : store.templateProblems(path)) out.push_back(p.line());
  // A missing component is reported only when nothing else is wrong: templateRoot also gives
  // nullptr for a template with problems, so rootFits is false then too.
  if (out.empty() && !rootFits) out.push_back(Problem{path, "", "", "no " + wanted + " on the root"}.line());
  return out;
}

void releaseTemplate(AssetStore& store, const std::string& path) { store.releaseTemplate(path); }

void prefetchTemplate(AssetStore& store, const std::string& path) { store.prefetchTemplate(path); }

}  // namespace cf::detail
