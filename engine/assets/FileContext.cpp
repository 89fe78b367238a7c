/*
 * Turns a codec's message into a located problem by adding the file, the current object and the
 * field stack, and counts it, so a caller can compare errorCount() before and after a load to
 * detect a failure.
 */
#include "engine/assets/FileContext.h"

#include "engine/assets/AssetStore.h"

namespace cf {

FileContext::FileContext(AssetStore& store, std::string file) : store_(store), file_(std::move(file)) {}

void FileContext::error(const std::string& message) {
  ++errors_;
  store_.report({file_, object_, fieldPath(), message});
}

void FileContext::errorAt(const std::string& field, const std::string& message) {
  ++errors_;
  store_.report({file_, object_, field, message});
}

void FileContext::pushField(const std::string& name) { fields_.push_back(name); }

void FileContext::popField() {
  if (!fields_.empty()) fields_.pop_back();
}

void FileContext::deferRef(const std::string& text, ObjectId*, Convert, std::string) {
  error("object references are not allowed here (\"" + text + "\")");
}

std::shared_ptr<void> FileContext::findAsset(std::string_view kind, std::string_view name) {
  return store_.find(kind, name);
}

std::string FileContext::fieldPath() const {
  std::string out;
  // Parts bring their own separators: ".list", "[2]" and ".go" join to ".list[2].go", which then
  // loses its leading dot.
  for (const auto& f : fields_) out += f;
  if (!out.empty() && out[0] == '.') out.erase(0, 1);
  return out;
}

}  // namespace cf
