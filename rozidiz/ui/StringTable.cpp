// StringTable parsing and look-up (see StringTable.h).
#include "ui/StringTable.h"

#include <algorithm>

#include "hge/hge.h"
#include "hge/wide.h"

namespace rozidiz {

namespace {

bool isSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

constexpr std::wstring_view kHeader = L"[HGESTRINGTABLE]";

}  // namespace

StringTable::StringTable(const uint8_t* bytes, size_t size, const std::wstring& fileName,
                         const LogFn& log) {
  parse(bytes, size, fileName, log);
}

// Takes its own engine reference only when none is given; hge_ keeps it for the destructor. A null
// fileName or engine leaves the table empty.
StringTable::StringTable(const wchar_t* fileName, HGE* engine)
    : hge_(engine ? nullptr : hgeCreate(HGE_VERSION)) {
  HGE* h = engine ? engine : hge_;
  if (!h || !fileName) return;
  uint32_t size = 0;
  void* data = h->Resource_Load(fileName, &size);
  if (!data) {
    h->System_Log(L"String table %s not found.", fileName);
    return;
  }
  // The bytes are copied so the engine's buffer can be freed before parsing.
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  h->Resource_Free(data);
  parse(bytes.data(), bytes.size(), fileName,
        [h](const std::wstring& line) { h->System_Log(L"%s", line.c_str()); });
}

StringTable::~StringTable() {
  entries_.clear();
  if (hge_) hge_->Release();
}

// Linear search from the back, so a key defined twice returns its later value.
const std::wstring* StringTable::Find(std::wstring_view key) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->key == key) return &it->value;
  return nullptr;
}

const wchar_t* StringTable::GetString(const wchar_t* key) const {
  if (!key) return nullptr;
  const std::wstring* v = Find(key);
  return v ? v->c_str() : nullptr;
}

void StringTable::parse(const uint8_t* bytes, size_t size, const std::wstring& fileName,
                        const LogFn& log) {
  const auto badFormat = [&] {
    if (log) log(L"String table " + fileName + L" has incorrect format.");
  };
  // Skips two bytes as the byte-order mark; fewer than two give empty text, which fails the header
  // check.
  std::wstring text = size >= 2 ? hge::fromUtf16le(bytes + 2, size - 2) : std::wstring();
  text.resize(std::min(text.size(), text.find(L'\0')));  // the buffer ends at a zero unit
  if (text.size() < kHeader.size() ||
      std::wstring_view(text).substr(0, kHeader.size()) != kHeader) {
    badFormat();
    return;
  }
  const size_t n = text.size();
  // Skips the header and two more units, a "\r\n"; other white space is skipped at the loop's top.
  size_t i = std::min<size_t>(kHeader.size() + 2, n);  // the header's line break is not read
  const auto skipSpace = [&] {
    while (i < n && isSpace(text[i])) ++i;
  };

  for (;;) {
    skipSpace();
    if (i >= n) return;
    if (text[i] == L';') {
      while (i < n && text[i] != L'\n') ++i;
      if (i < n) ++i;
      continue;
    }

    Entry e;
    // The key runs to '=' or white space; units past kMaxKeyUnits are read but dropped.
    while (i < n && text[i] != L'=' && !isSpace(text[i])) {
      if (e.key.size() < kMaxKeyUnits) e.key.push_back(text[i]);
      ++i;
    }
    if (i >= n) return;
    skipSpace();
    // A missing '=' or opening quote logs once and stops the parse; entries read so far stay.
    if (i >= n || text[i] != L'=') return badFormat();
    ++i;
    skipSpace();
    if (i >= n || text[i] != L'"') return badFormat();
    ++i;

    // Characters taken from escapes are never dropped by a line join; only the text's own
    // white space before a line break is.
    size_t kept = 0;
    const auto put = [&](wchar_t c) {
      if (e.value.size() < kMaxValueUnits) e.value.push_back(c);
    };
    while (i < n && text[i] != L'"') {
      const wchar_t c = text[i];
      // \n gives a newline and any other escaped unit gives itself, so \" puts a quote. A lone
      // backslash at the end ends the value.
      if (c == L'\\') {
        if (i + 1 >= n) {
          i = n;
          break;
        }
        put(text[i + 1] == L'n' ? L'\n' : text[i + 1]);
        kept = e.value.size();
        i += 2;
      } else if (c == L'\n' || c == L'\r') {
        while (e.value.size() > kept && isSpace(e.value.back())) e.value.pop_back();
        // A line break inside the value becomes one space: trailing white space is trimmed back to
        // the last escape, and the next line's leading blanks are skipped. Example: "ab  ", line
        // break, "   cd" gives "ab cd".
        put(L' ');
        ++i;
        skipSpace();
      } else {
        put(c);
        ++i;
      }
    }
    // An unterminated value is stored too.
    entries_.push_back(std::move(e));
    if (i >= n) return;
    ++i;  // closing quote
  }
}

}  // namespace rozidiz
