// INI files with the Windows private-profile rules the games rely on: sections and keys match
// without regard to case, values are trimmed and lose one pair of surrounding quotes, a missing
// file reads as empty, a read of an absent key gives the default. Built on SimpleIni.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace core {

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  // Loads the file (UTF-8 or plain bytes). False when missing or unreadable; the object is then
  // empty but usable, and save() creates the file.
  bool load(const std::filesystem::path& path);
  bool loadFromMemory(const std::string& text);
  const std::filesystem::path& path() const { return path_; }

  bool has(const std::string& section, const std::string& key) const;
  std::string getString(const std::string& section, const std::string& key,
                        const std::string& def = "") const;
  // The leading decimal number of the value (sign allowed); 0 when the value does not start
  // with a number; def when the key is absent or empty.
  long getInt(const std::string& section, const std::string& key, long def = 0) const;
  double getFloat(const std::string& section, const std::string& key, double def = 0) const;

  void setString(const std::string& section, const std::string& key, const std::string& value);
  void setInt(const std::string& section, const std::string& key, long value);
  // Writes crash-safely to path() (see writeFileAtomic). False on failure, *error says why.
  bool save(std::string* error = nullptr) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::filesystem::path path_;
};

// Leading-number conversions with the C library's rules (what strtol/strtod accept at the
// start; 0 when nothing), shared by the INI reader and the games' own readers.
long leadingLong(const std::string& text);
double leadingDouble(const std::string& text);

}  // namespace core
