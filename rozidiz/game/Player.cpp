// The craft's bodies, its construction, placing, controls, damage rule and health bar.
#include "game/Player.h"

#include <cmath>

#include "game/Game.h"
#include "hge/hge.h"
#include "hge/hgesprite.h"

namespace rozidiz {

namespace {

// Multiplies degrees by this to get radians, so 90 degrees becomes about 1.5708.
constexpr float kDegToRad = 0.017453292f;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Gets an engine interface for each line and releases it afterwards, so bodies that keep no engine
// pointer can still log; the format uses the engine's wide printf-style specifiers.
template <class... Args>
void logLine(const wchar_t* format, Args... args) {
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_Log(format, args...);
  hge->Release();
}

// Without a sprite nothing is drawn. The body's angle goes in as radians, and the scale is the
// same on both axes.
void drawSprite(hgeSprite* sprite, const Body& body, float scale) {
  if (!sprite) return;
  sprite->SetColor(0xFFFFFFFF);
  sprite->RenderEx(body.x, body.y, body.angle, scale, scale);
}

}  // namespace

// Pushes up the screen, since negative y points up, on every update; nothing happens until a world
// has taken the balloon.
void Balloon::Update(float) {
  if (world) world->AddForce(this, 0, -40);
}

void Balloon::Render() { drawSprite(sprite, *this, 0.5f); }

void Balloon::OnCollide(Body* other, float speed) {
  if (listener) listener->OnCollide(this, other, speed);
}

// Draws the link as a short line along its own axis, from 2 px on one side of the centre to 6 px
// on the other. With displayAngle 0, sin is 0 and cos is 1, so the line runs from (x, y+2) to (x,
// y-6).
void RopeLink::Render() {
  HGE* hge = hgeCreate(HGE_VERSION);
  if (!hge) return;
  const float phi = displayAngle * kDegToRad;
  const float s = std::sin(phi), c = std::cos(phi);
  hge->Gfx_RenderLine(x + 2 * s, y + 2 * c, x - 6 * s, y - 6 * c, 0xFF000000, 0.5f);
  hge->Release();
}

void Cart::Render() { drawSprite(sprite, *this, 0.9f); }

void Cart::OnCollide(Body* other, float speed) {
  // Already dead in this step (more contacts may follow in the same report): one death, one
  // lost level.
  if (remove) return;
  // Closing speeds up to 30 do no harm. Contacts with bodies of the same tag are skipped; the
  // constructor tags every craft body 0, so the craft's own parts never hurt it. Terrain (null)
  // always counts. At speed 80 the damage is (80-30)*0.01 = 0.5, so two such knocks kill.
  if (speed > 30 && (!other || other->GetTag() != GetTag())) {
    const float damage = (speed - 30) * 0.01f;
    logLine(L"Cart damaged on %0.2f.", static_cast<double>(damage));
    health -= damage;
    // Written as a negated comparison so that zero and NaN health both count as dead.
    if (!(health > 0)) {
      logLine(L"Cart is dead.");
      remove = true;
    }
  }
  // The listener hears of every contact, damaging or not. The early return above means it hears of
  // the death once.
  if (listener) listener->OnCollide(this, other, speed);
}

// GetTag gives -1 for a body without a simulator body, so each part is added to the world before
// its tag and position are set.
Player::Player(Game* game, PhysicsWorld* world, hgeSprite* balloonSprite, hgeSprite* cartSprite)
    : hge_(hgeCreate(HGE_VERSION)), game_(game), world_(world) {
  // Without an engine the craft starts at x = 400.
  const float x = hge_ ? hge_->Random_Float(100, 700) : 400;

  balloon_ = new Balloon;
  balloon_->sprite = balloonSprite;
  world->AddDynamic(balloon_);
  balloon_->SetTag(0);
  balloon_->SetPosition(x, 40);

  auto addLink = [&](float lx, float ly) {
    auto* link = new RopeLink;
    world->AddDynamic(link);
    link->SetTag(0);
    link->SetPosition(lx, ly);
    return link;
  };
  // With x = 400, the 32 px balloon at y 40 has its bottom at y 56, where the upper links are
  // joined. The lower links are joined to them at y 62. The 8 px cart at y 71 has its top at 67
  // and is joined at y 68, 4 px left and right of centre.
  links_[0] = addLink(x - 4, 61);
  world->Join(balloon_, links_[0], x - 4, 56);
  links_[1] = addLink(x - 4, 65);
  world->Join(links_[0], links_[1], x - 4, 62);
  links_[2] = addLink(x + 4, 61);
  world->Join(balloon_, links_[2], x + 4, 56);
  links_[3] = addLink(x + 4, 65);
  world->Join(links_[2], links_[3], x + 4, 62);

  cart_ = new Cart;
  cart_->sprite = cartSprite;
  // Only the cart reports to the Player; the balloon's listener stays unset.
  cart_->listener = this;
  world->AddDynamic(cart_);
  cart_->SetTag(0);
  cart_->SetPosition(x, 71);
  world->Join(links_[1], cart_, x - 4, 68);
  world->Join(links_[3], cart_, x + 4, 68);
}

Player::~Player() {
  if (hge_) hge_->Release();
}

// Uses the constructor's offsets measured from the balloon; for example, upper links at y+21 match
// 61 - 40. SetPosition stops each dynamic body, so the craft starts at rest.
void Player::Place(float x, float y) {
  balloon_->SetPosition(x, y);
  links_[0]->SetPosition(x - 4, y + 21);
  links_[1]->SetPosition(x - 4, y + 27);
  links_[2]->SetPosition(x + 4, y + 21);
  links_[3]->SetPosition(x + 4, y + 27);
  cart_->SetPosition(x, y + 33);
}

// Each push acts along a body's own axis. At 0 degrees the force is (0, -strength), which is up.
// At +180 it points down. At c+90 it is (-20, 0), to the left, and at c-90 it is (+20, 0), to the
// right. AddForce accumulates, so several held keys combine.
void Player::Control() {
  if (!game_ || !game_->running) return;
  const float b = balloon_->displayAngle;
  const float c = cart_->displayAngle;
  auto push = [&](DynamicBody* body, float strength, float degrees) {
    const float r = degrees * kDegToRad;
    world_->AddForce(body, -strength * std::sin(r), -strength * std::cos(r));
  };
  if (game_->KeyHeld(kUp)) push(balloon_, 100, b);
  if (game_->KeyHeld(kDown)) push(balloon_, 20, b + 180);
  if (game_->KeyHeld(kLeft)) {
    push(balloon_, 6.6666665f, b + 180);
    push(cart_, 20, c + 90);
  }
  if (game_->KeyHeld(kRight)) {
    push(balloon_, 6.6666665f, b + 180);
    push(cart_, 20, c - 90);
  }
}

// Draws the frame from x 9 to 111 and y 9 to 15. The bar covers rows 10 to 14 and is 100*health
// long, so at health 0.5 it ends at x 60.
void Player::DrawHud() {
  if (!game_ || !game_->running || !hge_) return;
  hge_->Gfx_RenderLine(9, 9, 110, 9, 0xFF000000, 0.5f);
  hge_->Gfx_RenderLine(9, 15, 110, 15, 0xFF000000, 0.5f);
  hge_->Gfx_RenderLine(9, 9, 9, 15, 0xFF000000, 0.5f);
  hge_->Gfx_RenderLine(111, 9, 110, 15, 0xFF000000, 0.5f);
  for (int y = 10; y <= 14; ++y)
    hge_->Gfx_RenderLine(10, static_cast<float>(y), 10 + 100 * cart_->health, static_cast<float>(y),
                         0xFFFF0000, 0.5f);
}

// Only the cart's death ends the level. Clearing running stops Control and DrawHud.
void Player::OnCollide(DynamicBody* body, Body*, float) {
  if (body == cart_ && !(cart_->health > 0)) {
    if (game_) {
      game_->LevelLost();
      game_->running = false;
    }
  }
}

}  // namespace rozidiz
