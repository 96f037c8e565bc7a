// IniReader over core::IniFile; the file is read once, at construction.
#include "app/IniReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "core/files.h"
#include "core/ini.h"
#include "hge/filecheck.h"
#include "hge/wide.h"

namespace rozidiz {

IniReader::IniReader(const wchar_t* path) : file_(std::make_unique<core::IniFile>()) {
  if (path) path_ = path;
  // A path longer than 259 characters is cut first, so the shortened path is the one opened and
  // reported.
  if (path_.size() > kPathMax) path_.resize(kPathMax);
  // No path: nothing is read, problem_ stays empty and every getter falls back to its default.
  if (path_.empty()) return;
  std::vector<uint8_t> data;
  std::string why;
  // On Missing or Unreadable, file_ stays empty, so every key reads as missing.
  switch (hge::readWholeFile(hge::toUtf8(path_), data, &why)) {
    case hge::ReadResult::Missing:
      problem_ = L"not found";
      return;
    case hge::ReadResult::Unreadable:
      problem_ = L"cannot be read (" + hge::fromUtf8(why) + L")";
      return;
    case hge::ReadResult::Ok:
      break;
  }
  load(std::string(data.begin(), data.end()));
}

std::unique_ptr<IniReader> IniReader::FromText(const std::string& bytes) {
  // The non-empty path keeps read from returning empty for every key.
  auto r = std::make_unique<IniReader>(L"<memory>");
  r->load(bytes);
  return r;
}

void IniReader::load(std::string text) {
  // A UTF-16LE byte-order mark makes the rest decode to UTF-8; a UTF-8 mark is just dropped.
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE)
    text = hge::toUtf8(hge::fromUtf16le(text.data() + 2, text.size() - 2));
  else if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  const std::string damage = hge::iniDamage(text);
  // Damage is recorded but the text is still loaded, so its readable lines are used.
  if (!damage.empty()) problem_ = L"is damaged (" + hge::fromUtf8(damage) + L")";
  file_->loadFromMemory(text);
}

IniReader::~IniReader() = default;

std::wstring IniReader::read(const wchar_t* section, const wchar_t* key, size_t max) const {
  if (path_.empty() || !section || !key) return std::wstring();
  std::wstring v = hge::fromUtf8(file_->getString(hge::toUtf8(section), hge::toUtf8(key), ""));
  if (v.size() > max) v.resize(max);
  return v;
}

int IniReader::GetInt(const wchar_t* section, const wchar_t* key, int def) const {
  std::wstring v = read(section, key, kPathMax);
  if (v.empty()) return def;
  // wcstol skips leading blanks and stops at the first non-digit, so "12ab" gives 12 and "ab"
  // gives 0; the clamp keeps a 64-bit long inside int.
  long n = std::wcstol(v.c_str(), nullptr, 10);  // saturates like a 32-bit long
  if (n > INT32_MAX) n = INT32_MAX;
  if (n < INT32_MIN) n = INT32_MIN;
  return static_cast<int>(n);
}

float IniReader::GetFloat(const wchar_t* section, const wchar_t* key, float def) const {
  std::wstring v = read(section, key, kPathMax);
  if (v.empty()) return def;
  double d = std::wcstod(v.c_str(), nullptr);
  // NaN yields 0, not def; the clamp turns "1e40" or "inf" into FLT_MAX.
  if (std::isnan(d)) return 0.0f;
  return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

const wchar_t* IniReader::GetString(const wchar_t* section, const wchar_t* key, const wchar_t* def) {
  buffer_ = def ? def : L"";
  if (!path_.empty()) {
    std::wstring v = read(section, key, kValueMax);
    // A key present with an empty value yields "", not def; only a missing key keeps def.
    if (!v.empty() || (section && key && file_->has(hge::toUtf8(section), hge::toUtf8(key)))) buffer_ = v;
  }
  // def itself may exceed 1023 characters and is cut here too.
  if (buffer_.size() > kValueMax) buffer_.resize(kValueMax);
  return buffer_.c_str();
}

}  // namespace rozidiz
