// IniReader: reads integers, floats and strings from one INI file with the private-profile
// rules (case-insensitive sections and keys, trimmed values; see core/ini.h). An empty path
// means no file: every read gives its default. UTF-8 and UTF-16LE (with byte-order mark) files
// are both read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace core {
class IniFile;
}

namespace rozidiz {

class IniReader {
 public:
  static constexpr size_t kPathMax = 259;
  static constexpr size_t kValueMax = 1023;

  explicit IniReader(const wchar_t* path);
  // A reader over text held in memory (tests, fuzzing); its path is "<memory>".
  static std::unique_ptr<IniReader> FromText(const std::string& bytes);
  ~IniReader();
  IniReader(const IniReader&) = delete;
  IniReader& operator=(const IniReader&) = delete;

  // The leading number of the value (0 when the text does not start with one); def when the
  // key is missing or empty.
  int GetInt(const wchar_t* section, const wchar_t* key, int def) const;
  float GetFloat(const wchar_t* section, const wchar_t* key, float def) const;
  // The value (at most 1023 characters) or def, in a buffer reused by the next GetString.
  const wchar_t* GetString(const wchar_t* section, const wchar_t* key, const wchar_t* def);

  const std::wstring& Path() const { return path_; }
  // What was wrong with the file when it was read ("not found", "cannot be read (...)", "is
  // damaged (line 3 is not ...)"); empty when it was read as a sound INI file or there is none.
  const std::wstring& Problem() const { return problem_; }

 private:
  void load(std::string text);
  // The raw value, empty when missing.
  std::wstring read(const wchar_t* section, const wchar_t* key, size_t max) const;

  std::wstring path_;
  std::unique_ptr<core::IniFile> file_;
  std::wstring buffer_;
  std::wstring problem_;
};

}  // namespace rozidiz
