// Hints that know where the player is. The level lists its puzzles in the order
// a player meets them; each says when it is open (its clue and its tools can be
// reached), when it is done, and three tiers of hint: a nudge, where the clue
// is, the answer. The hint button opens the card on the first open puzzle that
// is not done, at the furthest tier seen of it (the nudge the first time); the
// card's More shows the next tier. The conditions read only what the level's
// save keeps, so the hint is the same after a relaunch; the tiers seen are kept
// with the level's records (HintRecords) and counted on the title's finished
// mark. The answer may wait behind the ad controller's rewarded video.
// Needs the hint conditions, the preference store and the ad controller.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "hints/hint_condition.h"

namespace game {

struct HintPuzzle {
  std::string id;                   // the save keeps the tiers seen under it: never rename a shipped one
  std::string name;                 // the card's title
  std::vector<HintCondition> open;  // all hold: the puzzle can be worked on
  std::vector<HintCondition> done;  // all hold: it is solved
  std::vector<std::string> tiers;   // the nudge, where the clue is, the answer
  // The answer as a test player's steps (the level tools run them); the game
  // does not read them.
  std::vector<std::string> steps;

  static void describe(engine::RecordBuilder<HintPuzzle>& b);
};

class Hints : public engine::Behaviour {
 public:
  static constexpr int kTiers = 3;

  std::vector<HintPuzzle> puzzles;   // in the order the level offers them
  std::vector<HintCondition> quiet;  // all hold: no hint is given (the story is on)
  engine::Ref<engine::Node> card;    // shown by Open, hidden by Close
  engine::Ref<engine::Text> title;   // the puzzle's name and the tier
  engine::Ref<engine::Text> body;    // the tier's text
  engine::Ref<engine::Node> more;    // shown while a further tier can be shown
  engine::Ref<engine::Node> video;   // shown instead of `more` when the answer waits for the video
  bool answer_after_video = false;   // the answer tier comes after a rewarded video
  // "{tier}", "{tiers}" and "{name}" are replaced.
  std::string title_format = "Hint {tier} of {tiers}: {name}";
  std::string idle_title = "Hints";
  std::string quiet_text;    // nothing to hint at now (the story is on, or nothing is open)
  std::string done_text;     // every puzzle is done
  std::string waiting_text;  // the video is on its way
  std::string no_video_text; // the video could not be shown

  static void describe(engine::ClassBuilder<Hints>& b);

  void start() override;

  // The hint button: the card on the puzzle a hint is for now.
  void Open();
  // The card's More (or video) button: the puzzle's next tier.
  void More();
  void Close();

  // The puzzle a hint is for now: the first open one that is not done, or -1
  // (quiet, or nothing open, or everything done).
  int current() const;
  bool all_done() const;
  // The puzzle on the card, or -1 (idle, or the card is shut).
  int shown() const { return shown_; }
  // Tiers of the puzzle the player has seen (from the store).
  int tiers_seen(int puzzle) const;

  static bool all_hold(const std::vector<HintCondition>& conditions);

 private:
  void show_tier(int puzzle, int tier);
  void show_idle(const std::string& text);
  void set_buttons(bool more_shown, bool video_shown);
  void video_done(int puzzle, bool completed);

  int shown_ = -1;
  bool waiting_ = false;  // a video for the answer is on
};

}  // namespace game
