// landc: turns a land written as text (the 40 x 30 tile grid as rows, colours, moon, ship,
// capacities, asteroid stream, platform chain) into Vatrel's binary land file, and draws a
// preview picture of it with Cairo so a land can be looked at without running the game.
//
//   landc SOURCE.txt OUTPUT.land [PREVIEW.png]
//
// Grid characters: '.' empty, '#' full square, '/' and '\' slopes with the ground below,
// 'F' and '7' overhangs (solid in the upper left / upper right half), 'S' the ship's start
// (centre of that cell; or give "start X Y" in pixels instead), and a pair of equal letters "AA", "BB", ... a platform standing on the
// row below, in chain order A, B, C ...
#include <cairo.h>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The grid is 40 columns by 30 rows of 16-pixel tiles, so the field is 640 x 480 pixels, which is
// also the size of the preview picture.
constexpr int kCols = 40, kRows = 30;

// Fuel and life that one platform gives, set by a "platform LETTER FUEL LIFE" line; serialize only
// checks whether a letter has an entry.
struct PlatformBonus {
  float fuel = 0, life = 0;
  bool given = false;
};

// Everything parse collects from one source file. The grid is indexed [column][row] and is written
// column by column. A startX of -1 means no 'S' has been seen yet.
struct Land {
  std::string name;
  uint8_t grid[kCols][kRows] = {};
  uint32_t terrain = 0, background = 0, interface = 0, text = 0, moonColor = 0, ship = 0,
           asteroidColor = 0, target = 0, visited = 0, other = 0;
  float moonX = 0, moonY = 0, moonR = 0, startX = -1, startY = -1, fuel = 0, life = 0,
        speedA = 0, speedB = 0;
  int rarity = 0;
  // Platforms with no bonus line are written with fuel and life 0.
  std::map<char, PlatformBonus> bonus;
  // A std::map iterates in letter order, so walking it gives the chain order A, B, C ... that both
  // the gap check and the output rely on.
  std::map<char, std::pair<float, float>> place;  // letter -> centre
  // Keys met so far; used to reject duplicates and to check the required keys at the end.
  std::map<std::string, bool> seen;
};

[[noreturn]] void die(const std::string& file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
  std::exit(1);
}

// strtoul with base 0 accepts hex with 0x, plain decimal, or octal with a leading 0. A missing
// word, trailing characters or a value above 0xFFFFFF are all rejected.
uint32_t colour(std::istringstream& in, const std::string& file, int line) {
  std::string s;
  in >> s;
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, 0);
  if (s.empty() || *end || v > 0xFFFFFF) die(file, line, "expected a colour 0xRRGGBB, got '" + s + "'");
  return uint32_t(v);
}

// Rejects a missing or unreadable word as well as infinity and NaN.
float number(std::istringstream& in, const std::string& file, int line) {
  float v;
  if (!(in >> v) || !std::isfinite(v)) die(file, line, "expected a number");
  return v;
}

