// The command line as a user meets it: every value checked, a refusal is one
// line on standard error with a non-zero exit and touches nothing on disk;
// settings warnings reach standard error in every mode; the demo keeps its
// coins out of the player's save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "app/Options.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

// POSIX leaves this declaration to the program. The autoplay test walks the array to build the
// child's environment from its own.
extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Stands in for main(): the program name goes in front because argv[0] is not an option. The
// pointers in argv point into the strings of `words`, so the insert has to come before they are
// collected; inserting later could move the strings and leave the pointers dangling.
std::optional<app::Options> parse(std::vector<std::string> words, std::string& error) {
  words.insert(words.begin(), "critter-fusion");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  return app::parseOptions(int(argv.size()), argv.data(), error);
}

TEST(OptionsTest, NumbersMustBeFiniteAndInRange) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  // The pairs sit on both sides of each limit: 600 passes and 601 does not, and 4294967295, the
  // largest 32-bit unsigned value, passes while one more does not. " 5" is there because the C and
  // C++ number parsers commonly skip leading blanks, and "Fire," because one good name must not
  // excuse an empty one after it.
  const Case cases[] = {
      {{"shot", "--at", "12.5"}, true},
      {{"shot", "--at", "0"}, true},
      {{"shot", "--at", "600"}, true},
      {{"shot", "--at", "inf"}, false},
      {{"shot", "--at", "1e9"}, false},
      {{"shot", "--at", "nan"}, false},
      {{"shot", "--at", "601"}, false},
      {{"shot", "--at", "-1"}, false},
      {{"shot", "--at", " 5"}, false},
      {{"simulate", "--limit", "nan"}, false},
      {{"simulate", "--limit", "infinity"}, false},
      {{"simulate", "--limit", "30"}, true},
      {{"simulate", "--seed", "4294967295"}, true},
      {{"simulate", "--seed", "4294967296"}, false},
      {{"simulate", "--seed", "-1"}, false},
      {{"simulate", "--level", "0"}, false},
      {{"simulate", "--pick", "Fire,Spider"}, true},
      {{"simulate", "--pick", ",,,"}, false},
      {{"simulate", "--pick", "Fire,"}, false},
      {{"simulate", "--pick", ""}, false},
      {{"simulate", "--data-dir", ""}, false},
      {{"simulate", "stray"}, false},
      {{"shot", "--size", "0x960"}, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string error;
    const auto o = parse(c.args, error);
    EXPECT_EQ(o.has_value(), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_FALSE(error.empty());
    }
  }
  std::string error;
  // Being accepted is not enough: the largest seed must also arrive unchanged, not clamped or cut
  // down on the way.
  EXPECT_EQ(parse({"simulate", "--seed", "4294967295"}, error)->seed, 4294967295u);
}

// Every entry under `root` with its kind, so a run that creates, moves or deletes anything shows.
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> out;
  // symlink_status describes the entry itself, so a link is listed as a link and not as its
  // target. Paths are taken relative to `root`, and the string holds path and kind only, not size
  // or content.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    out.insert(fs::relative(it->path(), root).string() + ":" + std::to_string(int(it->symlink_status().type())));
  return out;
}

