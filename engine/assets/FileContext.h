#pragma once
// The LoadContext of one data file: field codecs report through it, and each
// report names the file, the object being loaded and the field path.
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace cf {

class AssetStore;

class FileContext : public LoadContext {
 public:
  FileContext(AssetStore& store, std::string file);

  void error(const std::string& message) override;
  void pushField(const std::string& name) override;
  void popField() override;
  /// Plain data files hold no object references.
  void deferRef(const std::string& text, ObjectId* slot, Convert convert, std::string wanted) override;
  std::shared_ptr<void> findAsset(std::string_view kind, std::string_view name) override;

  const std::string& file() const { return file_; }
  AssetStore& store() const { return store_; }
  /// The object path used in reports from now on.
  void setObject(std::string path) { object_ = std::move(path); }
  /// Reports a problem at an explicit field (not the current stack).
  void errorAt(const std::string& field, const std::string& message);
  /// The current field path: "components[PropTable].list[2].go".
  std::string fieldPath() const;
  /// Problems reported through this context so far.
  size_t errorCount() const { return errors_; }

 protected:
  AssetStore& store_;

 private:
  std::string file_;
  std::string object_;
  std::vector<std::string> fields_;
  size_t errors_ = 0;
};

/// Pushes a field name for the scope of a block.
class FieldScope {
 public:
  FieldScope(LoadContext& ctx, const std::string& name) : ctx_(ctx) { ctx_.pushField(name); }
  ~FieldScope() { ctx_.popField(); }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  LoadContext& ctx_;
};

}  // namespace cf
