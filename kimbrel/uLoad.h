// Assets loaded once in the load procedure and kept for the run, and the current screen state.
#pragma once

#include <cstdint>
#include <string>

// Exactly one of "logo", "menu", "game", "chempions", "avtors", "load".
extern std::string State;

struct TextureHandles {
  int32_t Cursor, Soldier1, Soldier2, Starship1, Starship2, StarshipPickup, MenuBackground;
  int32_t Bot11, Bot12, Bot2, Arrow, Teleport, Asteroid, Grass, Background, Spikes, Gun, HP;
  int32_t FirstAid, Invulnerability, BotBomb, HeroBomb, Logo;
};
extern TextureHandles Tex;
extern int32_t Font;
extern int32_t ShotSound[5];  // by shot type 1..4; [0] unused

void LoadSounds();
void LoadPictures();  // pictures and the font, in their order

// "pictures\неуязвимость.bmp" in the Windows-1251 bytes the engine is given.
std::string InvulnerabilityPictureName();
