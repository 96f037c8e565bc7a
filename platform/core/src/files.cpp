// File names, folders, whole-file reads and crash-safe writes.
#include "core/files.h"

#include "core/layout.h"
#include "core/utf8.h"
#include "core/web.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>

namespace core {
namespace fs = std::filesystem;

namespace {

// Cached by programDir; empty means the folder has not been worked out yet, and setProgramDir
// overrides it.
fs::path g_programDir;
// Meaningful only once programDir or setProgramDir has run; runsInstalled calls programDir first
// for that reason.
bool g_installed = false;

// Windows-1251 0x80..0xFF as Unicode code points (0 = undefined, shown as U+FFFD... kept '?').
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
    0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430,
    0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446,
    0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

std::string lower(std::string s) {
  // Passing each char through unsigned char keeps bytes above 0x7F from reaching tolower as
  // negative values.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Windows names ignore case: when the exact path is missing, match each part without regard
// to (ASCII) case against what is on disk.
fs::path matchCase(const fs::path& p) {
  std::error_code ec;
  // A path that already exists comes back unchanged, with no folder scans.
  if (fs::exists(p, ec)) return p;
  fs::path cur = p.root_path();
  for (const auto& part : p.relative_path()) {
    fs::path next = cur / part;
    if (!fs::exists(next, ec)) {
      std::string want = lower(part.string());
      bool found = false;
      // cur is empty only for a relative path with no root, so the current folder is scanned.
      for (auto it = fs::directory_iterator(cur.empty() ? "." : cur, ec);
           !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // When two entries differ only in case, the first one the iterator yields wins.
        if (lower(it->path().filename().string()) == want) {
          next = cur / it->path().filename();
          found = true;
          break;
        }
      }
      // If any part has no match, the path comes back exactly as given, not half corrected.
      if (!found) return p;
    }
    cur = next;
  }
  // Example: asked for /data/Saves/GAME.SAV with /data/saves/game.sav on disk, each missing part
  // is matched and /data/saves/game.sav is returned.
  return cur;
}

// writeFileAtomic's temporary file for path is this followed by the writer's PID.
std::string tempPrefix(const fs::path& path) { return "." + path.filename().string() + ".tmp-"; }

// Writes all of data to fd; false with errno set on failure.
bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  // write may store fewer bytes than asked, so the loop repeats until all are written; EINTR is
  // retried.
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero-byte write is reported as EIO, so the loop cannot spin and callers get a meaningful
      // strerror.
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void syncFolder(const fs::path& dir) {
  // Syncing the folder makes a finished rename survive a crash; failures here are ignored.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

fs::path programDir() {
  if (!g_programDir.empty()) return g_programDir;
  std::error_code ec;
  // If the executable's link cannot be read, the current folder is used and the program counts as
  // not installed.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  DataFolder data = ec ? DataFolder{fs::current_path(ec), false}
                       : findDataFolder(exe.parent_path(), exe.filename().string());
  g_programDir = data.dir;
  g_installed = data.installed;
  return g_programDir;
}

void setProgramDir(const fs::path& dir, bool installed) {
  g_programDir = dir;
  g_installed = installed;
}

bool startProgram(int argc, char** argv, std::string_view name) {
  // True only when neither the version nor the help text was printed, meaning the caller should go
  // on.
  return !printVersionIfAsked(argc, argv, name) && !printHelpIfAsked(argc, argv, name);
}

bool runsInstalled() {
  programDir();
  return g_installed;
}

fs::path playerFile(std::string_view name, std::string_view program) {
  const fs::path beside = mapWindowsPath(name);
  const fs::path dir = programDir();
  // An uninstalled program whose folder is writable keeps its files beside itself.
  if (!runsInstalled() && ::access(dir.c_str(), W_OK) == 0) return beside;
  const fs::path user = userDataDir();
  if (user.empty()) return beside;
  const fs::path folder = user / "tarvost" / fs::path(program);
  const fs::path path = folder / beside.filename();
  std::error_code ec;
  // An existing copy in the user folder always wins and is never refreshed from the file beside
  // the program.
  if (fs::exists(path, ec)) return path;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make the folder %s: %s\n", folder.c_str(), ec.message().c_str());
    return path;
  }
  // On first use the file beside the program, if any, seeds the user copy; if the copy fails, the
  // user path is still returned.
  if (fs::is_regular_file(beside, ec)) {
    std::string error;
    auto data = readFile(beside);
    if (!data || !writeFileAtomic(path, data->data(), data->size(), &error))
      std::fprintf(stderr, "cannot copy %s to %s: %s\n", beside.c_str(), path.c_str(),
                   data ? error.c_str() : "unreadable");
  }
  return path;
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char16_t u = kCp1251High[c - 0x80];
      // A table entry of zero has no character and becomes '?'.
      appendUtf8(out, u ? u : '?');
    }
  }
  return out;
}

std::string utf8ToCp1251(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // The loop has no increment of its own, so it relies on nextCodePoint to move i past the code
    // point.
    uint32_t cp = nextCodePoint(s, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    // Linear search of the 128 high entries; a code point not found becomes '?'.
    for (int k = 0; k < 128; ++k)
      if (kCp1251High[k] == cp) { mapped = static_cast<char>(0x80 + k); break; }
    out += mapped;
  }
  return out;
}

fs::path mapWindowsPath(std::string_view name, bool cp1251) {
  std::string s = cp1251 ? cp1251ToUtf8(name) : std::string(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  fs::path p(s);
  if (p.is_relative()) p = programDir() / p;
  // Example: "Data\\..\\Save.dat" becomes programDir/Save.dat, with lexically_normal removing the
  // .. before case matching.
  return matchCase(p.lexically_normal());
}

fs::path userDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME is used only when it is an absolute path.
  if (xdg && *xdg == '/') return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share";
  return {};
}

std::optional<std::vector<uint8_t>> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::error_code ec;
  // Opening a folder with ifstream can succeed, so folders are refused explicitly.
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::vector<uint8_t> data;
  char buf[65536];
  // Reads in 64 KiB chunks; gcount covers the short last chunk, and only bad() is a failure
  // because eof and fail are expected at the end.
  while (in) {
    in.read(buf, sizeof buf);
    data.insert(data.end(), buf, buf + in.gcount());
  }
  if (in.bad()) return std::nullopt;
  return data;
}

