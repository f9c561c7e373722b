// The explorer (`escape explore`): seeded random play of a level, as a curious
// player would press around. Each walk presses shown, enabled buttons that would
// take the press (in whatever scene it is in), lets time pass now and then, and
// quits and relaunches at random points; after every step nothing may have logged
// an error. At the end of the walk the level must still be finished from where
// the walk left it, so a dead end shows as a walk that cannot finish: with a
// finish script when one is given, else every puzzle's steps in order after even
// walks and only what the hints say after odd ones (app/level_finisher.h).
#pragma once

#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "app/level_finisher.h"
#include "app/runner.h"

namespace app {

struct Options;

// A level play that can also quit and start the app again on the same phone.
class ExplorePlay : public LevelPlay {
 public:
  virtual bool relaunch(std::string& error) = 0;
};

// One random walk, and what it found.
class ExploreWalk {
 public:
  // `finish` is a finish script's commands, or empty to finish with the level's
  // hint model.
  ExploreWalk(ExplorePlay& play, std::string level_scene, unsigned seed, int steps,
              std::vector<ScriptCommand> finish = {});
  virtual ~ExploreWalk() = default;

  // Empty when nothing was found; otherwise what, where, and the presses that
  // lead there again.
  std::string run();

 protected:
  // Checked after every step: "" when all is well. The level tests check more.
  virtual std::string after_step() { return {}; }
  // Quits and starts the app again, back into the level if the walk was in it.
  virtual std::string relaunch();

  bool script(const std::string& text);
  void note(const std::string& line) { trail_ += line + "\n"; }
  bool in_level();

  ExplorePlay& play_;
  std::string level_scene_;

 private:
  std::string found(const std::string& what);
  std::string press_something();
  std::string errors_logged();
  std::string finish();

  std::vector<ScriptCommand> finish_;
  std::mt19937 random_;
  int steps_;
  int step_ = 0;
  unsigned seed_;
  std::string trail_;
};

// What a dead end looks like: the scene, each puzzle of the hint model (done,
// open or not yet), the items in the bar.
std::string level_state(engine::Engine& engine);

struct ExploreSettings {
  std::string level_scene;   // the scene the level is played in
  std::string finish_script; // "" to finish with the hint model's steps
  int walks = 4;
  int steps = 200;
  unsigned seed = 1;
};

// `escape explore`: the walks on the options' assets and start scene, one data
// folder each; says what it found on `err`, a line per walk on `out`. kExitOk
// when no walk found anything, kExitFailed when one did, kExitUsage when the
// level cannot be played at all.
int run_explore(const Options& options, const ExploreSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace app
