// core_pad_script: turns a keyboard-and-mouse replay into the same replay played on a game
// controller, through a program's controller table: each key and mouse button becomes the
// control bound to it, and each pointer move becomes a push of the pointer stick, planned frame
// by frame with the host's own pointer arithmetic so the pointer is where the replay put it,
// on the frame it put it there. The games' controller replay tests are made with it.
//
//   core_pad_script TABLE WIDTH HEIGHT IN OUT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/pad.h"
#include "core/script.h"

namespace {

constexpr int kFps = 60;

// The frame whose step takes a command timed at t (the host's rule, virtual clock).
long frameOf(double t) {
  long n = static_cast<long>(std::floor(t * kFps / 1000.0));
  while (n > 0 && (n - 1) * 1000.0 / kFps + 1e-6 >= t) --n;
  while (n * 1000.0 / kFps + 1e-6 < t) ++n;
  return n;
}

// A whole-millisecond time that frame n takes.
double timeOfFrame(long n) { return std::floor(n * 1000.0 / kFps + 1e-6); }

struct Out {
  double t;
  int seq;
  std::string line;
};

struct Control {
  std::string down, up;  // script lines
};

std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

std::string axisValue(int raw) { return fmt(raw / 32767.0); }

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "core_pad_script: %s\n", what.c_str());
  std::exit(1);
}

