// check-scene's checks of what a level's data means: the scene-format guide's
// complete example, clean, and with one mistake each that loads and plays but
// loses the player's progress or may never let it go on. Needs the docs, the shipped assets and the app library.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/check_scene.h"
#include "engine/files.h"
#include "support/test_session.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The doc and asset paths below are built as kSource plus a leading slash. It has to be absolute,
// because the test also stores these paths in symlinks, and a relative link target is resolved
// from the link's own folder.
const std::string kSource = ESCAPE_SOURCE_DIR;

// Cuts the JSON out of the guide by text search, so the heading and the code fences in the
// document are part of this test's input. The result is a new value on each call, which lets a
// caller edit it freely.
Json guide_example() {
  const std::optional<std::string> guide = engine::read_file(kSource + "/docs/scene-format.md");
  EXPECT_TRUE(guide);
  const std::size_t at = guide->find("\n## A complete example\n");
  // The search starts at the heading, so JSON blocks earlier in the guide are skipped. The 8 is
  // the length of the opening fence with its newline (3 backticks, 4 letters, 1 newline), which
  // puts start on the first character of the JSON.
  const std::size_t start = guide->find("```json\n", at) + 8;
  const std::size_t end = guide->find("\n```", start);
  return Json::parse(guide->substr(start, end - start));
}

// Walks by index: the first step picks from the scene's "nodes", each later one from "children",
// so {1, 0, 0, 2} is nodes[1].children[0].children[0].children[2], the Key. Needs at least one
// step. A wrong index does not fail here: the non-const operator[] fills the gap with nulls. The
// reference points into the scene, so adding to or removing from the array that holds the node can
// invalidate it.
Json& node_at(Json& scene, std::initializer_list<int> steps) {
  Json* here = &scene["nodes"][static_cast<std::size_t>(*steps.begin())];
  for (auto it = steps.begin() + 1; it != steps.end(); ++it) here = &(*here)["children"][static_cast<std::size_t>(*it)];
  return *here;
}

// A hidden exit whose press ends the level (it records it finished, on a node
// of its own beside Root, as the shipped level does).
void add_exit(Json& s, bool ends = true) {
  // Starts as an empty array rather than null, so with ends false the exit still has a valid
  // on_click list, just one that calls nothing.
  Json press = Json::array();
  if (ends) press.push_back({{"target", "Canvas/Finished"}, {"class", "FinishedMark"}, {"call", "Onfinished"}});
  // Appended last, so the Room children that the cases address by number, such as DoorLock at 4,
  // keep their places.
  node_at(s, {1, 0, 0})["children"].push_back({{"name", "Exit"},
                                               {"active", false},
                                               {"position", {650, -20, 0}},
                                               {"size", {300, 560}},
                                               {"image", {{"texture", "mate1/door_open"}}},
                                               {"button", {{"on_click", press}}}});
  // Also appended last. The expected messages place this node at /nodes/1/children/5, which holds
  // as long as the guide's Canvas has five children of its own.
  node_at(s, {1})["children"].push_back(
      {{"name", "Finished"},
       {"behaviours", {{{"class", "FinishedMark"}, {"fields", {{"mark", "Canvas/Root/Room/Label"}}}}}}});
}

