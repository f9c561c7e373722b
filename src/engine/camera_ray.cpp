// Ray casts against axis-aligned boxes by the slab method. Needs the scene tree
// and the collider element.
#include "engine/camera_ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/elements.h"
#include "engine/node.h"
#include "engine/scene_tree.h"

namespace engine {

namespace {

// Distance along the unit ray to where it enters the box, if it meets it at all.
bool ray_meets_box(const float origin[3], const float dir[3], const float lo[3], const float hi[3],
                   float& entry) {
  float t_min = 0.0f;
  float t_max = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(dir[axis]) < 1e-12f) {
      if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - origin[axis]) / dir[axis];
    float t1 = (hi[axis] - origin[axis]) / dir[axis];
    if (t0 > t1) std::swap(t0, t1);
    t_min = std::max(t_min, t0);
    t_max = std::min(t_max, t1);
    if (t_min > t_max) return false;
  }
  entry = t_min;
  return true;
}

}  // namespace

Node* cast_ray(const SceneTree& tree, const Vec3& origin, const Vec3& direction, float max_distance) {
  const float length = std::sqrt(direction.sqr_length());
  if (length <= 0.0f || max_distance <= 0.0f) return nullptr;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x / length, direction.y / length, direction.z / length};
  Node* nearest = nullptr;
  float nearest_t = max_distance;
  tree.for_each_node([&](Node& node) {
    if (!node.active_in_hierarchy()) return;
    const auto* collider = node.get<Collider>();
    if (!collider || !collider->enabled()) return;
    const Vec3 c = node.world_position();
    const Vec3 s = node.world_scale();
    const float half[3] = {std::abs(collider->size.x * s.x) * 0.5f,
                           std::abs(collider->size.y * s.y) * 0.5f,
                           std::abs(collider->size.z * s.z) * 0.5f};
    const float lo[3] = {c.x - half[0], c.y - half[1], c.z - half[2]};
    const float hi[3] = {c.x + half[0], c.y + half[1], c.z + half[2]};
    float entry = 0.0f;
    if (ray_meets_box(o, d, lo, hi, entry) && entry <= nearest_t) {
      // Equal distances keep the first in pre-order.
      if (nearest && entry == nearest_t) return;
      nearest = &node;
      nearest_t = entry;
    }
  });
  return nearest;
}

}  // namespace engine