// Reads in two modes: key lines until "grid", then the next 30 lines as raw tile rows. In the rows
// '#' is a full tile, not a comment. Blank lines are skipped in either mode.
Land parse(const std::string& file) {
  std::ifstream in(file);
  if (!in) die(file, 0, "cannot open");
  Land land;
  std::string raw;
  int line = 0, gridRow = -1;
  bool startGiven = false;
  while (std::getline(in, raw)) {
    ++line;
    if (gridRow >= 0 && gridRow < kRows) {
      // The row is checked byte for byte, so a line ending in a carriage return has 41 characters
      // and fails.
      if (raw.size() != kCols) die(file, line, "a grid row must be exactly 40 characters");
      for (int c = 0; c < kCols; ++c) {
        const char ch = raw[c];
        uint8_t v = 0;
        switch (ch) {
          case '.': v = 0; break;
          case '/': v = 1; break;
          case '\\': v = 2; break;
          case '7': v = 3; break;
          case 'F': v = 4; break;
          case '#': v = 5; break;
          // The tile itself stays empty (v is 0). The start is that cell's centre: column 3, row 2
          // gives (56, 40).
          case 'S':
            if (land.startX >= 0) die(file, line, "a second start ('S' or the start key)");
            land.startX = c * 16 + 8.0f;
            land.startY = gridRow * 16 + 8.0f;
            break;
          default:
            // A platform's x is the boundary between its two letter cells and its y is 2 px above
            // the top of the row below. For example, "AA" at column 10, row 5 gives (176, 94). ++c
            // skips the second letter, so both cells stay empty.
            if (ch >= 'A' && ch <= 'Z') {
              if (c + 1 < kCols && raw[c + 1] == ch) {
                if (land.place.count(ch)) die(file, line, std::string("platform ") + ch + " twice");
                land.place[ch] = {c * 16 + 16.0f, (gridRow + 1) * 16 - 2.0f};
                ++c;
              } else {
                die(file, line, std::string("platform ") + ch + " must be a pair of letters");
              }
            } else {
              die(file, line, std::string("unknown grid character '") + ch + "'");
            }
        }
        land.grid[c][gridRow] = v;
      }
      ++gridRow;
      continue;
    }
    // '#' is cut off as a comment only before the grid starts.
    const auto hash = raw.find('#');
    const std::string body = gridRow < 0 && hash != std::string::npos ? raw.substr(0, hash) : raw;
    std::istringstream ls(body);
    std::string key;
    if (!(ls >> key)) continue;
    if (gridRow >= kRows) die(file, line, "text after the 30 grid rows");
    // "platform" may appear once per letter; a repeated letter replaces the earlier bonus.
    if (land.seen[key] && key != "platform") die(file, line, "'" + key + "' given twice");
    land.seen[key] = true;
    if (key == "name") {
      // The name is the rest of the line after leading blanks, so it may contain spaces.
      std::getline(ls >> std::ws, land.name);
    } else if (key == "terrain") {
      land.terrain = colour(ls, file, line);
    } else if (key == "background") {
      land.background = colour(ls, file, line);
    } else if (key == "interface") {
      land.interface = colour(ls, file, line);
    } else if (key == "text") {
      land.text = colour(ls, file, line);
    } else if (key == "moon") {
      land.moonX = number(ls, file, line);
      land.moonY = number(ls, file, line);
      land.moonR = number(ls, file, line);
      land.moonColor = colour(ls, file, line);
    } else if (key == "start") {
      land.startX = number(ls, file, line);
      land.startY = number(ls, file, line);
      startGiven = true;
    } else if (key == "ship") {
      land.ship = colour(ls, file, line);
    } else if (key == "fuel") {
      land.fuel = number(ls, file, line);
    } else if (key == "life") {
      land.life = number(ls, file, line);
    } else if (key == "asteroids") {
      land.speedA = number(ls, file, line);
      land.speedB = number(ls, file, line);
      land.asteroidColor = colour(ls, file, line);
      // Rarity is truncated toward zero, so 2.7 becomes 2 and 0.9 becomes 0, which is then
      // rejected.
      land.rarity = int(number(ls, file, line));
      if (land.rarity < 1) die(file, line, "asteroid rarity must be at least 1");
    } else if (key == "platforms") {
      land.target = colour(ls, file, line);
      land.visited = colour(ls, file, line);
      land.other = colour(ls, file, line);
    } else if (key == "platform") {
      std::string letter;
      ls >> letter;
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') die(file, line, "platform letter A..Z expected");
      PlatformBonus b;
      b.fuel = number(ls, file, line);
      b.life = number(ls, file, line);
      b.given = true;
      land.bonus[letter[0]] = b;
    } else if (key == "grid") {
      // The seen check makes this the only "grid" key, so the rows are read once.
      gridRow = 0;
    } else {
      die(file, line, "unknown key '" + key + "'");
    }
  }
  if (gridRow != kRows) die(file, line, "the grid needs 30 rows");
  // A start key counts even with negative coordinates, which the startX test alone would miss.
  if (land.startX < 0 && !startGiven) die(file, line, "no start: an 'S' in the grid or the start key");
  if (land.place.empty()) die(file, line, "no platform in the grid");
  for (const char* k : {"terrain", "background", "interface", "text", "moon", "ship", "fuel", "life",
                        "asteroids", "platforms"})
    if (!land.seen[k]) die(file, line, std::string("missing '") + k + "'");
  // Letters arrive sorted, so platforms A and C with no B stop here with "missing B".
  char expect = 'A';
  for (auto& [letter, pos] : land.place) {
    if (letter != expect) die(file, line, std::string("platforms must be A, B, C ... without gaps; missing ") + expect);
    ++expect;
  }
  return land;
}

// Writes little-endian regardless of the host's byte order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putf(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  // Copies the float's bit pattern, which put32 then stores little-endian like any word.
  std::memcpy(&v, &f, 4);
  put32(out, v);
}

// Layout: 1200 grid bytes, 18 four-byte words (fuel sits before the ship colour, life after it),
// 16 bytes per platform, then three platform colours. Three platforms give 1200 + 72 + 48 + 12 =
// 1332 bytes.
std::vector<uint8_t> serialize(const Land& l) {
  std::vector<uint8_t> out;
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) out.push_back(l.grid[c][r]);
  put32(out, l.terrain);
  put32(out, l.background);
  put32(out, l.interface);
  put32(out, l.text);
  putf(out, l.moonX);
  putf(out, l.moonY);
  putf(out, l.moonR);
  put32(out, l.moonColor);
  putf(out, l.startX);
  putf(out, l.startY);
  putf(out, l.fuel);
  put32(out, l.ship);
  putf(out, l.life);
  putf(out, l.speedA);
  putf(out, l.speedB);
  put32(out, l.asteroidColor);
  put32(out, uint32_t(l.rarity));
  put32(out, uint32_t(l.place.size()));
  for (auto& [letter, pos] : l.place) {
    auto it = l.bonus.find(letter);
    putf(out, pos.first);
    putf(out, pos.second);
    putf(out, it == l.bonus.end() ? 0.0f : it->second.fuel);
    putf(out, it == l.bonus.end() ? 0.0f : it->second.life);
  }
  put32(out, l.target);
  put32(out, l.visited);
  put32(out, l.other);
  return out;
}

