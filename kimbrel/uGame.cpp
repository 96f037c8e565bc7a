// The game's top level: one 10 ms tick in its fixed order, death, respawn and game over, the end
// of invulnerability, and the game screen with its HUD. Relies on every game module and on the
// shell's state, camera, timers, pictures, font and champions table.
#include "uGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Kimbrel.h"
#include "MegaAI.h"
#include "Motion.h"
#include "Music.h"
#include "MyBigTypotniaPatamyChtoYaLentay.h"
#include "OMEGA.h"
#include "PodMenu.h"
#include "uFaer.h"
#include "uLevel.h"
#include "uLoad.h"
#include "Rounding.h"

int32_t Score = 0;
float SavedHP = 0;
int32_t ShieldTicksLeft = 0;
int32_t FallTicks = 0;

namespace {

constexpr int kRestartKey = 84;  // 'T'

void CountDown(Tunit& u) {
  if (u.CanShoot == 0) {
    u.ShotCooldown -= 10;
    if (u.ShotCooldown <= 0) u.CanShoot = 1;
  }
  if (u.BombReady == 0) {
    u.BombCooldown -= 10;
    if (u.BombCooldown <= 0) u.BombReady = 1;
  }
}

void Sprite(int32_t tex, float x, float y, float w, float h, float angle = 0) {
  SSprite_Draw(tex, x, y, w, h, 255, angle, 1);
}

// The bottom of the level's lowest wall (a hero below it has fallen out of the level).
float LowestWallBottom() {
  float lowest = -1e30f;
  for (int32_t i = 0; i < WallCount && i < static_cast<int32_t>(Walls.size()); ++i)
    lowest = std::max(lowest, Walls[i].Y + Walls[i].Height);
  return lowest;
}

void CountHints() {
  if (ShieldTicksLeft > 0) --ShieldTicksLeft;
  if (State == "game" && WallCount > 0 && Hero.Y > LowestWallBottom())
    FallTicks = std::min(FallTicks + 1, kFallHintTicks);
  else
    FallTicks = 0;
}

void CentredText(float y, const char* text, float scale, uint32_t color) {
  const float w = Text_GetWidth(Font, text, scale, 0);
  Text_Draw(Font, 512 - w / 2, y, text, scale, 0, 255, color);
}

// The shield: its picture, the seconds it has left and a bar that shrinks with them, under
// the HUD's line of lives, level and score.
void DrawShield() {
  if (!InvulnerabilityTimer || InvulnerabilityTimer->Active == 0) return;
  const int32_t left = std::max(0, ShieldTicksLeft);
  Pr2D_Rect(0, 74, 300, 46, 0x0A1028, 170, 1);  // reads over a busy sky
  Sprite(Tex.Invulnerability, 0, 76, 40, 40);
  const std::string text = "shield " + std::to_string((left + 99) / 100) + " s";
  Text_Draw(Font, 48, 78, text.c_str(), 1.0f, 0, 255, 0xFFE066);
  const float full = 240, bar = full * static_cast<float>(left) / kShieldTicks;
  Pr2D_Rect(48, 106, full, 8, 0x7FE6FF, 255, 0);
  if (bar > 0) Pr2D_Rect(48, 106, bar, 8, 0xFFC83A, 255, 1);
}

// After two seconds below the lowest wall: the way out of a fall that never ends.
void DrawFallHint() {
  if (FallTicks < kFallHintTicks) return;
  const char* text = "T: try the level again";
  const float w = Text_GetWidth(Font, text, 1.5f, 0);
  Pr2D_Rect(512 - w / 2 - 16, 290, w + 32, 60, 0x0A1028, 170, 1);
  CentredText(300, text, 1.5f, 0xFFFFFF);
}

}  // namespace

void TraceGame(const std::string& line) {
  static const bool on = std::getenv("KIMBREL_TRACE") != nullptr;
  if (on) std::fprintf(stderr, "kimbrel: %s\n", line.c_str());
}

void AddScore(int32_t points) {
  Score = static_cast<int32_t>(static_cast<uint32_t>(Score) + static_cast<uint32_t>(points));
}

void GameModuleReset() {
  Score = 0;
  SavedHP = 0;
  ShieldTicksLeft = 0;
  FallTicks = 0;
}

void GameTick() {
  // KIMBREL_TRACE_HERO=N: the hero's state every N ticks, for writing replays.
  static const int heroEvery = [] {
    const char* v = std::getenv("KIMBREL_TRACE_HERO");
    return v ? std::atoi(v) : 0;
  }();
  static int64_t ticks = 0;
  if (heroEvery > 0 && ticks++ % heroEvery == 0)
    std::fprintf(stderr, "kimbrel: hero %.1f %.1f v %.3f %.3f air %d hp %.1f lives %d level %d\n",
                 Hero.X, Hero.Y, Hero.VX, Hero.VY, Hero.InAir, Hero.HP, Lives, LevelNumber);
  if (Hero.HP <= 0) {
    if (Hero.ShipMode == 1) {
      // The starship is lost, not a life: walk on from where it was.
      Hero.ShipMode = 0;
      Hero.HP = 100;
      Hero.Width = 64;
      Hero.Height = 128;
      SelectWeapon(static_cast<int>(Weapon.Number));
    } else {
      Death();
    }
  }
  CountDown(Hero);
  for (auto& bot : Bots)
    if (bot.Alive == 1 && bot.X != 9999 && bot.Y != 9999) CountDown(bot);
  Camera->X = Hero.X - 512 - 32;
  Camera->Y = Hero.Y - 384 - 64;
  Camera->On = 1;
  MoveShots();
  if (Key_Press(kRestartKey)) Death();
  if (M_Distance(Hero.X, Hero.Y, TeleportX, TeleportY) < 100)
    NextLevel();
  else
    HeroUpdate();
  PickupsStep();
  GroundBots();
  Hits();
  MoveShots();
  PlatformsMove();
  FlyingBots();
  CountHints();
}

