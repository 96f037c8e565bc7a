// Missing, unreadable and damaged files (see hge/filecheck.h).
#include "hge/filecheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hge {

// Out is cleared first, so every result other than Ok leaves it empty. Only ENOENT counts as
// Missing. Any other failure to open is Unreadable, with the errno text put in why when why is
// given.
ReadResult readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string* why) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return ReadResult::Missing;
    if (why) *why = std::strerror(err);
    return ReadResult::Unreadable;
  }
  struct stat st {};
  // Opening a folder read-only can succeed on POSIX, so fstat catches that case before reading. If
  // fstat itself fails, the file is read anyway.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (why) *why = "it is a folder";
    return ReadResult::Unreadable;
  }
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.clear();
      if (why) *why = std::strerror(err);
      return ReadResult::Unreadable;
    }
    // A return of zero is end of file. Short reads just go round the loop again.
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return ReadResult::Ok;
}

// Returns an empty string when every line passes. Otherwise it returns a reason that names the
// first bad line, counting lines from 1.
std::string iniDamage(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "it holds NUL bytes";
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t line = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(at, end - at);
    // At the last line, at can step one past text.size(), and the loop condition ends there. A
    // trailing newline therefore adds no extra empty line.
    at = end + 1;
    ++line;
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.remove_suffix(1);
    if (l.empty() || l.front() == ';' || l.front() == '#') continue;
    // A '[' line passes as long as a ']' appears anywhere in it, even with text after it.
    if (l.front() == '[' && l.find(']') != std::string_view::npos) continue;
    // Any '=' makes a key line, even one with an empty name such as "=x".
    if (l.find('=') != std::string_view::npos) continue;
    return "line " + std::to_string(line) + " is not a section, a key or a comment";
  }
  return std::string();
}

}  // namespace hge
