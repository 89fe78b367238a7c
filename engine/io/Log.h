#pragma once
// The one log of the program. Game lines are written verbatim at info level;
// engine diagnostics use debug or warning. Lines are UTF-8.
#include <string>
#include <string_view>
#include <vector>
#include <fmt/format.h>

namespace cf::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view text);
inline void debug(std::string_view text) { write(Level::Debug, text); }
inline void info(std::string_view text) { write(Level::Info, text); }
inline void warn(std::string_view text) { write(Level::Warn, text); }
inline void error(std::string_view text) { write(Level::Error, text); }

template <class... A> void debugf(fmt::format_string<A...> f, A&&... a) { debug(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void warnf(fmt::format_string<A...> f, A&&... a) { warn(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

/// A problem the user must see whatever the console mode (an unusable save,
/// say): logged like `write`, and always printed on standard error, also when
/// the console is quiet, on stdout, or set to a higher level.
void alert(Level level, std::string_view text);
template <class... A> void alertf(Level level, fmt::format_string<A...> f, A&&... a) {
  alert(level, fmt::format(f, std::forward<A>(a)...));
}

/// Where the console output goes; `Quiet` keeps stdout clean for --json.
enum class Console { Stdout, Stderr, Quiet };
void setConsole(Console console);
void setMinLevel(Level level);

struct Line {
  Level level;
  std::string text;
};

/// Collects every line written while it lives (tests, simulate's trace).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  /// Texts of lines at `level` or above, in order.
  std::vector<std::string> texts(Level atLeast = Level::Info) const;
  bool contains(std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  friend void write(Level, std::string_view);
  friend void alert(Level, std::string_view);
  std::vector<Line> lines_;
};

}  // namespace cf::log
