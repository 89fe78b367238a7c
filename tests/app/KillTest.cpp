// The reward under SIGKILL: a child process plays the shipped game on a real
// settings file, paying reward after reward, and is killed at random moments
// (at boot, in a level load, inside a reward's write, while coins fly). Every
// file left behind must pass SQLite's quick_check and hold the balance from
// before a reward or after the whole of it, with the level that goes with it.
//
// CF_KILLS sets how many kills (scripts/kill_soak.sh runs 200).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/GameSession.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "game/flow/LevelManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinPanel.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kProgressFd = 3;
constexpr char kBeforeNext = 'n', kPaid = 'c';

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

void say(char c) {
  if (write(kProgressFd, &c, 1) != 1) _exit(4);
}

// The child's side: runs only when the parent starts this binary for it.
TEST(KillChild, PlaysRewardAfterReward) {
  const char* dataDir = std::getenv("CF_KILL_CHILD_DATA");
  if (!dataDir) GTEST_SKIP() << "run by KillTest in a child process";
  alarm(120);  // never outlive a parent that stopped waiting
  cf::log::setMinLevel(cf::log::Level::Error);
  app::Options o;
  o.assets = shippedAssets();
  o.dataDir = dataDir;
  app::GameSession session(o, false);
  std::string error;
  if (!session.boot(error)) _exit(3);
  for (int i = 0; i < 3; ++i) session.step();
  say(char(LevelManager::Instance().levelList.size()));
  UIManager::Instance().mainPanel()->OnStartButtonClick();
  for (;;) {
    UIManager::Instance().SetWinPanelActive(true);
    session.step();
    say(kBeforeNext);
    UIManager::Instance().winPanel()->nextBtn->click();
    say(kPaid);
    for (int i = 0; i < 75; ++i) session.step();  // the flight, the next level's load
  }
}

struct Stored {
  bool ok = false;
  std::string check;
  int money = 0, level = 0;
};

Stored readFile(const fs::path& file) {
  Stored s;
  if (!fs::exists(file)) return s.ok = true, s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.check = sqlite3_errmsg(db);
    sqlite3_close(db);
    return s;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) s.check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  s.ok = s.check == "ok";
  // A file killed before its table was made holds no values yet.
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (key == "Money") s.money = sqlite3_column_int(st, 1);
      if (key == "CurrentLevel") s.level = sqlite3_column_int(st, 1);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return s;
}

pid_t startChild(const fs::path& dataDir, int progressWrite) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("CF_KILL_CHILD_DATA=" + dataDir.string());
  return startProcess({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=KillChild.*"}, env, false,
                      progressWrite);
}

// Reads what the child said, waiting at most `timeoutMs` for each byte.
bool readByte(int fd, char& c, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) == 1 && read(fd, &c, 1) == 1;
}

TEST(KillTest, EveryKillLeavesAConsistentFileAndNoPartReward) {
  const int kills = envInt("CF_KILLS", 12);
  std::mt19937 rng(uint32_t(envInt("CF_KILL_SEED", 15)));
  cf::test::TempDir dir;
  const fs::path file = cf::Paths::settingsFile(dir.path());
  int insideReward = 0, rewardsSeen = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const Stored before = readFile(file);
    ASSERT_TRUE(before.ok) << before.check;
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);  // only the copy made the child's 3 stays open there
    const pid_t child = startChild(dir.path(), pipeFds[1]);
    close(pipeFds[1]);
    ASSERT_GT(child, 0);

    // A sixth of the kills while the game boots, two sixths at any moment of
    // play (level loads, flights), the rest a few milliseconds after a Next.
    int levels = 0, asked = 0, paid = 0;
    char c = 0;
    const unsigned mode = rng() % 6;
    if (mode == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000000));
    } else if (mode <= 2) {
      ASSERT_TRUE(readByte(pipeFds[0], c, 30000)) << "the child did not boot";
      levels = c;
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1000000));
    } else {
      const int nexts = 1 + int(rng() % 3);
      while (asked < nexts && readByte(pipeFds[0], c, 30000)) {
        if (levels == 0) levels = c;
        else if (c == kBeforeNext) ++asked;
        else if (c == kPaid) ++paid;
      }
      ASSERT_EQ(asked, nexts) << "the child stopped before its rewards";
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 6000));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (readByte(pipeFds[0], c, 0)) {
      if (levels == 0) levels = c;
      else if (c == kBeforeNext) ++asked;
      else if (c == kPaid) ++paid;
    }
    close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

    const Stored after = readFile(file);
    ASSERT_TRUE(after.ok) << "quick_check: " << after.check;
    // Rewards in the file: all those that returned, and the one in flight if it got in whole.
    const int inFile = (after.money - before.money) / WinPanel::kReward;
    EXPECT_EQ((after.money - before.money) % WinPanel::kReward, 0) << "a part of a reward was kept";
    EXPECT_TRUE(inFile == paid || (inFile == paid + 1 && asked > paid))
        << "paid " << paid << ", asked " << asked << ", stored " << before.money << " -> " << after.money;
    if (inFile > 0 && levels > 0) {
      EXPECT_EQ(after.level, inFile % levels) << "the level and the reward parted";
    }
    if (asked > paid) ++insideReward;
    rewardsSeen += paid;
  }
  std::printf("kills %d, inside a reward's write %d, rewards completed %d\n", kills, insideReward, rewardsSeen);
}

}  // namespace
}  // namespace apptest
