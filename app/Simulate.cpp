#include "app/Simulate.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/Commands.h"
#include "app/GameSession.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/SelectProp.h"

namespace app {
namespace {

double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A run the time limit ended is a fault to report, also when a panel showed.
std::string cutShort(double limit, const std::string& outcome) {
  if (outcome == "none") return fmt::format("no panel within the limit of {} game seconds", limit);
  return fmt::format("the limit of {} game seconds cut the run short after the {} panel", limit, outcome);
}

}  // namespace

std::optional<std::vector<MaterialType>> parsePicks(const std::vector<std::string>& names, std::string& error) {
  std::vector<MaterialType> out;
  for (const auto& n : names) {
    bool found = false;
    for (const auto& [name, value] : cf::EnumNames<MaterialType>::values())
      if (name == n) {
        out.push_back(value);
        found = true;
      }
    if (!found) {
      error = "unknown ingredient \"" + n + "\" (Orangutan, Spider, Hippo, Butterfly, Giraffe, Fire)";
      return std::nullopt;
    }
  }
  if (out.size() > 2) {
    error = "at most two picks";
    return std::nullopt;
  }
  return out;
}

nlohmann::json simulateRun(const Options& o, GameSession& session, bool restart, const RunRequest& req) {
  cf::log::Capture capture;
  if (restart) session.restart();
  cf::Runtime& rt = session.runtime();
  Bot bot(rt, req.level, req.picks, true);

  nlohmann::json trace = nlohmann::json::array();
  size_t seenLines = 0;
  Level* lastLevel = nullptr;
  bool winShown = false, loseShown = false;
  int coinsBefore = -1;
  const double start = rt.clock().time();
  auto now = [&] { return round2(rt.clock().time() - start); };
  // Sounds join the trace after the frame's log lines and events.
  std::vector<std::string> sounds;
  cf::Audio& audio = rt.service<cf::Audio>();
  audio.setListener([&sounds](const std::string& name) { sounds.push_back(name); });

  while (!bot.finished() && rt.clock().time() - start < o.limit) {
    bot.tick();
    session.step();
    for (; seenLines < capture.lines().size(); ++seenLines) {
      const auto& line = capture.lines()[seenLines];
      if (line.level >= cf::log::Level::Info) trace.push_back({{"t", now()}, {"log", line.text}});
    }
    Level* l = bot.level();
    if (l != lastLevel) {
      lastLevel = l;
      if (l) trace.push_back({{"t", now()}, {"event", "levelLoaded"}});
    }
    if (coinsBefore < 0 && bot.stage() >= Bot::Stage::Start)
      if (auto* gm = rt.scene().findFirst<GameManager>()) coinsBefore = gm->money;
    // The bot sees a panel in the frame after it showed; the event keeps the frame it showed in.
    const std::string out = bot.outcome();
    const nlohmann::json shownAt = round2(bot.panelAt() - start);
    if (out == "win" && !winShown) trace.push_back({{"t", shownAt}, {"event", "winPanel"}}), winShown = true;
    if (out == "lose" && !loseShown) trace.push_back({{"t", shownAt}, {"event", "losePanel"}}), loseShown = true;
    for (const auto& name : sounds) trace.push_back({{"t", now()}, {"sound", name}});
    sounds.clear();
  }
  audio.setListener(nullptr);
  std::stable_sort(trace.begin(), trace.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return a["t"].get<double>() < b["t"].get<double>();
  });

  auto* gm = rt.scene().findFirst<GameManager>();
  nlohmann::json j;
  j["level"] = req.level;
  Level* played = nullptr;
  if (auto* lm = rt.scene().findFirst<LevelManager>(); lm && req.level - 1 < int(lm->levelList.size()))
    played = lm->levelList[size_t(req.level - 1)].get();
  j["levelType"] = played ? std::string(cf::enumName(played->levelType)) : std::string("?");
  nlohmann::json picks = nlohmann::json::array();
  for (MaterialType m : req.picks) picks.push_back(std::string(cf::enumName(m)));
  j["picks"] = picks;
  PlayerType form = PlayerType::None;
  if (bot.mergeAt() >= 0 && lastLevel) form = lastLevel->playerType;
  // After a win the next level is live; the form was logged at the merge.
  for (const auto& e : trace)
    if (e.contains("log")) {
      const std::string s = e["log"];
      const std::string prefix = "切换形态:I am ";
      if (s.rfind(prefix, 0) == 0) j["form"] = s.substr(prefix.size());
    }
  if (!j.contains("form")) {
    const bool picked = !bot.picksAtMerge().empty() || bot.mergeAt() >= 0;
    j["form"] = std::string(cf::enumName(bot.mergeAt() >= 0 ? form : picked ? bot.formFromPicks() : PlayerType::None));
  }
  j["outcome"] = bot.outcome();
  j["tables"] = bot.picksAtMerge();
  j["mergeButton"] = bot.buttonAtMerge() ? "clickable" : "off";
  j["mergeAt"] = bot.mergeAt() >= 0 ? nlohmann::json(round2(bot.mergeAt() - start)) : nlohmann::json(nullptr);
  j["panelAt"] = bot.panelAt() >= 0 ? nlohmann::json(round2(bot.panelAt() - start)) : nlohmann::json(nullptr);
  j["gameSeconds"] = now();
  j["coinsBefore"] = coinsBefore < 0 ? 0 : coinsBefore;
  j["coinsAfter"] = gm ? gm->money : 0;
  if (!bot.failure().empty()) j["error"] = bot.failure();
  else if (!bot.finished()) j["error"] = cutShort(o.limit, bot.outcome());
  if (o.trace) j["trace"] = trace;
  return j;
}

