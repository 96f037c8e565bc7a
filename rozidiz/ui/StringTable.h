// StringTable: captions by key, read from a "[HGESTRINGTABLE]" file (UTF-16LE after a byte-order
// mark) through the engine's resource loader, so from the attached pack or from disk. The parser
// works on bytes and reports through a callback, so tests and the fuzzer use it without an engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class HGE;

namespace rozidiz {

class StringTable {
 public:
  static constexpr size_t kMaxKeyUnits = 64;
  static constexpr size_t kMaxValueUnits = 8191;  // longer values are cut, the rest skipped

  using LogFn = std::function<void(const std::wstring&)>;

  // Reads the file through the engine's resource loader; a missing file gives an empty table
  // and the log line "String table %s not found.". With engine null the table takes its own
  // engine reference.
  explicit StringTable(const wchar_t* fileName, HGE* engine = nullptr);
  // Parses file bytes (byte-order mark included); messages go to log when it is set.
  StringTable(const uint8_t* bytes, size_t size, const std::wstring& fileName, const LogFn& log);
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // The value of the newest entry with exactly this key, or nullptr. The pointer stays valid
  // while the table lives.
  const wchar_t* GetString(const wchar_t* key) const;
  const std::wstring* Find(std::wstring_view key) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::wstring key;
    std::wstring value;
  };
  void parse(const uint8_t* bytes, size_t size, const std::wstring& fileName, const LogFn& log);

  HGE* hge_ = nullptr;          // held from creation to destruction when the table owns it
  std::vector<Entry> entries_;  // in file order; look-up walks from the back (newest first)
};

}  // namespace rozidiz
