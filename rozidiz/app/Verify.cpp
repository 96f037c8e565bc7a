// rozidiz --verify: one headless child run per level, in a temporary folder of its own.
#include "app/Verify.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace rozidiz {

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The last non-empty line of a text.
std::string lastLine(const std::string& text) {
  size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return {};
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// What happened to one flight: the child's exit status and what it wrote.
struct Flight {
  int status = -1;  // the exit status, -1 when it did not end by itself
  std::string log;  // game.log
  std::string err;  // its standard error
};

Flight fly(const fs::path& program, const fs::path& level, const std::string& proof, const fs::path& work) {
  std::error_code ec;
  fs::create_directories(work / "set", ec);
  fs::copy_file(level, work / "set/0.ter", fs::copy_options::overwrite_existing, ec);
  // The recording may end the moment the cart settles: a little time after it lets the
  // landing test see the last frames, and a flight that does not land ends by itself.
  std::ofstream(work / "proof.script") << proof << "\nwait 10000\n";
  const std::string out = (work / "output.txt").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("PLATFORM_SCRIPT", (work / "proof.script").c_str(), 1);
    ::setenv("PLATFORM_DRAW", "shots", 1);
    ::unsetenv("PLATFORM_RECORD");
    ::unsetenv("PLATFORM_CANVAS");
    ::unsetenv("PLATFORM_FRAME_TIMES");
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The player's own settings (key bindings among them) and pilots stay out of it.
    ::setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    if (FILE* f = std::freopen(out.c_str(), "w", stderr)) (void)f;
    if (FILE* f = std::freopen("/dev/null", "w", stdout)) (void)f;
    const std::string set = (work / "set").string();
    ::execl(program.c_str(), "rozidiz", "--levels", set.c_str(), "--test-pilot", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Flight f;
  if (pid < 0) return f;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) f.status = WEXITSTATUS(status);
  f.log = readAll(work / "data/tarvost/Rozidiz/test-pilot/game.log");
  f.err = readAll(out);
  return f;
}

}  // namespace

fs::path ProofOf(const fs::path& level) {
  fs::path p = level;
  p += ".run";
  return p;
}

int VerifyLevels(const fs::path& dir, const fs::path& program, std::ostream& out) {
  std::error_code ec;
  int levels = 0;
  while (fs::is_regular_file(dir / (std::to_string(levels) + ".ter"), ec)) ++levels;
  if (levels == 0) {
    out << "rozidiz: " << dir.string() << " holds no levels (there is no 0.ter)\n";
    return 1;
  }
  std::string tmpl = (fs::temp_directory_path(ec) / "rozidiz-verify-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    out << "rozidiz: cannot make a temporary folder to fly in\n";
    return 1;
  }
  const fs::path work = tmpl;
  int landed = 0;
  for (int n = 0; n < levels; ++n) {
    const fs::path level = dir / (std::to_string(n) + ".ter");
    const fs::path proof = ProofOf(level);
    out << "level " << n << " (" << level.filename().string() << "): ";
    std::string script;
    if (!fs::is_regular_file(proof, ec)) {
      out << "no proof (" << proof.filename().string() << " is missing)\n";
      continue;
    }
    if (std::ifstream in(proof, std::ios::binary); in) script.assign(std::istreambuf_iterator<char>(in), {});
    else {
      out << "its proof " << proof.filename().string() << " cannot be read\n";
      continue;
    }
    out.flush();  // nothing buffered may be written twice by the child
    std::fflush(nullptr);
    const fs::path run = work / std::to_string(n);
    const Flight f = fly(program, level, script, run);
    if (f.status == 0) {
      out << "lands\n";
      ++landed;
    } else if (f.status == 3) {
      out << "does not land: "
          << (f.log.find("is lost") != std::string::npos ? "the cart is wrecked"
                                                          : "the flight ends before the cart rests on the pad")
          << "\n";
    } else if (f.status == 2) {
      out << "its proof is no script: " << lastLine(f.err) << "\n";
    } else {
      const std::string why = lastLine(f.err);
      out << "cannot be flown" << (why.empty() ? std::string() : ": " + why) << "\n";
    }
    fs::remove_all(run, ec);
  }
  fs::remove_all(work, ec);
  out << landed << " of " << levels << (levels == 1 ? " level lands" : " levels land") << "\n";
  return landed == levels ? 0 : 1;
}

}  // namespace rozidiz
