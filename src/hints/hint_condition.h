// A condition of the hint model: one fact about the level that its save keeps,
// written as a line of text in the scene ("active Canvas/Root/Walls/Wall2/DrawerOpen",
// "not held Canvas/Root/Walls/Wall2/Screwdriver"). The node it names is found when
// the scene loads, so a condition that names no node (or an item that is not an
// item, or a picture that does not exist) is a scene error at its place in the
// file; the condition then follows the node wherever the game moves it (an item
// into the bar). Needs the engine's codecs and nodes, the items and the archive
// controller (which knows the bar and the out-of-play holder).
#pragma once

#include <string>

#include "engine/codec.h"
#include "engine/node.h"
#include "engine/object.h"

namespace game {

struct HintCondition {
  enum class Kind {
    kActive,   // active PATH: the node's own flag is on
    kTexture,  // texture PATH RES: the node's picture is the resource RES ("mate1/lamp_on")
    kEnabled,  // enabled PATH: the node's button takes presses
    kHeld,     // held ITEM: the item is in the inventory bar
    kUsed,     // used ITEM: the item is out of play
    kTaken,    // taken ITEM: held or used
  };
  Kind kind = Kind::kActive;
  bool negated = false;           // written with a leading "not "
  engine::Ref<engine::Node> node;
  std::string picture;            // kTexture: the resource path
  std::string text;               // as written, for the dump and for messages

  // Whether the level shows the fact now. A condition whose node is gone holds
  // nothing (and its negation everything): the scene check catches it first.
  bool holds() const;
};

// Parses `text` (a condition's line) and finds its node through `ctx`; reports
// through ctx.error what is wrong with it. Exposed for the level tools.
HintCondition parse_hint_condition(const std::string& text, engine::ReadContext& ctx);

}  // namespace game

namespace engine {

template <>
struct Codec<game::HintCondition> {
  static std::string type_name() { return "hint condition"; }
  static void read(const nlohmann::json& j, game::HintCondition& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const game::HintCondition& v) { return v.text; }
};

}  // namespace engine
