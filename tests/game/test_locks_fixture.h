// A lock fixture scene on the test engine: real pointer clicks, recorded sounds
// with their game times, the error log. Needs test_engine.h and tests/fixtures/locks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"

namespace lock_tests {

// Starts a scene in a test engine, drives it by clicks on node paths and reads the outcome back
// from textures, texts, active flags, recorded sounds and the error log. The constructor runs the
// scene for one step and only then empties the sounds and the log, so a test counts just what it
// causes itself.
inline const char* kLockAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/locks/assets";

struct Played {
  std::string clip;
  double time = 0.0;  // game seconds
};

class LockScene : public ::testing::Test {
 protected:
  explicit LockScene(const char* scene) {
    game::register_game_classes();
    EXPECT_TRUE(te_.engine->start(scene)) << scene;
    te_.step();
    te_.audio.clear();
    te_.engine->log().clear_lines();
  }

  engine::Node* node(const std::string& path) {
    engine::Node* n = te_.engine->tree().find(path);
    EXPECT_NE(n, nullptr) << "no node " << path;
    return n;
  }
  // A missing node adds two failures, one from node() and one here. Both checks let the test run
  // on, so the caller still receives the null.
  template <class T>
  T* lock(const std::string& path) {
    engine::Node* n = node(path);
    T* b = n ? n->get<T>() : nullptr;
    EXPECT_NE(b, nullptr) << "no lock on " << path;
    return b;
  }
  bool active(const std::string& path) { return node(path)->active_self(); }
  void set_active(const std::string& path, bool on) { node(path)->set_active(on); }
  engine::Image* image(const std::string& path) { return node(path)->get<engine::Image>(); }
  std::string texture(const std::string& path) {
    const engine::Image* i = image(path);
    // "none" stands for both a node without an Image and an Image without a texture.
    return i && i->texture ? i->texture->name : std::string("none");
  }
  std::string text(const std::string& path) { return node(path)->get<engine::Text>()->text; }

  void click(const std::string& path) { te_.click(path); }
  void clicks(const std::string& path, int times) {
    for (int i = 0; i < times; ++i) te_.click(path);
  }
  void run_for(double seconds) { te_.run_for(seconds); }
  double now() const { return te_.engine->time().game_time; }

  // Sound effects played since the last clear, in order.
  std::vector<Played> played() const {
    std::vector<Played> out;
    for (const auto& e : te_.audio.events()) {
      // Only one-shot sounds count here; audio events of other kinds are left out.
      if (e.kind == headless::AudioEvent::Kind::kOneShot) out.push_back({e.clip, e.game_time});
    }
    return out;
  }
  std::vector<std::string> clips() const {
    std::vector<std::string> out;
    for (const auto& p : played()) out.push_back(p.clip);
    return out;
  }
  int count(const std::string& clip) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& p : played()) n += p.clip == clip;
    return n;
  }
  void clear_sounds() { te_.audio.clear(); }

  int errors() const {
    int n = 0;
    for (const auto& line : te_.engine->log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }

  // Built before the constructor body runs, which already starts the scene on it. GoogleTest makes
  // a new fixture object for each test, so no engine state carries over.
  TestEngine te_{kLockAssets};
};

}  // namespace lock_tests