void Death() {
  if (Lives == 0) {
    TraceGame("game over, score " + std::to_string(Score));
    Camera->On = 0;
    State = "chempions";
    ShowResult(false, Score, EnterChampion(Score, "player"));
    PlayMusic("music\\mainmenu.mp3", true);
    MainTimer->Interval = 1000;
  }
  Lives = static_cast<int32_t>(static_cast<uint32_t>(Lives) - 1u);  // wraps, never traps
  TraceGame("death on level " + std::to_string(LevelNumber) + ", lives " + std::to_string(Lives));
  ReadStartPosition();
  Hero.ShipMode = 0;
  Hero.Width = 64;
  Hero.Height = 128;
}

void InvulnerabilityEnd() {
  Hero.HP = SavedHP;
  InvulnerabilityTimer->Active = 0;
  ShieldTicksLeft = 0;
}

void DrawGame() {
  // The camera is drawn from where it is at the frame's time; the rules' position comes back
  // when the frame is done, as the next tick reads it.
  MotionFrameStart();
  const float ruleCameraX = Camera->X, ruleCameraY = Camera->Y;
  const Spot camera = CameraDrawn();
  Camera->X = camera.X;
  Camera->Y = camera.Y;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i)
      Sprite(Tex.Background, LevelOffsetX + i * 2048.0f, LevelOffsetY + j * 1536.0f, 2048, 1536);
  for (int32_t i = 0; i < WallCount; ++i)
    Sprite(Tex.Grass, Walls[i].X, Walls[i].Y, Walls[i].Width, Walls[i].Height);
  if (ArrowCount > 1)
    for (int32_t i = 0; i < ArrowCount && i < 101; ++i)
      Sprite(Tex.Arrow, Arrows[i].X, Arrows[i].Y, 96, 96, Arrows[i].Angle);
  for (int32_t i = 0; i < PlatformCount; ++i) {
    const Spot at = PlatformDrawn(static_cast<size_t>(i));
    Sprite(Tex.Asteroid, at.X, at.Y, 128, 128);
  }
  Sprite(Tex.Teleport, TeleportX, TeleportY, 64, 64);

  int32_t body;
  if (Hero.ShipMode == 0)
    body = FacingRight ? Tex.Soldier1 : Tex.Soldier2;
  else
    body = FacingRight ? Tex.Starship1 : Tex.Starship2;
  const Spot hero = HeroDrawn();
  Sprite(body, hero.X, hero.Y, Hero.Width, Hero.Height, Hero.Angle);
  if (Hero.ShipMode == 0) {
    const int32_t aim = M_FindAngle(RoundToInt(hero.X + Hero.Width / 2),
                                    RoundToInt(hero.Y + Hero.Height / 2),
                                    RoundToInt(Mouse_X() + Camera->X),
                                    RoundToInt(Mouse_Y() + Camera->Y));
    Sprite(Tex.Gun, hero.X - 15, hero.Y + Hero.Height / 2, 116, 48, static_cast<float>(aim));
  }

  DrawShots();
  DrawBots();
  DrawShots();
  DrawSpikes();
  DrawPickups();

  Camera->On = 0;
  Sprite(Tex.FirstAid, 0, 0, 34, 40);
  const float bar = Hero.ShipMode == 0 ? 984 * Hero.HP / 100 : 984 * Hero.HP / 500;
  const OE_Rect cut{0, 0, bar, 40};
  CSprite_Draw(Tex.HP, 40, 0, bar, 40, &cut, 255, 0, 1);
  const std::string lives = std::to_string(Lives) + " lives";
  const std::string score = "score " + std::to_string(Score);
  const std::string level = "level " + std::to_string(LevelNumber);
  Text_Draw(Font, 0, 40, lives.c_str(), 1.0f, 0, 255, 0xFFFFFF);
  Text_Draw(Font, 600, 40, score.c_str(), 1.0f, 0, 255, 0xFFFFFF);
  Text_Draw(Font, 400, 40, level.c_str(), 1.0f, 0, 255, 0xFFFFFF);
  DrawShield();
  DrawFallHint();
  Sprite(Tex.Cursor, static_cast<float>(Mouse_X() - 32), static_cast<float>(Mouse_Y() - 32), 64,
         64);
  Camera->On = 1;
  Camera->X = ruleCameraX;
  Camera->Y = ruleCameraY;
}
