// The fuzzer's bytes as a file for loaders that take a path (SDL_mixer, PhysFS): an anonymous
// memory file, named by its /proc/self/fd entry, gone when the object is.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0) return;
    size_t done = 0;
    while (data && done < size) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // Empty when no memory file could be made.
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};
