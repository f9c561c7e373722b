// The settings panel's language button: shows the language the game speaks, by
// its own name, and a press turns to the next shipped language, keeps the choice
// and reloads the panel so that its words change at once. Needs the engine's
// languages, the store and the scene switcher.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class LanguageButton : public engine::Behaviour {
 public:
  std::string scene;  // reloaded after a change: the panel the button is on

  static void describe(engine::ClassBuilder<LanguageButton>& b);

  void start() override;

  // The next language of the shipped tables (by code, round to the first).
  void Next();

  // The code after `current` among `codes` (sorted), round to the first; the
  // first when `current` is not among them; "" when there are none.
  static std::string next_of(const std::vector<std::string>& codes, const std::string& current);

  // True once after a press reloaded the panel, then false: for the panel's own
  // start-up, which has no reason to run its advert again for a change of words.
  static bool take_reload();

 private:
  static inline bool reloading_ = false;
};

}  // namespace game
