// Scene files to detached trees: nodes, elements, behaviours and their fields,
// listeners and clips; every problem reported with its path and nothing returned;
// the check-scene command's output and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/check_scene.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"

namespace {

using engine::Node;
using engine::Ref;

// ESCAPE_SOURCE_DIR has to be a quoted string supplied by the build, because it is joined to the
// literal after it at compile time. The absolute path built this way lets the tests run from
// whatever working directory.
const std::string kFixtures = ESCAPE_SOURCE_DIR "/tests/fixtures/scenes";
// Built from kFixtures, so it has to stay below it: globals of one source file are initialised in
// the order they are written, and swapping the two would read a string that does not exist yet.
const std::string kAssets = kFixtures + "/assets";

// A plain record nested inside a behaviour's fields. Its own describe gives the loader the keys to
// accept, which is why a stray key in it is reported as an "unknown field" with the path running
// on through the record, as in /fields/settings/mood.
struct Settings {
  std::string mode;
  int level = 0;
  static void describe(engine::RecordBuilder<Settings>& b) {
    b.field("mode", &Settings::mode).field("level", &Settings::level);
  }
};

// Stands in for "some other component" that references and listeners can point at. It counts
// lifecycle calls, so a test can show that building a scene ran none of them, and counts presses,
// so a test can show which object a listener reached.
class LoaderPeer : public engine::Behaviour {
 public:
  // Shared by all instances and never reset here. A test that checks it sets it to zero before it
  // builds, or calls made for an earlier scene would be counted too.
  static inline int lifecycle_calls = 0;
  void awake() override { ++lifecycle_calls; }
  void on_enable() override { ++lifecycle_calls; }
  void start() override { ++lifecycle_calls; }

  // Kept per object, unlike the counter above, so that a press can be pinned to one particular
  // component.
  int presses = 0;
  void OnPress() { ++presses; }
  static void describe(engine::ClassBuilder<LoaderPeer>& b) {
    b.method("OnPress", &LoaderPeer::OnPress);
  }
};

// Carries fields of the different kinds the loader has to fill: numbers, text, an optional, a
// node, a list of nodes, two elements, another behaviour and a nested record. Its operations
// differ in argument type and write what they received to `calls`.
class LoaderProbe : public engine::Behaviour {
 public:
  int count = 0;
  float speed = 0.0f;
  // A non-empty starting value tells two cases apart: a file that gives "" empties the label,
  // while a file that leaves the key out keeps "default".
  std::string label = "default";
  // Starts out filled for the same reason: JSON null has to clear it, and a missing key has to
  // leave it as it is.
  std::optional<std::string> note = std::string("default");
  Ref<Node> target;
  std::vector<Ref<Node>> items;
  Ref<engine::Image> picture;
  Ref<engine::Text> caption;
  Ref<LoaderPeer> peer;
  Settings settings;

  // One list for all the operations, so a single comparison checks the arguments and also the
  // order in which the listeners ran.
  std::vector<std::string> calls;
  void OnCount(int n) { calls.push_back("OnCount " + std::to_string(n)); }
  // std::to_string prints a float with six decimals, so an argument of 2 is recorded as "OnSpeed
  // 2.000000". The expected strings depend on that.
  void OnSpeed(float f) { calls.push_back("OnSpeed " + std::to_string(f)); }
  void OnLabel(const std::string& s) { calls.push_back("OnLabel " + s); }
  void OnFlag(bool b) { calls.push_back(b ? "OnFlag true" : "OnFlag false"); }
  void OnPress() { calls.push_back("OnPress"); }

  // The quoted names are what scene files write and what error messages repeat; the member
  // pointers give the loader the type to read. Renaming a string here breaks the JSON in the tests
  // below, while renaming only the C++ member does not.
  static void describe(engine::ClassBuilder<LoaderProbe>& b) {
    b.field("count", &LoaderProbe::count)
        .field("speed", &LoaderProbe::speed)
        .field("label", &LoaderProbe::label)
        .field("note", &LoaderProbe::note)
        .field("target", &LoaderProbe::target)
        .field("items", &LoaderProbe::items)
        .field("picture", &LoaderProbe::picture)
        .field("caption", &LoaderProbe::caption)
        .field("peer", &LoaderProbe::peer)
        .field("settings", &LoaderProbe::settings)
        .method("OnCount", &LoaderProbe::OnCount)
        .method("OnSpeed", &LoaderProbe::OnSpeed)
        .method("OnLabel", &LoaderProbe::OnLabel)
        .method("OnFlag", &LoaderProbe::OnFlag)
        .method("OnPress", &LoaderProbe::OnPress)
        // `count`, when set, picks one of `items`: only the data can say whether it does.
        .validate([](const LoaderProbe& p, engine::ReadContext& ctx) {
          // Zero counts as "not set" and passes even with no items. With two items, count 1
          // passes, while count 2 gives 2 >= 2 and is an error. The cast keeps the comparison
          // between signed numbers.
          if (p.count != 0 && p.count >= static_cast<int>(p.items.size())) {
            // Adds "count" to the path for as long as `s` lives, so the error is placed at
            // .../fields/count and not at the behaviour as a whole. It has to be declared before
            // the call to error and in the same block.
            engine::ReadContext::Scope s(ctx, "count");
            ctx.error("count " + std::to_string(p.count) + " is not an index of the " +
                      std::to_string(p.items.size()) + " items");
          }
        });
  }
};

// The registry is shared by the whole test program, while the tests may run alone or in any order,
// so each way into the loader calls this first. The flag makes sure the two classes are added only
// once.
void register_probes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registry().add<LoaderPeer>("LoaderPeer");
  engine::registry().add<LoaderProbe>("LoaderProbe");
}

