// Turns the typed escape backslash-n in a text into real line breaks, every frame,
// so texts set later by other behaviours break too. Needs the text element.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class TextTool : public engine::Behaviour {
 public:
  static void describe(engine::ClassBuilder<TextTool>& b);

  void start() override;
  void update() override;

  // The string with every backslash-n pair replaced by one newline.
  static std::string with_line_breaks(const std::string& text);

 private:
  engine::Ref<engine::Text> myText;
  bool reported_missing_ = false;
};

}  // namespace game
