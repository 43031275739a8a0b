#pragma once

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

// Where AI characters can walk: a navigation mesh built by Recast from the scene's static
// colliders, queried and walked with Detour, its agents steered together by a Detour crowd.
namespace character {

class NavAgent;

// A mesh as Detour made it, with everything it was made from: the build settings, the static
// colliders' corners and the walk areas.
struct BuiltMesh {
  std::vector<float> from;
  std::vector<unsigned char> data;
  int polygons = 0;
};

// The meshes built in this run, oldest first: a build from the same as one of them copies it.
// The game's build makes the city's ahead, and a session keeps it before it plays.
const std::vector<BuiltMesh>& BuiltMeshes();
void KeepBuiltMesh(BuiltMesh mesh);

// A box of the scene where people may walk (a pavement, a crossing). Once a scene has any, its
// mesh covers only them: the rest of the ground is for cars. The box is centred on the object.
class NavMeshArea : public engine::Component {
 public:
  math::Vector3 size{4, 2, 4};

  bool Contains(math::Vector3 point) const;
};

class NavMeshSurface : public engine::Component {
 public:
  float cellSize = 0.5f;  // metres; finer cells follow walls closer and cost more to build
  float cellHeight = 0.2f;
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentClimb = 0.4f;
  float maxSlope = 45;  // degrees
  // Surfaces higher than this above the lowest collider are obstacles, not floors, so no one is
  // placed on a roof.
  float maxFloorHeight = 1;
  int maxAgents = 64;

  NavMeshSurface();
  ~NavMeshSurface() override;

  // Rebuilds the mesh from every enabled solid collider without a body on the loaded objects,
  // kept to the scene's `NavMeshArea` boxes where it has any.
  // Logs a line and keeps no mesh when there is nothing to walk on.
  bool Build();
  bool built() const;
  int polygonCount() const;

  // The nearest point on the mesh within `range` of `point`; false when there is none.
  bool SamplePosition(math::Vector3 point, float range, math::Vector3& hit) const;
  // A point on the mesh within about `radius` of `around` (on its connected part), for walkers.
  bool RandomPointAround(math::Vector3 around, float radius, math::Vector3& hit) const;

  void Update() override;

 private:
  friend class NavAgent;
  struct Mesh;

  bool use(unsigned char* data, int size, int polygons);
  bool join(NavAgent& agent);
  void leave(NavAgent& agent);
  void steer(NavAgent& agent, int index);

  std::unique_ptr<Mesh> mesh_;
  std::vector<engine::Ref<NavAgent>> agents_;  // by crowd index
  int joined_ = 0;
};

// An AI character walking the mesh of the scene's `NavMeshSurface`: it joins the crowd when
// enabled at the nearest mesh point, wanders from one random point within `wanderRadius` to the
// next, and leaves when disabled. The crowd moves its object every frame.
class NavAgent : public engine::Component {
 public:
  float speed = 1.5f;  // m/s
  float wanderRadius = 30;

  bool onMesh() const { return index_ >= 0; }
  // Where it walks to now (meaningful while on the mesh).
  math::Vector3 destination() const { return destination_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshSurface;
  engine::Ref<NavMeshSurface> surface_;
  int index_ = -1;
  math::Vector3 destination_;
};

}  // namespace character
