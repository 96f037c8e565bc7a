// The screens besides the main menu: the champions table ("scores.top"), the credits and the
// level-number prompt.
#pragma once

#include <cstdint>
#include <string>

// Reads "scores.top", inserts (score, name) if it beats entry 5, rewrites the file and shows
// the table (state "chempions").
void EnterChampion(int32_t score, const std::string& name);

void ChampionsUpdate();
void ChampionsDraw();
void CreditsUpdate();
void CreditsDraw();
void PromptUpdate();
void PromptDraw();
