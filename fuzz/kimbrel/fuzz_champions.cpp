// Fuzz target: the champions table "scores.top" as the shell parses it (any bytes). Links the
// shell's champions module alone, with stand-ins for the few program symbols it refers to and
// the engine's number conversion bound.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Kimbrel.h"
#include "OMEGA.h"
#include "PodMenu.h"
#include "uLevel.h"
#include "uLoad.h"
#include "uMenu.h"

std::string State;
int32_t Font = 0;
int32_t LevelNumber = 0;
OE_Camera2D* Camera = nullptr;
void RunError(int, const std::string&) { __builtin_trap(); }  // the parser never reports
void StartGame(const std::string&) {}

namespace {

int32_t StrToInt(const char* text) {
  std::string_view s(text ? text : "");
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  U_StrToInt = StrToInt;
  Tchempion table[5];
  ParseChampions(std::string_view(reinterpret_cast<const char*>(data), size), table);
  // A name is a line of the text, or the placeholder of a missing entry.
  const Tchempion none;
  for (const auto& entry : table)
    if (entry.Name.size() > size && entry.Name != none.Name) __builtin_trap();
  return 0;
}
