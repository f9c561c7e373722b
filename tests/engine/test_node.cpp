// The node: activity in the hierarchy, moving between parents, sibling order,
// paths and the composed world transform. Needs a bare scene tree.
#include <gtest/gtest.h>

#include <memory>

#include "engine/node.h"
#include "engine/scene_tree.h"
#include "probe.h"

using engine::Node;
using engine::SceneTree;
using engine::Vec3;

namespace {

void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Root / A / B, with Root / C beside A.
struct NodeFixture : ::testing::Test {
  SceneTree tree;
  Node* root = nullptr;
  Node* a = nullptr;
  Node* b = nullptr;
  Node* c = nullptr;

  void SetUp() override {
    auto r = Node::create("Root");
    a = r->add_child(Node::create("A"));
    b = a->add_child(Node::create("B"));
    c = r->add_child(Node::create("C"));
    root = r.get();
    tree.replace_scene("t", 0, {r});
  }
};

}  // namespace

TEST_F(NodeFixture, ActiveInHierarchyNeedsEveryAncestorAndALiveTree) {
  EXPECT_TRUE(b->active_in_hierarchy());
  a->set_active(false);
  EXPECT_FALSE(b->active_in_hierarchy());
  EXPECT_TRUE(b->active_self());  // its own flag is untouched
  a->set_active(true);
  EXPECT_TRUE(b->active_in_hierarchy());

  // A tree still being built is not live, whatever its flags.
  auto loose = Node::create("Loose");
  Node* kid = loose->add_child(Node::create("Kid"));
  EXPECT_FALSE(kid->active_in_hierarchy());

  engine::destroy(a);
  EXPECT_FALSE(b->active_in_hierarchy());
}

TEST_F(NodeFixture, FindAndPathWalkNames) {
  EXPECT_EQ(tree.find("Root/A/B"), b);
  EXPECT_EQ(tree.find("Root"), root);
  EXPECT_EQ(root->find("A/B"), b);
  EXPECT_EQ(a->find("B"), b);
  EXPECT_EQ(tree.find("Root/A/Nope"), nullptr);
  EXPECT_EQ(tree.find("A/B"), nullptr);  // paths start at a top-level node
  EXPECT_EQ(b->path(), "Root/A/B");
}

TEST_F(NodeFixture, SetParentAppendsAndKeepsWorldOrLocalPlacement) {
  a->local_position = {10.0f, 0.0f, 0.0f};
  a->local_rotation = 90.0f;
  a->local_scale = {2.0f, 2.0f, 1.0f};
  b->local_position = {1.0f, 0.0f, 0.0f};
  c->add_child(Node::create("Existing"));
  const Vec3 world_before = b->world_position();
  expect_near(world_before, {10.0f, 2.0f, 0.0f});

  b->set_parent(c, /*keep_world=*/true);
  EXPECT_EQ(b->parent(), c);
  EXPECT_EQ(b->sibling_index(), 1);  // after the child C already had
  EXPECT_EQ(a->child_count(), 0);
  expect_near(b->world_position(), world_before);
  EXPECT_NEAR(b->world_rotation(), 90.0f, 1e-4f);
  expect_near(b->world_scale(), {2.0f, 2.0f, 1.0f});

  b->local_position = {1.0f, 0.0f, 0.0f};
  b->local_rotation = 0.0f;
  b->local_scale = {1.0f, 1.0f, 1.0f};
  b->set_parent(a, /*keep_world=*/false);
  expect_near(b->local_position, {1.0f, 0.0f, 0.0f});
  expect_near(b->world_position(), {10.0f, 2.0f, 0.0f});
  EXPECT_EQ(b->path(), "Root/A/B");
}