bool writeFileAtomic(const fs::path& path, const void* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& what, const fs::path& tmp) {
    if (error) *error = what + " (" + std::strerror(errno) + ")";
    if (!tmp.empty()) ::unlink(tmp.c_str());
    return false;
  };
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  // The temporary stays in the target's folder so rename stays within one file system; the PID
  // keeps concurrent writers apart, e.g. saves/.game.sav.tmp-4242.
  fs::path tmp = dir / (tempPrefix(path) + std::to_string(::getpid()));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp.string(), {});
  if (!writeAll(fd, data, size)) {
    // close may overwrite errno, so the write error is kept for the message.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot write " + tmp.string(), tmp);
  }
  // Data reaches the disk before the rename, so after a crash path holds either the old or the new
  // content in full.
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot flush " + tmp.string(), tmp);
  }
  // close can report a write error that was deferred until then.
  if (::close(fd) != 0) return fail("cannot close " + tmp.string(), tmp);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path.string(), tmp);
  syncFolder(dir);
  // Reached only after a successful replace.
  web::persistSaved(path);
  return true;
}

std::vector<fs::path> removeStaleTempFiles(const fs::path& path) {
  std::vector<fs::path> removed;
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const std::string prefix = tempPrefix(path);
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // At most nine digits, so stol cannot overflow; any other suffix is not one of ours.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code sec;
    if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 only probes: ESRCH means no such process, while EPERM (a process owned by someone
    // else) counts as alive.
    const bool gone = pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
    const auto written = fs::last_write_time(it->path(), sec);
    const bool old = !sec && now - written > std::chrono::hours(1);
    // Files with this process's own PID are removed too, so this must not run while this process
    // writes the same path; files over an hour old go even when their PID is alive, because PIDs
    // are reused.
    if (gone || pid == ::getpid() || old) {
      if (::unlink(it->path().c_str()) == 0) removed.push_back(it->path());
    }
  }
  return removed;
}

bool keepDamagedCopy(const fs::path& path, fs::path* kept, std::string* error) {
  if (kept) kept->clear();
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " (" + std::strerror(errno) + ")";
    return false;
  };
  std::error_code ec;
  // A missing or non-regular path counts as success with kept left empty.
  if (!fs::is_regular_file(path, ec)) return true;  // nothing there to lose
  // Cleared so a failed read that sets no errno does not report a stale error.
  errno = 0;
  const auto bytes = readFile(path);
  if (!bytes) return fail("cannot read " + path.string());
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  const std::string base = path.filename().string() + ".damaged";
  // Tries game.sav.damaged, then game.sav.damaged.2, and so on up to .9999.
  for (int n = 1; n <= 9999; ++n) {
    const fs::path copy = dir / (n == 1 ? base : base + "." + std::to_string(n));
    // O_EXCL: an earlier copy, even one made at this moment by another run, is never replaced.
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail("cannot create " + copy.string());
    }
    if (!writeAll(fd, bytes->data(), bytes->size()) || ::fsync(fd) != 0) {
      int saved = errno;
      ::close(fd);
      ::unlink(copy.c_str());
      // The half-written copy was unlinked above, so a later try does not find a broken copy.
      errno = saved;
      return fail("cannot write " + copy.string());
    }
    if (::close(fd) != 0) {
      int saved = errno;
      ::unlink(copy.c_str());
      errno = saved;
      return fail("cannot close " + copy.string());
    }
    syncFolder(dir);
    if (kept) *kept = copy;
    return true;
  }
  // All 9999 names are taken.
  errno = EEXIST;
  return fail("too many kept copies of " + path.string());
}

}  // namespace core
