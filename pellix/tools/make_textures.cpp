// Build-time generator of the editor's tile textures: seamless procedural pictures (sky,
// grass, rock, bricks, sand, ice, metal, wood, water, lava, dirt) written into the folder
// given on the command line. Deterministic: the same pictures on every build.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// Writes eleven procedural tile textures into the folder named on the command line, each picture
// painted pixel by pixel from seeded noise. Noise hashes integer lattice points, wrapped by a
// period so values repeat across the tile, and blends them smoothly; Fractal sums several octaves
// of it. Paint samples a colour function at the pixel centres of a kSize square, and each texture
// function builds its colour with Mix from noise and simple stripe or grid patterns. Fixed seeds
// give the same pictures on every run, and main stops at the first image that fails to save.
constexpr int kSize = 128;

// Periodic value noise: lattice of `period` cells across the tile, so the tile repeats.
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}
  // Wrapping x and y into [0, period) before hashing makes point period equal point 0, so with
  // period 4 the points x = 4 and x = -4 both hash as x = 0; keeping 16 bits of the hash gives
  // 0..1 in steps of 1/65535.
  double Lattice(int x, int y, int period) const {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = seed_ ^ (static_cast<uint32_t>(x) * 374761393u) ^ (static_cast<uint32_t>(y) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
  }
  // Bilinear blend of the four lattice corners around (u * period, v * period), weighted by the
  // smoothstep of the fractional parts: u = 0.3 with period 4 gives x = 1.2, corners 1 and 2, and
  // weight Smooth(0.2) = 0.104.
  double Value(double u, double v, int period) const {  // u, v in [0, 1)
    const double x = u * period, y = v * period;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = Smooth(x - x0), fy = Smooth(y - y0);
    const double a = Lattice(x0, y0, period), b = Lattice(x0 + 1, y0, period);
    const double c = Lattice(x0, y0 + 1, period), d = Lattice(x0 + 1, y0 + 1, period);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
  }
  // Sum of octaves, 0..1.
  double Fractal(double u, double v, int period, int octaves) const {
    // Each octave doubles the period and halves the weight, and dividing by the weight sum keeps
    // the result in 0..1: three octaves weigh 1, 0.5 and 0.25 over a norm of 1.75.
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      sum += amp * Value(u, v, period << o);
      norm += amp;
      amp *= 0.5;
    }
    return sum / norm;
  }

 private:
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  uint32_t seed_;
};

