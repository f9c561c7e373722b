// The language button of the settings panel.
#include "settings/LanguageButton.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

void LanguageButton::describe(engine::ClassBuilder<LanguageButton>& b) {
  b.summary("the settings panel's language button: shows the language spoken and turns to the next one")
      .field("scene", &LanguageButton::scene)
      .note("the scene reloaded after a press, so its texts come in the new language")
      .method("Next", &LanguageButton::Next)
      .note("speaks the next shipped language (kept in the store) and reloads `scene`")
      .validate([](const LanguageButton& self, engine::ReadContext& ctx) {
        if (self.node() && !self.node()->get<engine::Text>()) {
          ctx.error("LanguageButton needs a text element on its node for the language's name");
        }
        // Next hands this name to the scene switcher as it is, so an empty one is reported here,
        // when the scene is read.
        if (self.scene.empty()) {
          engine::ReadContext::Scope s(ctx, "scene");
          ctx.error("the button needs the scene it reloads after a change");
        }
      });
}

std::string LanguageButton::next_of(const std::vector<std::string>& codes, const std::string& current) {
  if (codes.empty()) return {};
  auto at = std::find(codes.begin(), codes.end(), current);
  // The order of the tests matters: the iterator is advanced only when the code was found, since
  // stepping past end() is undefined. With "de", "en", "fr", the code after "en" is "fr", after
  // "fr" it is "de", and an unlisted "it" also gives "de".
  if (at == codes.end() || ++at == codes.end()) return codes.front();
  return *at;
}

void LanguageButton::start() {
  engine::Text* text = node()->get<engine::Text>();
  if (!text) {
    engine::log_error("LanguageButton on " + node()->path() + ": no text element");
    return;
  }
  engine::Engine& eng = engine::Engine::current();
  // The label is written only here. Next leaves it alone, and the new name appears when the
  // reloaded scene starts its own button.
  text->text = eng.resources().languages().name_of(eng.language());
}

void LanguageButton::Next() {
  engine::Engine& eng = engine::Engine::current();
  const std::string code = next_of(eng.resources().languages().codes(), eng.language());
  // One table only: nothing to turn to, and no reload for nothing.
  if (code.empty() || code == eng.language()) return;
  // A refused language ends the press before the reload, so the label, the scene and the reload
  // flag stay as they were.
  if (!eng.set_language(code)) {
    engine::log_error("LanguageButton on " + node()->path() + ": no table for \"" + code + "\"");
    return;
  }
  // The flag is static because it has to outlive this button, which belongs to the scene being
  // replaced. It takes the result of the load, so a failed one does not announce a reload.
  reloading_ = eng.scenes().load(scene);
}

// Reading and clearing are one step, so a later start of the panel that no press caused gets
// false.
bool LanguageButton::take_reload() { return std::exchange(reloading_, false); }

}  // namespace game