std::vector<RunRequest> allRuns(const Options& o, std::string& error, std::vector<SkippedRun>* skipped) {
  cf::log::Capture quiet;
  GameSession session(o, false);
  if (!session.boot(error)) return {};
  return allRuns(session, error, skipped);
}

std::vector<RunRequest> allRuns(GameSession& session, std::string& error, std::vector<SkippedRun>* skipped) {
  auto skip = [&](int level, std::vector<MaterialType> picks, std::string why) {
    if (skipped) skipped->push_back({{level, std::move(picks)}, std::move(why)});
  };
  std::vector<RunRequest> runs;
  auto* lm = session.runtime().scene().findFirst<LevelManager>();
  if (!lm) {
    error = "the scene has no LevelManager";
    return runs;
  }
  for (size_t i = 0; i < lm->levelList.size(); ++i) {
    Level* tpl = lm->levelList[i].get();
    if (!tpl || !tpl->selectProp) continue;
    const SelectProp& sp = *tpl->selectProp;
    const int level = int(i) + 1;
    auto hides = [&](MaterialType a, MaterialType b) {
      for (const auto& m : sp.selectMaterials)
        if (m.materialType == a)
          return std::find(m.hideMaterialList.begin(), m.hideMaterialList.end(), b) != m.hideMaterialList.end();
      return true;
    };
    bool offersFire = false;
    for (const auto& m : sp.selectMaterials) offersFire |= m.materialType == MaterialType::Fire;
    for (const auto& m : sp.selectMaterials) {
      const MaterialType k = m.materialType;
      if (k == MaterialType::Fire) continue;
      if (sp.hasRecipe(k)) runs.push_back({level, {k}});
      else skip(level, {k}, std::string(cf::enumName(k)) + " has no recipe");
    }
    if (offersFire)
      for (const auto& m : sp.selectMaterials) {
        const MaterialType k = m.materialType;
        if (k == MaterialType::Fire) continue;
        const std::string name(cf::enumName(k));
        if (!hides(MaterialType::Fire, k)) runs.push_back({level, {MaterialType::Fire, k}});
        else skip(level, {MaterialType::Fire, k}, "Fire hides " + name);
        if (!hides(k, MaterialType::Fire)) runs.push_back({level, {k, MaterialType::Fire}});
        else skip(level, {k, MaterialType::Fire}, name + " hides Fire");
      }
  }
  return runs;
}

namespace {

void printRun(const Options& o, const nlohmann::json& j) {
  if (o.json) {
    std::puts(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return;
  }
  std::string picks;
  for (const auto& p : j["picks"]) picks += (picks.empty() ? "" : "+") + p.get<std::string>();
  std::printf("level %d %-10s %-20s -> %-10s %-4s merge %s panel %s coins %d -> %d%s\n", j["level"].get<int>(),
              j["levelType"].get<std::string>().c_str(), picks.c_str(), j["form"].get<std::string>().c_str(),
              j["outcome"].get<std::string>().c_str(), j["mergeAt"].dump().c_str(), j["panelAt"].dump().c_str(),
              j["coinsBefore"].get<int>(), j["coinsAfter"].get<int>(),
              j.contains("error") ? ("  (" + j["error"].get<std::string>() + ")").c_str() : "");
  std::fflush(stdout);
}

}  // namespace

int runSimulate(const Options& o) {
  cf::log::setConsole(o.json ? cf::log::Console::Quiet : cf::log::Console::Stderr);
  if (!o.json) cf::log::setMinLevel(cf::log::Level::Warn);
  std::string error;
  std::vector<RunRequest> runs;
  std::vector<SkippedRun> skipped;
  if (!o.all) {
    auto picks = parsePicks(o.picks, error);
    if (!picks) {
      std::fprintf(stderr, "critter-fusion simulate: %s\n", error.c_str());
      return 2;
    }
    runs.push_back({o.level.value_or(1), *picks});
  }
  // One session for every run: the data is loaded once, the game restarts.
  std::unique_ptr<GameSession> session;
  {
    cf::log::Capture bootLog;
    session = std::make_unique<GameSession>(o, false);
    if (!o.all) session->requireLevel(o.level.value_or(1));
    if (!session->boot(error)) {
      std::fprintf(stderr, "critter-fusion: %s\n", error.c_str());
      return 1;
    }
    if (o.all) runs = allRuns(*session, error, &skipped);
  }
  // Skipped picks go to stderr, so that --json output stays one run a line.
  for (const auto& s : skipped) {
    std::string picks;
    for (MaterialType m : s.run.picks) picks += (picks.empty() ? "" : "+") + std::string(cf::enumName(m));
    std::fprintf(stderr, "skipped: level %d %s: %s\n", s.run.level, picks.c_str(), s.why.c_str());
  }
  if (!error.empty()) {
    std::fprintf(stderr, "critter-fusion: %s\n", error.c_str());
    return 1;
  }
  int failures = 0;
  bool first = true;
  for (const auto& r : runs) {
    const nlohmann::json j = simulateRun(o, *session, !first, r);
    first = false;
    failures += j.contains("error") ? 1 : 0;
    printRun(o, j);
  }
  return failures ? 3 : 0;
}

}  // namespace app
