// A plain log file: one UTF-8 line per call, flushed at once so nothing is lost on a crash.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace core {

class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  // Opens (truncating) the file. False when it cannot be created.
  bool open(const std::filesystem::path& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  void line(const std::string& utf8);  // writes text + "\n"; no-op when closed

 private:
  FILE* file_ = nullptr;
};

}  // namespace core