// Runs a table of cases through app::check_scene. Each case edits its own copy of the guide's
// example, and the unedited example comes first as the baseline: if that is clean, what a later
// case reports comes from its edit. Several mistakes are paired with a close variant that must
// stay clean, which pins down where the check draws its line.
TEST(SceneMeaning, EachMistakeIsReportedAtTheNodeAndNoneInTheGuidesExample) {
  // The shipped assets, with a picture folder the save does not restore from.
  testing_support::TempFolder folder("escape-meaning");
  const fs::path assets = fs::path(folder.path()) / "assets";
  // scenes and textures are real folders here, since the test writes into both; links would send
  // those writes into the source tree.
  fs::create_directories(assets / "scenes");
  fs::create_directories(assets / "textures" / "props");
  for (const auto& entry : fs::directory_iterator(kSource + "/assets")) {
    const std::string name = entry.path().filename().string();
    if (name != "scenes" && name != "textures") fs::create_directory_symlink(entry.path(), assets / name);
  }
  // Links the entries of textures one by one so that props can sit beside them. Should the shipped
  // textures gain an entry called props, create_symlink would throw because the name is taken.
  for (const auto& entry : fs::directory_iterator(kSource + "/assets/textures")) {
    fs::create_symlink(entry.path(), assets / "textures" / entry.path().filename());
  }
  // A copy of a real picture, so that the texture props/lamp_light exists and the case using it is
  // reported for its folder, not for a missing file.
  fs::copy_file(kSource + "/assets/textures/mate1/lamp_light.png", assets / "textures/props/lamp_light.png");

  struct Case {
    const char* what;
    // Edits the scene in place, after it has been parsed and before it is written out for the
    // check.
    std::function<void(Json&)> mistake;
    // The expected return value of check_scene: 1 for an error, 0 for a clean scene and also for
    // one that has only warnings.
    int code;
    std::string said;  // "" for a clean report
  };
  // The example's top nodes: AppController, Canvas, Archive, Level; Canvas/Root/Room
  // is node {1, 0, 0}, its children LampSwitch, LampLight, Key, ...
  const std::vector<Case> cases = {
      {"the guide's example", [](Json&) {}, 0, ""},
      {"a picture under Root outside mate1/ and UI/",
       [](Json& s) { node_at(s, {1, 0, 0, 1})["image"]["texture"] = "props/lamp_light"; }, 1,
       "node Canvas/Root/Room/LampLight at /nodes/1/children/0/children/0/children/1/image/texture: the picture "
       "\"props/lamp_light\" is under the level's Root (Canvas/Root) but outside mate1/ and UI/: the save keeps "
       "pictures by name and finds them again only there, so after a relaunch this node shows none"},
      {"such a picture outside Root is never saved, so it is fine",
       [](Json& s) { node_at(s, {1, 1})["image"]["texture"] = "props/lamp_light"; }, 0, ""},
      {"the archive controller before the Canvas",
       [](Json& s) {
         // Copied before the erase, which destroys the original. Erasing index 2 moves Level down
         // to 2, and inserting at 1 gives AppController, Archive, Canvas, Level, hence /nodes/1 in
         // the message.
         Json archive = s["nodes"][2];
         s["nodes"].erase(2);
         s["nodes"].insert(s["nodes"].begin() + 1, archive);
       },
       0,
       "warning: node Archive at /nodes/1/behaviours/0: the archive controller (JsonArchiveControl) comes before "
       "Canvas, which holds the level's Root: it starts first and hooks the save to the buttons before their own "
       "listeners, so a press is saved as the level was before it (a pick-up is kept only by a later save); put "
       "this node after Canvas"},
      {"an item that starts hidden and that nothing shows",
       [](Json& s) { node_at(s, {1, 0, 0, 2})["active"] = false; }, 0,
       "warning: node Canvas/Root/Room/Key at /nodes/1/children/0/children/0/children/2: the item "
       "Canvas/Root/Room/Key may never be picked up: it starts hidden and nothing in the scene shows it (no "
       "listener, animation or other behaviour names it)"},
      {"an item that a listener shows",
       [](Json& s) {
         node_at(s, {1, 0, 0, 2})["active"] = false;
         // The same hidden Key as in the case before, but now the lamp switch's press names it,
         // and that alone must silence the warning.
         node_at(s, {1, 0, 0, 0})["button"]["on_click"].push_back(
             {{"target", "Canvas/Root/Room/Key"}, {"class", "Node"}, {"call", "set_active"}, {"arg", true}});
       },
       0, ""},
      {"a lock whose gate nothing shows",
       [](Json& s) {
         // This reference survives the push_back below, which grows Room's own children and not
         // the array that Room itself lives in.
         Json& room = node_at(s, {1, 0, 0});
         room["children"].push_back({{"name", "Gate"}, {"active", false}});
         room["behaviours"] = Json::array(
             {{{"class", "KeyboardControl"}, {"fields", {{"OBJactive", "Canvas/Root/Room/Gate"}, {"result", "42"}}}}});
       },
       0,
       "warning: node Canvas/Root/Room at /nodes/1/children/0/children/0/behaviours/0/fields/OBJactive: the gate "
       "Canvas/Root/Room/Gate starts hidden and nothing in the scene shows it (no listener, animation or other "
       "behaviour names it): KeyboardControl acts only while it is shown, so it may never open"},
      {"a lock that opens nothing",
       [](Json& s) {
         Json& room = node_at(s, {1, 0, 0});
         // With no "active" entry the gate counts as shown, so the missing lists are what is left
         // to report. Openlist and Closelist are absent here, and the message treats that as
         // empty.
         room["children"].push_back({{"name", "Gate"}});
         room["behaviours"] = Json::array(
             {{{"class", "KeyboardControl"}, {"fields", {{"OBJactive", "Canvas/Root/Room/Gate"}, {"result", "42"}}}}});
       },
       0,
       "warning: node Canvas/Root/Room at /nodes/1/children/0/children/0/behaviours/0: KeyboardControl opens "
       "nothing: `Openlist`, `Closelist` are all empty, so solving it shows and hides nothing"},
      {"a lock that opens something",
       [](Json& s) {
         Json& room = node_at(s, {1, 0, 0});
         room["children"].push_back({{"name", "Gate"}});
         room["behaviours"] = Json::array({{{"class", "KeyboardControl"},
                                            {"fields",
                                             {{"OBJactive", "Canvas/Root/Room/Gate"},
                                              {"result", "42"},
                                              {"Openlist", {"Canvas/Root/Room/DoorOpen"}}}}}});
       },
       0, ""},
      {"an item that only a press of a button nobody can reach shows",
       [](Json& s) {
         // The Key is named by a listener, but the listener sits on Hatch, which is hidden and
         // which nothing shows. Hatch has a size and a picture, so being hidden is what puts it
         // out of reach. The wording therefore differs from the case where nothing names the Key
         // at all.
         Json& room = node_at(s, {1, 0, 0});
         node_at(s, {1, 0, 0, 2})["active"] = false;
         room["children"].push_back({{"name", "Hatch"},
                                     {"active", false},
                                     {"size", {80, 80}},
                                     {"image", {{"texture", "mate1/lamp_switch"}}},
                                     {"button",
                                      {{"on_click",
                                        {{{"target", "Canvas/Root/Room/Key"},
                                          {"class", "Node"},
                                          {"call", "set_active"},
                                          {"arg", true}}}}}}});
       },
       0,
       "warning: node Canvas/Root/Room/Key at /nodes/1/children/0/children/0/children/2: the item "
       "Canvas/Root/Room/Key may never be picked up: it starts hidden and nothing the player can reach shows it "
       "(the presses, locks and items that name it may never be reached themselves)"},
      {"an item that only a lock shows, whose gate nothing shows",
       [](Json& s) {
         // The same idea through a lock: Openlist names the Key, but the lock acts only while its
         // gate is shown, and this gate stays hidden.
         Json& room = node_at(s, {1, 0, 0});
         node_at(s, {1, 0, 0, 2})["active"] = false;
         room["children"].push_back({{"name", "Gate"}, {"active", false}});
         room["behaviours"] = Json::array({{{"class", "KeyboardControl"},
                                            {"fields",
                                             {{"OBJactive", "Canvas/Root/Room/Gate"},
                                              {"result", "42"},
                                              {"Openlist", {"Canvas/Root/Room/Key"}}}}}});
       },
       0,
       "warning: node Canvas/Root/Room/Key at /nodes/1/children/0/children/0/children/2: the item "
       "Canvas/Root/Room/Key may never be picked up: it starts hidden and nothing the player can reach shows it "
       "(the presses, locks and items that name it may never be reached themselves)"},
      {"an item that a lock shows once the lamp switch shows its gate",
       [](Json& s) {
         Json& room = node_at(s, {1, 0, 0});
         node_at(s, {1, 0, 0, 2})["active"] = false;
         room["children"].push_back({{"name", "Gate"}, {"active", false}});
         // Completes a chain the check has to follow step by step: the lamp switch is pressed,
         // Gate appears, the lock can be solved, and its Openlist shows the Key.
         node_at(s, {1, 0, 0, 0})["button"]["on_click"].push_back(
             {{"target", "Canvas/Root/Room/Gate"}, {"class", "Node"}, {"call", "set_active"}, {"arg", true}});
         room["behaviours"] = Json::array({{{"class", "KeyboardControl"},
                                            {"fields",
                                             {{"OBJactive", "Canvas/Root/Room/Gate"},
                                              {"result", "42"},
                                              {"Openlist", {"Canvas/Root/Room/Key"}}}}}});
       },
       0, ""},
      {"a use target with listeners that no press can land on",
       [](Json& s) { node_at(s, {1, 0, 0, 4})["size"] = {0, 560}; }, 0,
       "warning: node Canvas/Root/Room/DoorLock at /nodes/1/children/0/children/0/children/4: the use target "
       "Canvas/Root/Room/DoorLock of the item Canvas/Root/Room/Key has a hit area of 0 x 560 (its rect or the "
       "button's hit_size, times its scale): no press lands on it, so its listeners never run and the item is "
       "never used there; give it a size (a target for items used elsewhere, like the shipped level's NoTarget, "
       "has no listeners)"},
      {"a use target without a size of its own whose picture inside takes the press",
       [](Json& s) {
         // The button's own area is 0 x 0, but the 300 x 560 picture in its child takes the press
         // for it, so looking at the node's own size alone would give a false warning.
         Json& lock = node_at(s, {1, 0, 0, 4});
         lock["size"] = {0, 0};
         lock["children"] = {{{"name", "Glow"}, {"size", {300, 560}}, {"image", {{"texture", "mate1/target_glow"}}}}};
       },
       0, ""},
      {"a use target for an item used elsewhere, with no size and no listeners",
       [](Json& s) {
         // Replaces the whole node, dropping its size and listeners, but keeps the name and the
         // index so that the Key's use target still resolves. With no listeners there is nothing a
         // missed press could fail to run.
         node_at(s, {1, 0, 0, 4}) = {{"name", "DoorLock"}, {"active", false}, {"button", Json::object()}};
       },
       0, ""},
      {"a level whose exit nothing the player can reach shows",
       [](Json& s) { add_exit(s); }, 0,
       "warning: node Canvas/Finished at /nodes/1/children/5/behaviours/0: the level may never finish: "
       "FinishedMark.Onfinished is called only by a press of Canvas/Root/Room/Exit, and nothing the player can "
       "reach shows it"},
      {"a level whose exit the door's use target shows",
       [](Json& s) {
         // Exit starts hidden, so the added listener on DoorLock is what makes it reachable;
         // without it this is the case above, which warns.
         add_exit(s);
         node_at(s, {1, 0, 0, 4})["button"]["on_click"].push_back(
             {{"target", "Canvas/Root/Room/Exit"}, {"class", "Node"}, {"call", "set_active"}, {"arg", true}});
       },
       0, ""},
      {"a level that nothing ends",
       [](Json& s) { add_exit(s, false); }, 0,
       "warning: node Canvas/Finished at /nodes/1/children/5/behaviours/0: the level may never finish: nothing in "
       "the scene calls FinishedMark.Onfinished (a press's listener or an animation event)"},
      {"a clear picture shown over a button from the start",
       [](Json& s) {
         Json& light = node_at(s, {1, 0, 0, 1});
         // Showing the picture is not enough for a warning: the next case does just that and stays
         // clean. The new position, which puts it over LampSwitch, makes the difference.
         light["active"] = true;
         light["position"] = {-560, -70, 0};
       },
       0,
       "warning: node Canvas/Root/Room/LampLight at /nodes/1/children/0/children/0/children/1/image: the clear "
       "picture Canvas/Root/Room/LampLight (alpha 0) is shown over the button Canvas/Root/Room/LampSwitch from the "
       "start: a picture takes presses at any tint, so that button's presses go to no button; hide it (or disable "
       "its image) until it shows"},
      {"a clear picture beside the button", [](Json& s) { node_at(s, {1, 0, 0, 1})["active"] = true; }, 0, ""},
      {"an item whose savenu is not its place in the archive controller's list",
       [](Json& s) { node_at(s, {1, 0, 0, 2})["behaviours"][0]["fields"]["savenu"] = 3; }, 1,
       "node Archive at /nodes/2/behaviours/0/fields/props/0: Canvas/Root/Room/Key has savenu 3 at its place 0 in "
       "the archive controller's list: the level saves it under 0 and it reads its records back from 3, so after "
       "a relaunch it comes back as another item was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsed again for each case, so one case's mistake cannot leak into the next.
    Json scene = guide_example();
    c.mistake(scene);
    const std::string file = (assets / "scenes" / "sample.json").string();
    // The same file is overwritten on each round. A failed write ends the test here, since the
    // check would otherwise read the previous case's scene.
    ASSERT_TRUE(engine::write_file_atomic(file, scene.dump(2)));
    std::ostringstream report;
    EXPECT_EQ(app::check_scene(file, assets.string(), report), c.code) << report.str();
    if (c.said.empty()) {
      // Looks for the word rather than an empty report, so other output is allowed. Errors are
      // caught by the return value above.
      EXPECT_EQ(report.str().find("warning"), std::string::npos) << report.str();
    } else {
      // Matches from the file name to the line's end, so text added to or cut from the message
      // fails. Further lines are allowed, because one mistake may set off more than one warning.
      EXPECT_NE(report.str().find(file + ": " + c.said + "\n"), std::string::npos) << report.str();
    }
  }
}

}  // namespace
