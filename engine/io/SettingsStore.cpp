#include "engine/io/SettingsStore.h"

#include <sqlite3.h>

#include <cctype>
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
// Opening may wait briefly for another program's write; a frame never waits.
constexpr int kOpenWaitMs = 250;
constexpr int kCloseWaitMs = 1000;
constexpr const char* kNotSaved = "settings will not be saved this session";

bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string errorText(sqlite3* db, int code) {
  if (isBusy(code)) return "it is locked by another program (is the game running twice?)";
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Only a regular file (or a link to one), or nothing yet, can hold settings.
bool usableLocation(const fs::path& file, std::string& why) {
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(file, ec);
  if (own.type() == fs::file_type::not_found) return true;
  const fs::file_status target = fs::status(file, ec);
  if (target.type() == fs::file_type::regular) return true;
  if (own.type() == fs::file_type::symlink && target.type() == fs::file_type::not_found)
    why = "it is a link to nowhere";
  else if (target.type() == fs::file_type::directory)
    why = "it is a directory";
  else if (target.type() == fs::file_type::fifo)
    why = "it is a FIFO";
  else
    why = "it is not a regular file";
  return false;
}

// "file:" URI of a path, for opening a file read-only without its journal.
std::string fileUri(const fs::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
      uri += char(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + "?immutable=1";
}

// The integrity report lists one problem a line; the log wants one line.
std::string joinedLines(std::string_view text) {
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

SettingsStore::~SettingsStore() {
  if (db_ && !dirty_.empty()) {
    // At exit a short wait is fine: the last coins are worth it.
    sqlite3_busy_timeout(db_, kCloseWaitMs);
    flush();
  }
  disconnect();
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore(fs::path()));
}

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& file) {
  if (file.empty()) {
    log::alertf(log::Level::Error, "no settings file given; {}", kNotSaved);
    return inMemory();
  }
  // Absolute, so SQLite never takes a name like "file:x" for a URI.
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  std::unique_ptr<SettingsStore> store(new SettingsStore(ec ? file : absolute));
  const fs::path folder = store->file_.parent_path();
  std::string why;
  if (!usableLocation(store->file_, why)) {
    log::alertf(log::Level::Error, "cannot use settings file {}: {}; {}", store->file_.string(), why, kNotSaved);
    return store;
  }
  if (!Files::createFolders(folder, &why)) {
    log::alertf(log::Level::Error, "cannot create settings folder {}: {}; {}", folder.string(), why, kNotSaved);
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
  if (status == Status::Ok) return;
  disconnect();
  // A file locked by another program may be mid-write: read nothing rather than half.
  if (!tableExists_ && status == Status::Failed && !isBusy(lastFailure_)) readWithoutWriting();
  if (values_.empty()) {
    log::alertf(log::Level::Error, "cannot use settings file {}: {}; {}", file_.string(), why, kNotSaved);
  } else {
    log::alertf(log::Level::Error, "cannot write settings file {}: {}; read the {} value(s) it holds, but {}",
                file_.string(), why, values_.size(), kNotSaved);
  }
}

// The file could not be set up for writing (a read-only folder, a companion
// file in the way): still show the player what it holds.
void SettingsStore::readWithoutWriting() {
  if (!isPresent(file_)) return;
  if (sqlite3_open_v2(fileUri(file_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    std::string ignored;
    if (checkIntegrity(ignored) == Status::Ok) loadValues(ignored);
    else values_.clear();
  }
  disconnect();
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
  log::alertf(log::Level::Warn, "settings file {} is damaged ({}); moved it to {} and starting fresh",
              file_.string(), why, moved.string());
  return connect(why);
}

SettingsStore::Status SettingsStore::fail(int code, std::string& why) const {
  lastFailure_ = code;
  why = errorText(db_, code);
  return isDamage(code) ? Status::Damaged : Status::Failed;
}

SettingsStore::Status SettingsStore::connect(std::string& why) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, why);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kOpenWaitMs);
  // Judge and read the file before changing anything in it, so a file moved
  // aside is kept exactly as it was found, and what it holds is read even
  // when setting it up for writing fails.
  Status status = checkIntegrity(why);
  if (status == Status::Ok) status = checkLayout(why);
  if (status == Status::Ok && tableExists_) status = loadValues(why);
  if (status == Status::Ok) status = configure(why);
  if (status == Status::Ok) status = prepareTable(why);
  sqlite3_busy_timeout(db_, 0);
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
  tableExists_ = false;
  int rc = tryPrepare(kSelectAll);
  if (rc == SQLITE_OK) rc = tryPrepare(kUpsert);
  if (rc == SQLITE_OK) return tableExists_ = true, Status::Ok;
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
  why = verdict ? joinedLines(verdict) : "integrity check failed";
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
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
    log::alertf(log::Level::Warn, "settings file {}: '{}' holds no integer; reading 0", file_.string(), key);
    return;
  }
  if (value < INT_MIN || value > INT_MAX) {
    const int nearest = value < INT_MIN ? INT_MIN : INT_MAX;
    log::alertf(log::Level::Warn, "settings file {}: '{}' holds {}, outside the 32-bit range; reading {}",
                file_.string(), key, value, nearest);
    values_.insert_or_assign(std::move(key), nearest);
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

void SettingsStore::commit(std::span<const Setting> values) {
  for (const Setting& s : values) {
    values_.insert_or_assign(std::string(s.key), s.value);
    dirty_.emplace(s.key);
  }
  if (db_) flush();
}

// Writes every value not yet in the file in one transaction. False when they
// stay in memory (the lock is held elsewhere, or the file cannot be written).
bool SettingsStore::flush(bool afterRecovery) {
  if (dirty_.empty()) return true;
  std::string why;
  const int rc = writeDirty(why);
  if (rc == SQLITE_OK) {
    dirty_.clear();
    lockReported_ = false;
    storeSync::committed();
    return true;
  }
  if (isBusy(rc)) {
    if (!lockReported_)
      log::alertf(log::Level::Warn, "settings file {}: {}; keeping changes in memory until it is free",
                  file_.string(), why);
    lockReported_ = true;
    return false;
  }
  if (isDamage(rc) && !afterRecovery) {
    // Damaged under our feet: keep what this session holds in a fresh file.
    if (replaceDamagedFile(why) == Status::Ok) {
      for (const auto& [key, value] : values_) dirty_.insert(key);
      return flush(true);
    }
  }
  if (isDamage(rc)) {
    log::alertf(log::Level::Error, "cannot use settings file {}: {}; {}", file_.string(), why, kNotSaved);
    disconnect();
    return false;
  }
  log::alertf(log::Level::Error, "could not save settings to {}: {}; will try again", file_.string(), why);
  return false;
}

int SettingsStore::writeDirty(std::string& why) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
    rc = writeValue(*it, getInt(*it));
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return rc;
  why = errorText(db_, rc);  // before the rollback replaces the message
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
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

}  // namespace cf
