// PhysicsWorld on Bullet 3.24: a discrete dynamics world held in the plane z = 0, kinematic
// boxes for the screen walls, a static triangle mesh for the terrain, ball joints, and contact
// reports measured before the solver. This is the only file that includes Bullet.
//
// Settings chosen for this scale (pixels, gravity 20, bodies 6 to 32 units, 60 steps a second):
//  - Linear factor (1, 1, 0) and angular factor (0, 0, 1) keep every body in the plane; Sync
//    still projects the state onto it as a guarantee.
//  - Craft bodies and walls never sleep: a sleeping Bullet body ignores forces, and a sleeping
//    kinematic wall stops pushing.
//  - Terrain walls have no thickness, so every dynamic body uses continuous collision (motion
//    threshold 0.45 h, swept sphere 0.5 h, h = half size): without it 6 to 8 px bodies pass
//    through a wall at 200 px/s. Margins stay Bullet's default; larger ones do not help.
//  - Internal edges of the mesh (segment joints and the diagonal of each wall quad) are
//    smoothed with Bullet's internal edge utility, so sliding bodies are not kicked up; a
//    triangle's edge info is made the first time a body touches it (TerrainMeshShape).
//  - Contacts get no restitution: a bouncing cart could never come to rest on the pad.
//  - The two bodies of one joint do not collide with each other (see Join); all other pairs do.
//  - Joints take a tenth of the relative spin of their bodies out every step (kJointDamping):
//    without it the craft's swing grows under the arrow keys until the cart loops the balloon.
//  - Contacts are solved in an order fixed by the bodies (OrderedSolver), so a replay does
//    not depend on where the craft happened to be built.
//  - A contact is reported once, in the step it begins: when a pair of bodies starts to touch,
//    or touches again after they separated, or touches on a new face (a point whose normal is
//    more than about 20 degrees from every normal the pair touched on in the step before).
//    Its speed is the closing speed along the contact normal, from the velocities before the
//    solver (after it, the approach is about 0); the fastest new point of a pair counts.
//    Sliding and resting add no reports, so a knock costs once whatever the step rate.
//  - Steps longer than kMaxStep are cut to it.
#include "game/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "game/Terrain.h"

namespace rozidiz {

// ---------------------------------------------------------------------------------------------
// Allocator hook

namespace {
TrackingAllocator* gActive = nullptr;
bool gHookInstalled = false;
}  // namespace

struct AllocatorHook {
  static void* alloc(size_t size) {
    if (gActive) {
      gActive->total_ += static_cast<uint32_t>(size);
      gActive->count_ += 1;
    }
    return std::malloc(size);
  }
  static void release(void* p) { std::free(p); }
};

TrackingAllocator* TrackingAllocator::activate(TrackingAllocator* tracker) {
  if (!gHookInstalled) {
    // Only the plain allocator is replaced; Bullet's aligned allocator sits on top of it, and
    // blocks allocated before the hook was installed are freed with the same free().
    btAlignedAllocSetCustom(&AllocatorHook::alloc, &AllocatorHook::release);
    gHookInstalled = true;
  }
  TrackingAllocator* previous = gActive;
  gActive = tracker;
  return previous;
}

namespace {

// Solves contacts in an order fixed by the bodies, not by the broadphase: the broadphase finds
// pairs in an order that depends on where bodies were inserted and moved, and a different
// solving order gives a slightly different run. With this, a replay only depends on the state.
class OrderedSolver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* draw, btDispatcher* dispatcher) override {
    std::stable_sort(manifolds, manifolds + numManifolds, [](btPersistentManifold* a, btPersistentManifold* b) {
      auto key = [](btPersistentManifold* m) {
        int i0 = m->getBody0()->getWorldArrayIndex(), i1 = m->getBody1()->getWorldArrayIndex();
        if (i0 > i1) std::swap(i0, i1);
        const float d = m->getNumContacts() ? m->getContactPoint(0).getDistance() : 0.0f;
        return std::make_tuple(i0, i1, m->getNumContacts(), d);
      };
      return key(a) < key(b);
    });
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                          constraints, numConstraints, info, draw, dispatcher);
  }
};

}  // namespace

