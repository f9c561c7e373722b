// The ray cast against the scene's box colliders: the nearest box the ray meets
// within its length, boxes scaled with their nodes, hidden ones and disabled
// colliders passed through.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera_ray.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "support/test_engine.h"

namespace {

engine::Node* add_box(TestEngine& t, const std::string& name, engine::Vec3 at, engine::Vec3 size) {
  auto node = engine::Node::create(name);
  node->local_position = at;
  node->add<engine::Collider>()->size = size;
  return t.engine->tree().add_root(std::move(node));
}

TEST(CameraRay, FindsTheNearestBoxItMeetsWithinItsLength) {
  TestEngine t;
  engine::Node* far = add_box(t, "Far", {0, 0, 10}, {1, 1, 1});
  engine::Node* near = add_box(t, "Near", {0, 0, 5}, {1, 1, 1});
  add_box(t, "Aside", {3, 0, 2}, {1, 1, 1});
  const engine::SceneTree& tree = t.engine->tree();
  const engine::Vec3 origin{0, 0, 0};
  const engine::Vec3 ahead{0, 0, 2};  // not a unit vector: its length does not count
  EXPECT_EQ(engine::cast_ray(tree, origin, ahead, 100.0f), near);
  EXPECT_EQ(engine::cast_ray(tree, origin, ahead, 4.0f), nullptr) << "the near box begins at 4.5";
  EXPECT_EQ(engine::cast_ray(tree, origin, {0, 0, -1}, 100.0f), nullptr) << "behind the origin";

  near->set_active(false);
  EXPECT_EQ(engine::cast_ray(tree, origin, ahead, 100.0f), far) << "a hidden node is passed through";
  far->get<engine::Collider>()->set_enabled(false);
  EXPECT_EQ(engine::cast_ray(tree, origin, ahead, 100.0f), nullptr) << "and a disabled collider";

  // A box scaled with its node: the one aside, seven times as wide, reaches the ray.
  engine::Node* aside = tree.roots().back().get();
  EXPECT_EQ(engine::cast_ray(tree, origin, ahead, 100.0f), nullptr);
  aside->local_scale = {7, 1, 1};
  EXPECT_EQ(engine::cast_ray(tree, origin, ahead, 100.0f), aside);
}

}  // namespace
