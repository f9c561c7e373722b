// The designer's keys in the real window, under SDL's dummy video driver: F2's
// inspector shows the node under a press in a panel (against a reference
// picture) and keeps the press from the game; F5 reads the scene's file again
// and the level comes back from its save, the player's place with it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_session.h"
#include "app/level_finisher.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/window_game.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/node.h"
#include "game/classes.h"
#include "level/level_hints.h"
#include "level/level_play.h"
#include "platform/headless/headless.h"
#include "sdl/image_compare.h"
#include "support/test_session.h"

namespace {

namespace fs = std::filesystem;
using Kind = engine::PointerEvent::Kind;

const char* kSdlAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/assets";
const char* kGoldenDir = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/golden";

// An environment variable set for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    had_ = getenv(name) != nullptr;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The window on SDL's dummy drivers, with a virtual clock that moves a frame a turn.
class DesignerWindow : public ::testing::Test {
 protected:
  void open(const std::string& assets, const std::string& data_dir) {
    game::register_game_classes();
    app::Options options;
    options.asset_dir = assets;
    options.data_dir = data_dir;
    options.offline = true;
    window = std::make_unique<app::WindowGame>(options);
    std::string error;
    ASSERT_TRUE(window->open(error)) << error;
    window->set_clock(&clock);
    ASSERT_TRUE(window->launch(error)) << error;
    turns(1);
  }

  void turns(int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance(1.0 / 60.0);
      ASSERT_TRUE(window->turn());
    }
  }
  void wait(double seconds) { turns(static_cast<int>(seconds * 60.0) + 1); }

  void key(SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    turns(1);
  }

  // A press and release on a node, as the player's own, then a frame.
  void press(const std::string& path) {
    engine::Engine& game = window->game();
    engine::Node* node = game.tree().find(path);
    ASSERT_TRUE(node) << path;
    const engine::Vec2 at = game.screen_position(*node);
    window->deliver_pointer({Kind::kDown, at});
    window->deliver_pointer({Kind::kUp, at});
    turns(1);
  }

  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  headless::VirtualClock clock;
  std::unique_ptr<app::WindowGame> window;
};

TEST_F(DesignerWindow, TheInspectorShowsTheNodeUnderAPressInsteadOfPressingIt) {
  testing_support::TempFolder data("escape-inspector");
  open(kSdlAssets, data.path());
  engine::Engine& game = window->game();
  ASSERT_EQ(game.scenes().active_scene(), "start");

  key(SDLK_F2);
  ASSERT_TRUE(window->inspecting());
  press("Root/Go");
  // The press did not reach the button: Go is still there, Done still hidden.
  EXPECT_TRUE(game.tree().find("Root/Go")->active_self());
  EXPECT_FALSE(game.tree().find("Root/Done")->active_self());
  const std::vector<std::string>& lines = window->overlay();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Root/Go");
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("Image")) << lines.size();
  EXPECT_TRUE(has("  texture: mate1/red"));
  EXPECT_TRUE(has("Button"));

  const std::string shot = data.path() + "/inspector.png";
  std::string error;
  ASSERT_TRUE(window->save_screen(shot, error)) << error;
  const std::string golden = std::string(kGoldenDir) + "/window_inspector.png";
  if (std::getenv("ESCAPE_UPDATE_GOLDEN")) {
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
  } else {
    sdl_testing::SurfacePtr expected = sdl_testing::load_rgba(golden);
    sdl_testing::SurfacePtr actual = sdl_testing::load_rgba(shot);
    ASSERT_TRUE(expected) << "no golden picture " << golden << " (make it with ESCAPE_UPDATE_GOLDEN=1)";
    ASSERT_TRUE(actual);
    // Glyph edges differ a little between font library versions.
    const sdl_testing::Difference d = sdl_testing::compare(*expected, *actual, 24);
    ASSERT_TRUE(d.same_size);
    const long allowed = static_cast<long>(0.004 * actual->w * actual->h);
    if (d.differing > allowed) {
      const std::string kept = (fs::current_path() / "window_inspector.actual.png").string();
      fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
      ADD_FAILURE() << d.differing << " pixels differ, the first at (" << d.first_x << ", " << d.first_y
                    << "); this frame is in " << kept;
    }
  }

  // Off again, the panel goes and a press presses.
  key(SDLK_F2);
  EXPECT_FALSE(window->inspecting());
  EXPECT_TRUE(window->overlay().empty());
  press("Root/Go");
  EXPECT_TRUE(game.tree().find("Root/Done")->active_self());
}

