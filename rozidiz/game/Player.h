// The player's craft: a buoyant balloon carrying a cart on two ropes of two links each, all
// dynamic bodies of the physics world (which owns them). Control applies the arrow keys'
// forces; hard knocks damage the cart, and its death loses the level. Draws the health bar.
#pragma once

#include <functional>

#include "game/PhysicsWorld.h"

class HGE;
class hgeSprite;

namespace rozidiz {

class Game;

class Balloon : public DynamicBody {
 public:
  Balloon() : DynamicBody(Sphere, 32, 32, 3.0f) {}
  void Update(float delta) override;
  void Render() override;
  void OnCollide(Body* other, float speed) override;
  hgeSprite* sprite = nullptr;  // "balloon", not owned; none: not drawn
};

class RopeLink : public DynamicBody {
 public:
  RopeLink() : DynamicBody(Box, 6, 6, 0.5f) {}
  void Render() override;
};

class Cart : public DynamicBody {
 public:
  Cart() : DynamicBody(Box, 8, 8, 2.0f) {}
  void Render() override;
  void OnCollide(Body* other, float speed) override;
  float health = 1.0f;
  hgeSprite* sprite = nullptr;  // "player", not owned
};

class Player : public CollisionListener {
 public:
  // Builds the craft in the game's world at a random x (engine random, [100, 700)).
  Player(Game* game, PhysicsWorld* world, hgeSprite* balloonSprite, hgeSprite* cartSprite);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void Place(float x, float y);
  void Control();  // only while the game is running
  void DrawHud();  // only while the game is running
  void OnCollide(DynamicBody* body, Body* other, float speed) override;

  float CartX() const { return cart_->x; }
  float CartY() const { return cart_->y; }
  // Component-wise mean of the balloon's and the cart's velocities.
  float MeanVX() const { return (balloon_->vx + cart_->vx) * 0.5f; }
  float MeanVY() const { return (balloon_->vy + cart_->vy) * 0.5f; }
  float Health() const { return cart_->health; }
  Cart* cart() const { return cart_; }
  Balloon* balloon() const { return balloon_; }
  RopeLink* link(int i) const { return links_[i]; }  // 0 left upper, 1 left lower, 2 right upper, 3 right lower

 private:
  HGE* hge_;
  Game* game_;
  PhysicsWorld* world_;
  Balloon* balloon_;
  RopeLink* links_[4];
  Cart* cart_;
};

}  // namespace rozidiz
