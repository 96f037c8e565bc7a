// The screens besides the main menu: the champions table ("scores.top"), the credits and the
// level-number prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One entry of the champions table.
struct Tchempion {
  std::string Name = "noname";
  int32_t Score = 0;
};

// Reads "scores.top" into the table (a missing file is first created with five ("noname", 0)
// entries; entries the file lacks are ("noname", 0)). An unreadable file is a run-time I/O error.
void ReadChampions();
// The table from the text of "scores.top": name and score lines in turn (LF or CR LF line ends,
// scores through U_StrToInt); entries the text lacks or has only a name for are ("noname", 0).
// False when rewriting the table would lose something of the text (a score that is not a plain
// number, a name without its score, lines after the tenth): the next rewrite first keeps the
// file beside itself as "scores.top.damaged" (numbered further when that exists).
bool ParseChampions(std::string_view text, Tchempion (&table)[5]);
// At start: removes what interrupted rewrites of "scores.top" left beside it.
void RemoveStaleChampionsFiles();
// The table as last read or written, best first.
const Tchempion (&Champions())[5];
void ChampionsReset();  // the table as at program start (tests)

// Reads "scores.top", inserts (score, name) if it beats entry 5, rewrites the file and shows
// the table (state "chempions"). Returns the place taken, 1 to 5, or 0 when it took none.
int EnterChampion(int32_t score, const std::string& name);

// The end of a game, shown on the champions screen before the table: "Game over" or "You win"
// with the final score and the place the score took, for a few seconds or until Enter, Space or
// a click (Escape goes to the menu, as from the table).
void ShowResult(bool won, int32_t score, int place);
bool ResultShown();
void ResultReset();

void ChampionsUpdate();
void ChampionsDraw();
void CreditsUpdate();
void CreditsDraw();
void PromptUpdate();
void PromptDraw();