// Splits 0xRRGGBB into Cairo's 0..1 channels.
void rgb(cairo_t* cr, uint32_t c, double a = 1) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, a);
}

// Paints back to front: background, moon, tiles, platforms, ship, name. Later layers cover earlier
// ones.
void preview(const Land& l, const std::string& file) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* cr = cairo_create(s);
  rgb(cr, l.background);
  cairo_paint(cr);
  rgb(cr, l.moonColor);
  cairo_arc(cr, l.moonX, l.moonY, l.moonR, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  rgb(cr, l.terrain);
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) {
      const double x = c * 16, y = r * 16;
      // Codes 1 and 2 fill the lower-right and lower-left triangles, 3 and 4 the upper-right and
      // upper-left, and 5 the whole cell. The stroke in the same colour covers seams between
      // neighbouring fills.
      switch (l.grid[c][r]) {
        case 1: cairo_move_to(cr, x + 16, y); cairo_line_to(cr, x + 16, y + 16); cairo_line_to(cr, x, y + 16); break;
        case 2: cairo_move_to(cr, x, y); cairo_line_to(cr, x + 16, y + 16); cairo_line_to(cr, x, y + 16); break;
        case 3: cairo_move_to(cr, x, y); cairo_line_to(cr, x + 16, y); cairo_line_to(cr, x + 16, y + 16); break;
        case 4: cairo_move_to(cr, x, y); cairo_line_to(cr, x + 16, y); cairo_line_to(cr, x, y + 16); break;
        case 5: cairo_rectangle(cr, x, y, 16, 16); break;
        // Empty tiles skip the close, fill and stroke below.
        default: continue;
      }
      cairo_close_path(cr);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  bool first = true;
  for (auto& [letter, pos] : l.place) {
    // Platform A, the first in the chain, is shown in the target colour and the rest in the other
    // colour.
    rgb(cr, first ? l.target : l.other);
    first = false;
    // A 32 x 4 bar spanning both letter cells, whose bottom edge lies on the top of the row below.
    cairo_rectangle(cr, pos.first - 16, pos.second - 2, 32, 4);
    cairo_fill(cr);
    rgb(cr, l.text);
    cairo_move_to(cr, pos.first - 4, pos.second - 8);
    cairo_show_text(cr, std::string(1, letter).c_str());
  }
  rgb(cr, l.ship);
  cairo_set_line_width(cr, 1.5);
  const double x = l.startX, y = l.startY;
  // The ship is a diamond outline with a filled dot just above its centre.
  cairo_move_to(cr, x - 10, y); cairo_line_to(cr, x, y - 3); cairo_line_to(cr, x + 10, y);
  cairo_line_to(cr, x, y + 5); cairo_close_path(cr); cairo_stroke(cr);
  cairo_arc(cr, x, y - 2, 4, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  rgb(cr, l.text);
  cairo_move_to(cr, 200, 20);
  cairo_show_text(cr, l.name.c_str());
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: vatrel-landc SOURCE.txt OUTPUT.lnd [PREVIEW.png]\n"
        "Turns a Vatrel land written as text (the 40 x 30 tile grid as rows, colours, moon, ship,\n"
        "capacities, asteroid stream, platform chain) into the game's land file, and draws a\n"
        "preview picture of it when PREVIEW.png is given. Grid characters: '.' empty, '#' full,\n"
        "'/' and '\\' slopes, 'F' and '7' overhangs, 'S' the ship's start, a pair of equal\n"
        "letters \"AA\", \"BB\", ... a platform on the row below, in chain order. List the land\n"
        "files in a lands.ini ([data] NLands=N, land1=FILE, ...). See docs/levels.md.\n");
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: landc SOURCE.txt OUTPUT.land [PREVIEW.png]\n");
    return 2;
  }
  // parse exits the program on any error, before the output file is opened, so a bad source leaves
  // an existing land file as it was.
  const Land land = parse(argv[1]);
  const auto bytes = serialize(land);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "landc: cannot write %s\n", argv[2]);
    return 1;
  }
  // The preview is drawn only after the land file has been written.
  if (argc > 3) preview(land, argv[3]);
  return 0;
}
