#pragma once
// The runtime's saved settings. In memory until the app opens a file.
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/io/SettingsStore.h"

namespace cf {

class Settings : public Service {
 public:
  explicit Settings(Runtime&) : store_(SettingsStore::inMemory()) {}
  static Settings& get() { return Runtime::current().service<Settings>(); }

  /// Switches to a store (the app opens the user's settings file).
  void use(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }
  int getInt(std::string_view key) const { return store_->getInt(key); }
  /// The stored value, `fallback` when absent.
  int getInt(std::string_view key, int fallback) const { return store_->has(key) ? store_->getInt(key) : fallback; }
  void setInt(std::string_view key, int value) { store_->setInt(key, value); }
  /// Several values in one committed write: a crash keeps all of them or none.
  void commit(std::initializer_list<SettingsStore::Setting> values) { store_->commit(values); }
  SettingsStore& store() { return *store_; }

 private:
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace cf
