// Level files: "levels\level<N>.map", one decimal integer a line, read through the engine's
// number conversion; loading into the game's tables, the reset that parks every object between
// levels, the respawn position and the background offset. Files are read through the Windows
// name mapping of core, relative to the program's folder; a file that cannot be read ends the
// program with the run-time I/O error report (Kimbrel.h).
#include "uLevel.h"

#include <core/files.h>
#include <core/message.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "IoError.h"
#include "Kimbrel.h"
#include "MegaAI.h"
#include "Music.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "OMEGA.h"
#include "PodMenu.h"
#include "uFaer.h"
#include "uGame.h"
#include "uLoad.h"

int32_t LevelNumber = 0;
int32_t Lives = 0;
float TeleportX = 0, TeleportY = 0;
float LevelOffsetX = 0, LevelOffsetY = 0;
TArrow Arrows[101];
int32_t ArrowCount = 0;

LevelFileSource LevelFiles;

namespace {

constexpr float kParked = 9999;

std::filesystem::path& LevelFolder() {
  static std::filesystem::path folder;  // a player's set (--levels); empty: the shipped levels
  return folder;
}

// Names are Windows-1251 here, as the game gives them; a set's folder is turned into that form.
std::string FileName(const std::string& number) {
  if (!LevelFolder().empty()) return core::utf8ToCp1251(LevelFolder().string()) + "/level" + number + ".map";
  return "levels\\level" + number + ".map";
}


bool ExistsOnDisk(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(core::mapWindowsPath(name, true), ec);
}

// The level file's text; a file that cannot be read ends the program with the code of the
// actual failure. A test's source has no failure but "not there".
std::string ReadOrStop(const std::string& name) {
  if (LevelFiles.Read) {
    auto text = LevelFiles.Read(name);
    if (!text) RunError(kFileNotFound, name);
    return *text;
  }
  const auto path = core::mapWindowsPath(name, true);
  errno = 0;
  auto bytes = core::readFile(path);
  if (!bytes) RunError(ReadErrorCode(path, errno), name);
  return std::string(bytes->begin(), bytes->end());
}

// A decimal integer in the 32-bit range, blanks around it allowed: what the engine's conversion
// reads as written (anything else it reads as 0).
bool IsNumber(const std::string& line) {
  const size_t a = line.find_first_not_of(" \t"), b = line.find_last_not_of(" \t");
  if (a == std::string::npos) return false;
  size_t i = a + (line[a] == '-' || line[a] == '+' ? 1 : 0);
  if (i > b) return false;
  long long v = 0;
  for (; i <= b; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    v = v * 10 + (line[i] - '0');
    if (v > 2147483648LL) return false;
  }
  return line[a] == '-' ? v <= 2147483648LL : v <= 2147483647LL;
}

// A line as it can be shown in a message: at most 40 characters, other bytes than printable
// ASCII as '?'.
std::string Printable(const std::string& line) {
  std::string out;
  for (char c : line.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
  return line.size() > 40 ? out + "..." : out;
}

// The file's lines in order (line ends CR LF, LF or a lone CR, as the run time's text files
// read them), each converted by the engine when it is read. Past the end a line reads as 0,
// as a text file read at its end gives empty lines; the first such read is reported.
class LineReader {
 public:
  LineReader(const std::string& name, const std::string& text) : name_(name) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' || text[i] == '\r') {
        lines_.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    if (start < text.size()) lines_.push_back(text.substr(start));
  }

  int32_t Next() {
    if (pos_ >= lines_.size()) {
      if (!reportedEnd_)
        std::fprintf(stderr,
                     "kimbrel: level file \"%s\" ends after %zu lines, before all its fields; "
                     "the missing ones read as 0\n",
                     name_.c_str(), lines_.size());
      reportedEnd_ = true;
      ++pos_;
      return 0;
    }
    const std::string& line = lines_[pos_++];
    if (IsNumber(line)) {
      ++numbers_;
    } else if (notNumbers_++ == 0) {
      firstNotNumber_ = pos_;
    }
    return U_StrToInt(line.c_str());
  }

  // What a loaded level's file held that was not what the loader reads: lines that are not
  // numbers (each read as 0), on standard error; and a file with no number at all (an empty
  // file, or another kind of file), whose level cannot be played, in a message box too.
  void ReportDamage() const {
    if (numbers_ == 0) {
      const std::string text =
          "The level file \"" + name_ + "\" is damaged: " +
          (lines_.empty() ? std::string("it is empty")
                          : std::string("it holds no numbers (is it a level file?)")) +
          "; the level cannot be played.";
      core::messageBox("Kimbrel", text);
      return;
    }
    if (notNumbers_ == 0) return;
    std::fprintf(stderr,
                 "kimbrel: level file \"%s\", line %zu: \"%s\" is not a number; it is read as 0",
                 name_.c_str(), firstNotNumber_, Printable(lines_[firstNotNumber_ - 1]).c_str());
    if (notNumbers_ > 1)
      std::fprintf(stderr, " (and %zu more lines are not numbers)", notNumbers_ - 1);
    std::fprintf(stderr, "\n");
  }

  float NextFloat() { return static_cast<float>(Next()); }

  // A group count as declared, limited to the groups the rest of the file can hold (a damaged
  // count must not make the game build millions of empty objects).
  int32_t Count(int32_t declared, int groupLines, const char* what) {
    if (declared <= 0) return declared;
    const size_t left = pos_ < lines_.size() ? lines_.size() - pos_ : 0;
    const size_t fit = (left + groupLines - 1) / groupLines;
    if (static_cast<size_t>(declared) <= fit) return declared;
    if (left == 0) return 0;  // the end of the file is reported once, by Next()
    std::fprintf(stderr,
                 "kimbrel: level file \"%s\" declares %d %s but holds only %zu; the rest are "
                 "left out\n",
                 name_.c_str(), declared, what, fit);
    return static_cast<int32_t>(fit);
  }

 private:
  std::string name_;
  std::vector<std::string> lines_;
  size_t pos_ = 0;
  bool reportedEnd_ = false;
  size_t numbers_ = 0, notNumbers_ = 0;  // lines read that are and are not numbers
  size_t firstNotNumber_ = 0;            // its line number, from 1
};

void ParkArrows() {
  for (auto& a : Arrows) a = TArrow{kParked, kParked, 0};
}

void ComputeOffset() {
  float minX = 9999, minY = 9999, maxX = -9999, maxY = -9999;
  for (int32_t i = 0; i < WallCount; ++i) {
    const TWall& w = Walls[i];
    if (w.X == kParked || w.Y == kParked || w.Width == 0 || w.Height == 0) continue;
    minX = std::min(minX, w.X);
    maxX = std::max(maxX, w.X + w.Width);
    minY = std::min(minY, w.Y);
    maxY = std::max(maxY, w.Y + w.Height);
  }
  LevelOffsetX = minX - (2048 - (maxX - minX)) / 2;
  LevelOffsetY = minY - (1536 - (maxY - minY)) / 2;
}

void GameWon() {
  TraceGame("game won, score " + std::to_string(Score));
  if (Camera) Camera->On = 0;
  State = "chempions";
  ShowResult(true, Score, EnterChampion(Score, "player"));
  PlayMusic("music\\mainmenu.mp3", true);
  if (MainTimer) MainTimer->Interval = 1000;
}

}  // namespace

