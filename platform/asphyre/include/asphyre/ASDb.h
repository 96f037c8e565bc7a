// TASDb: the game's data archive, a zip read through PhysFS. The archive's bytes are read
// whole and mounted from memory under a mount point of their own, so several archives (and
// tests) can be open at once. Open failures and damaged records come back as clear messages,
// never as a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asphyre/AsdbIndex.h"

namespace asphyre {

enum TOpenMode { opRead, opUpdate };

// Largest archive and largest single record read into memory.
inline constexpr uint64_t kMaxArchiveBytes = 512ull << 20;
inline constexpr uint64_t kMaxRecordBytes = 64ull << 20;

class TASDb {
 public:
  TASDb();
  ~TASDb();
  TASDb(const TASDb&) = delete;
  TASDb& operator=(const TASDb&) = delete;

  // A Windows-style name; relative names resolve against the program's folder. The archive is
  // only ever read: the game stores nothing in it, whatever OpenMode says.
  std::string FileName = "data.asdb";
  TOpenMode OpenMode = opUpdate;

  // Opens FileName and reads its index. False with LastError() set on any failure.
  bool Open();
  // Opens an archive held in memory (tests, fuzzing). The bytes are copied.
  bool OpenMemory(const void* data, size_t size, std::string_view label = "memory.asdb");
  void Close();
  bool IsOpen() const { return mounted_; }

  const AsdbIndex& Index() const { return index_; }
  // A record's bytes, or nullopt with *error set (missing, unreadable, too large).
  std::optional<std::vector<uint8_t>> ReadRecord(std::string_view name, std::string* error) const;
  const std::string& LastError() const { return lastError_; }
  const std::string& Label() const { return label_; }

 private:
  bool mount(std::string label);

  std::vector<uint8_t> bytes_;
  std::string label_;       // file name shown in messages
  std::string mountPoint_;  // "/asdb<n>"
  std::string memoryName_;  // PhysFS name of the memory archive
  bool mounted_ = false;
  AsdbIndex index_;
  std::string lastError_;
};

}  // namespace asphyre