namespace {

struct ActiveScope {
  explicit ActiveScope(TrackingAllocator* t) : previous(TrackingAllocator::activate(t)) {}
  ~ActiveScope() { TrackingAllocator::activate(previous); }
  TrackingAllocator* previous;
};

// Bullet has no logger; its warnings reach the debug drawer.
class LogDrawer : public btIDebugDraw {
 public:
  explicit LogDrawer(const PhysicsWorld* world) : world_(world) {}
  void drawLine(const btVector3&, const btVector3&, const btVector3&) override {}
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char* text) override { world_->log(text ? text : ""); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  const PhysicsWorld* world_;
  int mode_ = DBG_NoDebug;
};

// Makes the edge info of a terrain triangle the first time a contact needs it (below).
void needEdgeInfo(const btCollisionObject* terrain, int triangle);

// Smooths contact normals on internal mesh edges (installed for the terrain body only).
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                    const btCollisionObjectWrapper* w1, int partId1, int index1) {
  const int flags = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;
  if (w1->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) {
    needEdgeInfo(w1->getCollisionObject(), index1);
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1, flags);
  } else if (w0->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) {
    needEdgeInfo(w0->getCollisionObject(), index0);
    btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0, flags);
  }
  return true;
}

constexpr float kTouch = 0.5f;  // a manifold point this close (pixels) counts as a contact
// Two contact normals of one pair closer than about 20 degrees are the same contact.
constexpr float kSameFace = 0.94f;

