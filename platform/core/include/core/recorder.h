// The recorder of live play (PLATFORM_RECORD): writes the input script that replays a run
// exactly. Each frame is a block: a `frame MS` line with the frame's measured length, then the
// input the host took in that frame, in order. A frame in which the window was closed is
// written as `quit` alone (the game never saw that frame). Blocks are flushed as they end, so
// a program that is killed leaves whole lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace core {

class Recorder {
 public:
  Recorder() = default;
  ~Recorder() { close(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Creates the file; false (and nothing recorded) when it cannot be made.
  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Starts a frame `us` microseconds long: input lines that follow belong to it.
  void beginFrame(int64_t us);
  void line(const std::string& command);
  // Ends the frame; with `quit` the frame is replaced by a quit command.
  void endFrame(bool quit);
  void close();

  // "16.667": a frame length as the script's frame command reads it back, exactly.
  static std::string frameLength(int64_t us);

 private:
  FILE* file_ = nullptr;
  std::string block_;
  bool inFrame_ = false;
};

}  // namespace core
