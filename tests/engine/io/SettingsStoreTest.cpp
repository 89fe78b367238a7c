#include "engine/io/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>

#include "engine/io/Log.h"
#include "tests/engine/io/TempDir.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

bool anyLineContains(const log::Capture& capture, log::Level level, const std::string& piece) {
  for (const log::Line& l : capture.lines())
    if (l.level == level && l.text.find(piece) != std::string::npos) return true;
  return false;
}

// Runs SQL on the file through a connection of its own.
void execOn(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  fs::path file_ = dir_ / "save/settings.db";
};

TEST_F(SettingsStoreTest, ValuesSurviveReopeningAndAbsentKeysReadZero) {
  {
    auto store = SettingsStore::open(file_);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("Money"), 0);
    store->setInt("Money", 300);
    store->setInt("Money", 250);
    store->setInt("CurrentLevel", 4);
    store->setInt("min", INT_MIN);
    store->setInt("max", INT_MAX);
    store->setInt("金币", 7);
    store->setInt("", -1);
  }
  auto store = SettingsStore::open(file_);
  EXPECT_EQ(store->getInt("Money"), 250);
  EXPECT_EQ(store->getInt("CurrentLevel"), 4);
  EXPECT_EQ(store->getInt("min"), INT_MIN);
  EXPECT_EQ(store->getInt("max"), INT_MAX);
  EXPECT_EQ(store->getInt("金币"), 7);
  EXPECT_EQ(store->getInt(""), -1);
  EXPECT_EQ(store->getInt("money"), 0);
  EXPECT_EQ(store->getInt("Absent"), 0);
}

TEST_F(SettingsStoreTest, InMemoryStoreKeepsValuesWithoutAFile) {
  auto store = SettingsStore::inMemory();
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->getInt("Money"), 0);
  store->setInt("Money", 12);
  EXPECT_EQ(store->getInt("Money"), 12);
}