// The terrain's triangle mesh, with the edge info Bullet's internal edge utility would make for
// it. The utility finds each triangle's neighbours by asking the mesh for every triangle whose
// box overlaps the triangle's own, which is quadratic when long walls cross (a box spanning the
// field overlaps nearly all others), and it does so for every triangle at load. Here only
// triangles that share two corners are asked about (the others cannot share an edge), in the
// order the tree itself would report them (the order of their leaves), and only for a triangle
// a body touches, the first time it does: the info of each triangle depends only on the mesh,
// so it comes out exactly as Bullet's, and the contacts that use it are the same.
class TerrainMeshShape : public btBvhTriangleMeshShape {
 public:
  TerrainMeshShape(btStridingMeshInterface* mesh, const std::vector<float>& vertices,
                   const std::vector<int>& indices)
      : btBvhTriangleMeshShape(mesh, true), vertices_(vertices), indices_(indices) {
    const int triangles = static_cast<int>(indices_.size() / 3);
    // Corners by position (the level's coordinates are whole numbers, so equal positions are
    // exactly equal floats, as Bullet's sharing threshold of 1e-4 sees them).
    const size_t vertexCount = vertices_.size() / 3;
    std::vector<int> cornerOfVertex(vertexCount);
    int ids = 0;
    {
      // Open addressing over the vertices: each slot holds the first vertex of a position + 1.
      size_t slots = 16;
      while (slots < 2 * vertexCount) slots *= 2;
      std::vector<int> table(slots, 0);
      for (size_t i = 0; i < vertexCount; ++i) {
        const float* v = &vertices_[3 * i];
        for (size_t h = hashOf(v) & (slots - 1);; h = (h + 1) & (slots - 1)) {
          const int first = table[h] - 1;
          if (first < 0) {
            table[h] = static_cast<int>(i) + 1;
            cornerOfVertex[i] = ids++;
            break;
          }
          const float* w = &vertices_[3 * static_cast<size_t>(first)];
          if (v[0] == w[0] && v[1] == w[1] && v[2] == w[2]) {
            cornerOfVertex[i] = cornerOfVertex[static_cast<size_t>(first)];
            break;
          }
        }
      }
    }
    cornerOf_.resize(indices_.size());
    for (size_t i = 0; i < indices_.size(); ++i) cornerOf_[i] = cornerOfVertex[static_cast<size_t>(indices_[i])];
    // The triangles at each corner, as one array with a start per corner.
    start_.assign(static_cast<size_t>(ids) + 1, 0);
    for (int c : cornerOf_) ++start_[static_cast<size_t>(c) + 1];
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    atCorner_.resize(cornerOf_.size());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < cornerOf_.size(); ++i)
      atCorner_[static_cast<size_t>(fill[static_cast<size_t>(cornerOf_[i])]++)] = static_cast<int>(i / 3);
    // Where each triangle's leaf lies in the tree's node array: the tree reports overlapping
    // triangles in that order. The array has unused (zeroed) nodes after the tree's own, which
    // look like leaves of triangle 0, so the first leaf of a triangle is the one that counts.
    leafRank_.assign(static_cast<size_t>(triangles), -1);
    const auto& nodes = getOptimizedBvh()->getQuantizedNodeArray();
    for (int n = 0; n < nodes.size(); ++n) {
      if (!nodes[n].isLeafNode() || nodes[n].getPartId() != 0) continue;
      const int t = nodes[n].getTriangleIndex();
      if (t < triangles && leafRank_[static_cast<size_t>(t)] < 0) leafRank_[static_cast<size_t>(t)] = n;
    }
    seen_.assign(static_cast<size_t>(triangles), -1);
    shared_.assign(static_cast<size_t>(triangles), 0);
    known_.assign(static_cast<size_t>(triangles), false);
    setTriangleInfoMap(&info_);
  }

  // The edge info of triangle t, made by Bullet's utility with t alone asking, the first time.
  void needEdgeInfo(int t) {
    if (t < 0 || static_cast<size_t>(t) >= known_.size() || known_[static_cast<size_t>(t)]) return;
    known_[static_cast<size_t>(t)] = true;
    float corners[9];
    for (int k = 0; k < 3; ++k)
      std::memcpy(&corners[3 * k], &vertices_[3 * static_cast<size_t>(indices_[3 * static_cast<size_t>(t) + static_cast<size_t>(k)])],
                  3 * sizeof(float));
    int order[3] = {0, 1, 2};
    btTriangleIndexVertexArray one(1, order, 3 * static_cast<int>(sizeof(int)), 3, corners,
                                   3 * static_cast<int>(sizeof(float)));
    OneTriangle asking(&one, this, t);
    btTriangleInfoMap found;
    btGenerateInternalEdgeInfo(&asking, &found);
    if (const btTriangleInfo* info = found.find(btHashInt(0))) info_.insert(btHashInt(t), *info);
  }
  void needAllEdgeInfo() {
    for (size_t t = 0; t < known_.size(); ++t) needEdgeInfo(static_cast<int>(t));
  }
  const btTriangleInfoMap& edgeInfo() const { return info_; }

 private:
  // A mesh of one triangle (t's corners, as triangle 0) whose neighbours are t's in the terrain:
  // they are reported with their index + 1, so none is taken for the triangle itself (t is
  // among them, and shares three corners with itself, which the utility passes over).
  class OneTriangle : public btBvhTriangleMeshShape {
   public:
    OneTriangle(btStridingMeshInterface* mesh, const TerrainMeshShape* terrain, int t)
        : btBvhTriangleMeshShape(mesh, true, false), terrain_(terrain), t_(t) {}
    void processAllTriangles(btTriangleCallback* callback, const btVector3&, const btVector3&) const override {
      terrain_->reportNeighbours(t_, callback);
    }

   private:
    const TerrainMeshShape* terrain_;
    int t_;
  };

  // Every triangle with two corners on a's (only those can share an edge with it), in leaf order.
  void reportNeighbours(int a, btTriangleCallback* callback) const {
    candidates_.clear();
    for (int k = 0; k < 3; ++k) {
      const int c = cornerOf_[3 * static_cast<size_t>(a) + static_cast<size_t>(k)];
      for (int i = start_[static_cast<size_t>(c)]; i < start_[static_cast<size_t>(c) + 1]; ++i) {
        const size_t b = static_cast<size_t>(atCorner_[static_cast<size_t>(i)]);
        if (seen_[b] != a) {
          seen_[b] = a;
          shared_[b] = 0;
        }
        if (++shared_[b] == 2) candidates_.push_back(static_cast<int>(b));
      }
    }
    std::sort(candidates_.begin(), candidates_.end(), [this](int x, int y) {
      return leafRank_[static_cast<size_t>(x)] < leafRank_[static_cast<size_t>(y)];
    });
    for (int b : candidates_) {
      btVector3 corners[3];
      for (int k = 0; k < 3; ++k) {
        const float* v = &vertices_[3 * static_cast<size_t>(indices_[3 * static_cast<size_t>(b) + static_cast<size_t>(k)])];
        corners[k].setValue(v[0], v[1], v[2]);
      }
      callback->processTriangle(corners, 0, b + 1);
    }
  }

  static size_t hashOf(const float* v) {
    const float p[3] = {v[0] + 0.0f, v[1] + 0.0f, v[2] + 0.0f};  // -0 and 0 are one position
    uint32_t b[3];
    std::memcpy(b, p, sizeof b);
    uint64_t h = b[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ b[1]) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ b[2]) * 0x165667B19E3779F9ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  const std::vector<float>& vertices_;
  const std::vector<int>& indices_;
  btTriangleInfoMap info_;
  std::vector<int> start_, atCorner_, cornerOf_, leafRank_;
  std::vector<bool> known_;  // the triangle's info has been made (or found to be none)
  mutable std::vector<int> seen_, shared_, candidates_;
};

