// An X server of a test's own (Xvfb, 1024 x 768, no window manager: keys go to the window under
// the pointer), and xdotool on it. Relies on Xvfb and xdotool (scripts/install-deps); the display
// stays empty when Xvfb cannot be started.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testfiles {

struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N", or empty
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display = ":" + number;
    // The server names its display once it listens; on a busy machine its first clients can
    // still be refused for a moment, so the test waits until one gets in.
    for (int i = 0; !display.empty() && i < 50 && !xdotool("getmouselocation"); ++i) ::usleep(100000);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Ends the server at once, as a display that goes away.
  void end() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~XServer() { end(); }
  // Runs an xdotool command on this display; true when it succeeded.
  bool xdotool(const std::string& args) const {
    return std::system(("DISPLAY=" + display + " timeout 30 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
  }
  // The same, returning what it printed.
  std::string xdotoolOut(const std::string& args) const {
    std::string out;
    if (FILE* p = ::popen(("DISPLAY=" + display + " timeout 30 xdotool " + args + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      ::pclose(p);
    }
    return out;
  }
};

}  // namespace testfiles
