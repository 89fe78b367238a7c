// critter-fusion simulate, run as a child process on the shipped data: every
// pick of every level, the tables after the taps, the merge timeline, bad requests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "app/Options.h"
#include "app/Simulate.h"
#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/SettingsStore.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/io/TempDir.h"

namespace apptest {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRounding = 0.01;  // times in the output are rounded to 1/100 s

// The child gets the caller's temporary data folder, so coins and level progress are read and
// saved there. Calls that share a folder share progress. The test's own arguments go last, after
// the fixed ones.
AppResult simulate(const cf::test::TempDir& data, std::vector<std::string> args) {
  std::vector<std::string> all{"simulate", "--json", "--assets", shippedAssets().string(), "--data-dir", data.path().string()};
  all.insert(all.end(), args.begin(), args.end());
  return runApp(all);
}

// Opens the settings file again from the folder on each call, after the child has exited. This
// checks what was saved, independently of what the run printed.
int storedInt(const cf::test::TempDir& data, const std::string& key) {
  return cf::SettingsStore::open(cf::Paths::settingsFile(data.path()))->getInt(key);
}

// The form the picks make: a single kind by its recipe, a pair with Fire by the fire rule.
std::string expectedForm(const std::vector<std::string>& picks) {
  // Fire alone is not in this table, so at() would throw for it rather than give a form that
  // passes by accident.
  static const std::map<std::string, std::string> single{
      {"Orangutan", "Giant"}, {"Spider", "SpiderMan"}, {"Hippo", "BigBaby"}, {"Butterfly", "Spirit"}, {"Giraffe", "StripMan"}};
  // The order of the two picks does not matter: Orangutan on either side gives FireGiant, and a
  // pair without it gives FireSpider.
  if (picks.size() == 2)
    return picks[0] == "Orangutan" || picks[1] == "Orangutan" ? "FireGiant" : "FireSpider";
  return single.at(picks.at(0));
}

// The outcome the level kind decides by form alone; empty for the duel, which fights it out.
std::string ruledOutcome(const std::string& levelType, const std::string& form) {
  // Matches exact form names, so the fire forms count as losses here: FireGiant is not Giant and
  // loses GetCoconut.
  if (levelType == "GetCoconut") return form == "Giant" || form == "SpiderMan" || form == "Spirit" ? "win" : "lose";
  if (levelType == "EatFood") return form == "BigBaby" ? "win" : "lose";
  return "";
}

std::vector<std::string> names(const std::vector<MaterialType>& picks) {
  std::vector<std::string> out;
  for (MaterialType m : picks) out.emplace_back(cf::enumName(m));
  return out;
}

// Under ASan this plays about 75 levels and takes a minute and a half.
TEST(SimulateAllTest, EveryPickOfEveryLevelEndsAsTheRulesSay) {
  // One folder serves the whole batch, which is what lets the coin balance carry from one run to
  // the next.
  cf::test::TempDir data;
  const AppResult r = simulate(data, {"--all"});
  ASSERT_TRUE(r.cleanExit()) << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<json> runs;
  std::string why;
  ASSERT_TRUE(r.jsonLines(runs, why)) << why;

  // The expected list comes from app::allRuns in this process, with the same assets as the child.
  // Runs are then matched to it by index, so a change of order fails as well as a missing run.
  app::Options o;
  o.assets = shippedAssets();
  std::string error;
  cf::log::setMinLevel(cf::log::Level::Warn);
  const auto expected = app::allRuns(o, error);
  // The level goes back to Info before the assertions, because a failed ASSERT returns at once and
  // would leave later tests at Warn.
  cf::log::setMinLevel(cf::log::Level::Info);
  ASSERT_EQ(error, "");
  // Must stop the test on a mismatch, since the loop below indexes expected with the positions of
  // runs.
  ASSERT_EQ(runs.size(), expected.size()) << r.out;
  // Picks the hide lists rule out are listed with the reason, in either tap order.
  EXPECT_THAT(r.err, HasSubstr("skipped: level 2 Fire+Giraffe: Fire hides Giraffe\n"));
  EXPECT_THAT(r.err, HasSubstr("skipped: level 2 Giraffe+Fire: Giraffe hides Fire\n"));

  std::map<int, std::pair<int, int>> duelWinsLosses;
  std::set<int> levels;
  int balance = 0;  // a fresh data folder starts with no coins
  for (size_t i = 0; i < runs.size(); ++i) {
    const json& j = runs[i];
    SCOPED_TRACE(j.dump());
    const auto picks = names(expected[i].picks);
    EXPECT_EQ(j.value("level", 0), expected[i].level);
    EXPECT_EQ(j["picks"], json(picks));
    EXPECT_FALSE(j.contains("error"));
    levels.insert(j.value("level", 0));

    // Works on a copy so that picks keeps its real length for expectedForm. A single Spider
    // becomes {"Spider", "none"}, the empty second table.
    std::vector<std::string> tables = picks;
    tables.resize(2, "none");
    EXPECT_EQ(j["tables"], json(tables));
    EXPECT_EQ(j.value("mergeButton", ""), "clickable");
    const std::string form = j.value("form", "");
    EXPECT_EQ(form, expectedForm(picks));

    const std::string outcome = j.value("outcome", ""), type = j.value("levelType", "");
    // Fatal because the duel count below treats whatever is not "win" as a loss, so an outcome of
    // "none" would pass for one.
    ASSERT_TRUE(outcome == "win" || outcome == "lose");
    if (type == "Attack") {
      // The first duel run of a level creates its entry with both counts at zero, so the map ends
      // up holding just the duel levels.
      auto& [wins, losses] = duelWinsLosses[j.value("level", 0)];
      ++(outcome == "win" ? wins : losses);
    } else {
      EXPECT_EQ(outcome, ruledOutcome(type, form)) << type;
    }

    // The balance carries from run to run through the data folder.
    const int before = j.value("coinsBefore", -1), after = j.value("coinsAfter", -1);
    // A win from 0 must report 0 then 100, and the next run must start at 100. The defaults of -1
    // make a missing field fail here instead of reading as an empty purse.
    EXPECT_EQ(before, balance);
    EXPECT_EQ(after - before, outcome == "win" ? 100 : 0);
    balance = after;

    // The type check comes first because get<double>() throws on a null, and that would hide which
    // run lacked the time.
    ASSERT_TRUE(j["mergeAt"].is_number() && j["panelAt"].is_number());
    EXPECT_LT(j["mergeAt"].get<double>(), j["panelAt"].get<double>());
    EXPECT_LE(j["panelAt"].get<double>(), j["gameSeconds"].get<double>());
  }
  // The set is sorted, so its last element is the highest level played. Levels {1, 2, 4} give size
  // 3 against 4, which exposes the gap.
  EXPECT_EQ(levels.size(), size_t(*levels.rbegin())) << "a level between 1 and the last was not played";
  EXPECT_FALSE(duelWinsLosses.empty());
  for (const auto& [level, wl] : duelWinsLosses) {
    EXPECT_GT(wl.first, 0) << "no pick wins duel level " << level;
    EXPECT_GT(wl.second, 0) << "no pick loses duel level " << level;
  }
  // The last reported balance must also be the one on disk.
  EXPECT_EQ(storedInt(data, "Money"), balance);
}

// Both orders of Fire and Orangutan make the same form, so the tables are what tells the tap
// orders apart.
TEST(SimulateTest, PicksLandOnTheTablesInTapOrder) {
  struct Case {
    int level;
    std::string picks;
    std::vector<std::string> tables;
    std::string form;
  };
  const Case cases[] = {
      {1, "Fire,Orangutan", {"Fire", "Orangutan"}, "FireGiant"},
      {1, "Orangutan,Fire", {"Orangutan", "Fire"}, "FireGiant"},
      {2, "Spider", {"Spider", "none"}, "SpiderMan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picks);
    // A new folder for each case keeps one case's coins and progress out of the next.
    cf::test::TempDir data;
    const AppResult r = simulate(data, {"--level", std::to_string(c.level), "--pick", c.picks});
    ASSERT_TRUE(r.cleanExit()) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> runs;
    std::string why;
    ASSERT_TRUE(r.jsonLines(runs, why)) << why;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["tables"], json(c.tables));
    EXPECT_EQ(runs[0].value("mergeButton", ""), "clickable");
    EXPECT_EQ(runs[0].value("form", ""), c.form);
    EXPECT_FALSE(runs[0].contains("error")) << runs[0].dump();
  }
}

// Index of the first trace entry after `from` whose `key` is `value` (or starts
// with it, with `prefix`); the trace's size when there is none.
size_t find(const json& trace, size_t from, const std::string& key, const std::string& value, bool prefix = false) {
  // The entry at `from` is included in the search. Passing the trace's size finds nothing and
  // returns that size again, so a failed search can be fed into the next one.
  for (size_t i = from; i < trace.size(); ++i) {
    if (!trace[i].contains(key)) continue;
    const std::string s = trace[i][key];
    // rfind with position 0 tries a match at the start alone, which makes it a prefix test.
    if (prefix ? s.rfind(value, 0) == 0 : s == value) return i;
  }
  return trace.size();
}

TEST(SimulateTest, DuelMergeTimelineThroughRealInput) {
  cf::test::TempDir data;
  // A non-zero start separates adding the prize from overwriting the balance: 1234 plus 100 must
  // give 1334.
  cf::SettingsStore::open(cf::Paths::settingsFile(data.path()))->setInt("Money", 1234);
  const AppResult r = simulate(data, {"--level", "1", "--pick", "Orangutan", "--trace"});
  ASSERT_TRUE(r.cleanExit()) << r.err;
  std::vector<json> runs;
  std::string why;
  ASSERT_TRUE(r.jsonLines(runs, why)) << why;
  ASSERT_EQ(runs.size(), 1u);
  const json& j = runs[0];
  SCOPED_TRACE(j.dump());
  ASSERT_TRUE(j.contains("trace") && j["trace"].is_array());
  const json& trace = j["trace"];
  auto t = [&](size_t i) { return trace[i]["t"].get<double>(); };

  const size_t merge = find(trace, 0, "log", "巴啦啦能量，合体");
  ASSERT_LT(merge, trace.size());
  EXPECT_NEAR(t(merge), j["mergeAt"].get<double>(), kRounding);
  // Both searches give the same index when no form line precedes the merge. An earlier one would
  // make the search from 0 stop sooner.
  EXPECT_EQ(find(trace, 0, "log", "切换形态:I am ", true), find(trace, merge, "log", "切换形态:I am ", true))
      << "the form was announced before the merge";
  const size_t shocked = find(trace, merge, "log", "Default");
  ASSERT_LT(shocked, trace.size()) << "the shocked animator's object was not logged after the merge line";
  EXPECT_NEAR(t(shocked), t(merge), kRounding);
  const size_t form = find(trace, shocked, "log", "切换形态:I am ", true);
  ASSERT_LT(form, trace.size());
  EXPECT_EQ(trace[form]["log"], "切换形态:I am Giant");
  // The form is due 2.0 s after the merge, give or take about 0.027 s.
  EXPECT_NEAR(t(form) - t(merge), 2.0, kFrame + kRounding);

  const size_t win = find(trace, form, "event", "winPanel");
  ASSERT_LT(win, trace.size());
  EXPECT_EQ(trace[win]["t"], j["panelAt"]) << "the panel event and panelAt name different frames";
  EXPECT_LT(find(trace, 0, "event", "levelLoaded"), merge);
  // With no later load, the result is the trace's size, which is also greater than win. The second
  // check is needed to catch that case.
  const size_t next = find(trace, merge, "event", "levelLoaded");
  EXPECT_GT(next, win) << "a level loaded during the challenge";
  EXPECT_LT(next, trace.size()) << "Next loaded no level";

  EXPECT_EQ(j.value("outcome", ""), "win");
  EXPECT_EQ(j.value("coinsBefore", 0), 1234);
  EXPECT_EQ(j.value("coinsAfter", 0), 1334);
  EXPECT_EQ(storedInt(data, "CurrentLevel"), 1) << "the level after the first was not loaded";
}

// A run that could not play as asked exits non-zero and says why, on its JSON line.
TEST(SimulateTest, RunsThatCouldNotPlayAsAskedFailWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
    std::string outcome;
  };
  // The limits sit on either side of the panel. At 5 s there is no outcome yet; at 20.6 s the win
  // is already decided, so it is still reported although the run counts as failed.
  const Case cases[] = {
      {{"--pick", "Orangutan,Orangutan"}, "no Orangutan left in the row to pick", "none"},
      {{"--pick", "Orangutan", "--limit", "5"}, "no panel within the limit of 5 game seconds", "none"},
      // level 1's Giant wins at about 20.4 s; Next and the coins come after
      {{"--pick", "Orangutan", "--limit", "20.6"}, "the limit of 20.6 game seconds cut the run short after the win panel", "win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    cf::test::TempDir data;
    std::vector<std::string> args{"--level", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const AppResult r = simulate(data, args);
    ASSERT_TRUE(r.cleanExit()) << r.err;
    EXPECT_EQ(r.exitCode, 3);
    std::vector<json> runs;
    std::string why;
    ASSERT_TRUE(r.jsonLines(runs, why)) << why;
    // A failed run still prints its one JSON line, which carries the reason.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_THAT(runs[0].value("error", ""), HasSubstr(c.error)) << runs[0].dump();
    EXPECT_EQ(runs[0].value("outcome", ""), c.outcome);
  }
}

TEST(SimulateTest, BadRequestsFailCleanly) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const Case cases[] = {
      {{"--level", "99"}, "99"},
      {{"--level", "0"}, "--level"},
      {{"--pick", "Dragon"}, "Dragon"},
      {{"--pick", "Fire,Spider,Hippo"}, "two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    cf::test::TempDir data;
    const AppResult r = simulate(data, c.args);
    EXPECT_TRUE(r.cleanExit()) << r.err;
    // Any positive code will do here, unlike the exact 3 expected of runs that started but could
    // not finish as asked.
    EXPECT_GT(r.exitCode, 0);
    // The two streams are joined because the reason may come on either one.
    EXPECT_THAT(r.out + r.err, HasSubstr(c.mentions));
    std::vector<json> runs;
    std::string why;
    EXPECT_TRUE(r.jsonLines(runs, why)) << why;
    for (const json& j : runs) {
      EXPECT_TRUE(j.contains("error")) << j.dump();
      EXPECT_EQ(j.value("outcome", ""), "none");
      // The defaults differ on purpose: if both fields were missing, -1 against -2 would still
      // fail.
      EXPECT_EQ(j.value("coinsAfter", -1), j.value("coinsBefore", -2));
    }
  }
}

}  // namespace
}  // namespace apptest