void needEdgeInfo(const btCollisionObject* terrain, int triangle) {
  // Only the terrain's body carries the custom material flag, and its shape is this one.
  static_cast<TerrainMeshShape*>(const_cast<btCollisionShape*>(terrain->getCollisionShape()))->needEdgeInfo(triangle);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<LogDrawer> drawer;

  std::vector<btTypedConstraint*> joints;

  // Terrain: Bullet keeps pointers into these arrays, so the world keeps its own copy.
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<TerrainMeshShape> meshShape;
  std::unique_ptr<btRigidBody> meshBody;

  // Velocities before the solver, by body slot (user index 2), for the contact speeds.
  struct PreState {
    btVector3 linear, angular, centre;
  };
  std::vector<PreState> pre;

  struct Report {
    Body* a;
    Body* b;  // null: terrain
    float speed;
  };
  std::vector<Report> reports;

  // The pairs touching at the end of a step (b null: the terrain; otherwise a < b), with the
  // normals (from b towards a) of their touching points: what the next step's contacts are new
  // against.
  struct Touch {
    Body* a;
    Body* b;
    std::vector<btVector3> normals;
  };
  std::vector<Touch> touching, nextTouching;

  static Touch* find(std::vector<Touch>& list, Body* a, Body* b) {
    for (Touch& t : list)
      if (t.a == a && t.b == b) return &t;
    return nullptr;
  }
  void forget(Body* body) {
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [body](const Touch& t) { return t.a == body || t.b == body; }),
                   touching.end());
  }

  void destroyTerrain() {
    if (meshBody) world->removeRigidBody(meshBody.get());
    meshBody.reset();
    meshShape.reset();
    meshArray.reset();
    meshVertices.clear();
    meshIndices.clear();
  }
};

PhysicsWorld::PhysicsWorld(int rigid, int animated, float gravity, float massScale, LogFn log)
    : impl_(std::make_unique<Impl>()),
      massScale_(massScale),
      rigidCap_(rigid),
      animatedCap_(animated),
      jointCap_(2 * (rigid + animated)),
      log_(std::move(log)) {
  ActiveScope scope(&allocator_);
  impl_->config = std::make_unique<btDefaultCollisionConfiguration>();
  impl_->dispatcher = std::make_unique<btCollisionDispatcher>(impl_->config.get());
  impl_->broadphase = std::make_unique<btDbvtBroadphase>();
  impl_->solver = std::make_unique<OrderedSolver>();
  impl_->world = std::make_unique<btDiscreteDynamicsWorld>(
      impl_->dispatcher.get(), impl_->broadphase.get(), impl_->solver.get(), impl_->config.get());
  impl_->world->setGravity(btVector3(0, gravity, 0));
  impl_->drawer = std::make_unique<LogDrawer>(this);
  impl_->world->setDebugDrawer(impl_->drawer.get());
  impl_->world->setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<PhysicsWorld*>(w->getWorldUserInfo());
        self->dampJoints();
        self->recordVelocitiesHook();
      },
      this, true);
  impl_->world->setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar dt) {
        static_cast<PhysicsWorld*>(w->getWorldUserInfo())->reportContacts(dt);
      },
      this, false);
  gContactAddedCallback = &onContactAdded;
}

PhysicsWorld::~PhysicsWorld() {
  Clear();
  ActiveScope scope(&allocator_);
  impl_->world.reset();
  impl_->solver.reset();
  impl_->broadphase.reset();
  impl_->dispatcher.reset();
  impl_->config.reset();
}

void PhysicsWorld::log(const std::string& text) const {
  if (log_) log_(text);
}

int PhysicsWorld::jointCount() const { return static_cast<int>(impl_->joints.size()); }

namespace {
btCollisionShape* makeShape(const Body& body, float depth) {
  if (body.shape == Body::Sphere) return new btSphereShape(body.width * 0.5f);
  return new btBoxShape(btVector3(body.width * 0.5f, body.height * 0.5f, depth * 0.5f));
}
}  // namespace

bool PhysicsWorld::AddStatic(Body* body) {
  bodies_.emplace_back(body);
  body->world = this;
  if (animatedUsed_ >= animatedCap_) {
    char text[96];
    std::snprintf(text, sizeof text, "Physics: animated body capacity (%d) exhausted.", animatedCap_);
    log(text);
    return false;
  }
  ActiveScope scope(&allocator_);
  btCollisionShape* shape = makeShape(*body, 32.0f);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
  info.m_restitution = 0;
  auto* rb = new btRigidBody(info);
  rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  rb->setActivationState(DISABLE_DEACTIVATION);
  rb->setUserPointer(body);
  rb->setUserIndex(0);
  rb->setUserIndex2(-1);
  impl_->world->addRigidBody(rb);
  body->kitBody = rb;
  ++animatedUsed_;
  return true;
}

