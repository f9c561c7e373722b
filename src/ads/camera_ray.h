// A ray from a point against the box colliders of the scene, nearest hit first.
// Needs the engine's scene tree, nodes and collider element.
#pragma once

#include "engine/math.h"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace game {

// The node of the nearest collider (on a node active in the hierarchy, collider
// enabled) that the ray from `origin` along `direction` meets within `max_distance`
// units, or null. Boxes are centred on their node, sized by the collider's size times
// the node's world scale, and aligned with the world's axes.
engine::Node* cast_ray(const engine::SceneTree& tree, const engine::Vec3& origin,
                       const engine::Vec3& direction, float max_distance);

}  // namespace game