void SetLevelFolder(const std::filesystem::path& dir) { LevelFolder() = dir; }

void LevelModuleReset() {
  LevelNumber = 0;
  Lives = 0;
  TeleportX = TeleportY = 0;
  LevelOffsetX = LevelOffsetY = 0;
  ParkArrows();
  ArrowCount = 0;
}

void LoadLevel(const std::string& number) {
  LevelOffsetX = LevelOffsetY = kParked;
  ParkArrows();
  Cam2D_Set(Camera);
  State = "game";
  Hero.HP = 100;
  Hero.CanShoot = 1;
  Hero.ShipMode = 0;
  Hero.Width = 64;
  Hero.Height = 128;
  SelectWeapon(static_cast<int>(Weapon.Number));
  Hero.VX = Hero.VY = 0;

  const std::string name = FileName(number);
  LineReader in(name, ReadOrStop(name));
  Hero.X = in.NextFloat();
  Hero.Y = in.NextFloat();

  const int32_t bots = in.Count(in.Next(), 4, "bots");
  for (int32_t i = 0; i < bots; ++i) {
    const float x = in.NextFloat(), y = in.NextFloat();
    in.Next();
    const int32_t kind = in.Next();
    if (kind == 1 || kind == 2) SpawnBot(kind, x, y, 100, 1, 3000);
  }

  const int32_t walls = in.Count(in.Next(), 4, "walls");
  WallCount = std::max(walls, 0);
  if (Walls.size() < static_cast<size_t>(WallCount)) Walls.resize(WallCount, TWall{});
  for (int32_t i = 0; i < WallCount; ++i) {
    const float x1 = in.NextFloat(), y1 = in.NextFloat(), x2 = in.NextFloat(),
                y2 = in.NextFloat();
    TWall& w = Walls[i];
    w.X = x1;
    w.Y = y1;
    w.Width = x2 - x1;
    w.Height = y2 - y1;
    // Corners given the other way round: the stored rectangle moves by twice the extent.
    if (w.Height < 0) {
      w.Height = -w.Height;
      w.Y = w.Y - 2 * w.Height;
    }
    if (w.Width < 0) {
      w.Width = -w.Width;
      w.X = w.X - 2 * w.Width;
    }
  }

  const int32_t arrows = in.Count(in.Next(), 3, "arrows");
  ArrowCount = std::clamp<int32_t>(arrows, 0, 101);
  for (int32_t i = 0; i < arrows; ++i) {
    const float x = in.NextFloat(), y = in.NextFloat();
    const int32_t angle = in.Next() % 360;
    if (i < 101) Arrows[i] = TArrow{x, y, static_cast<float>(angle)};
  }
  if (arrows > 101)
    std::fprintf(stderr, "kimbrel: level file \"%s\" has %d arrows; only the first 101 are shown\n",
                 name.c_str(), arrows);

  const int32_t platforms = in.Count(in.Next(), 3, "platforms");
  PlatformCount = std::max(platforms, 0);
  if (Platforms.size() < static_cast<size_t>(PlatformCount))
    Platforms.resize(PlatformCount, TPlatform{});
  for (int32_t i = 0; i < PlatformCount; ++i) {
    TPlatform& p = Platforms[i];
    p.X = in.NextFloat();
    p.Y = in.NextFloat();
    p.Period = in.NextFloat();
    p.Countdown = p.Period;
    p.Width = p.Height = 128;
  }

  // K is the last index, so K + 1 spikes follow.
  const int32_t bound = in.Next();
  const int32_t spikes = bound < 0 ? 0 : in.Count(bound == INT32_MAX ? bound : bound + 1, 2, "spikes");
  if (Spikes.size() < static_cast<size_t>(spikes)) Spikes.resize(spikes, TSpike{});
  for (int32_t i = 0; i < spikes; ++i) {
    const float x = in.NextFloat(), y = in.NextFloat();
    Spikes[i] = TSpike{x, y, 64, 64, 50, 0};
  }

  const int32_t pickups = std::max(in.Count(in.Next(), 3, "pickups"), 0);
  if (Pickups.size() < static_cast<size_t>(pickups)) Pickups.resize(pickups, TPickup{});
  for (int32_t i = 0; i < pickups; ++i) {
    const float x = in.NextFloat(), y = in.NextFloat(), kind = in.NextFloat();
    Pickups[i] = TPickup{x, y, kind, 1};
  }

  TeleportX = in.NextFloat();
  TeleportY = in.NextFloat();
  Lives = in.Next();
  in.ReportDamage();

  SettleGroundBots();
  ComputeOffset();
  TraceGame("level " + number + " loaded, lives " + std::to_string(Lives));
}

