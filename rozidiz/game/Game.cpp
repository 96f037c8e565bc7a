// Game: reset, level loading, the per-frame update with the landing test, score and clock.
#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/files.h"
#include "game/PhysicsWorld.h"
#include "game/Player.h"
#include "game/Terrain.h"
#include "hge/filecheck.h"
#include "hge/hge.h"
#include "hge/wide.h"
#include "ui/BitmapFont.h"
#include "ui/ProfileStore.h"

namespace rozidiz {

std::wstring ClockText(float seconds) {
  const int whole = static_cast<int>(seconds);
  return hge::format(L"%d:%0.2d", whole / 60, whole % 60);
}

Game::Game(ProfileStore* profiles, BitmapFont* font, hgeSprite* balloonSprite, hgeSprite* cartSprite)
    : hge_(hgeCreate(HGE_VERSION)),
      profiles_(profiles),
      font_(font),
      balloonSprite_(balloonSprite),
      cartSprite_(cartSprite) {}

Game::~Game() {
  player_.reset();
  if (world_) world_->Clear();
  world_.reset();
  terrain_.reset();
  if (hge_) hge_->Release();
}

bool Game::KeyHeld(int vk) const {
  if (keys_) return keys_(vk);
  return hge_ && hge_->Input_GetKeyState(vk);
}

std::filesystem::path Game::LevelFile(int n) const {
  if (!levelFolder_.empty()) return levelFolder_ / (std::to_string(n) + ".ter");
  const std::wstring name = hge::format(L"data/ter/%d.ter", n);
  const wchar_t* full = hge_ ? hge_->Resource_MakePath(name.c_str()) : nullptr;
  return full ? std::filesystem::path(hge::toUtf8(full)) : std::filesystem::path();
}

std::wstring Game::LevelName(int n) const {
  if (!levelFolder_.empty()) return hge::fromUtf8(LevelFile(n).string());
  return hge::format(L"data/ter/%d.ter", n);
}

void Game::Clear() {
  won = false;
  level_ = 0;
  score_ = 0;
}

void Game::Reset() {
  running = false;
  over = false;
  levelTime_ = 0;
  pending_ = 0;
  loaded_ = false;
  if (!world_) {
    world_ = std::make_unique<PhysicsWorld>(100, 50, 20.0f, 0.1f, [this](const std::string& text) {
      if (hge_) hge_->System_Log(L"%S", text.c_str());
    });
  }
  world_->Clear();
  player_.reset();
  player_ = std::make_unique<Player>(this, world_.get(), balloonSprite_, cartSprite_);

  struct Wall {
    float w, h, x, y;
  };
  for (const Wall& w : {Wall{800, 20, 400, 600}, Wall{800, 20, 400, 0}, Wall{20, 600, 0, 300},
                        Wall{20, 600, 800, 300}}) {
    auto* box = new StaticBox(w.w, w.h);
    world_->AddStatic(box);
    box->SetTag(1);
    box->SetPosition(w.x, w.y);
  }
  if (!terrain_) terrain_ = std::make_unique<Terrain>();
  terrain_->Clear();
}

bool Game::Load(bool forShow) {
  Reset();
  if (!forShow && (!profiles_ || !profiles_->Exists(-1))) return false;

  const std::wstring name = LevelName(level_);
  const std::filesystem::path full = LevelFile(level_);
  std::vector<uint8_t> bytes;
  std::string why;
  const hge::ReadResult read = !full.empty() ? hge::readWholeFile(full, bytes, &why) : hge::ReadResult::Missing;
  if (read != hge::ReadResult::Ok) {
    if (hge_ && read == hge::ReadResult::Missing) hge_->System_Log(L"Terrain not found: %s", name.c_str());
    else if (hge_) hge_->System_Log(L"Terrain file %s cannot be read (%S).", name.c_str(), why.c_str());
    return false;
  }
  const TerrainFile file = ParseTerrainFile(bytes.data(), bytes.size());
  if (file.truncated && hge_)
    hge_->System_Log(L"Terrain file %s ends early; %d segments read.", name.c_str(),
                     static_cast<int>(file.segments.size()));
  if (file.trailing > 0 && hge_)
    hge_->System_Log(L"Terrain file %s has %d byte(s) after its last segment; they are ignored.", name.c_str(),
                     static_cast<int>(std::min<size_t>(file.trailing, 0x7FFFFFFF)));
  startX_ = static_cast<float>(file.startX);
  startY_ = static_cast<float>(file.startY);
  padX_ = static_cast<float>(file.padX);
  padY_ = static_cast<float>(file.padY);
  for (const Segment& s : file.segments) terrain_->AddSegment(s.x1, s.y1, s.x2, s.y2);
  world_->SetTerrain(terrain_.get());
  player_->Place(startX_, startY_);
  loaded_ = true;
  fresh_ = true;
  return true;
}

void Game::LevelLost() {
  if (hge_) hge_->System_Log(L"Level %d is lost.", level_);
  over = true;
}

void Game::Update(float delta) {
  if (over) {
    if (hge_) {
      hge_->Scene_Clear();
      if (menu_) hge_->Scene_Set(menu_, 1);
    }
    return;
  }
  if (!world_ || !player_) return;
  // A level's first frame makes one step, however long loading it (or starting the program)
  // took: a flight recorded from a level's start replays the same wherever it began.
  if (fresh_) delta = std::min(delta, static_cast<float>(kStep));
  fresh_ = false;
  if (delta > 0 && std::isfinite(delta)) pending_ = std::min(pending_ + delta, kMaxCatchUp);
  // A frame a hair shorter than a step (the frame time is a float) still makes its step; the
  // shortfall is dropped rather than carried, so a 60 Hz clock gives exactly one step a frame.
  constexpr double kSlack = 1e-5;
  while (pending_ >= kStep - kSlack) {
    pending_ = std::max(0.0, pending_ - kStep);
    if (step()) return;
  }
}

bool Game::step() {
  levelTime_ += static_cast<float>(kStep);
  player_->Control();
  world_->Step(static_cast<float>(kStep));
  if (over) return true;  // the cart died in this step

  const float dx = player_->CartX() - padX_, dy = player_->CartY() - padY_;
  const float vx = player_->MeanVX(), vy = player_->MeanVY();
  // ROZIDIZ_TRACE=1: the cart after every step, to the last bit (replays compare it).
  static const bool trace = std::getenv("ROZIDIZ_TRACE") != nullptr;
  if (trace)
    std::fprintf(stderr, "rozidiz: level %d time %.9g cart %.9g %.9g v %.9g %.9g health %.9g\n", level_,
                 static_cast<double>(levelTime_), static_cast<double>(player_->CartX()),
                 static_cast<double>(player_->CartY()), static_cast<double>(vx), static_cast<double>(vy),
                 static_cast<double>(player_->Health()));
  if (!Landed(dx, dy, vx, vy)) return false;
  score_ = score_ + player_->Health() * 100 + 60 - levelTime_;
  if (profiles_) {
    profiles_->SetInteger(L"SCORE", static_cast<int>(score_));
    profiles_->SetInteger(L"TIME", profiles_->GetInteger(L"TIME") + static_cast<int>(levelTime_));
    // Records reach the disk at once, not only when the profile screen next saves.
    profiles_->Save();
  }
  if (hge_) hge_->System_Log(L"Level %d completed.", level_);
  level_ += 1;
  if (Load()) {
    running = true;
  } else {
    over = true;
    won = true;
    if (hge_) {
      hge_->System_Log(L"You win!");
      const int score = profiles_ ? profiles_->GetInteger(L"SCORE") : 0;
      const int time = profiles_ ? profiles_->GetInteger(L"TIME") : 0;
      hge_->System_Log(L"Score: %d\nTime:  %d", score, time);
    }
  }
  return true;  // the next level starts with the next frame
}

void Game::Render() {
  if (running && hge_) {
    // The pad's mark is the landing rule drawn: a ring (two pixels wide, inwards) around every
    // place where the cart's centre counts (closer than kLandDistance), a cross inside it.
    constexpr int kRingSides = 32;
    constexpr float kTwoPi = 6.2831853f;
    const float arm = kLandDistance * 0.70710678f;
    for (const float r : {kLandDistance, kLandDistance - 1}) {
      for (int i = 0; i < kRingSides; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / kRingSides;
        const float a1 = kTwoPi * static_cast<float>(i + 1) / kRingSides;
        hge_->Gfx_RenderLine(padX_ + r * std::cos(a0), padY_ + r * std::sin(a0), padX_ + r * std::cos(a1),
                             padY_ + r * std::sin(a1), 0xFFFF0000, 0.5f);
      }
    }
    hge_->Gfx_RenderLine(padX_ - arm, padY_ - arm, padX_ + arm, padY_ + arm, 0xFFFF0000, 0.5f);
    hge_->Gfx_RenderLine(padX_ - arm, padY_ + arm, padX_ + arm, padY_ - arm, 0xFFFF0000, 0.5f);
  }
  if (world_) world_->Render();
  if (player_) player_->DrawHud();
  if (running && font_) {
    font_->SetColor(0xFF000000);
    font_->SetScale(0.8f);
    font_->Print(400, 5, TEXT_CENTER, L"%d", static_cast<int>(score_));
    font_->Print(400, 0.8f * font_->GetHeight() + 5, TEXT_CENTER, L"%s", ClockText(levelTime_).c_str());
  }
}

}  // namespace rozidiz