TEST_F(NodeFixture, SetParentRunsTheLifecycleAndRefusesCycles) {
  probe::take();
  probe::add(*b, "b");
  probe::take();
  c->set_active(false);
  b->set_parent(c, false);  // into an inactive parent
  EXPECT_EQ(probe::take(), (std::vector<std::string>{"b.disable"}));
  c->set_active(true);
  EXPECT_EQ(probe::take(), (std::vector<std::string>{"b.enable"}));

  c->set_parent(b, false);  // under its own child: refused
  EXPECT_EQ(c->parent(), root);
  EXPECT_EQ(b->parent(), c);
  c->set_parent(c, false);
  EXPECT_EQ(c->parent(), root);
}

TEST_F(NodeFixture, SiblingIndexMovesAndClamps) {
  Node* d = root->add_child(Node::create("D"));
  ASSERT_EQ(root->child_count(), 3);
  d->set_sibling_index(0);
  EXPECT_EQ(root->child(0), d);
  EXPECT_EQ(root->child(1), a);
  EXPECT_EQ(a->sibling_index(), 1);
  d->set_sibling_index(99);
  EXPECT_EQ(root->child(2), d);
  d->set_sibling_index(-5);
  EXPECT_EQ(root->child(0), d);
}

TEST(NodeTransform, WorldComposesPositionRotationAndScale) {
  struct Case {
    const char* what;
    Vec3 parent_pos;
    float parent_rot;
    Vec3 parent_scale;
    Vec3 child_local;
    Vec3 child_world;
  };
  const Case cases[] = {
      {"translation only", {1, 2, 3}, 0, {1, 1, 1}, {1, 1, 1}, {2, 3, 4}},
      {"scale only", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 5}, {2, 3, 5}},
      {"quarter turn", {0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {"half turn", {5, 0, 0}, 180, {1, 1, 1}, {1, 2, 0}, {4, -2, 0}},
      {"all three", {10, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, {10, 2, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto parent = Node::create("P");
    parent->local_position = k.parent_pos;
    parent->local_rotation = k.parent_rot;
    parent->local_scale = k.parent_scale;
    Node* child = parent->add_child(Node::create("C"));
    child->local_position = k.child_local;
    expect_near(child->world_position(), k.child_world);
    expect_near(parent->to_local(k.child_world), k.child_local);
    child->set_world_position({7.0f, -3.0f, 1.0f});
    expect_near(child->world_position(), {7.0f, -3.0f, 1.0f});
  }
}

TEST_F(NodeFixture, DestroyedNodeReadsEmptyButIsFreedOnlyAtCollection) {
  engine::Ref<Node> ref(b);
  std::weak_ptr<engine::Object> memory = b->weak_from_this();
  engine::destroy(a);
  EXPECT_FALSE(ref);
  EXPECT_EQ(tree.find("Root/A"), nullptr);
  EXPECT_EQ(root->child_count(), 1);
  EXPECT_FALSE(memory.expired());  // a running call could still be inside it
  tree.collect_garbage();
  EXPECT_TRUE(memory.expired());
}

// A node remembers what each lookup found: the answer must follow components
// attached later (a miss turned hit, a base class now answered by an earlier
// component) and read empty once the node is destroyed.
TEST_F(NodeFixture, ComponentLookupFollowsAttachAndDestroy) {
  EXPECT_EQ(b->get<EngineProbe>(), nullptr);
  EXPECT_EQ(b->get<engine::Behaviour>(), nullptr);
  auto* first = b->add<EngineProbe>();
  EXPECT_EQ(b->get<EngineProbe>(), first);
  EXPECT_EQ(b->get<engine::Behaviour>(), first);
  EXPECT_EQ(b->get<engine::Component>(), first);
  b->add<EngineProbe>();
  EXPECT_EQ(b->get<EngineProbe>(), first);  // still the first in component order
  EXPECT_EQ(a->get<EngineProbe>(), nullptr);  // per node
  engine::destroy(b);
  EXPECT_EQ(b->get<EngineProbe>(), nullptr);
  EXPECT_EQ(b->get<engine::Behaviour>(), nullptr);
}