bool PhysicsWorld::AddDynamic(DynamicBody* body) {
  bodies_.emplace_back(body);
  body->world = this;
  if (rigidUsed_ >= rigidCap_) {
    char text[96];
    std::snprintf(text, sizeof text, "Physics: rigid body capacity (%d) exhausted.", rigidCap_);
    log(text);
    return false;
  }
  ActiveScope scope(&allocator_);
  btCollisionShape* shape = makeShape(*body, (body->width + body->height) * 0.4f);
  const float m = massScale_ * body->mass;
  float inertia;
  if (body->shape == Body::Sphere) {
    const float r = body->width * 0.5f;
    inertia = 0.4f * m * r * r;
  } else {
    const float c = std::max({body->width, body->height, (body->width + body->height) * 0.4f});
    inertia = (2.0f / 3.0f) * m * c * c;
  }
  btRigidBody::btRigidBodyConstructionInfo info(body->mass, nullptr, shape,
                                                btVector3(inertia, inertia, inertia));
  info.m_restitution = 0;
  auto* rb = new btRigidBody(info);
  rb->setActivationState(DISABLE_DEACTIVATION);
  rb->setLinearFactor(btVector3(1, 1, 0));
  rb->setAngularFactor(btVector3(0, 0, 1));
  const float h = 0.5f * std::min(body->width, body->shape == Body::Sphere ? body->width : body->height);
  rb->setCcdMotionThreshold(0.45f * h);
  rb->setCcdSweptSphereRadius(0.5f * h);
  rb->setUserPointer(body);
  rb->setUserIndex(0);
  rb->setUserIndex2(-1);
  impl_->world->addRigidBody(rb);
  body->kitBody = rb;
  ++rigidUsed_;
  return true;
}

void PhysicsWorld::SetTerrain(Terrain* terrain) {
  ActiveScope scope(&allocator_);
  impl_->destroyTerrain();
  terrain_ = terrain;
  if (!terrain) return;
  terrain->world = this;
  terrain->BuildMesh();

  // Bullet gets the vertices without their fourth component, and only the triangles with an
  // area: a zero-length segment would give it a triangle without a normal.
  const Terrain::Vertex* v = terrain->vertices();
  impl_->meshVertices.reserve(3 * static_cast<size_t>(terrain->vertexCount()));
  impl_->meshIndices.reserve(3 * static_cast<size_t>(terrain->triangleCount()));
  for (int i = 0; i < terrain->vertexCount(); ++i) {
    impl_->meshVertices.insert(impl_->meshVertices.end(), {v[i].x, v[i].y, v[i].z});
  }
  const Terrain::Triangle* t = terrain->triangles();
  const int nv = terrain->vertexCount();
  for (int i = 0; i < terrain->triangleCount(); ++i) {
    const int32_t* ix = t[i].indices;
    if (ix[0] < 0 || ix[1] < 0 || ix[2] < 0 || ix[0] >= nv || ix[1] >= nv || ix[2] >= nv) continue;
    const btVector3 p0(v[ix[0]].x, v[ix[0]].y, v[ix[0]].z);
    const btVector3 p1(v[ix[1]].x, v[ix[1]].y, v[ix[1]].z);
    const btVector3 p2(v[ix[2]].x, v[ix[2]].y, v[ix[2]].z);
    const btVector3 n = (p1 - p0).cross(p2 - p0);
    if (!(n.length2() > 1e-6f) || !std::isfinite(n.length2())) continue;
    impl_->meshIndices.insert(impl_->meshIndices.end(), {ix[0], ix[1], ix[2]});
  }
  const int triangles = static_cast<int>(impl_->meshIndices.size() / 3);
  if (triangles == 0) return;

  impl_->meshArray = std::make_unique<btTriangleIndexVertexArray>(
      triangles, impl_->meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(impl_->meshVertices.size() / 3), impl_->meshVertices.data(),
      3 * static_cast<int>(sizeof(float)));
  impl_->meshShape =
      std::make_unique<TerrainMeshShape>(impl_->meshArray.get(), impl_->meshVertices, impl_->meshIndices);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, impl_->meshShape.get(), btVector3(0, 0, 0));
  info.m_restitution = 0;
  impl_->meshBody = std::make_unique<btRigidBody>(info);
  impl_->meshBody->setCollisionFlags(impl_->meshBody->getCollisionFlags() |
                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  impl_->meshBody->setUserPointer(nullptr);
  impl_->meshBody->setUserIndex2(-1);
  impl_->world->addRigidBody(impl_->meshBody.get());
}

