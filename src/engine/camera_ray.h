// A ray from a point (the camera's, as the game casts it) against the box
// colliders of the scene, nearest hit first. Needs the scene tree, nodes and the
// collider element.
#pragma once

#include "engine/math.h"

namespace engine {

class Node;
class SceneTree;

// The node of the nearest collider (on a node active in the hierarchy, collider
// enabled) that the ray from `origin` along `direction` meets within `max_distance`
// units, or null. Boxes are centred on their node, sized by the collider's size times
// the node's world scale, and aligned with the world's axes.
Node* cast_ray(const SceneTree& tree, const Vec3& origin, const Vec3& direction, float max_distance);

}  // namespace engine
