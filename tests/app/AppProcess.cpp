#include "tests/app/AppProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"

extern char** environ;

namespace apptest {
namespace {

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The parent's environment with the sanitizers told to exit distinctly.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    if (kv.rfind("ASAN_OPTIONS=", 0) != 0 && kv.rfind("UBSAN_OPTIONS=", 0) != 0) env.push_back(kv);
  }
  const std::string code = std::to_string(kSanitizerExit);
  env.push_back("ASAN_OPTIONS=detect_leaks=0:exitcode=" + code);
  env.push_back("UBSAN_OPTIONS=print_stacktrace=1:exitcode=" + code);
  env.push_back("SDL_VIDEODRIVER=offscreen");
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

bool AppResult::cleanExit() const {
  return signal == 0 && exitCode != kSanitizerExit && err.find("Sanitizer") == std::string::npos &&
         err.find("runtime error:") == std::string::npos;
}

bool AppResult::jsonLines(std::vector<nlohmann::json>& lines, std::string& why) const {
  lines.clear();
  if (!out.empty() && out.back() != '\n') return why = "stdout does not end with a newline", false;
  std::istringstream in(out);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return why = "stdout line " + std::to_string(n) + " is not a JSON object: " + line, false;
    lines.push_back(std::move(j));
  }
  return true;
}

AppResult runApp(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  cf::test::TempDir io;
  const auto outFile = io / "stdout", errFile = io / "stderr";
  std::vector<std::string> argv{CF_APP_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = childEnvironment();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  AppResult r;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = readAll(outFile);
  r.err = readAll(errFile);
  return r;
}

int startProcess(std::vector<std::string> argv, std::vector<std::string> env, bool quiet, int fd3) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

std::filesystem::path shippedAssets() { return cf::Paths::builtInDataFolder(); }

}  // namespace apptest