// The control for a key or mouse button: a button whose only action it is, else any button
// with it, else a stick half or trigger.
bool controlFor(const core::PadMap& map, core::PadBinding::Action action, int code, Control& c) {
  std::map<std::pair<int, int>, int> actions;  // (control kind, index) -> bindings
  for (const auto& b : map.bindings) ++actions[{b.control, b.index}];
  const core::PadBinding* best = nullptr;
  int bestRank = 99;
  for (const auto& b : map.bindings) {
    if (b.action != action || b.code != code) continue;
    const bool alone = actions[{b.control, b.index}] == 1;
    int rank = b.control == core::PadBinding::Button ? (alone ? 0 : 1) : (alone ? 2 : 3);
    if (rank < bestRank) {
      best = &b;
      bestRank = rank;
    }
  }
  if (!best) return false;
  if (best->control == core::PadBinding::Button) {
    c.down = "pad down " + core::padButtonName(best->index);
    c.up = "pad up " + core::padButtonName(best->index);
  } else {
    const std::string name = core::padAxisName(best->index);
    c.down = "pad axis " + name + (best->control == core::PadBinding::AxisMinus ? " -1" : " 1");
    c.up = "pad axis " + name + " 0";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) die("usage: core_pad_script TABLE WIDTH HEIGHT IN OUT");
  core::PadMap map;
  std::string err;
  if (!core::loadPadMap(argv[1], map, &err)) die(std::string(argv[1]) + ": " + err);
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  auto data = core::readFile(argv[4]);
  if (!data) die(std::string(argv[4]) + ": cannot be read");
  core::Script in;
  if (!core::parseScript(std::string(data->begin(), data->end()), in, &err))
    die(std::string(argv[4]) + ", " + err);

  // The pointer stick.
  int px = -1, py = -1;
  for (const auto& b : map.bindings)
    if (b.action == core::PadBinding::Pointer) (b.index % 2 == 0 ? px : py) = b.index;

  std::vector<Out> out;
  int seq = 0;
  auto emit = [&](double t, const std::string& line) { out.push_back({t, seq++, line}); };
  struct Move {
    double t;
    float x, y;
    double next = 1e18;  // time of the next command after it
  };
  std::vector<Move> moves;
  double t = 0;
  for (const auto& c : in.commands) {
    Control ctl;
    if (c.kind != core::ScriptCommand::Wait && !moves.empty() && moves.back().next > 1e17)
      moves.back().next = t;
    switch (c.kind) {
      case core::ScriptCommand::Wait: t += c.ms; break;
      case core::ScriptCommand::KeyDown:
      case core::ScriptCommand::KeyUp:
      case core::ScriptCommand::KeyTap:
        if (!controlFor(map, core::PadBinding::Key, c.scancode, ctl))
          die("line " + std::to_string(c.line) + ": no control for key " + core::scriptKeyName(c.scancode));
        emit(t, c.kind == core::ScriptCommand::KeyUp ? ctl.up : ctl.down);
        if (c.kind == core::ScriptCommand::KeyTap) emit(timeOfFrame(frameOf(t) + 1), ctl.up);
        break;
      case core::ScriptCommand::MouseDown:
      case core::ScriptCommand::MouseUp:
      case core::ScriptCommand::MouseClick:
        if (!controlFor(map, core::PadBinding::Mouse, c.button, ctl))
          die("line " + std::to_string(c.line) + ": no control for a mouse button");
        emit(t, c.kind == core::ScriptCommand::MouseUp ? ctl.up : ctl.down);
        if (c.kind == core::ScriptCommand::MouseClick) emit(timeOfFrame(frameOf(t) + 1), ctl.up);
        break;
      case core::ScriptCommand::MouseMove:
        if (px < 0 || py < 0) {
          emit(t, "# (the table has no pointer: mouse move " + fmt(c.x) + " " + fmt(c.y) + " left out)");
          break;
        }
        moves.push_back({t, c.x, c.y});
        break;
      case core::ScriptCommand::Shot: emit(t, "shot " + c.text); break;
      case core::ScriptCommand::Quit: emit(t, "quit"); break;
      case core::ScriptCommand::Text:
      case core::ScriptCommand::Wheel:
        die("line " + std::to_string(c.line) + ": a controller cannot type or turn the wheel");
      default: emit(t, "# (controller command kept as it was)"); break;
    }
  }
  const double end = t;

  // The pointer stick, frame by frame. Before each move the pointer rests where the move before
  // put it, then travels at a comfortable speed so that it arrives on the move's own frame; when
  // even full tilt cannot make it in time, it follows as fast as it can and catches up.
  const double dt = 1.0 / kFps;
  const std::string nameX = px >= 0 ? core::padAxisName(px) : "", nameY = py >= 0 ? core::padAxisName(py) : "";
  float x = 0, y = 0;
  int rawX = 0, rawY = 0;
  int worstLag = 0, lag = 0;
  std::vector<long> frames;
  for (const Move& m : moves) frames.push_back(frameOf(m.t));
  // Velocity the host gives for stick values (the mapper itself, so both agree to the bit).
  auto velocity = [&](int rx, int ry, float& vx, float& vy) {
    core::PadMapper sim(map);
    std::vector<core::PadChange> ignored;
    sim.axis(0, px, rx / 32767.0f, ignored);
    sim.axis(0, py, ry / 32767.0f, ignored);
    sim.pointerVelocity(vx, vy);
  };
  size_t j = 0;
  const long lastFrame = moves.empty() ? -1 : frames.back() + 10 * kFps;
  for (long f = 0; f <= lastFrame; ++f) {
    auto aim = [&](size_t k, float& ax, float& ay) {
      ax = std::clamp(moves[k].x, 0.0f, width - 1.0f) + 0.5f;
      ay = std::clamp(moves[k].y, 0.0f, height - 1.0f) + 0.5f;
    };
    auto at = [&](size_t k) {
      float ax, ay;
      aim(k, ax, ay);
      return std::floor(x) == std::floor(ax) && std::floor(y) == std::floor(ay);
    };
    // The moves are made in order: the next one once the last is past and reached.
    while (j + 1 < moves.size() && frames[j] < f && at(j)) ++j;
    float aimX, aimY;
    aim(j, aimX, aimY);
    const bool there = at(j);
    int rx = 0, ry = 0;
    if (!there) {
      const long remaining = std::max(1L, frames[j] - f + 1);
      const double dist = std::hypot(aimX - x, aimY - y);
      const long comfortable = static_cast<long>(std::ceil(dist / (0.8 * map.pointerSpeed * dt)));
      const bool resting = (j == 0 ? x == 0 && y == 0 : at(j - 1)) && remaining > comfortable;
      if (!resting) {
        double vx = (aimX - x) / (remaining * dt), vy = (aimY - y) / (remaining * dt);
        double v = std::hypot(vx, vy);
        if (v > map.pointerSpeed) {
          vx *= map.pointerSpeed / v;
          vy *= map.pointerSpeed / v;
          v = map.pointerSpeed;
        }
        // Invert the pointer's law (speed = pointer-speed * m^2 past the round dead zone), then
        // try the neighbouring whole stick values with the host's arithmetic.
        const double r = map.deadZone + std::sqrt(v / map.pointerSpeed) * (1 - map.deadZone);
        const int rx0 = static_cast<int>(std::lround(r * vx / v * 32767));
        const int ry0 = static_cast<int>(std::lround(r * vy / v * 32767));
        const double idealX = x + vx * dt, idealY = y + vy * dt;
        double best = 1e18;
        // The stick as it is, unless another value does clearly better (fewer commands).
        for (int pass = 0; pass < 2; ++pass)
        for (int dx = -3; dx <= 3; ++dx)
          for (int dy = -3; dy <= 3; ++dy) {
            if (pass == 0 && (dx != 0 || dy != 0)) continue;
            const int cx = pass == 0 ? rawX : std::clamp(rx0 + dx, -32767, 32767);
            const int cy = pass == 0 ? rawY : std::clamp(ry0 + dy, -32767, 32767);
            float svx, svy, sx = x, sy = y;
            velocity(cx, cy, svx, svy);
            core::stepPointer(sx, sy, svx, svy, dt, width, height);
            const bool hit = std::floor(sx) == std::floor(aimX) && std::floor(sy) == std::floor(aimY);
            const double e = std::hypot(sx - idealX, sy - idealY) + (remaining == 1 && !hit ? 1000 : 0) +
                             (pass == 1 ? 0.02 : 0);
            if (e < best) {
              best = e;
              rx = cx;
              ry = cy;
            }
          }
      }
    }
    if (rx != rawX || ry != rawY) {
      emit(timeOfFrame(f), "pad axis " + nameX + " " + axisValue(rx));
      emit(timeOfFrame(f), "pad axis " + nameY + " " + axisValue(ry));
      rawX = rx;
      rawY = ry;
    }
    if (frames[j] < f && there && j + 1 == moves.size()) break;
    float vx, vy;
    velocity(rawX, rawY, vx, vy);
    core::stepPointer(x, y, vx, vy, dt, width, height);
    const bool arrived = std::floor(x) == std::floor(aimX) && std::floor(y) == std::floor(aimY);
    lag = f >= frames[j] && !arrived ? lag + 1 : 0;
    if (lag > 1 && std::getenv("PAD_SCRIPT_DEBUG")) std::fprintf(stderr, "move %zu at %.0f ms: %d frames late\n", j, moves[j].t, lag);
    worstLag = std::max(worstLag, lag);
  }
  if (rawX != 0 || rawY != 0) die("the pointer never caught up with the last move");
  if (worstLag > kFps / 2) die("the pointer fell " + std::to_string(worstLag) + " frames behind");
  std::printf("core_pad_script: %s: the pointer was at most %d frames late\n", argv[5], worstLag);

  std::stable_sort(out.begin(), out.end(), [](const Out& a, const Out& b) {
    return a.t != b.t ? a.t < b.t : a.seq < b.seq;
  });
  std::ostringstream s;
  s << "# " << argv[4] << " played on a controller (made by core_pad_script with " << argv[1] << ")\n";
  double now = 0;
  for (const Out& o : out) {
    if (o.t > now) s << "wait " << fmt(o.t - now) << "\n";
    now = std::max(now, o.t);
    s << o.line << "\n";
  }
  if (end > now) s << "wait " << fmt(end - now) << "\n";
  std::ofstream f(argv[5], std::ios::binary);
  f << s.str();
  if (!f) die(std::string(argv[5]) + ": cannot be written");
  return 0;
}