namespace {

// FNV-1a over every triangle's edge info (flags and the three angles, bit for bit).
uint64_t digestOf(const btTriangleInfoMap& map, int triangles) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  for (int t = 0; t < triangles; ++t) {
    const btTriangleInfo* info = map.find(btHashInt(t));
    const int present = info ? 1 : 0;
    mix(&present, sizeof present);
    if (!info) continue;
    mix(&info->m_flags, sizeof info->m_flags);
    mix(&info->m_edgeV0V1Angle, sizeof(btScalar));
    mix(&info->m_edgeV1V2Angle, sizeof(btScalar));
    mix(&info->m_edgeV2V0Angle, sizeof(btScalar));
  }
  return h;
}

}  // namespace

uint64_t PhysicsWorld::terrainEdgeDigest(bool bulletsOwnSearch) const {
  if (!impl_->meshShape) return 0;
  const int triangles = static_cast<int>(impl_->meshIndices.size() / 3);
  if (!bulletsOwnSearch) {
    impl_->meshShape->needAllEdgeInfo();
    return digestOf(impl_->meshShape->edgeInfo(), triangles);
  }
  btBvhTriangleMeshShape plain(impl_->meshArray.get(), true);
  btTriangleInfoMap map;
  btGenerateInternalEdgeInfo(&plain, &map);
  return digestOf(map, triangles);
}

bool PhysicsWorld::Join(Body* a, Body* b, float jx, float jy) {
  if (!a || !b || !a->kitBody || !b->kitBody || a == b) return false;
  if (jointCount() >= jointCap_) {
    char text[96];
    std::snprintf(text, sizeof text, "Physics: joint capacity (%d) exhausted.", jointCap_);
    log(text);
    return false;
  }
  ActiveScope scope(&allocator_);
  const btVector3 p(jx, jy, 0);
  const btVector3 pa = a->kitBody->getCenterOfMassTransform().inverse() * p;
  const btVector3 pb = b->kitBody->getCenterOfMassTransform().inverse() * p;
  auto* joint = new btPoint2PointConstraint(*a->kitBody, *b->kitBody, pa, pb);
  // A joint's "damping factor 0.1" damps the two bodies' rotation against each other: every
  // step, a tenth of their relative spin is taken out (dampJoints). Bullet's own m_damping is
  // something else (the share of the velocity error the solver removes: 0.1 would make a
  // rubber rope) and stays 1. "5 iterations" is not mapped: the joint is solved in all of the
  // solver's 10, which keeps the pivots within a fraction of a pixel.
  joint->m_setting.m_damping = 1.0f;
  // The two bodies of a joint do not collide with each other: the craft's links, as placed,
  // overlap their neighbours at the pivot by one or two pixels, and Bullet's contacts fighting
  // the joint there set the whole craft tumbling within seconds. Every other pair collides,
  // bodies of the same craft included (the cart still meets the balloon and the upper links).
  impl_->world->addConstraint(joint, true);
  impl_->joints.push_back(joint);
  return true;
}

void PhysicsWorld::AddForce(DynamicBody* body, float fx, float fy) {
  if (!body || !body->kitBody) return;
  body->kitBody->applyCentralForce(btVector3(fx * body->mass, fy * body->mass, 0));
}

void PhysicsWorld::SetForce(DynamicBody* body, float fx, float fy) {
  if (!body || !body->kitBody) return;
  body->kitBody->clearForces();
  body->kitBody->applyCentralForce(btVector3(fx * body->mass, fy * body->mass, 0));
}

void PhysicsWorld::dampJoints() {
  for (btTypedConstraint* c : impl_->joints) {
    btRigidBody& a = c->getRigidBodyA();
    btRigidBody& b = c->getRigidBodyB();
    const float ia = a.getInvInertiaTensorWorld()[2][2], ib = b.getInvInertiaTensorWorld()[2][2];
    if (!(ia + ib > 0)) continue;
    const float rel = b.getAngularVelocity().z() - a.getAngularVelocity().z();
    const float impulse = kJointDamping * rel / (ia + ib);
    a.setAngularVelocity(a.getAngularVelocity() + btVector3(0, 0, impulse * ia));
    b.setAngularVelocity(b.getAngularVelocity() - btVector3(0, 0, impulse * ib));
  }
}

void PhysicsWorld::recordVelocitiesHook() {
  auto& pre = impl_->pre;
  pre.clear();
  for (auto& b : bodies_) {
    btRigidBody* rb = b->kitBody;
    if (!rb) continue;
    if (rb->isStaticOrKinematicObject()) {
      rb->setUserIndex2(-1);
      continue;
    }
    rb->setUserIndex2(static_cast<int>(pre.size()));
    pre.push_back({rb->getLinearVelocity(), rb->getAngularVelocity(), rb->getCenterOfMassPosition()});
  }
}