// What one build gave: the scene, which is null when there were problems, and the messages in the
// order they were reported.
struct Built {
  std::unique_ptr<engine::SceneData> scene;
  std::vector<std::string> errors;
};

// Builds from text held in memory. Registration comes first because the loader looks behaviour
// classes up by name while it builds.
Built build(const std::string& text, engine::Resources& resources) {
  register_probes();
  Built b;
  engine::SceneProblems problems;
  // "t.json" is only a label here, as the content comes from `text`. It is the prefix of each
  // message, so the expected errors below begin with "t.json: ".
  b.scene = engine::build_scene(text, "t.json", resources, problems);
  b.errors = problems.errors;
  return b;
}

// Makes new Resources for each call, which are gone by the time the caller sees the scene. A test
// that compares a texture with the one Resources hands out has to keep its own Resources, as the
// sample scene test does.
Built build(const std::string& text) {
  engine::Resources resources(kAssets);
  return build(text, resources);
}

// Wraps one node, or several separated by commas, in a valid scene. The first one written
// therefore sits at /nodes/0, the start of most paths expected below.
std::string scene_of(const std::string& nodes) {
  return R"({"scene":"t","build_index":1,"nodes":[)" + nodes + "]}";
}

// Takes its argument by value, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(SceneLoader, BuildsTheSampleSceneWithEveryElement) {
  engine::Resources resources(kAssets);
  engine::SceneProblems problems;
  auto scene = engine::build_scene_file(kAssets + "/scenes/sample.json", resources, problems);
  // The message is evaluated only when the assertion fails, and it looks at whether the list is
  // empty before calling front(), which is undefined on an empty vector.
  ASSERT_TRUE(scene) << (problems.errors.empty() ? "" : problems.errors.front());
  EXPECT_EQ(scene->name, "sample");
  EXPECT_EQ(scene->build_index, 2);
  ASSERT_EQ(scene->roots.size(), 3u);
  EXPECT_EQ(scene->roots[0]->name(), "Canvas");
  EXPECT_EQ(scene->roots[2]->name(), "Cube");

  Node* canvas = scene->roots[0].get();
  EXPECT_EQ(canvas->tree(), nullptr);  // detached until the scene tree takes it
  ASSERT_NE(canvas->get<engine::UiRoot>(), nullptr);
  EXPECT_EQ(canvas->get<engine::UiRoot>()->match_width_or_height, 1.0f);

  Node* lamp = canvas->find("Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->local_position->x, -300.0f);
  EXPECT_EQ(lamp->size->y, 200.0f);
  auto* image = lamp->get<engine::Image>();
  ASSERT_NE(image, nullptr);
  // Compares pointers, not names: it holds only if Resources returns the same object for the same
  // name, and only because the scene was built with this very Resources.
  EXPECT_EQ(image->texture, resources.texture("mate1/lamp"));  // the shared texture object
  Node* glow = lamp->find("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_FALSE(glow->active_self());
  // An image without a texture is legal: the pointer stays null and the scene still builds. Naming
  // a texture that cannot be found is an error, as a later test shows.
  EXPECT_FALSE(glow->get<engine::Image>()->texture);
  EXPECT_EQ(glow->get<engine::Image>()->color->b, 0.5f);

  auto* button = lamp->get<engine::Button>();
  ASSERT_NE(button, nullptr);
  // An ASSERT and not an EXPECT, because the lines below index into the list and would read past
  // its end if it were shorter.
  ASSERT_EQ(button->scene_listeners.size(), 4u);
  // The class a listener names decides what its target becomes: the node itself for "Node",
  // otherwise a component on that node. So this target is Glow, the next is the lamp's animator,
  // and the third is an audio player under a different root.
  EXPECT_EQ(button->scene_listeners[0].target.get(), glow);
  // std::get throws if the variant holds another type, so this checks that the argument was stored
  // as a flag as well as its value.
  EXPECT_EQ(std::get<bool>(button->scene_listeners[0].argument), true);
  EXPECT_EQ(button->scene_listeners[1].target.get(), lamp->get<engine::Animator>());
  EXPECT_EQ(std::get<std::string>(button->scene_listeners[1].argument), "flash");
  EXPECT_EQ(button->scene_listeners[2].target.get(), scene->roots[1]->get<engine::AudioPlayer>());
  // std::monostate is the variant's way of saying that the listener passes no argument.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(button->scene_listeners[2].argument));
  EXPECT_EQ(button->scene_listeners[3].method->name, "SetEnabled");

  auto* animator = lamp->get<engine::Animator>();
  ASSERT_EQ(animator->clips.size(), 1u);
  const auto& clip = animator->clips[0];
  EXPECT_EQ(clip.name, "flash");
  EXPECT_EQ(clip.length, 0.5f);
  ASSERT_EQ(clip.tracks.size(), 2u);
  // A track keeps its target as a path below the animator's node, not as a pointer: Glow is a
  // child of Lamp, which owns the animator.
  EXPECT_EQ(clip.tracks[0].target, "Glow");
  EXPECT_EQ(clip.tracks[0].keys[1].value, (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(clip.tracks[1].target, "");
  ASSERT_EQ(clip.events.size(), 1u);
  // Clip events keep the class and operation as names, unlike button listeners, which hold the
  // resolved method. The loader still checks both against the node, so a bad name is reported when
  // the scene is built.
  EXPECT_EQ(clip.events[0].component, "Node");
  EXPECT_EQ(clip.events[0].method, "set_active");
  EXPECT_EQ(std::get<bool>(clip.events[0].argument), true);

  auto* text = canvas->find("Label")->get<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Find the key");
  EXPECT_EQ(text->font_size, 48.0f);
  EXPECT_EQ(text->align, engine::Text::Align::kLeft);

  Node* bar = canvas->find("Bar");
  // Switched off, yet its texture is loaded all the same, as the next line shows: the enabled flag
  // does not cut the reading short.
  EXPECT_FALSE(bar->get<engine::Image>()->enabled());
  EXPECT_EQ(bar->get<engine::Image>()->texture->name, "back");
  ASSERT_NE(bar->get<engine::Layout>(), nullptr);
  EXPECT_EQ(bar->get<engine::Layout>()->kind, engine::Layout::Kind::kRow);
  EXPECT_EQ(bar->get<engine::Layout>()->spacing.x, 10.0f);

  auto* audio = scene->roots[1]->get<engine::AudioPlayer>();
  ASSERT_NE(audio, nullptr);
  ASSERT_TRUE(audio->clip);
  EXPECT_EQ(audio->clip->name, "click");
  EXPECT_EQ(audio->volume, 0.5f);

  Node* cube = scene->roots[2].get();
  EXPECT_EQ(cube->local_rotation, 45.0f);
  EXPECT_EQ(cube->local_scale->z, 2.0f);
  ASSERT_NE(cube->get<engine::Collider>(), nullptr);
}

TEST(SceneLoader, ComponentsComeInElementOrderThenBehavioursInArrayOrder) {
  // JSON objects have no order of their own: the element order is the loader's.
  auto b = build(scene_of(R"({"name":"A",
      "behaviours":[{"class":"LoaderProbe"},{"class":"LoaderPeer","enabled":false},{"class":"LoaderProbe"}],
      "layout":{}, "button":{}, "image":{}, "text":{"text":"hi"}})"));
  // front() is safe to write here because the message is evaluated only on failure, and a null
  // scene is expected to bring at least one error with it.
  ASSERT_TRUE(b.scene) << b.errors.front();
  const auto& components = b.scene->roots[0]->components();
  // Four elements and three behaviours. The JSON lists the behaviours first and the layout before
  // the image, so neither the order in the text nor the alphabet would give the sequence checked
  // below.
  ASSERT_EQ(components.size(), 7u);
  EXPECT_NE(dynamic_cast<engine::Image*>(components[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<engine::Button*>(components[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<engine::Text*>(components[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<engine::Layout*>(components[3].get()), nullptr);
  EXPECT_NE(dynamic_cast<LoaderProbe*>(components[4].get()), nullptr);
  EXPECT_NE(dynamic_cast<LoaderPeer*>(components[5].get()), nullptr);
  // Only the middle behaviour was written with "enabled": false; its neighbour at index 6 has to
  // stay on, so the flag must not leak from one array entry to the next.
  EXPECT_FALSE(components[5]->enabled());
  EXPECT_NE(dynamic_cast<LoaderProbe*>(components[6].get()), nullptr);
  EXPECT_TRUE(components[6]->enabled());
}

TEST(SceneLoader, BehaviourFieldsResolveNodesAndComponentsAnywhereInTheFile) {
  LoaderPeer::lifecycle_calls = 0;
  // Root refers to nodes and components that come after it in the file, so references can be
  // resolved only once the whole tree and its components exist. A loader that filled fields while
  // creating each node would fail on "Later/Deep".
  auto b = build(scene_of(R"(
    {"name":"Root", "image":{"texture":"mate1/lamp"},
     "behaviours":[{"class":"LoaderProbe","fields":{
        "count":1, "speed":2, "label":"", "note":null,
        "target":"Later/Deep", "items":["Root","Later/Deep"],
        "picture":"Root", "caption":"Later", "peer":"Later/Deep",
        "settings":{"mode":"hard","level":3}}}]},
    {"name":"Later", "text":{"text":"t"},
     "children":[{"name":"Deep","behaviours":[{"class":"LoaderPeer"},{"class":"LoaderPeer"}]}]})"));
  ASSERT_TRUE(b.scene) << b.errors.front();
  Node* root = b.scene->roots[0].get();
  Node* deep = b.scene->roots[1]->find("Deep");
  auto* probe = root->get<LoaderProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 1);
  // The file writes the integer 2 for a float field, which is accepted. The other way round is
  // not: an integer operation refuses 2.5 in the table of problems below.
  EXPECT_EQ(probe->speed, 2.0f);
  EXPECT_EQ(probe->label, "");
  EXPECT_FALSE(probe->note.has_value());
  EXPECT_EQ(probe->target.get(), deep);
  ASSERT_EQ(probe->items.size(), 2u);
  EXPECT_EQ(probe->items[0].get(), root);
  EXPECT_EQ(probe->items[1].get(), deep);
  // The file names only a node; the type of the field picks the component on it. "Root" gives its
  // image here, and "Later" gives its text on the next line.
  EXPECT_EQ(probe->picture.get(), root->get<engine::Image>());
  EXPECT_EQ(probe->caption.get(), b.scene->roots[1]->get<engine::Text>());
  EXPECT_EQ(probe->peer.get(), deep->get<LoaderPeer>());  // the first of the two
  EXPECT_EQ(probe->settings.mode, "hard");
  EXPECT_EQ(probe->settings.level, 3);
  // Building runs no lifecycle at all.
  EXPECT_EQ(LoaderPeer::lifecycle_calls, 0);

  // Fields the file leaves out keep the class's own values.
  auto plain = build(scene_of(R"({"name":"A","behaviours":[{"class":"LoaderProbe"}]})"));
  ASSERT_TRUE(plain.scene);
  auto* p = plain.scene->roots[0]->get<LoaderProbe>();
  EXPECT_EQ(p->label, "default");
  EXPECT_EQ(p->note, std::optional<std::string>("default"));
}

TEST(SceneLoader, ListenersBindToNodeElementAndBehaviourOperations) {
  auto b = build(scene_of(R"(
    {"name":"Root", "animator":{"clips":[{"name":"open"}]}, "button":{"on_click":[
       {"target":"Root/Child", "class":"Node", "call":"set_active", "arg":false},
       {"target":"Root", "class":"Button", "call":"SetEnabled", "arg":false},
       {"target":"Root", "class":"Animator", "call":"Play", "arg":"open"},
       {"target":"Root", "class":"LoaderProbe", "call":"OnCount", "arg":3},
       {"target":"Root", "class":"LoaderProbe", "call":"OnSpeed", "arg":2},
       {"target":"Root", "class":"LoaderProbe", "call":"OnLabel", "arg":"key"},
       {"target":"Root", "class":"LoaderProbe", "call":"OnFlag", "arg":true},
       {"target":"Root", "class":"LoaderProbe", "call":"OnPress"},
       {"target":"Root/Child", "class":"LoaderPeer", "call":"OnPress"}]},
     "behaviours":[{"class":"LoaderProbe"},{"class":"LoaderProbe"}],
     "children":[{"name":"Child","behaviours":[{"class":"LoaderPeer"}]}]})"));
  ASSERT_TRUE(b.scene) << b.errors.front();
  Node* root = b.scene->roots[0].get();
  Node* child = root->find("Child");
  auto* button = root->get<engine::Button>();
  // The size is checked first so that a dropped listener shows up here and not as a puzzling
  // difference in the recorded calls.
  ASSERT_EQ(button->scene_listeners.size(), 9u);
  // Listeners from the scene file and listeners added by code live in separate lists, and loading
  // must not touch the second one.
  EXPECT_TRUE(button->runtime_listeners().empty());
  // Run each one as the button would, in order.
  for (const auto& l : button->scene_listeners) {
    ASSERT_TRUE(l.target);
    // Calls the bound method directly, without going through the button. The second listener
    // disables that very button, and the ones after it still have to run for the checks below.
    l.method->invoke(*l.target.get(), l.argument);
  }
  EXPECT_FALSE(child->active_self());
  EXPECT_FALSE(button->enabled());
  EXPECT_EQ(root->get<engine::Animator>()->playing(), "open");
  auto* first = root->get<LoaderProbe>();
  // One list proves both order and conversion: the integer 2 reaches OnSpeed as a float, and
  // OnPress is called with no argument.
  EXPECT_EQ(first->calls, (std::vector<std::string>{"OnCount 3", "OnSpeed 2.000000", "OnLabel key",
                                                    "OnFlag true", "OnPress"}));
  // Elements come before behaviours: the button and the animator take indexes 0 and 1, the two
  // probes 2 and 3. So index 3 is the second probe.
  auto* second = dynamic_cast<LoaderProbe*>(root->components()[3].get());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->calls.empty());  // the listener names the class: its first one on the node
  EXPECT_EQ(child->get<LoaderPeer>()->presses, 1);
}

// Scene files and saves from before the engine's operations were renamed still
// load and do the same; check-scene points at each old name with the new one.
TEST(SceneLoader, AnOperationsOldNameBindsToTheSameOperation) {
  const std::string file = kFixtures + "/old_names.json";
  engine::Resources resources(kAssets);
  engine::SceneProblems problems;
  auto scene = engine::build_scene_file(file, resources, problems);
  ASSERT_TRUE(scene) << problems.errors.front();
  Node* root = scene->roots[0].get();
  const auto& listeners = root->get<engine::Button>()->scene_listeners;
  ASSERT_EQ(listeners.size(), 2u);
  // Both entries point to the same method object, so the old name is translated while loading and
  // nothing later has to know about it.
  EXPECT_EQ(listeners[0].method, listeners[1].method);
  EXPECT_EQ(listeners[0].method->name, "set_active");
  // The two listeners aim at different children, so the two checks below show that each spelling
  // really works, not merely that it loads.
  for (const auto& l : listeners) l.method->invoke(*l.target.get(), l.argument);
  EXPECT_FALSE(root->find("Old")->active_self());
  EXPECT_FALSE(root->find("New")->active_self());
  // A clip event keeps the current name, so it plays as one written today.
  EXPECT_EQ(root->get<engine::Animator>()->clips[0].events[0].method, "set_active");

  // Listeners added by code and removed by either name.
  engine::Button& button = *root->get<engine::Button>();
  Node* old_child = root->find("Old");
  // Added under the old name and removed under the current one. Were the name stored as it was
  // given, the removal would find nothing and the listener would stay.
  ASSERT_TRUE(button.add_listener(old_child, "SetActive", true));
  button.remove_listener(old_child, "set_active");
  EXPECT_TRUE(button.runtime_listeners().empty());

  std::ostringstream out;
  // An old name is a warning, not a problem, so the exit code stays 0.
  EXPECT_EQ(app::check_scene(file, kAssets, out), 0) << out.str();
  const std::string report = out.str();
  const std::string warning = file + ": warning: ";
  EXPECT_NE(report.find(warning + "node Root at /nodes/0/button/on_click/0/call: \"SetActive\" is the old name of Node's "
                                  "operation \"set_active\""),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(warning + "node Root at /nodes/0/animator/clips/0/events/0/call: \"SetActive\""), std::string::npos)
      << report;
  // The second listener already uses the current name, so its path must not appear in the report
  // at all.
  EXPECT_EQ(report.find("on_click/1"), std::string::npos) << report;
}

// Each scene in the table has one slip, and the whole list of errors is compared. That checks the
// wording and the path, and also that one slip does not set off further messages.
TEST(SceneLoader, EachKindOfProblemIsReportedAtItsPath) {
  struct Case {
    std::string scene;
    std::string error;
  };
  auto node = [](const std::string& n) { return scene_of(n); };
  // The node made here has a LoaderProbe and nothing else. That is why "picture":"A" and
  // "peer":"A" find the node but fail on the missing component.
  auto probe = [](const std::string& fields) {
    return scene_of(R"({"name":"A","behaviours":[{"class":"LoaderProbe","fields":{)" + fields +
                    "}}]}");
  };
  // Gives the node a clip called "flash", a LoaderProbe and a button, so a listener has valid
  // things to aim at and only the part under test is wrong. Its path starts at
  // /nodes/0/button/on_click/0.
  auto click = [](const std::string& listener) {
    return scene_of(R"({"name":"A","animator":{"clips":[{"name":"flash"}]},
        "behaviours":[{"class":"LoaderProbe"}], "button":{"on_click":[)" +
                    listener + "]}}");
  };
  // The clip is the only one of its animator, so its errors start at /nodes/0/animator/clips/0.
  auto clip = [](const std::string& c) {
    return scene_of(R"({"name":"A","animator":{"clips":[)" + c + "]}}");
  };
  // Messages are compared whole. The "node A at" part appears once the node has a name; before
  // that, as with a missing "name", the path stands alone. The "did you mean" part is added only
  // when a known name is close: "actve" brings up "active", "tint" brings up nothing.
  const Case cases[] = {
      // the file's top
      {R"({"scene":"t","nodes":[],"extra":1})", "t.json: /extra: unknown key \"extra\""},
      {R"({"nodes":[]})", "t.json: /: missing key \"scene\""},
      {R"({"scene":"t"})", "t.json: /: missing key \"nodes\""},
      {R"({"scene":"t","nodes":{}})", "t.json: /nodes: expected an array of nodes"},
      {R"({"scene":"t","build_index":"1","nodes":[]})",
       "t.json: /build_index: expected an integer, not a string"},
      {R"([1])", "t.json: /: expected a scene (an object)"},
      // nodes and elements
      {node(R"({"name":"A","actve":false})"), "t.json: node A at /nodes/0/actve: unknown key \"actve\" (did you mean \"active\"?)"},
      {node(R"({"active":false})"), "t.json: /nodes/0: missing key \"name\""},
      {node(R"({"name":3})"), "t.json: /nodes/0/name: expected a string, not an integer"},
      {node(R"({"name":"A","position":[1,2]})"),
       "t.json: node A at /nodes/0/position: expected [x, y, z] (3 numbers), not 2"},
      {node(R"({"name":"A","children":[{"name":"B","children":[{"name":"C","rotation":"9"}]}]})"),
       "t.json: node A/B/C at /nodes/0/children/0/children/0/rotation: expected a number, not a string"},
      {node(R"({"name":"A","image":{"tint":[1,1,1,1]}})"),
       "t.json: node A at /nodes/0/image/tint: unknown key \"tint\""},
      {node(R"({"name":"A","image":{"texture":"mate1/nope"}})"),
       "t.json: node A at /nodes/0/image/texture: no texture \"mate1/nope\""},
      {node(R"({"name":"A","image":"mate1/lamp"})"),
       "t.json: node A at /nodes/0/image: expected image (an object)"},
      {node(R"({"name":"A","audio":{"clip":"nope"}})"),
       "t.json: node A at /nodes/0/audio/clip: no audio clip \"nope\""},
      {node(R"({"name":"A","text":{"align":"middle"}})"),
       "t.json: node A at /nodes/0/text/align: expected \"left\", \"center\" or \"right\", not \"middle\""},
      {node(R"({"name":"A","layout":{"kind":"stack"}})"),
       "t.json: node A at /nodes/0/layout/kind: expected \"row\", \"column\" or \"grid\", not \"stack\""},
      {node(R"({"name":"A","button":{"enabled":"yes"}})"),
       "t.json: node A at /nodes/0/button/enabled: expected a flag (true or false), not a string"},
      // behaviours and their fields
      {node(R"({"name":"A","behaviours":[{"class":"Nope"}]})"),
       "t.json: node A at /nodes/0/behaviours/0/class: unknown class \"Nope\" (did you mean \"Node\"?)"},
      {node(R"({"name":"A","behaviours":[{"class":"Image"}]})"),
       "t.json: node A at /nodes/0/behaviours/0/class: \"Image\" is not a behaviour (elements have their own "
       "keys)"},
      {node(R"({"name":"A","behaviours":[{"class":"LoaderProbe","feilds":{}}]})"),
       "t.json: node A at /nodes/0/behaviours/0/feilds: unknown key \"feilds\" (did you mean \"fields\"?)"},
      {probe(R"("cuont":1)"),
       "t.json: node A at /nodes/0/behaviours/0/fields/cuont: class \"LoaderProbe\" has no field \"cuont\" (did you mean \"count\"?)"},
      {probe(R"("count":"1")"),
       "t.json: node A at /nodes/0/behaviours/0/fields/count: expected an integer, not a string"},
      {probe(R"("target":"A/Nope")"),
       "t.json: node A at /nodes/0/behaviours/0/fields/target: no node \"A/Nope\""},
      {probe(R"("target":"Nope/A")"),
       "t.json: node A at /nodes/0/behaviours/0/fields/target: no node \"Nope/A\""},
      {probe(R"("items":["A","B"])"),
       "t.json: node A at /nodes/0/behaviours/0/fields/items/1: no node \"B\" (did you mean \"A\"?)"},
      {probe(R"("picture":"A")"),
       "t.json: node A at /nodes/0/behaviours/0/fields/picture: node \"A\" has no \"Image\""},
      {probe(R"("peer":"A")"),
       "t.json: node A at /nodes/0/behaviours/0/fields/peer: node \"A\" has no \"LoaderPeer\""},
      {probe(R"("settings":{"mood":"x"})"),
       "t.json: node A at /nodes/0/behaviours/0/fields/settings/mood: unknown field \"mood\""},
      {probe(R"("count":2,"items":["A","A"])"),
       "t.json: node A at /nodes/0/behaviours/0/fields/count: count 2 is not an index of the 2 items"},
      // listeners
      {click(R"({"target":"A","class":"Node","call":"set_active","arg":true,"args":1})"),
       "t.json: node A at /nodes/0/button/on_click/0/args: unknown key \"args\" (did you mean \"arg\"?)"},
      {click(R"({"target":"B","class":"Node","call":"set_active","arg":true})"),
       "t.json: node A at /nodes/0/button/on_click/0/target: no node \"B\" (did you mean \"A\"?)"},
      {click(R"({"class":"Node","call":"set_active","arg":true})"),
       "t.json: node A at /nodes/0/button/on_click/0: missing key \"target\""},
      {click(R"({"target":"A","class":"Nod","call":"set_active","arg":true})"),
       "t.json: node A at /nodes/0/button/on_click/0/class: unknown class \"Nod\" (did you mean \"Node\"?)"},
      {click(R"({"target":"A","class":"Node","call":"SetActiv","arg":true})"),
       "t.json: node A at /nodes/0/button/on_click/0/call: class \"Node\" has no operation \"SetActiv\" (did you mean \"set_active\"?)"},
      {click(R"({"target":"A","class":"LoaderPeer","call":"OnPress"})"),
       "t.json: node A at /nodes/0/button/on_click/0/target: node \"A\" has no \"LoaderPeer\""},
      {click(R"({"target":"A","class":"LoaderProbe","call":"OnCount","arg":"3"})"),
       "t.json: node A at /nodes/0/button/on_click/0/arg: operation \"OnCount\" takes an integer, not \"3\""},
      {click(R"({"target":"A","class":"LoaderProbe","call":"OnCount","arg":2.5})"),
       "t.json: node A at /nodes/0/button/on_click/0/arg: operation \"OnCount\" takes an integer, not 2.5"},
      {click(R"({"target":"A","class":"Node","call":"set_active","arg":1})"),
       "t.json: node A at /nodes/0/button/on_click/0/arg: operation \"set_active\" takes a flag, not 1"},
      {click(R"({"target":"A","class":"LoaderProbe","call":"OnPress","arg":0})"),
       "t.json: node A at /nodes/0/button/on_click/0/arg: operation \"OnPress\" takes no argument, not 0"},
      {click(R"({"target":"A","class":"LoaderProbe","call":"OnLabel"})"),
       "t.json: node A at /nodes/0/button/on_click/0: operation \"OnLabel\" takes a string: missing key "
       "\"arg\""},
      {click(R"({"target":"A","class":"Animator","call":"Play","arg":"flsh"})"),
       "t.json: node A at /nodes/0/button/on_click/0/arg: no clip \"flsh\" on \"A\" (did you mean \"flash\"?)"},
      {node(R"({"name":"A","button":{"on_click":{}}})"),
       "t.json: node A at /nodes/0/button/on_click: expected an array of listeners"},
      // animation clips
      {clip(R"({"name":"c","lenght":1})"),
       "t.json: node A at /nodes/0/animator/clips/0/lenght: unknown key \"lenght\" (did you mean \"length\"?)"},
      {clip(R"({"length":1})"), "t.json: node A at /nodes/0/animator/clips/0: missing key \"name\""},
      {clip(R"({"name":"c","tracks":[{"property":"colour"}]})"),
       "t.json: node A at /nodes/0/animator/clips/0/tracks/0/property: unknown property \"colour\" "
       "(active, color, text_color, position or scale)"},
      {clip(R"({"name":"c","tracks":[{"target":"Missing","property":"active"}]})"),
       "t.json: node A at /nodes/0/animator/clips/0/tracks/0/target: no node \"Missing\" under \"A\""},
      {clip(R"({"name":"c","tracks":[{"property":"position","keys":[{"time":0,"value":[1,2]}]}]})"),
       "t.json: node A at /nodes/0/animator/clips/0/tracks/0/keys/0/value: \"position\" takes 3 values, not "
       "2"},
      {clip(R"({"name":"c","tracks":[{"property":"active","keys":[{"value":[1]}]}]})"),
       "t.json: node A at /nodes/0/animator/clips/0/tracks/0/keys/0: missing key \"time\""},
      {clip(R"({"name":"c","events":[{"time":1,"class":"LoaderPeer","call":"OnPress"}]})"),
       "t.json: node A at /nodes/0/animator/clips/0/events/0/class: node \"A\" has no \"LoaderPeer\""},
      {clip(R"({"name":"c","events":[{"time":1,"class":"Node","call":"set_active","arg":"yes"}]})"),
       "t.json: node A at /nodes/0/animator/clips/0/events/0/arg: operation \"set_active\" takes a flag, not "
       "\"yes\""},
      {node(R"({"name":"A","animator":{"play_on_start":"intro"}})"),
       "t.json: node A at /nodes/0/animator/play_on_start: no clip \"intro\" in this animator"},
      // slips in names deeper down: the nearest names where the path leaves the tree
      {node(R"({"name":"A","children":[{"name":"Lamp"}],"behaviours":[{"class":"LoaderProbe",)"
            R"("fields":{"target":"A/Lmap"}}]})"),
       "t.json: node A at /nodes/0/behaviours/0/fields/target: no node \"A/Lmap\" (did you mean \"A/Lamp\"?)"},
      {node(R"({"name":"A","children":[{"name":"Child"}],"button":{"on_click":[)"
            R"({"target":"A/Chld","class":"Node","call":"set_active","arg":true}]}})"),
       "t.json: node A at /nodes/0/button/on_click/0/target: no node \"A/Chld\" (did you mean \"A/Child\"?)"},
      {node(R"({"name":"A","children":[{"name":"Child"}],)"
            R"("animator":{"clips":[{"name":"c","tracks":[{"target":"Chld","property":"active"}]}]}})"),
       "t.json: node A at /nodes/0/animator/clips/0/tracks/0/target: no node \"Chld\" under \"A\" (did you mean "
       "\"Child\"?)"},
      {node(R"({"name":"A","animator":{"play_on_start":"flsh","clips":[{"name":"flash"}]}})"),
       "t.json: node A at /nodes/0/animator/play_on_start: no clip \"flsh\" in this animator (did you mean "
       "\"flash\"?)"},
  };
  for (const auto& c : cases) {
    auto b = build(c.scene);
    // The scene text is printed on failure because the loop would otherwise not say which row went
    // wrong.
    EXPECT_FALSE(b.scene) << c.scene;
    EXPECT_EQ(b.errors, std::vector<std::string>{c.error}) << c.scene;
  }
}

// A misspelt class is reported once, with the names it may have meant; what
// the rest of the file expects of that component is not reported again.
TEST(SceneLoader, AnUnknownClassSuggestsNamesAndBringsNoFollowOnErrors) {
  register_probes();
  // B refers to A's LoaderPeer twice, in a field and in a listener. On its own, each would be
  // reported as: node "A" has no "LoaderPeer". As A holds a class that could not be resolved, both
  // are held back and the misspelling is the only error.
  auto b = build(R"({"scene":"t","nodes":[
      {"name":"A","behaviours":[{"class":"LoaderPeeer"}]},
      {"name":"B","behaviours":[{"class":"LoaderProbe","fields":{"peer":"A"}}],
       "button":{"on_click":[{"target":"A","class":"LoaderPeer","call":"OnPress"}]}}]})");
  EXPECT_FALSE(b.scene);
  EXPECT_EQ(b.errors, std::vector<std::string>{"t.json: node A at /nodes/0/behaviours/0/class: unknown class "
                                               "\"LoaderPeeer\" (did you mean \"LoaderPeer\"?)"});
}

TEST(SceneLoader, ABadFileReportsEveryProblemAndReturnsNothing) {
  register_probes();
  engine::Resources resources(kAssets);
  engine::SceneProblems problems;
  const std::string file = kFixtures + "/bad_many.json";
  auto scene = engine::build_scene_file(file, resources, problems);
  EXPECT_FALSE(scene);
  // A child without a name is reported under its nearest named parent, so the node is Root while
  // the path goes on to /children/0. A class with no similar name gets a pointer to the command
  // that lists the classes instead of a guess.
  const std::vector<std::string> expected = {
      file + ": node Root at /nodes/0/image/texture: no texture \"mate1/missing\"",
      file + ": node Root at /nodes/0/image/colour: unknown key \"colour\" (did you mean \"color\"?)",
      file + ": node Root at /nodes/0/behaviours/0/class: unknown class \"NoSuchBehaviour\" (`escape classes` lists every class)",
      file + ": node Root at /nodes/0/children/0: missing key \"name\"",
      file + ": node Root/Speaker at /nodes/0/children/1/audio/clip: no audio clip \"no_such_clip\"",
      file + ": node Root at /nodes/0/button/on_click/0/target: no node \"Root/Nowhere\"",
      file + ": node Root at /nodes/0/button/on_click/1/arg: operation \"set_active\" takes a flag, not 1",
      file + ": node Root at /nodes/0/button/on_click/2/call: class \"Button\" has no operation \"Press\"",
  };
  // Both sides are sorted because the order in which problems are found is not being tested. Their
  // number still is: a missing or repeated message makes the lists differ.
  EXPECT_EQ(sorted(problems.errors), sorted(expected));
}

TEST(SceneLoader, InvalidJsonAndUnreadableFiles) {
  register_probes();
  engine::Resources resources(kAssets);
  engine::SceneProblems problems;
  const std::string file = kFixtures + "/bad_json.json";
  EXPECT_FALSE(engine::build_scene_file(file, resources, problems));
  ASSERT_EQ(problems.errors.size(), 1u);
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
  // text after "column " is left open and the line number is fixed.
  EXPECT_EQ(problems.errors[0].rfind(file + ": /: invalid JSON at line 4, column ", 0), 0u)
      << problems.errors[0];

  // A separate object, so that the error collected above does not turn up in this comparison.
  engine::SceneProblems missing;
  EXPECT_FALSE(engine::build_scene_file(kFixtures + "/no_such_file.json", resources, missing));
  // Nothing was parsed, so the message has the file name but no path inside the file.
  EXPECT_EQ(missing.errors,
            std::vector<std::string>{kFixtures + "/no_such_file.json: cannot read the file"});
}

// Values the engine cannot hold are problems of the file, with their place, and
// the build never throws or runs out of stack on them.
TEST(SceneLoader, NumbersAndNestingBeyondTheEnginesReachAreProblems) {
  register_probes();
  engine::Resources resources(kAssets);
  // This text is 39 characters long, and the columns expected below are counted from its start.
  // Changing even a space in it shifts them.
  const std::string head = R"({"scene": "x", "nodes": [{"name": "A", )";
  struct Case {
    std::string text;
    std::string error;
  };
  // 1e400 is too large for a double, so the parser stops at it: 39 characters, 13 more for the key
  // and bracket, hence column 53. 1e300 fits a double but not a float, so it is found later and
  // has a node path. In the last row the brackets start at column 52, already three levels deep;
  // the 510th, at column 561, is level 513, the first beyond 512.
  const Case cases[] = {
      {head + R"("position": [1e400, 0, 0]}]})",
       "f.json: /: invalid JSON at line 1, column 53: number overflow parsing '1e400'"},
      {head + R"("position": [0, 1e300, 0]}]})",
       "f.json: node A at /nodes/0/position/1: number out of range: 1e+300"},
      {head + R"("button": {"on_click": [{"target": "A", "class": "Node", "call": "set_active",)"
              R"( "arg": 1e39}]}}]})",
       "f.json: node A at /nodes/0/button/on_click/0/arg: operation \"set_active\" takes a flag, not 1e+39"},
      {head + R"("children": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
       "f.json: /: invalid JSON at line 1, column 561: nested deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    engine::SceneProblems problems;
    EXPECT_FALSE(engine::build_scene(c.text, "f.json", resources, problems));
    // One message for each text, even for the one with 100000 brackets: the build has to stop at
    // the first level that is too deep and not report the rest.
    EXPECT_EQ(problems.errors, std::vector<std::string>{c.error});
  }
}

// ---- check-scene ----

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline yields no extra empty line after a final newline, so the number of entries is the
  // number of printed lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CheckScene, ACleanFileExitsZeroWithASummary) {
  std::ostringstream out;
  const std::string file = kAssets + "/scenes/sample.json";
  // No asset folder given: the one above the file's own folder.
  EXPECT_EQ(app::check_scene(file, "", out), 0);
  // The file lies in assets/scenes, so the folder above its own is assets, and the summary names
  // the folder that was chosen. The 8 nodes include children, as the scene has only 3 roots.
  EXPECT_EQ(out.str(), file + ": ok (scene \"sample\", 8 nodes) (assets: " + kAssets + ")\n");
}

TEST(CheckScene, ProblemsArePrintedOneALineThenCounted) {
  std::ostringstream out;
  const std::string file = kFixtures + "/bad_many.json";
  EXPECT_EQ(app::check_scene(file, kAssets, out), 1);
  const auto lines = lines_of(out.str());
  // Eight problems and the closing count.
  ASSERT_EQ(lines.size(), 9u);
  // Leaves out the last line, which is the count and names no node. Writing i + 1 < size() avoids
  // size() - 1, which would wrap round to a huge number for an empty list.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // Each names the node it is in, then its place in the file.
    EXPECT_EQ(lines[i].rfind(file + ": node Root", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(" at /nodes/0"), std::string::npos) << lines[i];
  }
  EXPECT_EQ(lines.back(), file + ": 8 problems (assets: " + kAssets + ")");

  std::ostringstream json_out;
  // A file that can be read but not parsed counts as a file with problems, so it exits with 1 and
  // not 2.
  EXPECT_EQ(app::check_scene(kFixtures + "/bad_json.json", kAssets, json_out), 1);
  EXPECT_NE(json_out.str().find("invalid JSON at line 4"), std::string::npos);
  // The bracket right after "1 problem" pins the singular: "1 problems (" would not match.
  EXPECT_NE(json_out.str().find(": 1 problem (assets: "), std::string::npos);
}

TEST(CheckScene, AnUnreadableFileExitsTwo) {
  std::ostringstream out;
  const std::string file = kFixtures + "/no_such_file.json";
  // Exit code 2 is kept apart from 1 so that a script can tell a file that could not be read from
  // a scene with mistakes.
  EXPECT_EQ(app::check_scene(file, kAssets, out), 2);
  // The whole output is compared: no problem count and no asset folder follow when there was
  // nothing to check.
  EXPECT_EQ(out.str(), file + ": cannot read the file\n");
}

}  // namespace
