// The champions table and its file "scores.top", the credits and the level-number prompt.
// "scores.top" lies beside the program (in the player's folder when the program is installed or
// its folder is read-only): ten lines (name, score) for the five best, best first,
// Windows line ends. It is rewritten crash-safely, so a crash never leaves half a table.
#include "PodMenu.h"

#include <core/files.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "IoError.h"
#include "Kimbrel.h"
#include "OMEGA.h"
#include "uLevel.h"
#include "uLoad.h"
#include "uMenu.h"

namespace {

constexpr int32_t kEscape = 27, kEnter = 13;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr const char* kScoresFile = "scores.top";

Tchempion Table[5];
bool TableDamaged = false;  // the file last read held lines the table could not keep

constexpr int kSpace = 32;
constexpr int kResultTicks = 400;  // main ticks (10 ms) the result shows before the table

struct Result {
  bool shown = false;
  bool won = false;
  int32_t score = 0;
  int place = 0;  // 1..5 in the table, 0 none
  int ticks = 0;  // main ticks it has shown
} Outcome;

void CentredText(float y, const std::string& text, float scale, uint32_t color) {
  const float w = Text_GetWidth(Font, text.c_str(), scale, 0);
  Text_Draw(Font, 512 - w / 2, y, text.c_str(), scale, 0, 255, color);
}

void ResultDraw() {
  constexpr uint32_t kGold = 0xFFD24A, kRed = 0xFF5A4A;
  CentredText(200, Outcome.won ? "You win" : "Game over", 3.0f, Outcome.won ? kGold : kRed);
  CentredText(340, "Score " + std::to_string(Outcome.score), 1.5f, kWhite);
  CentredText(420,
              Outcome.place > 0 ? "Place " + std::to_string(Outcome.place) + " of 5 in the champions table"
                                : "Not among the five champions this time",
              1.0f, kWhite);
  CentredText(600, "Enter: the champions table", 0.8f, 0xC8C8C8);
}

// What is typed so far (the engine keeps reading: ending and beginning again keeps the text),
// an English line for players who do not read Russian, and the way back.
void PromptTyped() {
  const std::string typed = Key_EndReadText();
  Key_BeginReadText(typed.c_str());
  const bool caret = (U_GetTime() / 500) % 2 == 0;
  Text_Draw(Font, 0, 336, "Type the level number and press Enter", 0.8f, 0, 255, 0xC8C8C8);
  Text_Draw(Font, 0, 380, (typed + (caret ? "_" : "")).c_str(), 1.5f, 0, 255, 0xFFD24A);
  Text_Draw(Font, 0, 460, "Escape: back to the menu", 0.8f, 0, 255, 0xC8C8C8);
}

std::string Serialize(const Tchempion (&table)[5]) {
  std::string text;
  for (const Tchempion& c : table) {
    text += c.Name;
    text += "\r\n";
    text += std::to_string(c.Score);
    text += "\r\n";
  }
  return text;
}

// Beside the program in the build tree; in the player's folder when installed or read-only.
std::filesystem::path ScoresPath() { return core::playerFile(kScoresFile, "Kimbrel"); }

void WriteTable(const Tchempion (&table)[5]) {
  const std::string text = Serialize(table);
  const auto path = ScoresPath();
  if (TableDamaged) {
    // The rewrite would lose what could not be read: keep the file as it was first.
    std::filesystem::path kept;
    std::string error;
    errno = 0;
    if (!core::keepDamagedCopy(path, &kept, &error)) {
      std::fprintf(stderr, "kimbrel: could not keep the damaged %s: %s\n", kScoresFile,
                   error.c_str());
      RunError(IoErrorCode(errno, kDiskWrite), kScoresFile);
    }
    if (!kept.empty())
      std::fprintf(stderr, "kimbrel: %s could not be read whole; it is kept as %s\n", kScoresFile,
                   kept.string().c_str());
    TableDamaged = false;
  }
  errno = 0;
  if (!core::writeFileAtomic(path, text.data(), text.size()))
    RunError(IoErrorCode(errno, kDiskWrite), kScoresFile);
}

// Splits into lines at LF; a CR before the LF belongs to the line end. Text after the last line
// end is a line of its own.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

const Tchempion (&Champions())[5] { return Table; }

void ChampionsReset() {
  for (Tchempion& c : Table) c = Tchempion{};
  TableDamaged = false;
  Outcome = Result{};
}

void RemoveStaleChampionsFiles() {
  const size_t n = core::removeStaleTempFiles(ScoresPath()).size();
  if (n > 0)
    std::fprintf(stderr, "kimbrel: removed %zu temporary file(s) left beside %s by an interrupted "
                 "save\n", n, kScoresFile);
}

void ReadChampions() {
  const auto path = ScoresPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Tchempion empty[5];
    WriteTable(empty);
  }
  errno = 0;
  const auto data = core::readFile(path);
  if (!data) RunError(ReadErrorCode(path, errno), kScoresFile);
  TableDamaged = !ParseChampions(
      std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), Table);
}

