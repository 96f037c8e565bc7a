// The physics world of rozidiz: a flat (z = 0) rigid-body world on Bullet, the bodies that
// mirror simulator bodies on screen, ball joints, the terrain mesh, and the contact reports
// the craft's damage rule needs. Only PhysicsWorld.cpp includes Bullet; the game sees these
// classes. Units are screen pixels and seconds, y pointing down the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class btRigidBody;

namespace rozidiz {

class PhysicsWorld;
class Terrain;

// Counts the bytes the physics library is handed while a world is active. Bullet has one
// process-wide allocator hook; the world makes its own tracker the active one around every
// call into the library, so each world counts what was allocated on its behalf.
class TrackingAllocator {
 public:
  uint32_t bytesHandedOut() const { return total_; }  // running total, never decreases
  uint32_t allocations() const { return count_; }

  // Installs the counting hook (once per process) and returns the previous active tracker.
  static TrackingAllocator* activate(TrackingAllocator* tracker);

 private:
  friend struct AllocatorHook;
  uint32_t total_ = 0;
  uint32_t count_ = 0;
};

// Base of every simulated object. x, y, angle are read back from the simulator after each step.
class Body {
 public:
  enum Shape { Box = 0, Sphere = 1 };

  Body(Shape shape, float width, float height) : shape(shape), width(width), height(height) {}
  virtual ~Body() = default;
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  virtual void Update(float /*delta*/) {}
  virtual void Render() {}
  virtual void SetPosition(float px, float py);
  virtual void SetTag(int tag);
  virtual int GetTag() const;  // -1 without a simulator body
  // A contact with other (null: the terrain) began in the last step; speed is the closing
  // speed along the contact normal, pixels per second.
  virtual void OnCollide(Body* /*other*/, float /*speed*/) {}
  virtual void Sync() {}
  virtual void Detach();

  bool remove = false;         // the world removes the body at its next step
  float x = 0, y = 0;          // position, pixels
  float vx = 0, vy = 0;        // velocity, pixels per second
  float angle = 0;             // rotation about z, radians (clockwise on screen)
  float displayAngle = 0;      // -angle in degrees
  PhysicsWorld* world = nullptr;
  Shape shape;
  float width;                 // box width, or the sphere's diameter
  float height;
  btRigidBody* kitBody = nullptr;
};

// An immovable box (a kinematic body): unaffected by gravity and contacts.
class StaticBox : public Body {
 public:
  StaticBox(float width, float height) : Body(Box, width, height) {}
  void SetPosition(float px, float py) override;
};

class DynamicBody;

class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  virtual void OnCollide(DynamicBody* body, Body* other, float speed) = 0;
};

// A rigid body with mass; SetPosition also stops it.
class DynamicBody : public Body {
 public:
  DynamicBody(Shape shape, float width, float height, float mass)
      : Body(shape, width, height), mass(mass) {}
  void SetPosition(float px, float py) override;
  void Sync() override;

  float mass;                              // kit mass units; forces are accelerations x mass
  CollisionListener* listener = nullptr;   // not owned
};

class PhysicsWorld {
 public:
  using LogFn = std::function<void(const std::string& text)>;

  // rigid / animated: body capacities; gravity acts along +y (down the screen); massScale
  // scales the mass used for the inertia tensor only. log receives the library's messages.
  PhysicsWorld(int rigid, int animated, float gravity, float massScale, LogFn log = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Both take ownership in every case; false when no simulator body could be made (capacity),
  // the body then stays inert in the list.
  bool AddStatic(Body* body);
  bool AddDynamic(DynamicBody* body);
  void SetTerrain(Terrain* terrain);
  // Ball joint at the world point (x, y); false when either body has no simulator body or the
  // joint capacity is used up.
  bool Join(Body* a, Body* b, float jx, float jy);
  void Step(float delta);
  void Render();
  void Clear();
  void Remove(Body* body);
  void AddForce(DynamicBody* body, float fx, float fy);
  void SetForce(DynamicBody* body, float fx, float fy);

  const std::vector<std::unique_ptr<Body>>& bodies() const { return bodies_; }
  Terrain* terrain() const { return terrain_; }
  float massScale() const { return massScale_; }
  const TrackingAllocator& allocator() const { return allocator_; }
  // One line through the log callback (the library's messages and the world's own).
  void log(const std::string& text) const;
  int jointCount() const;
  // The simulator's own state of a body (tests check the plane constraint with it).
  struct KitState {
    float position[3], velocity[3], angularVelocity[3];
  };
  KitState kitState(const Body* body) const;
  // A digest of the terrain's internal edge info (tests): as the world makes it (for every
  // triangle, which it otherwise does only for those a body touches), or as Bullet's own search
  // over the whole tree makes it for the same mesh; 0 without a terrain mesh.
  uint64_t terrainEdgeDigest(bool bulletsOwnSearch) const;
  // Number of contacts that began in the last step (for tests and benchmarks).
  int lastStepReports() const { return lastReports_; }

  // Longest step the simulator is advanced by at once; longer frames are cut to it so a hitch
  // cannot throw bodies through thin walls.
  static constexpr float kMaxStep = 1.0f / 30.0f;
  // Share of the relative spin of two joined bodies taken out every step.
  static constexpr float kJointDamping = 0.1f;

 private:
  friend class Body;
  friend class StaticBox;
  friend class DynamicBody;
  struct Impl;
  void freeKitBody(Body* body);
  void reportContacts(float dt);
  void recordVelocitiesHook();
  void dampJoints();
  void updateAabb(Body* body);

  std::unique_ptr<Impl> impl_;
  TrackingAllocator allocator_;
  std::vector<std::unique_ptr<Body>> bodies_;
  Terrain* terrain_ = nullptr;
  float massScale_;
  int rigidCap_, animatedCap_, jointCap_;
  int rigidUsed_ = 0, animatedUsed_ = 0;
  int lastReports_ = 0;
  LogFn log_;
};

}  // namespace rozidiz
