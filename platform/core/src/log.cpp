// Plain log file, flushed after every line.
#include "core/log.h"

namespace core {

LogFile::~LogFile() { close(); }

// "wb" truncates any earlier log and writes '\n' untranslated. When opening fails, line() does
// nothing.
bool LogFile::open(const std::filesystem::path& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void LogFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

// Flushing after each line keeps the file complete up to the last line written.
void LogFile::line(const std::string& utf8) {
  if (!file_) return;
  std::fwrite(utf8.data(), 1, utf8.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace core
