#pragma once
// The player's saved settings: integers by text key in an SQLite file. Every
// commit is one transaction, synced before it returns: after a crash the file
// holds all of a commit or none of it. A damaged file is moved aside (kept) and
// the store starts fresh; when no file can be used at all the store keeps
// values in memory for the session and says so on standard error. While
// another program holds the file's lock, commits wait in memory (never
// blocking the caller) and go out with the next commit or at close.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace cf {

class SettingsStore {
 public:
  /// Opens or creates `file`, making its folder when missing. Never null.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
  /// A store that saves nothing (tests, or when no file can be used).
  static std::unique_ptr<SettingsStore> inMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// One value of a commit.
  struct Setting {
    std::string_view key;
    int value;
  };

  /// The stored value, 0 when absent.
  int getInt(std::string_view key) const;
  /// Whether a value is stored under `key`.
  bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
  void setInt(std::string_view key, int value) { commit({{key, value}}); }
  /// Stores every value in one transaction.
  void commit(std::initializer_list<Setting> values) { commit(std::span<const Setting>(values.begin(), values.size())); }
  void commit(std::span<const Setting> values);

  /// False when values live only in memory and are lost at exit.
  bool persistent() const { return db_ != nullptr; }
  /// True while committed values wait for a lock another program holds.
  bool pending() const { return !dirty_.empty(); }
  /// The file asked for; empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

 private:
  enum class Status { Ok, Damaged, Failed };

  explicit SettingsStore(std::filesystem::path file);
  void openOrRecover();
  Status connect(std::string& why);
  Status checkIntegrity(std::string& why);
  Status checkLayout(std::string& why);
  int tryPrepare(const char* sql) const;  // SQLite result code
  Status configure(std::string& why);
  Status prepareTable(std::string& why);
  Status loadValues(std::string& why);
  void loadRow(sqlite3_stmt* row);
  void readWithoutWriting();
  Status replaceDamagedFile(std::string& why);
  Status fail(int code, std::string& why) const;
  void disconnect();
  int writeValue(std::string_view key, int value);  // SQLite result code
  bool flush(bool afterRecovery = false);
  int writeDirty(std::string& why);  // SQLite result code of the transaction

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, int, std::less<>> values_;
  // Keys whose values are not in the file yet.
  std::set<std::string, std::less<>> dirty_;
  bool tableExists_ = false;
  mutable int lastFailure_ = 0;  // SQLite result code of the last failed step
  bool lockReported_ = false;
};

}  // namespace cf
