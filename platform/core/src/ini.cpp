// INI files on SimpleIni, read with the private-profile rules (case-insensitive names, trimmed
// values, one pair of surrounding quotes removed).
#include "core/ini.h"

// Bytes pass through unconverted: the games store UTF-8 or Windows-1251 themselves.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cerrno>
#include <cstdlib>

#include "core/files.h"

namespace core {

// Impl wraps one SimpleIni document. The three false arguments turn off SimpleIni's UTF-8 mode,
// repeated keys and multi-line values.
struct IniFile::Impl {
  CSimpleIniA ini{false, false, false};
};

IniFile::IniFile() : impl_(std::make_unique<Impl>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

// path_ is recorded before the read, so a later save() targets this path even when the read fails.
// Reset() first means a failed load leaves an empty document, not the previous file's contents.
bool IniFile::load(const std::filesystem::path& path) {
  path_ = path;
  impl_->ini.Reset();
  auto data = readFile(path);
  if (!data) return false;
  return loadFromMemory(std::string(data->begin(), data->end()));
}

// path_ is left as it is, so text loaded here is saved to whatever path the last load() set.
// LoadData reports failure as a negative SI_Error.
bool IniFile::loadFromMemory(const std::string& text) {
  impl_->ini.Reset();
  // A UTF-8 byte-order mark is skipped; other bytes are kept as they are.
  size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  return impl_->ini.LoadData(text.data() + skip, text.size() - skip) >= 0;
}

bool IniFile::has(const std::string& section, const std::string& key) const {
  return impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

// def is returned only when the key is absent. A key that is present but blank gives "". Example:
// the stored value `  "abc"  ` is trimmed to `"abc"` and returned as `abc`.
std::string IniFile::getString(const std::string& section, const std::string& key,
                               const std::string& def) const {
  const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
  if (!v) return def;
  std::string s(v);
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  // When b is found, e is found too, so e - b + 1 is the length of the trimmed span.
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  // Only a matching pair is removed: `'x"` stays as it is, and a lone `"` is shorter than 2 and is
  // kept.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  return s;
}

// A value that is empty after trimming gives def. Text that is not a number gives 0 instead:
// "12abc" gives 12 and "abc" gives 0.
long IniFile::getInt(const std::string& section, const std::string& key, long def) const {
  std::string s = getString(section, key, "");
  if (s.empty()) return def;
  return leadingLong(s);
}

double IniFile::getFloat(const std::string& section, const std::string& key, double def) const {
  std::string s = getString(section, key, "");
  if (s.empty()) return def;
  return leadingDouble(s);
}

void IniFile::setString(const std::string& section, const std::string& key,
                        const std::string& value) {
  impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniFile::setInt(const std::string& section, const std::string& key, long value) {
  setString(section, key, std::to_string(value));
}

// The whole document is formatted into memory first, so a formatting failure leaves the file on
// disk untouched. error is filled only when it is non-null.
bool IniFile::save(std::string* error) const {
  std::string out;
  if (impl_->ini.Save(out) < 0) {
    if (error) *error = "cannot format " + path_.string();
    return false;
  }
  return writeFileAtomic(path_, out.data(), out.size(), error);
}

// strtol skips leading whitespace, reads base-10 digits and stops at the first other character.
// Out-of-range text clamps to LONG_MAX or LONG_MIN and sets ERANGE; clearing errno first means any
// ERANGE seen afterwards comes from this call.
long leadingLong(const std::string& text) {
  errno = 0;
  long v = std::strtol(text.c_str(), nullptr, 10);
  return v;
}

// Parsing stops at the first character that cannot continue a number; text with no number gives
// 0.0.
double leadingDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace core
