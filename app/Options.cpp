#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

bool parseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool parseSeed(const std::string& s, uint32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Plain decimal seconds: no "inf", "nan", hex or surrounding blanks.
bool parseSeconds(const std::string& s, double& out) {
#if __cpp_lib_to_chars >= 201611L
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  const bool whole = ec == std::errc() && p == s.data() + s.size();
#else
  // The browser build's library has no floating-point from_chars: the same
  // grammar ([-]digits[.digits], a digit somewhere) checked by hand.
  const size_t sign = s.starts_with('-') ? 1 : 0;
  const bool whole = s.find_first_not_of("0123456789.", sign) == std::string::npos &&
                     std::count(s.begin(), s.end(), '.') <= 1 && s.find_first_of("0123456789") != std::string::npos;
  if (whole) out = std::strtod(s.c_str(), nullptr);
#endif
  return whole && std::isfinite(out) && out >= 0 && out <= kMaxSeconds;
}

bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  return parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h) && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// "Fire,Spider" -> {"Fire", "Spider"}; false when any item is empty (",,", "Fire,").
bool splitCommas(const std::string& s, std::vector<std::string>& out) {
  out.clear();
  size_t from = 0;
  for (;;) {
    const size_t comma = s.find(',', from);
    const std::string item = s.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (item.empty()) return false;
    out.push_back(item);
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

}  // namespace

std::string usage() {
  return "usage: critter-fusion [play|simulate|check|shot] [options]\n"
         "  play      [--size WxH] [--dev [--watch]] [--autoplay] [--audio-out FILE.wav]\n"
         "  simulate  [--level N] [--pick Kind[,Kind]] [--all] [--json] [--trace] [--limit S] [--seed N]\n"
         "            [--audio-out FILE.wav]\n"
         "  check     [DATA_FOLDER]\n"
         "  schema    [--out FILE]   JSON Schema of the template files, for editors\n"
         "  import    MODEL.glb --out Assets/meshes/DIR [--prefab FILE] [--animator FILE] [--material NAME]\n"
         "  shot      --out FILE.png [--size WxH] [--level N] [--at SECONDS] [--pick Kind[,Kind]]\n"
         "  every command: [--assets DIR] [--data-dir DIR]\n"
         "  critter-fusion --help | --version\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  int i = 1;
  if (i < argc && argv[i][0] != '-') o.command = argv[i++];
  if (o.command != "play" && o.command != "simulate" && o.command != "check" && o.command != "shot") {
    error = "unknown command \"" + o.command + "\"";
    return std::nullopt;
  }
  auto value = [&](const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    std::optional<std::string> v;
    if (a == "--dev") {
      o.dev = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--assets" || a == "--data-dir" || a == "--size" || a == "--level" || a == "--pick" ||
               a == "--limit" || a == "--seed" || a == "--out" || a == "--at" || a == "--audio-out") {
      if (!(v = value(a))) return std::nullopt;
      // An empty folder would silently mean the default one (the player's own save).
      if (v->empty()) return error = a + " needs a value", std::nullopt;
      int n = 0;
      double d = 0;
      if (a == "--assets") o.assets = *v;
      else if (a == "--data-dir") o.dataDir = *v;
      else if (a == "--out") o.out = *v;
      else if (a == "--audio-out") o.audioOut = *v;
      else if (a == "--pick") {
        if (!splitCommas(*v, o.picks)) return error = "--pick expects Kind[,Kind], got \"" + *v + "\"", std::nullopt;
      } else if (a == "--size") {
        if (!parseSize(*v, o.width, o.height)) return error = "--size expects WxH, got \"" + *v + "\"", std::nullopt;
      } else if (a == "--level") {
        if (!parseInt(*v, n) || n < 1) return error = "--level expects a level number from 1, got \"" + *v + "\"", std::nullopt;
        o.level = n;
      } else if (a == "--seed") {
        if (!parseSeed(*v, o.seed))
          return error = "--seed expects a number from 0 to 4294967295, got \"" + *v + "\"", std::nullopt;
      } else if (a == "--limit" || a == "--at") {
        if (!parseSeconds(*v, d))
          return error = a + " expects seconds from 0 to " + std::to_string(int(kMaxSeconds)) + ", got \"" + *v + "\"",
                 std::nullopt;
        (a == "--limit" ? o.limit : o.at) = d;
      }
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    } else {
      error = "unexpected argument \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (o.watch && !o.dev) return error = "--watch needs --dev", std::nullopt;
  return o;
}

}  // namespace app
