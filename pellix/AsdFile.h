// The ".ASD" map file: a 104-byte header and the meshes, little-endian, encoded to and decoded
// from memory (the editor, the fuzz target and the benchmark share these), plus the file I/O
// the editor uses: whole-file reads and crash-safe replacing writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Mesh.h"

constexpr size_t kAsdHeaderSize = 104;
constexpr size_t kAsdMeshRecordSize = 44;
constexpr size_t kAsdPointSize = 16;
constexpr size_t kAsdMaxName = 32;  // capacity of the short strings (name, texture)

struct AsdHeader {
  std::string Name = "DefMap";  // 8-bit (Windows-1251) bytes; cut to 32 when encoded
  double Scale = 5;
  TVec StartPoint{-100, -100};
  TVec FinishPoint{-100, -100};
  double Date = 0;  // whole days since 30 December 1899
  double Time = 0;  // fraction of a day
  int32_t Version = 5;
};

std::vector<uint8_t> EncodeAsd(const AsdHeader& header, const MeshList& meshes);

enum class AsdStatus {
  Ok,
  NotIdentified,  // the first four bytes are not 03 'M' 'a' 'p'
  Damaged,        // shorter than its header or mesh records say, or a negative count
};

struct AsdDocument {
  AsdStatus Status = AsdStatus::Ok;
  bool HeaderRead = false;  // the header fields are valid (Status Ok, or Damaged after it)
  AsdHeader Header;
  int32_t MeshCount = 0;  // as the header says
  MeshList Meshes;        // every mesh read completely, in file order
};

// Never allocates more than the input's size, whatever the counts say.
AsdDocument DecodeAsd(std::span<const uint8_t> bytes);

// The scale field as the editor writes it: the shortest decimal text that reads back as the
// same number ("5", "2.5"), "." as the separator whatever the locale.
std::string FormatScale(double v);
// A decimal number with "." as the separator, surrounded by optional blanks; false for
// anything else (letters, a comma, an empty text, infinities, out of range).
bool ParseScale(std::string_view text, double& v);
constexpr double kDefaultScale = 7.5;  // saved when the scale text is not a number

// Local date and time as days since 30 December 1899 and the fraction of a day.
void DelphiNow(double& date, double& time);
double DelphiDate(int year, int month, int day);

struct FileResult {
  bool Ok = true;
  bool Created = true;  // false when the file could not be created at all
  std::string Error;    // system error text when !Ok
  int Errno = 0;        // the system error number when !Ok
};

// Reads the whole file; fails when it cannot be opened or read (Errno ENOENT: there is none).
FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// What follows the quoted file name in the message for a failed read: " not found" when there
// is no such file, else " cannot be read: " and the reason ("permission denied").
std::string ReadFailure(const FileResult& res);

// Replaces path by bytes so that a crash or a failed write leaves either the old file or the
// new one, never a mix: a temporary file in the same folder (TempFileName, with this process's
// id), synced, renamed over the old one, then the folder synced. On failure the temporary file
// is removed and the old file is as it was. First removes the folder's stale temporary files.
FileResult WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes);

// The temporary file a save of the file `name` by process `pid` writes beside it:
// ".NAME.tmp-PID", hidden, and never matching "*.ASD".
std::string TempFileName(const std::string& name, long pid);
// Removes, from the folder dir, the temporary files of saves that can no longer finish: those of
// map files ("*.ASD", any case) and of the file `saving` whose writing process is gone, or that
// are an hour old (the random-named ones of earlier versions only then). The paths removed.
std::vector<std::string> RemoveStaleTempFiles(const std::string& dir, const std::string& saving);
