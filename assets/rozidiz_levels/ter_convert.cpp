// Level converter for rozidiz: turns a level written as text into the game's binary level file
// (little-endian 32-bit integers: start x, y; pad x, y; group count; per group a segment count
// and segments x1, y1, x2, y2).
//
// Text form, one command a line, '#' starts a comment, a line that starts with blanks goes on
// with the previous command:
//   start X Y                  where the balloon is placed
//   pad X Y                    the landing pad (the cart's centre when it rests there)
//   line X1 Y1 X2 Y2 ...       an open chain of segments (one group)
//   loop X1 Y1 X2 Y2 ...       a closed polygon (one group)
// Usage: ter_convert INPUT.level OUTPUT.ter
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string name;
  std::vector<long> numbers;
  int line = 0;
};

void put(std::vector<uint8_t>& out, long v) {
  const uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << "Usage: rozidiz-levelc INPUT.level OUTPUT.ter\n"
                 "Turns a rozidiz level written as text into the game's level file (N.ter).\n"
                 "One command a line, '#' starts a comment, a line that starts with blanks goes on\n"
                 "with the previous command:\n"
                 "  start X Y               where the balloon is placed\n"
                 "  pad X Y                 the landing pad (the cart's centre when it rests there)\n"
                 "  line X1 Y1 X2 Y2 ...    an open chain of segments (one group)\n"
                 "  loop X1 Y1 X2 Y2 ...    a closed polygon (one group)\n"
                 "Coordinates are whole pixels of the 800 x 600 field. See docs/levels.md.\n";
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: ter_convert INPUT.level OUTPUT.ter\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::vector<Command> commands;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string first;
    if (!(words >> first)) continue;
    const bool continues = text[0] == ' ' || text[0] == '\t';
    if (!continues) {
      commands.push_back({first, {}, lineNo});
    } else {
      if (commands.empty()) {
        std::cerr << argv[1] << ":" << lineNo << ": continuation without a command\n";
        return 1;
      }
      words.clear();
      words.str(text);
    }
    std::string word;
    while (words >> word) {
      try {
        size_t used = 0;
        const long v = std::stol(word, &used);
        if (used != word.size()) throw std::invalid_argument(word);
        commands.back().numbers.push_back(v);
      } catch (const std::exception&) {
        std::cerr << argv[1] << ":" << lineNo << ": not a number: " << word << "\n";
        return 1;
      }
    }
  }

  long start[2] = {0, 0}, pad[2] = {0, 0};
  bool haveStart = false, havePad = false;
  std::vector<std::vector<long>> groups;  // each: x1 y1 x2 y2 per segment
  for (const Command& c : commands) {
    const auto& n = c.numbers;
    auto fail = [&](const char* what) {
      std::cerr << argv[1] << ":" << c.line << ": " << c.name << ": " << what << "\n";
      return 1;
    };
    if (c.name == "start" || c.name == "pad") {
      if (n.size() != 2) return fail("needs X Y");
      long* dst = c.name == "start" ? start : pad;
      dst[0] = n[0];
      dst[1] = n[1];
      (c.name == "start" ? haveStart : havePad) = true;
    } else if (c.name == "line" || c.name == "loop") {
      if (n.size() % 2 != 0 || n.size() < 4) return fail("needs at least two X Y points");
      std::vector<long> g;
      const size_t points = n.size() / 2;
      const size_t segments = c.name == "loop" ? points : points - 1;
      for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % points;
        g.insert(g.end(), {n[2 * i], n[2 * i + 1], n[2 * j], n[2 * j + 1]});
      }
      groups.push_back(g);
    } else {
      return fail("unknown command");
    }
  }
  if (!haveStart || !havePad) {
    std::cerr << argv[1] << ": needs both start and pad\n";
    return 1;
  }

  std::vector<uint8_t> out;
  put(out, start[0]);
  put(out, start[1]);
  put(out, pad[0]);
  put(out, pad[1]);
  put(out, static_cast<long>(groups.size()));
  for (const auto& g : groups) {
    put(out, static_cast<long>(g.size() / 4));
    for (long v : g) put(out, v);
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