// Clamping lets callers pass any t, such as Lava's (t - 0.55) * 4 or Sky's scaled cloud; each
// channel is rounded to the nearest integer.
QRgb Mix(QColor a, QColor b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return qRgb(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

// Sampling at pixel centres keeps u and v strictly inside (0, 1), the range Value expects.
QImage Paint(const std::function<QRgb(double u, double v)>& f) {
  QImage img(kSize, kSize, QImage::Format_RGB32);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) img.setPixel(x, y, f((x + 0.5) / kSize, (y + 0.5) / kSize));
  return img;
}

QImage Sky() {
  const Noise n(11);
  QImage img(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double u = x / 256.0, v = y / 256.0;
      const QRgb base = Mix(QColor(40, 90, 170), QColor(150, 200, 240), v);
      // Only noise above 0.5 makes cloud, and the factor 2.6 stretches 0.5 to about 0.885 over
      // clear sky to full white.
      const double cloud = std::max(0.0, n.Fractal(u, v, 4, 5) - 0.5) * 2.6;
      img.setPixel(x, y, Mix(QColor(base), QColor(250, 250, 255), cloud));
    }
  return img;
}

QImage Grass() {
  const Noise n(21), blades(22);
  return Paint([&](double u, double v) {
    const double t = n.Fractal(u, v, 4, 4) * 0.7 + blades.Value(u, v, 64) * 0.3;
    return Mix(QColor(40, 95, 30), QColor(120, 190, 60), t);
  });
}

QImage Rock() {
  const Noise n(31), cracks(32);
  return Paint([&](double u, double v) {
    const double t = n.Fractal(u, v, 4, 5);
    // Pixels where the second noise lies within 0.02 of its midpoint form thin contour lines,
    // darkened to 45 percent.
    const double c = std::abs(cracks.Fractal(u, v, 4, 3) - 0.5) < 0.02 ? 0.45 : 1.0;
    const QColor stone(Mix(QColor(70, 68, 66), QColor(160, 155, 148), t));
    return qRgb(static_cast<int>(stone.red() * c), static_cast<int>(stone.green() * c),
                static_cast<int>(stone.blue() * c));
  });
}

QImage Bricks() {
  const Noise n(41);
  return Paint([&](double u, double v) {
    const int rows = 8, cols = 4;
    // Eight rows of four bricks, odd rows shifted by half a brick; the thin bands at the left and
    // top of each brick are mortar.
    const int row = static_cast<int>(v * rows);
    const double bu = u * cols + (row % 2 ? 0.5 : 0.0);
    const double fu = bu - std::floor(bu), fv = v * rows - row;
    const bool mortar = fu < 0.04 || fv < 0.09;
    if (mortar) return Mix(QColor(170, 165, 150), QColor(200, 195, 180), n.Value(u, v, 32));
    // The brick's column and row give one id, so Lattice returns one base shade for the whole
    // brick.
    const int brick = static_cast<int>(std::floor(bu)) * 31 + row * 17;
    const double shade = n.Lattice(brick, row, 97) * 0.35 + n.Fractal(u, v, 8, 3) * 0.25;
    return Mix(QColor(120, 40, 30), QColor(200, 85, 55), shade + 0.2);
  });
}

QImage Sand() {
  const Noise n(51), grain(52);
  return Paint([&](double u, double v) {
    // Three whole sine periods down the tile, bent sideways by low noise, give the dune bands.
    const double dunes = 0.5 + 0.5 * std::sin((v + 0.15 * n.Fractal(u, v, 2, 3)) * 2 * M_PI * 3);
    return Mix(QColor(194, 160, 100), QColor(240, 215, 150), dunes * 0.6 + grain.Value(u, v, 64) * 0.4);
  });
}

QImage Ice() {
  const Noise n(61), cracks(62);
  return Paint([&](double u, double v) {
    const double t = n.Fractal(u, v, 2, 4);
    const bool crack = std::abs(cracks.Fractal(u, v, 4, 2) - 0.5) < 0.012;
    return crack ? qRgb(240, 250, 255) : Mix(QColor(120, 170, 215), QColor(200, 230, 250), t);
  });
}

QImage Metal() {
  const Noise n(71);
  return Paint([&](double u, double v) {
    const double brushed = n.Value(u * 0.05, v, 64) * 0.6 + n.Fractal(u, v, 2, 2) * 0.4;
    // Positions repeat every 64 pixels, so the tile holds two by two panels, each with a rivet
    // centred at (8, 8): squared distance under 10 is its dark core, under 16 its light rim.
    const int px = static_cast<int>(u * kSize) % 64, py = static_cast<int>(v * kSize) % 64;
    const double dx = px - 8, dy = py - 8;
    if (dx * dx + dy * dy < 10) return qRgb(90, 95, 100);  // rivet
    if (dx * dx + dy * dy < 16) return qRgb(200, 205, 210);
    const bool seam = px == 0 || py == 0;
    return seam ? qRgb(60, 62, 66) : Mix(QColor(120, 125, 132), QColor(175, 180, 188), brushed);
  });
}

QImage Wood() {
  const Noise n(81);
  return Paint([&](double u, double v) {
    const double ring = std::sin((u * 6 + n.Fractal(u, v, 2, 3) * 1.5) * 2 * M_PI);
    // Every 32nd row is a dark gap between boards, and six rings run across u.
    const bool gap = static_cast<int>(v * kSize) % 32 == 0;
    return gap ? qRgb(50, 30, 15) : Mix(QColor(110, 65, 30), QColor(185, 125, 70), 0.5 + 0.5 * ring);
  });
}

QImage Water() {
  const Noise n(91);
  return Paint([&](double u, double v) {
    const double t = n.Fractal(u, v, 4, 4);
    const double ripple = 0.5 + 0.5 * std::sin((v * 8 + t * 2) * 2 * M_PI);
    return Mix(QColor(10, 50, 110), QColor(60, 140, 200), ripple * 0.5 + t * 0.5);
  });
}

QImage Lava() {
  const Noise n(101);
  return Paint([&](double u, double v) {
    const double t = n.Fractal(u, v, 4, 5);
    // Above 0.55 the lava glows from orange to yellow, reaching full yellow at t = 0.8; below, it
    // runs from dark crust to red.
    if (t > 0.55) return Mix(QColor(255, 120, 0), QColor(255, 240, 120), (t - 0.55) * 4);
    return Mix(QColor(30, 10, 5), QColor(140, 30, 10), t / 0.55);
  });
}

QImage Dirt() {
  const Noise n(111), pebbles(112);
  return Paint([&](double u, double v) {
    const double t = n.Fractal(u, v, 4, 4);
    // Value noise above 0.85 marks the scattered pebbles.
    const bool pebble = pebbles.Value(u, v, 16) > 0.85;
    return pebble ? Mix(QColor(130, 120, 110), QColor(170, 160, 150), t)
                  : Mix(QColor(70, 45, 25), QColor(125, 85, 50), t);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // image format plugins (JPEG)
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "make_textures: cannot create %s\n", argv[1]);
    return 1;
  }
  // The file suffix picks the format Qt writes, and 92 is the quality passed to save.
  const std::pair<const char*, std::function<QImage()>> textures[] = {
      {"Sky.jpg", Sky},     {"Grass.png", Grass}, {"Rock.png", Rock},   {"Bricks.png", Bricks},
      {"Sand.png", Sand},   {"Ice.png", Ice},     {"Metal.png", Metal}, {"Wood.png", Wood},
      {"Water.png", Water}, {"Lava.png", Lava},   {"Dirt.bmp", Dirt}};
  for (const auto& [name, make] : textures) {
    const QString path = out.filePath(name);
    if (!make().save(path, nullptr, 92)) {
      std::fprintf(stderr, "make_textures: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
