// motioncheck: how far something moves from one screenshot to the next, for a run of
// consecutive frames, and whether that motion is even: every frame moves it, and equal times
// give equal motion within a pixel.
//   motioncheck colour X Y W H RRGGBB AXIS MIN FRAME.png...
//       the thing is the pixels of the colour inside the rectangle; its place, the first row
//       (AXIS y) or column (AXIS x) that holds one, as a player would read it off the screen
//   motioncheck shift X Y W H AXIS MIN FRAME.png...
//       the thing is the picture inside the rectangle; its motion, the shift that best lays one
//       frame on the next
// AXIS is x or y; MIN the least motion a frame must show (pixels). Prints the motion of each
// frame; exit 0 when every frame moved at least MIN and the largest and smallest motion differ
// by at most one pixel (what drawing at whole pixels gives an even motion), give or take the
// tenth of a pixel a measured shift may be off by.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // ARGB
  uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

Picture Load(const char* file) {
  SDL_Surface* loaded = IMG_Load(file);
  if (!loaded) {
    std::fprintf(stderr, "cannot read %s: %s\n", file, IMG_GetError());
    std::exit(1);
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    std::fprintf(stderr, "cannot convert %s: %s\n", file, SDL_GetError());
    std::exit(1);
  }
  Picture p;
  p.w = argb->w;
  p.h = argb->h;
  p.px.resize(size_t(p.w) * size_t(p.h));
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.px[size_t(y) * size_t(p.w)],
                static_cast<uint8_t*>(argb->pixels) + y * argb->pitch, size_t(p.w) * 4);
  SDL_FreeSurface(argb);
  return p;
}

int Channel(uint32_t c, int shift) {
  return int((c >> shift) & 0xFF);
}

int Distance(uint32_t a, uint32_t b) {
  return std::max({std::abs(Channel(a, 16) - Channel(b, 16)),
                   std::abs(Channel(a, 8) - Channel(b, 8)),
                   std::abs(Channel(a, 0) - Channel(b, 0))});
}

struct Box {
  int x, y, w, h;
};

// The first row (or column) of the box holding a pixel of the colour (smoothed edges, paler,
// do not count).
bool Edge(const Picture& p, Box b, uint32_t colour, bool alongX, double& out) {
  bool found = false;
  for (int y = std::max(0, b.y); y < std::min(p.h, b.y + b.h); ++y)
    for (int x = std::max(0, b.x); x < std::min(p.w, b.x + b.w); ++x) {
      if (Distance(p.at(x, y), colour) >= 48) continue;
      const double at = alongX ? x : y;
      if (!found || at < out) out = at;
      found = true;
    }
  return found;
}

// Mean difference between a's box and b's box moved by s along the axis.
double Mismatch(const Picture& a, const Picture& b, Box box, bool alongX, int s) {
  double sum = 0;
  long n = 0;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int bx = alongX ? x + s : x, by = alongX ? y : y + s;
      if (x < 0 || y < 0 || x >= a.w || y >= a.h || bx < 0 || by < 0 || bx >= b.w || by >= b.h)
        continue;
      const uint32_t ca = a.at(x, y), cb = b.at(bx, by);
      sum += std::abs(Channel(ca, 16) - Channel(cb, 16)) +
             std::abs(Channel(ca, 8) - Channel(cb, 8)) + std::abs(Channel(ca, 0) - Channel(cb, 0));
      ++n;
    }
  return n ? sum / double(n) : 1e30;
}

// The shift from a to b: the best whole pixel, refined by a parabola through its neighbours.
double Shift(const Picture& a, const Picture& b, Box box, bool alongX) {
  constexpr int kReach = 40;
  std::vector<double> m(2 * kReach + 1);
  int best = -kReach;
  for (int s = -kReach; s <= kReach; ++s) {
    m[size_t(s + kReach)] = Mismatch(a, b, box, alongX, s);
    if (m[size_t(s + kReach)] < m[size_t(best + kReach)]) best = s;
  }
  if (best == -kReach || best == kReach) return best;
  const double l = m[size_t(best + kReach - 1)], c = m[size_t(best + kReach)],
               r = m[size_t(best + kReach + 1)];
  const double den = l - 2 * c + r;
  return den > 0 ? best + 0.5 * (l - r) / den : best;
}

int Usage() {
  std::fprintf(stderr,
               "usage: motioncheck colour X Y W H RRGGBB AXIS MIN FRAME.png...\n"
               "       motioncheck shift X Y W H AXIS MIN FRAME.png...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const bool colourMode = std::strcmp(argv[1], "colour") == 0;
  if (!colourMode && std::strcmp(argv[1], "shift") != 0) return Usage();
  const int fixed = colourMode ? 9 : 8;
  if (argc < fixed + 2) return Usage();  // two frames at least
  const Box box{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
  int next = 6;
  const uint32_t colour = colourMode ? uint32_t(std::strtoul(argv[next++], nullptr, 16)) : 0;
  const bool alongX = std::strcmp(argv[next++], "x") == 0;
  const double least = std::atof(argv[next++]);

  std::vector<double> motion;
  Picture last;
  double lastPlace = 0;
  for (int i = next; i < argc; ++i) {
    Picture p = Load(argv[i]);
    if (colourMode) {
      double place;
      if (!Edge(p, box, colour, alongX, place)) {
        std::fprintf(stderr, "%s: nothing of colour %06X in the rectangle\n", argv[i], colour);
        return 1;
      }
      if (i > next) motion.push_back(place - lastPlace);
      lastPlace = place;
    } else {
      if (i > next) motion.push_back(Shift(last, p, box, alongX));
      last = std::move(p);
    }
  }
  if (motion.empty()) return Usage();
  double lo = 1e30, hi = -1e30;
  bool still = false;
  std::printf("motion per frame:");
  for (double m : motion) {
    std::printf(" %.2f", m);
    lo = std::min(lo, std::fabs(m));
    hi = std::max(hi, std::fabs(m));
    still = still || std::fabs(m) < least;
  }
  std::printf("\nsmallest %.2f, largest %.2f\n", lo, hi);
  const bool uneven = hi - lo > 1.1;
  if (still) std::printf("FAIL: a frame moved less than %.2f pixels\n", least);
  if (uneven) std::printf("FAIL: motion differs by more than a pixel between frames\n");
  return still || uneven ? 1 : 0;
}
