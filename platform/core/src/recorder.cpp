// Recorder of live play as an input script, a block of lines a frame (see core/recorder.h).
#include "core/recorder.h"

#include <cinttypes>

namespace core {

bool Recorder::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  std::fputs("# recorded input: each frame's length, then the input taken in it\n", file_);
  std::fflush(file_);
  return true;
}

std::string Recorder::frameLength(int64_t us) {
  if (us < 0) us = 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%" PRId64 ".%03d", us / 1000, static_cast<int>(us % 1000));
  return buf;
}

void Recorder::beginFrame(int64_t us) {
  if (!file_) return;
  // Input taken outside a frame (none is, today) goes with the next one.
  block_.insert(0, "frame " + frameLength(us) + "\n");
  inFrame_ = true;
}

void Recorder::line(const std::string& command) {
  if (!file_) return;
  block_ += command;
  block_ += '\n';
}

void Recorder::endFrame(bool quit) {
  if (!file_ || !inFrame_) return;
  inFrame_ = false;
  if (quit) block_ = "quit\n";
  std::fputs(block_.c_str(), file_);
  std::fflush(file_);
  block_.clear();
}

void Recorder::close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  block_.clear();
  inFrame_ = false;
}

}  // namespace core
