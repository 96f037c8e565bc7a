// Shared helpers of the ui tests: fixture files, UTF-16 script bytes, an in-memory script host
// and record store for the script reader.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "hge/wide.h"
#include "ui/ResourceScript.h"

namespace uitest {

inline std::filesystem::path fixture(const std::string& rel) {
  return std::filesystem::path(UI_FIXTURES) / rel;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// A script or string file as stored: byte-order mark, then UTF-16LE.
inline std::vector<uint8_t> utf16File(std::wstring_view text) {
  std::vector<uint8_t> out;
  out.reserve(2 + 2 * text.size());
  out.push_back(0xFF);
  out.push_back(0xFE);
  for (char c : hge::toUtf16le(text)) out.push_back(static_cast<uint8_t>(c));
  return out;
}

class MemoryHost : public rozidiz::ScriptHost {
 public:
  std::map<std::wstring, std::vector<uint8_t>> files;
  std::vector<std::wstring> lines;
  int loads = 0;

  std::optional<std::vector<uint8_t>> loadScript(const std::wstring& name) override {
    ++loads;
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  void log(const std::wstring& line) override { lines.push_back(line); }
};

class MemoryStore : public rozidiz::RecordStore {
 public:
  std::vector<rozidiz::ResourceRecord> records;  // in the order added

  const rozidiz::ResourceRecord* find(rozidiz::ResourceKind kind,
                                      std::wstring_view name) const override {
    for (auto it = records.rbegin(); it != records.rend(); ++it)
      if (it->kind == kind && it->name == name) return &*it;
    return nullptr;
  }
  void add(rozidiz::ResourceRecord record) override { records.push_back(std::move(record)); }
  const rozidiz::ResourceRecord* get(rozidiz::ResourceKind kind, const wchar_t* name) const {
    return find(kind, name);
  }
};

}  // namespace uitest
