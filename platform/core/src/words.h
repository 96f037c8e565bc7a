// Words of a line, for the core's small line-based readers (scripts, controller tables):
// blanks are spaces and tabs, and a carriage return left by a Windows line end is a blank too.
#pragma once

#include <string_view>

namespace core {

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word; s keeps the rest, trimmed.
inline std::string_view word(std::string_view& s) {
  s = trim(s);
  size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  s = trim(s);
  return w;
}

// Splits off the next line (without its '\n'); text keeps what follows it.
inline std::string_view nextLine(std::string_view& text) {
  size_t nl = text.find('\n');
  std::string_view line = text.substr(0, nl);
  text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  return line;
}

}  // namespace core
