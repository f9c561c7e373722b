// The panel that lists the maker's other games: one entry per game, copied from a
// template entry, each opening its game's address; also the privacy policy.
// Needs the engine's device services and the build settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace game {

// One listed game. Only the Android fields are shown and opened.
struct MoreGameInfor {
  std::string AndroidName;
  std::string AndroidLink;
  std::shared_ptr<engine::Texture> AndroidIcon;
  std::string IosName;
  std::string IosLink;
  std::shared_ptr<engine::Texture> IosIcon;

  static void describe(engine::RecordBuilder<MoreGameInfor>& b);
};

class MoreGame : public engine::Behaviour {
 public:
  std::vector<MoreGameInfor> Infors;            // the games, in display order
  engine::Ref<engine::Node> MoreGameContainer;  // parent of the entries; child 0 is the template

  // Build setting holding the privacy-policy address.
  static constexpr const char* kPrivacyPolicyKey = "privacy_policy_url";

  static void describe(engine::ClassBuilder<MoreGame>& b);

  void start() override;  // builds the entries

  // Names the template "0" and copies it once per further game.
  void CreateItems();
  // Hooks the entry's press and shows game i's icon and name on it.
  void CreateNewItem(int i, engine::Node* entry);
  // Opens game i's address outside the app.
  void OpenLink(int i);
  void Show();
  void OnBtnCloseClick();
  void Onprav();

 private:
  // The press of an entry: its name at that moment says which game it is.
  void open_entry(const engine::Node& entry);
};

}  // namespace game
