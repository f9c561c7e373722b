// A node's placement in the world as the chain of placements from the top of
// the tree down to it. Drawing and the hit test carry it down their walks, so
// nothing walks up the parents or turns an angle into a sine per point, and a
// point comes out exactly (to the last bit) where Node::to_world puts it.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/math.h"

namespace engine {

class WorldTransform {
 public:
  // One node's own placement: scale, then rotation about z, then translation.
  struct Step {
    Vec3 scale;
    Vec3 position;
    float cos = 1.0f;
    float sin = 0.0f;
    bool turned = false;
    bool operator==(const Step& o) const {
      return scale.x == o.scale.x && scale.y == o.scale.y && scale.z == o.scale.z &&
             position.x == o.position.x && position.y == o.position.y &&
             position.z == o.position.z && cos == o.cos && sin == o.sin && turned == o.turned;
    }
  };

  // Goes one node down: the child's local position, rotation in degrees, scale.
  void push(const Vec3& position, float rotation_degrees, const Vec3& scale) {
    Step s;
    s.scale = scale;
    s.position = position;
    if (rotation_degrees != 0.0f) {
      const float r = rotation_degrees * (std::numbers::pi_v<float> / 180.0f);
      s.cos = std::cos(r);
      s.sin = std::sin(r);
      s.turned = true;
    }
    steps_.push_back(s);
    const Vec3 above = scales_.empty() ? Vec3{1.0f, 1.0f, 1.0f} : scales_.back();
    scales_.push_back(scales_.empty() ? scale
                                      : Vec3{above.x * scale.x, above.y * scale.y, above.z * scale.z});
  }
  void pop() {
    steps_.pop_back();
    scales_.pop_back();
  }

  // A point in the innermost node's local space, in world space.
  Vec3 apply(Vec3 p) const {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
      const Step& s = *it;
      p = {p.x * s.scale.x, p.y * s.scale.y, p.z * s.scale.z};
      if (s.turned) p = {p.x * s.cos - p.y * s.sin, p.x * s.sin + p.y * s.cos, p.z};
      p = p + s.position;
    }
    return p;
  }
  // The innermost node's world position and its world scale (the product of
  // the scales, rotation ignored).
  Vec3 position() const { return apply({}); }
  Vec3 scale() const { return scales_.empty() ? Vec3{1.0f, 1.0f, 1.0f} : scales_.back(); }

  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;  // from the top of the tree down
  std::vector<Vec3> scales_;
};

}  // namespace engine