void PhysicsWorld::reportContacts(float dt) {
  auto& reports = impl_->reports;
  reports.clear();
  auto& next = impl_->nextTouching;
  next.clear();
  btCollisionDispatcher* d = impl_->dispatcher.get();
  const btCollisionObject* mesh = impl_->meshBody.get();
  auto velocityAt = [&](const btCollisionObject* o, const btVector3& p) {
    const int slot = o->getUserIndex2();
    if (o == mesh || slot < 0 || slot >= static_cast<int>(impl_->pre.size())) return btVector3(0, 0, 0);
    const Impl::PreState& s = impl_->pre[slot];
    return s.linear + s.angular.cross(p - s.centre);
  };

  const int manifolds = d->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    Body* a = static_cast<Body*>(o0->getUserPointer());
    Body* b = static_cast<Body*>(o1->getUserPointer());
    if (o0 == mesh) std::swap(a, b);  // terrain never reports: the body is A, no other body
    if (!a || a == b) continue;
    // The pair as the touch lists keep it, and the sign that turns Bullet's normal (from body 1
    // towards body 0) into the list's (from its b towards its a).
    Body* ka = a;
    Body* kb = b;
    if (kb && std::less<Body*>()(kb, ka)) std::swap(ka, kb);
    const float sign = static_cast<Body*>(o0->getUserPointer()) == ka ? 1.0f : -1.0f;
    const Impl::Touch* before = Impl::find(impl_->touching, ka, kb);
    Impl::Touch* now = nullptr;

    float best = -1;  // fastest closing speed of a new contact point; -1: none
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& cp = m->getContactPoint(j);
      const btVector3 p = (cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f;
      const btVector3 rel = velocityAt(o0, p) - velocityAt(o1, p);
      const float approach = rel.dot(cp.m_normalWorldOnB);  // negative when closing
      const float dist = cp.getDistance();
      if (dist > kTouch && dist + approach * dt > kTouch) continue;
      const btVector3 normal = cp.m_normalWorldOnB * sign;
      if (!now) now = Impl::find(next, ka, kb);
      if (!now) {
        next.push_back({ka, kb, {}});
        now = &next.back();
      }
      now->normals.push_back(normal);
      bool known = false;
      if (before)
        for (const btVector3& n : before->normals) known = known || n.dot(normal) > kSameFace;
      if (known) continue;
      best = std::max(best, std::max(0.0f, -approach));
    }
    if (best < 0) continue;
    bool merged = false;
    for (auto& r : reports) {
      if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) {
        r.speed = std::max(r.speed, best);
        merged = true;
        break;
      }
    }
    if (!merged) reports.push_back({a, b, best});
  }
  impl_->touching.swap(next);
  // Manifolds come in broadphase order; report in an order fixed by the bodies.
  std::stable_sort(reports.begin(), reports.end(), [](const Impl::Report& l, const Impl::Report& r) {
    auto key = [](const Impl::Report& x) {
      return std::make_pair(x.a->kitBody ? x.a->kitBody->getWorldArrayIndex() : -1,
                            x.b && x.b->kitBody ? x.b->kitBody->getWorldArrayIndex() : -1);
    };
    return key(l) < key(r);
  });
  lastReports_ = static_cast<int>(reports.size());
  for (const auto& r : reports) {
    if (!r.b) {
      r.a->OnCollide(nullptr, r.speed);
    } else {
      r.a->OnCollide(r.b, r.speed);
      r.b->OnCollide(r.a, r.speed);
    }
  }
}

void PhysicsWorld::Step(float delta) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Body* body = bodies_[i].get();
    body->Update(delta);
    if (body->remove) {
      Remove(body);
      return;  // nothing is simulated in this frame
    }
  }
  if (terrain_) terrain_->Update(delta);

  float dt = std::isfinite(delta) ? std::clamp(delta, 0.0f, kMaxStep) : 0.0f;
  lastReports_ = 0;
  {
    ActiveScope scope(&allocator_);
    impl_->world->stepSimulation(dt, 0);
  }
  for (auto& b : bodies_) b->Sync();
}

void PhysicsWorld::Render() {
  if (terrain_) terrain_->Render();
  for (auto& b : bodies_) b->Render();
}

void PhysicsWorld::updateAabb(Body* body) {
  if (body->kitBody) impl_->world->updateSingleAabb(body->kitBody);
}