TEST(CommandLineTest, RefusalIsOneLineOnStderrAndTouchesNothing) {
  cf::test::TempDir dir;
  fs::create_directories(dir / "full");
  std::ofstream(dir / "full/old.png") << "x";
  fs::create_directories(dir / "empty");
  // A FIFO exists but is neither a regular file nor a folder. Opening one for writing normally
  // blocks until a reader comes, so the refusal has to come from looking at its kind.
  ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  const std::string d = dir.path().string();
  const std::string assets = shippedAssets().string();
  // Appended to each case. The data folder lies inside the watched directory and does not exist
  // yet, so a refused run that so much as creates it changes the tree.
  const std::vector<std::string> data{"--assets", assets, "--data-dir", d + "/data"};
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // `mentions` is the piece of the command line the message has to name, so the user can tell
  // which value was refused. The output paths cover a filled folder, an empty one with and without
  // a trailing slash, a FIFO and a missing parent.
  const Case cases[] = {
      {{"shot", "--out", d + "/a.png", "--at", "inf"}, "--at"},
      {{"shot", "--out", d + "/a.png", "--at", "1e9"}, "--at"},
      {{"shot", "--out", d + "/a.png", "--at", "nan"}, "--at"},
      {{"simulate", "--limit", "nan"}, "--limit"},
      {{"shot", "--out", d + "/full"}, "full"},
      {{"shot", "--out", d + "/empty"}, "empty"},
      {{"shot", "--out", d + "/empty/"}, "empty"},
      {{"shot", "--out", d + "/fifo.png"}, "fifo.png"},
      {{"shot", "--out", d + "/nonexistent/x.png"}, "nonexistent"},
      {{"shot", "--out", d + "/a.png", "--level", "7"}, "7"},
      {{"simulate", "--level", "7", "--pick", "Orangutan"}, "7"},
      {{"shot", "--out", d + "/a.png", "--pick", ",,,"}, "--pick"},
      {{"simulate", "--pick", ",,,"}, "--pick"},
      {{"simulate", "--seed", "4294967296"}, "--seed"},
  };
  for (const Case& c : cases) {
    // Each case needs at least three words for this label. With five words the last is shown too,
    // so the three `--at` cases can be told apart by inf, 1e9 and nan.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + (c.args.size() > 4 ? " " + c.args[4] : ""));
    const auto before = tree(dir.path());
    std::vector<std::string> args = c.args;
    args.insert(args.end(), data.begin(), data.end());
    const AppResult r = runApp(args);
    EXPECT_TRUE(r.cleanExit()) << r.err;
    EXPECT_GT(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    // Counting newlines checks two things at once: the message is ended by a newline and does not
    // run over several lines.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.mentions));
    EXPECT_EQ(tree(dir.path()), before);
  }
}

TEST(CommandLineTest, SettingsWarningsReachStderrWithJson) {
  cf::test::TempDir data;
  fs::create_directories(data / "settings.db");  // a folder where the file should be
  const AppResult r = runApp({"simulate", "--json", "--assets", shippedAssets().string(), "--data-dir",
                              data.path().string(), "--pick", "Orangutan"});
  EXPECT_TRUE(r.cleanExit()) << r.err;
  EXPECT_THAT(r.err, HasSubstr("is a directory"));
  EXPECT_THAT(r.err, HasSubstr("will not be saved"));
  std::vector<nlohmann::json> lines;
  std::string why;
  EXPECT_TRUE(r.jsonLines(lines, why)) << why;
  EXPECT_EQ(lines.size(), 1u);
}

// The window's demo with a throwaway data home: its coins must not reach the player's save.
TEST(CommandLineTest, AutoplayKeepsItsCoinsOutOfThePlayersSave) {
  cf::test::TempDir home;
  // The inherited XDG_DATA_HOME and HOME are left out, not just followed by new ones: with two
  // entries of one name, a lookup usually finds the first, which would be the player's real
  // folder.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0 && std::string_view(*e).rfind("HOME=", 0) != 0)
      env.emplace_back(*e);
  // Both variables point into the temporary folder because the usual data home is XDG_DATA_HOME
  // or, without it, .local/share under HOME. The two checks at the end look in both places.
  env.push_back("XDG_DATA_HOME=" + (home / "share").string());
  env.push_back("HOME=" + home.path().string());
  env.push_back("SDL_VIDEODRIVER=offscreen");
  // No --data-dir is given here, unlike in the other tests, so the game is left to its own choice
  // of folder.
  const pid_t pid = startProcess({CF_APP_BINARY, "play", "--autoplay", "--assets", shippedAssets().string()}, env, true);
  ASSERT_GT(pid, 0);
  // Long enough to boot and load the first level (which stores its index).
  std::this_thread::sleep_for(std::chrono::seconds(3));
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has ended.
  // Without this check, a game that died at boot would leave no save behind and pass the rest.
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game did not keep running";
  kill(pid, SIGTERM);
  // Waits for the child to be gone, so nothing can still be written while the folder is checked.
  waitpid(pid, &status, 0);
  EXPECT_FALSE(fs::exists(home / "share/CritterFusion")) << "the demo opened the player's save";
  EXPECT_FALSE(fs::exists(home / ".local"));
}

}  // namespace
}  // namespace apptest
