// Finishing a level from whatever state a player left it in, with the level's
// hint model: every puzzle's steps in order (the finisher), or only what the
// current hint's answer says (the hint follower). What it must know of a level
// (the title's way in, the back buttons, the walls, the bar, the close-up, the
// hint card) is read from the running scene, not written in here: a level built
// from the game's classes is finished the same way as the shipped one.
//
// Steps are the runner's commands plus these words (docs/scene-format.md, "Hints"):
//   skip-if EXPECTATION          the rest of the block is skipped when it holds
//   if EXPECTATION then LINE     LINE runs when it holds
//   tidy                         into the level, past the story, the close-up shut and no view open
//   wall N                       turns to wall N
//   select ITEM                  selects an item of the bar, with the close-up shut
//   examine ITEM                 opens an item of the bar in the close-up
//   press PATH                   presses PATH if it is shown (it may be gone), then
//                                shuts the close-up that a first pick-up opens
// EXPECTATION is what follows `expect` in a runner script.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace game {
class Hints;
}

namespace app {

// What the finisher plays on: a running game and the runner's commands.
class LevelPlay {
 public:
  virtual ~LevelPlay() = default;
  // Runs script lines; 0 when they ran, else `said()` tells why.
  virtual int run(const std::string& text) = 0;
  virtual std::string said() const = 0;
  // Whether an expectation (what follows `expect`) holds now.
  virtual bool holds(const std::string& expectation) = 0;
  virtual engine::Engine& engine() = 0;
};

// A puzzle's steps, split at empty lines into blocks (a block may stop early
// with `skip-if`).
std::vector<std::vector<std::string>> step_blocks(const std::vector<std::string>& steps);

// The hint model of the running level, or null outside it.
game::Hints* live_hints(engine::Engine& engine);

// Whether the level is over: the game's finished key is set, or, in a level
// without the finished mark (`FinishedMark`), every puzzle of the hint model is solved.
bool level_finished(engine::Engine& engine);

class Finisher {
 public:
  // `level_scene` is the scene the hint model lives in.
  Finisher(LevelPlay& play, std::string level_scene) : p_(play), level_scene_(std::move(level_scene)) {}

  // False, with `failure` set, when a line failed.
  bool run_block(const std::vector<std::string>& block);
  // Every puzzle's steps in the level's order: from any state, the level ends.
  bool finish_level();
  bool tidy();
  // Only into the level, whatever scene the game is in: what a relaunch needs.
  bool enter_level();

  std::string failure;
  // What the runner said while the steps ran without failing (a click that no
  // button took, and why).
  std::string said;

 private:
  bool run_line(const std::string& line);
  bool script(const std::string& line, const std::string& text);
  bool press_all(const std::string& line, const std::vector<std::string>& paths);
  bool close_up_shut(const std::string& line);
  bool fail(const std::string& line, const std::string& why);
  bool wall(const std::string& n);
  bool select(const std::string& item);
  std::string bar_path();

  LevelPlay& p_;
  std::string level_scene_;
};

// A player who does only what the hint says: asks for it, reads it to the
// answer, and does the answer's steps, until the level is finished. Empty when
// the level was finished; otherwise what went wrong, and where. `hints_read`
// counts the tiers read.
std::string follow_hints(LevelPlay& play, const std::string& level_scene, int* hints_read = nullptr);

// The text of the node at `path`, or a note that there is none.
std::string text_at(engine::Engine& engine, const std::string& path);

}  // namespace app
