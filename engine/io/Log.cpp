/*
 * Sends each line to the registered captures and to one spdlog logger. All functions share a
 * single State built on first use, holding the logger, the captures, the level threshold and the
 * console mode. Captures receive a line before any filtering, so the threshold and a quiet console
 * affect only what is printed. Nothing here locks State.
 */
#include "engine/io/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace cf::log {
namespace {

struct State {
  std::shared_ptr<spdlog::logger> logger;
  // Not owned: a Capture adds itself when constructed and takes itself out when destroyed.
  std::vector<Capture*> captures;
  Level minLevel = Level::Info;
  Console console = Console::Stderr;
};

State& state() {
  static State s = [] {
    State st;
    st.logger = std::make_shared<spdlog::logger>("cf", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    st.logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    st.logger->set_level(spdlog::level::info);
    return st;
  }();
  return s;
}

spdlog::level::level_enum toSpd(Level l) {
  switch (l) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void write(Level level, std::string_view text) {
  State& s = state();
  for (Capture* c : s.captures) c->lines_.push_back({level, std::string(text)});
  // The text goes in as an argument, so braces in it are printed as they are and not read as
  // format fields.
  if (s.logger && level >= s.minLevel) s.logger->log(toSpd(level), "{}", text);
}

void alert(Level level, std::string_view text) {
  State& s = state();
  // Only when the logger already prints this level on stderr can write do the whole job.
  // Otherwise, say a Warn while minLevel is Error, the line is captured here and printed directly,
  // so captures still get it exactly once.
  if (s.logger && s.console == Console::Stderr && level >= s.minLevel) return write(level, text);
  for (Capture* c : s.captures) c->lines_.push_back({level, std::string(text)});
  std::fprintf(stderr, "critter-fusion: %s: %.*s\n", level == Level::Error ? "error" : "warning",
               static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

void setConsole(Console console) {
  State& s = state();
  s.console = console;
  switch (console) {
    case Console::Stdout:
      s.logger = std::make_shared<spdlog::logger>("cf", std::make_shared<spdlog::sinks::stdout_sink_mt>());
      break;
    case Console::Stderr:
      s.logger = std::make_shared<spdlog::logger>("cf", std::make_shared<spdlog::sinks::stderr_sink_mt>());
      break;
    case Console::Quiet:
      s.logger.reset();
      return;
  }
  s.logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
  // This logger lets every level through, which leaves minLevel as the one filter.
  s.logger->set_level(spdlog::level::trace);
}

void setMinLevel(Level level) { state().minLevel = level; }

Capture::Capture() { state().captures.push_back(this); }
Capture::~Capture() {
  auto& v = state().captures;
  // Removal goes by address, so captures may end in any order.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<std::string> Capture::texts(Level atLeast) const {
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.level >= atLeast) out.push_back(l.text);
  return out;
}

bool Capture::contains(std::string_view text) const { return count(text) > 0; }

size_t Capture::count(std::string_view text) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

}  // namespace cf::log