bool ParseChampions(std::string_view text, Tchempion (&table)[5]) {
  const auto lines = Lines(text);
  auto blank = [](std::string_view s) { return s.find_first_not_of(" \t\r") == s.npos; };
  auto trimmed = [](std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == s.npos ? std::string_view() : s.substr(b, e - b + 1);
  };
  bool whole = true;
  for (size_t i = 0; i < 5; ++i) {
    if (2 * i + 1 < lines.size()) {
      table[i].Name = lines[2 * i];
      table[i].Score = U_StrToInt(lines[2 * i + 1].c_str());
      whole = whole && trimmed(lines[2 * i + 1]) == std::to_string(table[i].Score);
    } else {
      table[i] = Tchempion{};  // an incomplete or missing entry
      whole = whole && (2 * i >= lines.size() || blank(lines[2 * i]));
    }
  }
  for (size_t i = 10; i < lines.size(); ++i) whole = whole && blank(lines[i]);
  return whole;
}

int EnterChampion(int32_t score, const std::string& name) {
  ReadChampions();
  int taken = 0;
  if (score > Table[4].Score) {
    int place = 0;
    while (Table[place].Score >= score) ++place;  // equal scores keep their older entry first
    for (int i = 4; i > place; --i) Table[i] = Table[i - 1];
    Table[place] = Tchempion{name, score};
    taken = place + 1;
  }
  WriteTable(Table);
  State = "chempions";
  return taken;
}

void ShowResult(bool won, int32_t score, int place) {
  Outcome = Result{true, won, score, place, 0};
}

bool ResultShown() { return Outcome.shown; }

void ResultReset() { Outcome = Result{}; }

void ChampionsUpdate() {
  if (Key_Press(kEscape)) {
    Outcome.shown = false;
    State = "menu";
    return;
  }
  if (!Outcome.shown) return;
  // Each is asked, so none keeps its press for the table.
  const bool enter = Key_Press(kEnter), space = Key_Press(kSpace), click = Mouse_Click(1);
  if (enter || space || click || ++Outcome.ticks >= kResultTicks) Outcome.shown = false;
}

void ChampionsDraw() {
  Camera->On = 0;
  if (Outcome.shown) {
    ResultDraw();
    return;
  }
  Text_Draw(Font, 200, 0, "OUR CHEMPIONS", 2.0f, 0, 255, kWhite);
  for (int i = 1; i <= 5; ++i) {
    const float y = static_cast<float>(100 + 100 * i);
    Text_Draw(Font, 0, y, Table[i - 1].Name.c_str(), 1.0f, 0, 255, kWhite);
    Text_Draw(Font, 600, y, std::to_string(Table[i - 1].Score).c_str(), 1.0f, 0, 255, kWhite);
  }
}

void CreditsUpdate() {
  if (Key_Press(kEnter) || Key_Press(kEscape)) State = "menu";
}

void CreditsDraw() {
  Text_Draw(Font, 0, 200, "Programming: the Kimbrel team", 1.7f, 0, 255, kWhite);
  Text_Draw(Font, 0, 400, "Thank you for playing, soldier!", 1.5f, 0, 255, kWhite);
  Text_Draw(Font, 300, 600, "Art: the Kimbrel team", 2.0f, 0, 255, kWhite);
}

void PromptUpdate() {
  if (Key_Press(kEscape)) {
    Key_EndReadText();
    State = "menu";
    return;
  }
  if (!Key_Down(kEnter)) return;
  const std::string text = Key_EndReadText();
  LevelNumber = U_StrToInt(text.c_str());
  StartGame(std::to_string(LevelNumber));
}

void PromptDraw() {
  static const std::string prompt = core::utf8ToCp1251("Введите номер уровня и нажмите enter");
  Text_Draw(Font, 0, 300, prompt.c_str(), 1.0f, 0, 255, kWhite);
  PromptTyped();
}
