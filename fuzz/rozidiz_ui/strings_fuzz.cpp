// String tables come with the game's data and may be edited by players: the parser must take
// any bytes, and every look-up afterwards must be safe.
#include <cstdint>

#include "ui/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t lines = 0;
  rozidiz::StringTable table(data, size, L"data/strings.res",
                             [&lines](const std::wstring&) { ++lines; });
  for (const wchar_t* key : {L"New", L"Delete", L"Back", L"default", L""}) {
    if (const wchar_t* v = table.GetString(key)) (void)v[0];
  }
  if (lines > 1) __builtin_trap();  // a bad file says so once
  return 0;
}
