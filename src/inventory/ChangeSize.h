// A text pager: each press shows the next page with the "mycolor" clip; a press
// past the last page plays "mycolor1", silences the sound effects and, after a
// wait, closes the panel and shows its buttons. Needs Volume and routines.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class ChangeSize : public engine::Behaviour {
 public:
  float time = 0.0f;                                  // carried in the scene; unused
  std::vector<std::string> mytext;                    // the pages
  engine::Ref<engine::Text> usechangeText;            // shows the current page
  int page = 0;                                       // current page position
  engine::Ref<engine::Node> Mypanel;                  // hidden at the end
  std::vector<engine::Ref<engine::Node>> buttonlist;  // hidden while paging
  float mytime = 0.0f;                                // seconds before the panel closes
  engine::Ref<engine::Animator> anim;                 // plays the page clips

  static constexpr const char* kPageClip = "mycolor";
  static constexpr const char* kCloseClip = "mycolor1";

  static void describe(engine::ClassBuilder<ChangeSize>& b);

  void start() override;      // page 0 on screen
  void on_enable() override;  // buttons hidden while paging
  // Next page, or the closing routine once past the last one.
  void ChangeText();

 private:
  engine::Routine close_panel(float wait);
  void show_page();
};

}  // namespace game