// The finisher's view of a headless session.
class SessionPlay : public app::LevelPlay {
 public:
  explicit SessionPlay(app::AppSession& session) : session_(session) {}
  int run(const std::string& text) override {
    err_.str("");
    app::Runner runner(session_, "play", out_, err_);
    return runner.run_text(text);
  }
  std::string said() const override { return err_.str(); }
  bool holds(const std::string& expectation) override {
    std::ostringstream out, err;
    app::Runner runner(session_, "expect", out, err);
    return runner.run_text("expect " + expectation + "\n") == 0;
  }
  engine::Engine& engine() override { return session_.engine(); }

 private:
  app::AppSession& session_;
  std::ostringstream out_, err_;
};

// The shipped level in a folder of its own, its scene files copied so that a
// test may change them and everything else linked.
std::string level_copy(const std::string& folder) {
  const fs::path assets = fs::path(folder) / "assets";
  const fs::path shipped = level_play::kAssets;
  fs::create_directories(assets);
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  }
  fs::copy(shipped / "scenes", assets / "scenes");
  return assets.string();
}

TEST_F(DesignerWindow, TheReloadKeyReadsTheSceneFileAndKeepsTheLevel) {
  testing_support::TempFolder folder("escape-window-reload");
  const std::string assets = level_copy(folder.path());
  const std::string data = folder.path() + "/data";
  {
    // Played into its first puzzles without a window: items taken, locks open.
    std::unique_ptr<app::AppSession> session = testing_support::launch_session(assets, "start", data);
    ASSERT_TRUE(session);
    SessionPlay play(*session);
    const std::string stopped = level_hints::play_first_puzzles(play, 2);
    ASSERT_TRUE(stopped.empty()) << stopped;
  }

  open(assets, data);
  press("Canvas/Title/Continue");
  wait(1.2);
  engine::Engine& game = window->game();
  ASSERT_EQ(game.scenes().active_scene(), "level");
  // The player's place, which the save keeps too: the next wall.
  const level_play::SavedState entered = level_play::saved_state(game);
  press("Canvas/Root/Nav/Right");
  wait(0.5);
  const level_play::SavedState before = level_play::saved_state(game);
  ASSERT_NE(entered.nodes, before.nodes) << "the press did not turn the wall";
  ASSERT_FALSE(before.items.empty());

  // The designer changes a text and a picture of the level on disk.
  const std::string file = assets + "/scenes/level.json";
  std::string text = *engine::read_file(file);
  const std::string was = "\"key\": \"level.board.chalk\"";
  ASSERT_NE(text.find(was), std::string::npos);
  // The text's {"key": ...} becomes a string of its own.
  const std::size_t open = text.rfind('{', text.find(was));
  const std::size_t close = text.find('}', text.find(was));
  text.replace(open, close + 1 - open, "\"Edited on disk\"");
  // And a picture outside Root, which the save does not keep.
  const std::string hint = "\"texture\": \"UI/hint\"";
  ASSERT_NE(text.find(hint), std::string::npos);
  text.replace(text.find(hint), hint.size(), "\"texture\": \"UI/frame\"");
  ASSERT_TRUE(engine::write_file_atomic(file, text));
  // Something the save does not keep, to tell the scene read again from the old one.
  game.tree().find("Canvas/Root")->set_name("Unsaved");

  key(SDLK_F5);
  turns(2);
  ASSERT_EQ(game.scenes().active_scene(), "level");
  engine::Node* chalk = game.tree().find("Canvas/Root/Walls/Wall0/MenuBoard/ChalkHint");
  ASSERT_TRUE(chalk) << "the scene was not read again";
  ASSERT_TRUE(chalk->get<engine::Text>());
  EXPECT_EQ(chalk->get<engine::Text>()->text, "Edited on disk");
  const engine::Node* hint_button = game.tree().find("Canvas/Hint");
  ASSERT_TRUE(hint_button && hint_button->get<engine::Image>() && hint_button->get<engine::Image>()->texture);
  EXPECT_EQ(hint_button->get<engine::Image>()->texture->path, "UI/frame");
  level_play::expect_same_saved_state(before, level_play::saved_state(game), "after F5");

  // A file that no longer loads leaves the scene in play as it was.
  ASSERT_TRUE(engine::write_file_atomic(file, "{"));
  std::string error;
  EXPECT_FALSE(window->reload(error));
  EXPECT_EQ(error, "the scene level does not load (see the log)");
  turns(1);
  EXPECT_TRUE(game.tree().find("Canvas/Root/Walls/Wall0/MenuBoard/ChalkHint"));
}

}  // namespace