void PhysicsWorld::freeKitBody(Body* body) {
  btRigidBody* rb = body->kitBody;
  if (!rb) return;
  ActiveScope scope(&allocator_);
  auto& joints = impl_->joints;
  for (auto it = joints.begin(); it != joints.end();) {
    btTypedConstraint* c = *it;
    if (&c->getRigidBodyA() == rb || &c->getRigidBodyB() == rb) {
      impl_->world->removeConstraint(c);
      delete c;
      it = joints.erase(it);
    } else {
      ++it;
    }
  }
  impl_->world->removeRigidBody(rb);
  impl_->forget(body);
  if (rb->isStaticOrKinematicObject()) --animatedUsed_;
  else --rigidUsed_;
  delete rb->getCollisionShape();
  delete rb;
  body->kitBody = nullptr;
}

void PhysicsWorld::Remove(Body* body) {
  auto it = std::find_if(bodies_.begin(), bodies_.end(),
                         [body](const std::unique_ptr<Body>& b) { return b.get() == body; });
  if (it == bodies_.end()) return;
  body->Detach();
  bodies_.erase(it);  // deletes it
}

void PhysicsWorld::Clear() {
  for (auto& b : bodies_) b->Detach();
  bodies_.clear();
  ActiveScope scope(&allocator_);
  impl_->destroyTerrain();
  impl_->touching.clear();
  terrain_ = nullptr;
  // With every body gone, the broadphase and the solver forget their history too, so a level
  // runs the same whatever ran in this world before (replays are recorded from a fresh start).
  impl_->broadphase->resetPool(impl_->dispatcher.get());
  impl_->solver->reset();
}

// ---------------------------------------------------------------------------------------------
// Bodies

void Body::SetPosition(float px, float py) {
  x = px;
  y = py;
}

void Body::SetTag(int tag) {
  if (kitBody) kitBody->setUserIndex(tag);
}

int Body::GetTag() const { return kitBody ? kitBody->getUserIndex() : -1; }

void Body::Detach() {
  if (world && kitBody) world->freeKitBody(this);
}

void StaticBox::SetPosition(float px, float py) {
  Body::SetPosition(px, py);
  if (!kitBody) return;
  btTransform t;
  t.setIdentity();
  t.setOrigin(btVector3(px, py, 0));
  kitBody->setWorldTransform(t);
  // Also the interpolation transform: Bullet derives a kinematic body's velocity from the
  // difference, and a teleported wall would otherwise strike at hundreds of pixels a step.
  kitBody->setInterpolationWorldTransform(t);
  if (world) world->updateAabb(this);
}

void DynamicBody::SetPosition(float px, float py) {
  Body::SetPosition(px, py);
  vx = vy = 0;
  if (!kitBody) return;
  btTransform t = kitBody->getWorldTransform();
  t.setOrigin(btVector3(px, py, 0));
  kitBody->setWorldTransform(t);
  kitBody->setInterpolationWorldTransform(t);
  kitBody->setLinearVelocity(btVector3(0, 0, 0));
  kitBody->setAngularVelocity(btVector3(0, 0, 0));
  kitBody->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  kitBody->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  if (world) world->updateAabb(this);
}

void DynamicBody::Sync() {
  if (!kitBody) return;
  btTransform t = kitBody->getWorldTransform();
  btVector3 p = t.getOrigin();
  btVector3 v = kitBody->getLinearVelocity();
  btVector3 w = kitBody->getAngularVelocity();
  p.setZ(0);
  v.setZ(0);
  kitBody->setLinearVelocity(v);
  kitBody->setAngularVelocity(btVector3(0, 0, w.z()));

  const btVector3 axis = t.getBasis().getColumn(0);  // where the body's x axis points
  const float c = axis.z();
  angle = (c >= 1 || c <= -1) ? 0.0f : -std::atan2(-axis.y(), axis.x());
  displayAngle = -angle * 57.29578f;
  t.setOrigin(p);
  t.setRotation(btQuaternion(btVector3(0, 0, 1), angle));
  kitBody->setWorldTransform(t);

  x = p.x();
  y = p.y();
  vx = v.x();
  vy = v.y();
  if (world) world->SetForce(this, 0, 0);
}

}  // namespace rozidiz

namespace rozidiz {

PhysicsWorld::KitState PhysicsWorld::kitState(const Body* body) const {
  KitState s{};
  if (!body || !body->kitBody) return s;
  const btVector3 p = body->kitBody->getWorldTransform().getOrigin();
  const btVector3 v = body->kitBody->getLinearVelocity();
  const btVector3 w = body->kitBody->getAngularVelocity();
  for (int i = 0; i < 3; ++i) {
    s.position[i] = p[i];
    s.velocity[i] = v[i];
    s.angularVelocity[i] = w[i];
  }
  return s;
}

}  // namespace rozidiz
