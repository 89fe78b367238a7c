#include "engine/io/SettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/StoreSync.h"

namespace cf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string errorText(sqlite3* db, int code) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(code); }

// The integrity report lists one problem a line; the log wants one line.
std::string oneLine(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 300)) {
    if (c != '\n') out += c;
    else out += "; ";
  }
  return out;
}

struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool isPresent(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + timestamp();
  fs::path candidate = base;
  for (int n = 2; isPresent(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Renames the database and its companion files to `moved`*, keeping them for
// inspection. A stale companion left beside a fresh file would be replayed into
// it, so failing to move any of them is a failure.
bool moveAside(const fs::path& file, fs::path& moved, std::string& why) {
  moved = asideName(file);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path from = file.string() + suffix;
    if (!isPresent(from)) continue;
    std::error_code ec;
    fs::rename(from, moved.string() + suffix, ec);
    if (ec) {
      why = from.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {}

SettingsStore::~SettingsStore() { disconnect(); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore(fs::path()));
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& file) {
  if (file.empty()) {
    log::error("no settings file given; settings will not be saved this session");
    return inMemory();
  }
  // Absolute, so SQLite never takes a name like "file:x" for a URI.
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  std::unique_ptr<SettingsStore> store(new SettingsStore(ec ? file : absolute));
  const fs::path folder = store->file_.parent_path();
  std::string why;
  if (!Files::createFolders(folder, &why)) {
    log::errorf("cannot create settings folder {}: {}; settings will not be saved this session",
                folder.string(), why);
    return store;
  }
  store->openOrRecover();
  return store;
}

void SettingsStore::openOrRecover() {
  std::string why;
  Status status = connect(why);
  if (status == Status::Damaged) {
    values_.clear();  // whatever was read from a damaged file is not trusted
    status = replaceDamagedFile(why);
  }
  if (status != Status::Ok) {
    log::errorf("cannot use settings file {}: {}; settings will not be saved this session", file_.string(),
                why);
    disconnect();
  }
}

SettingsStore::Status SettingsStore::replaceDamagedFile(std::string& why) {
  // Closing would otherwise checkpoint into the damaged file or delete its log.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  disconnect();
  fs::path moved;
  std::string moveWhy;
  if (!moveAside(file_, moved, moveWhy)) {
    why = "damaged (" + why + ") and could not be moved aside: " + moveWhy;
    return Status::Failed;
  }
  log::warnf("settings file {} is damaged ({}); moved it to {} and starting fresh", file_.string(), why,
             moved.string());
  return connect(why);
}

SettingsStore::Status SettingsStore::fail(int code, std::string& why) const {
  why = errorText(db_, code);
  return isDamage(code) ? Status::Damaged : Status::Failed;
}

SettingsStore::Status SettingsStore::connect(std::string& why) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, why);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // Judge the file before changing anything in it, so a file moved aside is
  // kept exactly as it was found.
  Status status = checkIntegrity(why);
  if (status == Status::Ok) status = checkLayout(why);
  if (status == Status::Ok) status = configure(why);
  if (status == Status::Ok) status = prepareTable(why);
  if (status == Status::Ok) status = loadValues(why);
  return status;
}

// WAL with FULL sync: a commit is on disk when it returns.
SettingsStore::Status SettingsStore::configure(std::string& why) {
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
    const int rc = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, why);
  }
  return Status::Ok;
}

int SettingsStore::tryPrepare(const char* sql) const {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
  sqlite3_finalize(raw);
  return rc;
}

// Ours is an empty database or one whose table our statements work on;
// anything else belongs to someone else and is not written into.
SettingsStore::Status SettingsStore::checkLayout(std::string& why) {
  int rc = tryPrepare(kSelectAll);
  if (rc == SQLITE_OK) rc = tryPrepare(kUpsert);
  if (rc == SQLITE_OK) return Status::Ok;
  if ((rc & 0xff) != SQLITE_ERROR) return fail(rc, why);
  why = errorText(db_, rc);
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &raw, nullptr);
  Statement count(raw);
  if (rc != SQLITE_OK) return fail(rc, why);
  rc = sqlite3_step(count.get());
  if (rc != SQLITE_ROW) return fail(rc, why);
  return sqlite3_column_int64(count.get(), 0) == 0 ? Status::Ok : Status::Damaged;
}

SettingsStore::Status SettingsStore::checkIntegrity(std::string& why) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
  Statement check(raw);
  if (rc != SQLITE_OK) return fail(rc, why);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return fail(rc, why);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (verdict && std::string_view(verdict) == "ok") return Status::Ok;
  why = verdict ? oneLine(verdict) : "integrity check failed";
  return Status::Damaged;
}

SettingsStore::Status SettingsStore::prepareTable(std::string& why) {
  int rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, why);
  rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  return rc == SQLITE_OK ? Status::Ok : fail(rc, why);
}

SettingsStore::Status SettingsStore::loadValues(std::string& why) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &raw, nullptr);
  Statement select(raw);
  if (rc != SQLITE_OK) return fail(rc, why);
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) loadRow(select.get());
  return rc == SQLITE_DONE ? Status::Ok : fail(rc, why);
}

void SettingsStore::loadRow(sqlite3_stmt* row) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
  const sqlite3_int64 value = sqlite3_column_int64(row, 1);
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER || value < INT_MIN || value > INT_MAX) {
    log::warnf("settings file {}: '{}' holds no 32-bit integer; reading 0", file_.string(), key);
    return;
  }
  values_.insert_or_assign(std::move(key), static_cast<int>(value));
}

void SettingsStore::disconnect() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SettingsStore::getInt(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void SettingsStore::setInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  if (!db_) return;
  const int rc = writeValue(key, value);
  if (rc == SQLITE_DONE) return storeSync::committed();
  std::string why = errorText(db_, rc);
  if (isDamage(rc)) {
    // Damaged under our feet: keep what this session holds in a fresh file.
    if (replaceDamagedFile(why) == Status::Ok && rewriteAll(why)) return storeSync::committed();
    log::errorf("cannot use settings file {}: {}; settings will not be saved this session", file_.string(),
                why);
    disconnect();
    return;
  }
  log::errorf("could not save setting '{}' to {}: {}", key, file_.string(), why);
}

int SettingsStore::writeValue(std::string_view key, int value) {
  // An empty view may carry a null pointer, which would bind SQL NULL.
  sqlite3_bind_text(upsert_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc;
}

bool SettingsStore::rewriteAll(std::string& why) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const auto& [key, value] : values_) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) break;
    rc = writeValue(key, value);
  }
  if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  why = errorText(db_, rc);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

}  // namespace cf
