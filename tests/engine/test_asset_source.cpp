// The assets through the platform's source: an engine given a source of its
// own (as a phone package's assets would be) finds its scenes, pictures,
// sounds and texts there and never looks at a folder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "platform/headless/headless.h"
#include "support/test_engine.h"

namespace {

// Assets in memory, named "pack:" + path.
class MemoryAssets : public engine::AssetSource {
 public:
  std::map<std::string, std::string> files;
  // Paths passed to exists and read, in call order; list and locate are not recorded.
  std::vector<std::string> asked;

  bool exists(const std::string& path) override {
    asked.push_back(path);
    return files.count(path) != 0;
  }
  std::optional<std::string> read(const std::string& path) override {
    asked.push_back(path);
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> list(const std::string& folder) override {
    std::vector<std::string> names;
    for (const auto& [path, content] : files) {
      // Takes direct children only. For "scenes", the search for a further slash in
      // "scenes/room.json" starts at index 7 and finds none, so "room.json" is listed;
      // "scenes/a/b.json" would be left out.
      if (path.rfind(folder + "/", 0) == 0 && path.find('/', folder.size() + 1) == std::string::npos) {
        names.push_back(path.substr(folder.size() + 1));
      }
    }
    return names;
  }
  std::string locate(const std::string& path) override { return "pack:" + path; }
};

TEST(AssetSource, TheEngineReadsEverythingThroughTheSourceItIsGiven) {
  MemoryAssets pack;
  pack.files["scenes/room.json"] = R"({"scene": "room", "nodes": [
      {"name": "Lamp", "size": [10, 10], "image": {"texture": "lamp"}}]})";
  // Holds valid scene JSON under the wrong extension, so the scene_names check below shows that
  // the file's name decides.
  pack.files["scenes/readme.txt"] = R"({"scene": "not a scene"})";
  // These bytes are no real picture. The test expects a texture object all the same, carrying the
  // name that locate gave.
  pack.files["textures/lamp.png"] = "png";
  pack.files["sounds/ding.ogg"] = "ogg";
  pack.files["text/notes.txt"] = "hello";

  const std::string data_dir = testing_support::make_temp_folder();
  headless::VirtualClock clock;
  headless::RecordingAudio audio;
  headless::HeadlessDevice device(data_dir);
  engine::EngineConfig config;
  // A folder that should not exist: anything found must have come from the pack.
  config.asset_dir = "/no/such/folder";
  config.data_dir = data_dir;
  engine::Platform platform;
  platform.clock = &clock;
  platform.audio = &audio;
  platform.device = &device;
  platform.assets = &pack;
  {
    // The inner block ends the engine before its data folder is removed and before the clock,
    // audio and device it points to go away.
    engine::Engine game(config, platform);
    ASSERT_TRUE(game.start("room"));
    engine::Node* lamp = game.tree().find("Lamp");
    ASSERT_NE(lamp, nullptr);
    const engine::Image* image = lamp->get<engine::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture, nullptr);
    EXPECT_EQ(image->texture->file, "pack:textures/lamp.png");
    EXPECT_EQ(game.resources().scene_names(), std::vector<std::string>{"room"});
    const auto clip = game.resources().audio_clip("ding");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->file, "pack:sounds/ding.ogg");
    EXPECT_EQ(game.resources().text("notes"), "hello");
    EXPECT_EQ(game.resources().texture("missing"), nullptr);
  }
  // Had the engine joined asset_dir to a path before asking, the folder's name would show up here.
  for (const std::string& path : pack.asked) EXPECT_EQ(path.find("/no/such"), std::string::npos);
  // With an error code, a failed clean-up does not throw and cannot fail the test.
  std::error_code ec;
  std::filesystem::remove_all(data_dir, ec);
}

}  // namespace
