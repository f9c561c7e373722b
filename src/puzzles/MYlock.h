// The word-wheel lock: wheels that step through five strings each; on opening
// the wheels turn green. Needs lock_support.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

// One wheel of the word lock: its strings (it shows indices 0 to 4) and the
// index shown.
struct Mynumber {
  std::vector<std::string> number;
  int nub = 0;

  static void describe(engine::RecordBuilder<Mynumber>& b);
};

class MYlock : public engine::Behaviour {
 public:
  static constexpr int kPositions = 5;  // strings a wheel steps through

  engine::Ref<engine::Node> true1;  // gates; all three must be active
  engine::Ref<engine::Node> true2;
  engine::Ref<engine::Node> true3;
  std::vector<Mynumber> UseMynumber;                  // one per wheel
  std::vector<engine::Ref<engine::Text>> mytext;      // the wheels' displays, in order
  std::vector<engine::Ref<engine::Node>> Open;        // shown on success
  std::vector<engine::Ref<engine::Node>> close;       // hidden on success
  std::vector<engine::Ref<engine::Node>> buttonlist;  // the wheels' buttons; their count is used
  std::string result;                                 // the answer

  static void describe(engine::ClassBuilder<MYlock>& b);

  // Clicks, steps wheel n, and opens when the texts spell the answer with all gates open.
  void OnMybuttonClick(int n);
  // Empties every text; the green of a solved lock stays.
  void Onback();

  // An open lock shows its answer on its wheels, green, whatever emptied or
  // turned them (its Back, a relaunch, which keeps no texts): the fuse box of a
  // game with the power on reads the wires that turned it on.
  void update() override;

 private:
  engine::Routine Waitsuccess();
  // Its opening is in the scene: every node of Open shown and of close hidden.
  bool opened() const;
  // For each wheel, the string that spells the answer with the others', or
  // nothing when the wheels cannot spell it.
  std::optional<std::vector<int>> answer_positions() const;
};

}  // namespace game