TEST_F(SettingsStoreTest, FileIsInWriteAheadMode) {
  auto store = SettingsStore::open(file_);
  store->setInt("Money", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(SettingsStoreTest, WriteThatReturnedSurvivesSigkill) {
  fs::create_directories(file_.parent_path());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    alarm(30);  // never outlive a parent that stopped waiting
    auto store = SettingsStore::open(file_);
    store->setInt("CurrentLevel", 3);
    store->setInt("Money", 777);
    const char done = store->persistent() ? 'k' : 'x';
    if (write(ready[1], &done, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char signal = 0;
  const ssize_t got = read(ready[0], &signal, 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(signal, 'k');
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The child never closed the file cleanly: its commits sit in the log.
  EXPECT_TRUE(fs::exists(file_.string() + "-wal"));

  auto store = SettingsStore::open(file_);
  EXPECT_EQ(store->getInt("Money"), 777);
  EXPECT_EQ(store->getInt("CurrentLevel"), 3);
}

// Builds a real settings file with enough rows to span several pages.
void makeBigSettingsFile(const fs::path& file) {
  auto store = SettingsStore::open(file);
  for (int i = 0; i < 400; ++i) store->setInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
}

struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
};

const DamageCase kDamageCases[] = {
    {"text file", [](const fs::path& f) { writeAll(f, "Money=300\nthis is not a database\n"); }},
    {"garbage beside a garbage log",
     [](const fs::path& f) {
       writeAll(f, std::string(8192, '\x5a'));
       writeAll(f.string() + "-wal", "junk");
     }},
    {"scribbled page",
     [](const fs::path& f) {
       makeBigSettingsFile(f);
       std::string bytes = readAll(f);
       ASSERT_GT(bytes.size(), 3 * 4096u);
       std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\xab');
       writeAll(f, bytes);
     }},
    {"truncated", [](const fs::path& f) {
       makeBigSettingsFile(f);
       writeAll(f, readAll(f).substr(0, 4096 + 100));
     }},
    {"another program's database",
     [](const fs::path& f) {
       execOn(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
    {"settings table of another layout",
     [](const fs::path& f) {
       execOn(f, "CREATE TABLE settings (name TEXT, data BLOB); INSERT INTO settings VALUES ('a', x'00')");
     }},
    {"settings table without a unique key",
     [](const fs::path& f) {
       execOn(f, "CREATE TABLE settings (key TEXT, value INTEGER); INSERT INTO settings VALUES ('Money', 3)");
     }},
};

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsFresh) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = dir / "settings.db";
    c.damage(file);
    const std::string before = readAll(file);

    log::Capture capture;
    auto store = SettingsStore::open(file);
    EXPECT_TRUE(anyLineContains(capture, log::Level::Warn, file.string() + " is damaged"));
    EXPECT_TRUE(capture.texts(log::Level::Error).empty());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("Money"), 0);
    EXPECT_EQ(store->getInt("key-1" + std::string(40, 'x')), 0);

    const auto aside = filesStartingWith(dir.path(), "settings.db.corrupt-");
    ASSERT_FALSE(aside.empty());
    const auto mainAside = std::find_if(aside.begin(), aside.end(), [](const fs::path& p) {
      const std::string n = p.filename().string();
      return n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos;
    });
    ASSERT_NE(mainAside, aside.end());
    EXPECT_TRUE(readAll(*mainAside) == before) << "the file moved aside was changed";

    store->setInt("Money", 5);
    store.reset();
    EXPECT_EQ(SettingsStore::open(file)->getInt("Money"), 5);
  }
}

TEST_F(SettingsStoreTest, DamagedFileTakesItsLogAlong) {
  fs::create_directories(file_.parent_path());
  writeAll(file_, "not a database");
  writeAll(file_.string() + "-wal", "old log");
  auto store = SettingsStore::open(file_);
  store->setInt("Money", 9);
  const auto moved = filesStartingWith(file_.parent_path(), "settings.db.corrupt-");
  EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [](const fs::path& p) {
    return p.string().ends_with("-wal") && readAll(p) == "old log";
  }));
  EXPECT_NE(readAll(file_.string() + "-wal"), "old log");
}

TEST_F(SettingsStoreTest, DamageFoundWhileWritingKeepsTheSessionsValuesInAFreshFile) {
  auto store = SettingsStore::open(file_);
  store->setInt("Money", 5);
  store->setInt("CurrentLevel", 2);
  // Another writer makes our connection reread the file, whose table page is then scribbled.
  execOn(file_, "INSERT INTO settings VALUES ('Other', 1); PRAGMA wal_checkpoint(TRUNCATE)");
  {
    std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    const std::string junk(4096, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  log::Capture capture;
  store->setInt("Money", 6);
  EXPECT_TRUE(anyLineContains(capture, log::Level::Warn, file_.string() + " is damaged"));
  EXPECT_TRUE(store->persistent());
  store.reset();

  store = SettingsStore::open(file_);
  EXPECT_EQ(store->getInt("Money"), 6);
  EXPECT_EQ(store->getInt("CurrentLevel"), 2);
  EXPECT_EQ(filesStartingWith(file_.parent_path(), "settings.db.corrupt-").empty(), false);
}

TEST_F(SettingsStoreTest, ValueOutOfRangeReadsAsTheNearestAndNoIntegerAsZero) {
  SettingsStore::open(file_)->setInt("Money", 1);
  execOn(file_, "UPDATE settings SET value = 'lots' WHERE key = 'Money';"
                "INSERT INTO settings VALUES ('Huge', 9000000000), ('Tiny', -9000000000), ('CurrentLevel', 2)");
  log::Capture capture;
  auto store = SettingsStore::open(file_);
  EXPECT_EQ(store->getInt("Money"), 0);
  EXPECT_EQ(store->getInt("Huge"), INT_MAX);
  EXPECT_EQ(store->getInt("Tiny"), INT_MIN);
  EXPECT_EQ(store->getInt("CurrentLevel"), 2);
  EXPECT_EQ(capture.texts(log::Level::Warn).size(), 3u);
}

// Another program (here: another connection) holding the file's write lock.
class HeldLock {
 public:
  HeldLock(const fs::path& file, const char* how) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, how, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~HeldLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(SettingsStoreTest, HeldLockNeitherStallsACommitNorLosesIt) {
  auto store = SettingsStore::open(file_);
  store->setInt("Money", 100);
  log::Capture capture;
  {
    HeldLock lock(file_, "BEGIN IMMEDIATE");
    const auto began = std::chrono::steady_clock::now();
    store->commit({{"Money", 200}, {"CurrentLevel", 1}});
    store->commit({{"Money", 300}, {"CurrentLevel", 2}});
    // A frame must not wait for the lock (it used to take seconds per write).
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(500));
    EXPECT_TRUE(store->pending());
    EXPECT_EQ(store->getInt("Money"), 300);
    EXPECT_EQ(capture.texts(log::Level::Warn).size(), 1u) << "one warning, however many commits wait";
  }
  EXPECT_EQ(SettingsStore::open(file_)->getInt("Money"), 100) << "nothing written while locked";
  store->setInt("Other", 1);
  EXPECT_FALSE(store->pending());
  auto reread = SettingsStore::open(file_);
  EXPECT_EQ(reread->getInt("Money"), 300);
  EXPECT_EQ(reread->getInt("CurrentLevel"), 2);
}

TEST_F(SettingsStoreTest, CommitsWaitingForALockAreWrittenAtClose) {
  auto store = SettingsStore::open(file_);
  store->setInt("Money", 100);
  {
    HeldLock lock(file_, "BEGIN IMMEDIATE");
    store->setInt("Money", 250);
  }
  store.reset();
  EXPECT_EQ(SettingsStore::open(file_)->getInt("Money"), 250);
}

TEST_F(SettingsStoreTest, FileLockedAtOpenIsLeftAloneWithOneWarning) {
  SettingsStore::open(file_)->setInt("Money", 500);
  {
    // Exclusive locking mode keeps even readers out once it has written.
    HeldLock lock(file_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET value = 500");
    log::Capture capture;
    auto store = SettingsStore::open(file_);
    EXPECT_FALSE(store->persistent());
    const auto errors = capture.texts(log::Level::Warn);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
    store->setInt("Money", 7);
  }
  EXPECT_EQ(SettingsStore::open(file_)->getInt("Money"), 500);
}

// Setting the file up for writing fails (as in a read-only folder or on a full
// disk), here by a folder where the file's journal must go.
TEST_F(SettingsStoreTest, FileThatCannotBeSetUpForWritingIsStillRead) {
  struct Case {
    const char* name;
    const char* mode;
    const char* blockedCompanion;
  };
  for (const Case c : {Case{"rollback journal file", "PRAGMA journal_mode=DELETE", "-wal"},
                       Case{"write-ahead file", "PRAGMA journal_mode=WAL", "-wal"}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path file = dir / "settings.db";
    SettingsStore::open(file)->commit({{"Money", 300}, {"CurrentLevel", 4}});
    execOn(file, c.mode);
    fs::create_directory(file.string() + c.blockedCompanion);
    log::Capture capture;
    auto store = SettingsStore::open(file);
    EXPECT_EQ(store->getInt("Money"), 300);
    EXPECT_EQ(store->getInt("CurrentLevel"), 4);
    EXPECT_FALSE(store->persistent());
    const auto errors = capture.texts(log::Level::Warn);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("will not be saved"), std::string::npos) << errors[0];
  }
}

TEST_F(SettingsStoreTest, UnusableLocationLogsAnErrorAndKeepsValuesInMemory) {
  std::ofstream(dir_ / "blocker") << "a file, not a folder";
  fs::create_directories(dir_ / "folder-named-like-the-file/settings.db");
  ASSERT_EQ(mkfifo((dir_ / "fifo.db").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "gone/settings.db", dir_ / "dangling.db");
  const fs::path cases[] = {dir_ / "blocker/CritterFusion/settings.db",
                            dir_ / "folder-named-like-the-file/settings.db", dir_ / "fifo.db",
                            dir_ / "dangling.db"};
  for (const fs::path& file : cases) {
    SCOPED_TRACE(file);
    log::Capture capture;
    auto store = SettingsStore::open(file);
    const auto errors = capture.texts(log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("will not be saved"), std::string::npos) << errors[0];
    EXPECT_FALSE(store->persistent());
    store->setInt("Money", 40);
    EXPECT_EQ(store->getInt("Money"), 40);
  }
  EXPECT_TRUE(fs::is_regular_file(dir_ / "blocker"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder-named-like-the-file/settings.db"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.db"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.db"));
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

}  // namespace
}  // namespace cf
