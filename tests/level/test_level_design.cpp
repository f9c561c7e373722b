// The level's design holds: each lock stays shut until the puzzle that opens its gate
// is done, the door cannot be opened by leaving the app, and every picture and sound
// the level can show or play is where the save and the app controller look for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "level/level_play.h"
#include "support/level_scripts.h"

namespace {

using level_play::commands_of;
using level_play::Player;

// From the title into the level, past the story, onto the first wall.
const char* kEnterLevel = ESCAPE_INTO_THE_ROOM;

std::string repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line + "\n";
  return out;
}

struct ShutLock {
  const char* name;
  std::string clicks;  // the right answer, entered without the gate's puzzle done
  const char* opened;  // the node the lock would show
};

// Each answer is right; only the gate is missing (see docs/level-design.md).
TEST(LevelDesign, LocksStayShutUntilTheirGatesOpen) {
  const std::string v = "click Canvas/Root/Views/";
  const std::string right = "click Canvas/Root/Nav/Right\n";
  const ShutLock cases[] = {
      {"drawer without the lamp",
       right + right + "click Canvas/Root/Walls/Wall2/DrawerClosed\n" + repeat(v + "DrawerView/Arrow0", 2) +
           repeat(v + "DrawerView/Arrow1", 1) + repeat(v + "DrawerView/Arrow2", 3),
       "Canvas/Root/Walls/Wall2/DrawerOpen"},
      {"briefcase before the vent",
       right + "click Canvas/Root/Walls/Wall1/Briefcase\n" + repeat(v + "BriefcaseView/Wheel0", 2) +
           repeat(v + "BriefcaseView/Wheel1", 3) + repeat(v + "BriefcaseView/Wheel2", 1),
       "Canvas/Root/Walls/Wall1/BriefcaseOpen"},
      {"cabinet before the shelf symbols",
       right + "click Canvas/Root/Walls/Wall1/CabinetClosed\n" + repeat(v + "CabinetView/Wheel0", 2) +
           repeat(v + "CabinetView/Wheel1", 1) + repeat(v + "CabinetView/Wheel2", 3),
       "Canvas/Root/Walls/Wall1/CabinetOpen"},
      {"register without power",
       "click Canvas/Root/Walls/Wall0/Register\n" + v + "RegisterView/Key7\n" + v + "RegisterView/Key3\n" + v +
           "RegisterView/Key1\n" + v + "RegisterView/Key5\n" + v + "RegisterView/Enter\n",
       "Canvas/Root/Walls/Wall0/CashDrawer"},
      {"safe without power",
       "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall3/Safe\n" + repeat(v + "SafeView/Disk0/Turn", 5) +
           repeat(v + "SafeView/Disk1/Turn", 2) + repeat(v + "SafeView/Disk2/Turn", 8) + v + "SafeView/Handle\n",
       "Canvas/Root/Walls/Wall3/SafeOpen"},
      {"bust before the safe",
       right + right + "click Canvas/Root/Walls/Wall2/Bust\n" + repeat(v + "BustView/Digit0", 7) +
           repeat(v + "BustView/Digit1", 2) + repeat(v + "BustView/Digit2", 6),
       "Canvas/Root/Walls/Wall2/BustOpen"},
      {"fuse box without the fuse (the lamp on, the door panel open)",
       "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall3/DoorPanel\n"
       "click Canvas/Root/Nav/Left\nclick Canvas/Root/Walls/Wall2/LampSwitch\n"
       "click Canvas/Root/Nav/Right\nclick Canvas/Root/Walls/Wall3/FuseBox\n" +
           repeat(v + "FuseView/Wire0", 1) + repeat(v + "FuseView/Wire1", 3) + repeat(v + "FuseView/Wire2", 5),
       "Canvas/Root/Power/PowerOn"},
  };
  for (const ShutLock& c : cases) {
    SCOPED_TRACE(c.name);
    Player player;
    ASSERT_EQ(player.play(commands_of(std::string(kEnterLevel) + c.clicks + "wait 1.0\n")), 0) << player.err.str();
    EXPECT_EQ(player.err.str().find("no button took"), std::string::npos) << player.err.str();
    engine::Node* opened = player.engine().tree().find(c.opened);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->active_self());
  }
}

// Coming back from the background re-applies the opened state of every active door;
// the door's own is inactive until its lock has opened, so leaving the app is no way out.
TEST(LevelDesign, LeavingTheAppDoesNotOpenTheLockedDoor) {
  Player player;
  ASSERT_EQ(player.play(commands_of(std::string(kEnterLevel) + "pause\nwait 2\nresume\nwait 1\n"
                                                                "expect active Canvas/Root/Walls/Wall3/Exit false\n"
                                                                "expect active Canvas/Root/Walls/Wall3/DoorClosedPic true\n")),
            0)
      << player.err.str();
}

// The save keeps a picture by its bare name and finds it again under "mate1/", then
// "UI/"; an item's picture only under "mate1/". So every picture of the level must lie
// in one of the two folders, no name may be in both (the first would win), and item
// pictures must be in "mate1/".
TEST(LevelDesign, EveryPictureIsWhereTheSaveLooksForIt) {
  const std::string textures = std::string(level_play::kAssets) + "/textures/";
  std::set<std::string> mate1, ui;
  for (const auto& e : std::filesystem::directory_iterator(textures + "mate1")) mate1.insert(e.path().stem());
  for (const auto& e : std::filesystem::directory_iterator(textures + "UI")) ui.insert(e.path().stem());
  for (const std::string& name : ui) EXPECT_FALSE(mate1.count(name)) << name << " is in both mate1/ and UI/";
  for (int digit = 0; digit < 10; ++digit) EXPECT_TRUE(mate1.count("_" + std::to_string(digit)));

  const auto scene = nlohmann::json::parse(level_play::read_text(std::string(level_play::kAssets) +
                                                                 "/scenes/level.json"));
  int pictures = 0;
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
    if (node.contains("image") && node["image"]["texture"].is_string()) {
      const std::string path = node["image"]["texture"];
      EXPECT_TRUE(path.rfind("mate1/", 0) == 0 || path.rfind("UI/", 0) == 0) << path;
      ++pictures;
    }
    for (const auto& b : node.value("behaviours", nlohmann::json::array())) {
      if (b["class"] != "Props_button") continue;
      for (const char* field : {"pe", "rep"}) {
        for (const auto& t : b["fields"][field]) {
          EXPECT_EQ(t.get<std::string>().rfind("mate1/", 0), 0u) << node["name"] << " " << t;
        }
      }
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) visit(child);
  };
  for (const auto& node : scene["nodes"]) visit(node);
  EXPECT_GT(pictures, 100);
}

// Every sound-effect index the game plays (0 to 27) has a clip of its own.
TEST(LevelDesign, EverySoundEffectIndexHasItsOwnClip) {
  const auto scene = nlohmann::json::parse(level_play::read_text(std::string(level_play::kAssets) +
                                                                 "/scenes/level.json"));
  const auto& controller = scene["nodes"][0];
  ASSERT_EQ(controller["name"], "AppController");
  const auto& clips = controller["behaviours"][0]["fields"]["oun"];
  ASSERT_GE(clips.size(), 28u);
  std::set<std::string> contents;
  for (const auto& clip : clips) {
    const std::string file = std::string(level_play::kAssets) + "/sounds/" + clip.get<std::string>() + ".wav";
    const std::string bytes = level_play::read_text(file);
    ASSERT_FALSE(bytes.empty()) << file;
    contents.insert(bytes);
  }
  EXPECT_EQ(contents.size(), clips.size()) << "two indices play the same sound";
}

}  // namespace
