// The window inspector's lines for a press at a pixel: the node the press goes
// to, what it landed on, and each component's fields as the registry gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/inspector.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "support/test_engine.h"

namespace {

using engine::Node;

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Inspector, NamesWhatAPressWouldGoToAndItsFields) {
  TestEngine t;
  auto root = Node::create("Root");
  auto lamp = Node::create("Lamp");
  lamp->set_active(false);
  root->add_child(lamp);
  auto door = Node::create("Door");
  door->size = {2.0f, 2.0f};
  door->add<engine::Image>();
  auto* button = door->add<engine::Button>();
  engine::Listener listener;
  listener.target.reset(lamp.get());
  listener.method = engine::registry().class_of(*lamp)->method("set_active");
  listener.argument = true;
  button->scene_listeners.push_back(listener);
  auto icon = Node::create("Icon");
  icon->local_position = engine::Vec3{0.5f, 0.0f, 0.0f};
  icon->size = {0.5f, 0.5f};
  icon->add<engine::Image>();
  door->add_child(icon);
  root->add_child(door);
  auto curtain = Node::create("Curtain");
  curtain->local_position = engine::Vec3{4.0f, 0.0f, 0.0f};
  curtain->size = {2.0f, 2.0f};
  curtain->add<engine::Image>();
  curtain->add<engine::Text>()->set_enabled(false);
  root->add_child(curtain);
  t.engine->tree().add_root(root);
  t.step();

  // On the icon: the press goes up to the door's button.
  const std::vector<std::string> on_icon = app::inspect_at(*t.engine, t.engine->screen_position(*icon));
  ASSERT_GE(on_icon.size(), 3u);
  EXPECT_EQ(on_icon[0], "Root/Door");
  EXPECT_EQ(on_icon[1], "under the point: Root/Door/Icon");
  EXPECT_TRUE(has(on_icon, "Button")) << on_icon.size();
  EXPECT_TRUE(has(on_icon, "  on_click: Root/Lamp Node.set_active(true)"));
  EXPECT_FALSE(has(on_icon, "no button takes a press here"));

  // A picture without a button: it is what takes the press, to nothing.
  const std::vector<std::string> on_curtain = app::inspect_at(*t.engine, t.engine->screen_position(*curtain));
  ASSERT_GE(on_curtain.size(), 3u);
  EXPECT_EQ(on_curtain[0], "Root/Curtain");
  EXPECT_EQ(on_curtain[1], "no button takes a press here");
  EXPECT_TRUE(has(on_curtain, "Image"));
  EXPECT_TRUE(has(on_curtain, "Text (disabled)"));

  EXPECT_EQ(app::inspect_at(*t.engine, {5.0f, 5.0f}),
            (std::vector<std::string>{"nothing at (5, 5) takes a press or draws a picture"}));
}

}  // namespace