void ResetLevel() {
  for (int32_t i = 0; i < WallCount && i < static_cast<int32_t>(Walls.size()); ++i)
    Walls[i] = TWall{kParked, kParked, 0, 0};
  for (auto& b : Bots) {
    b.Alive = 0;
    b.X = b.Y = kParked;
  }
  ParkArrows();
  for (auto& p : Platforms) {
    p.X = p.Y = kParked;
    p.Countdown = p.Period = 0;
    p.MovingDown = 1;
  }
  for (auto& p : Pickups) p.Active = 0;
  for (auto& s : Spikes) {
    s.X = s.Y = kParked;
    s.State = -500;
  }
}

void NextLevel() {
  TraceGame("level " + std::to_string(LevelNumber) + " completed, score " +
            std::to_string(Score));
  ResetLevel();
  LevelNumber += 1;
  const std::string name = FileName(std::to_string(LevelNumber));
  const bool exists = LevelFiles.Exists ? LevelFiles.Exists(name) : ExistsOnDisk(name);
  // The set of levels ends where the next file is missing: the game is won.
  if (!exists) {
    GameWon();
    return;
  }
  LoadLevel(std::to_string(LevelNumber));
}

void ReadStartPosition() {
  const std::string name = FileName(std::to_string(LevelNumber));
  LineReader in(name, ReadOrStop(name));
  Hero.HP = 100;
  Hero.X = in.NextFloat();
  Hero.Y = in.NextFloat();
}
