// The face of an emptied text wheel.
#include "puzzles/WheelFace.h"

#include "engine/elements.h"
#include "puzzles/lock_support.h"

namespace game {

void WheelFace::describe(engine::ClassBuilder<WheelFace>& b) {
  b.summary("shows a value on every emptied text wheel of a lock")
      .field("wheels", &WheelFace::wheels)
      .note("each carries a text element")
      .field("face", &WheelFace::face)
      .note("what an emptied wheel shows")
      .validate([](const WheelFace& self, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < self.wheels.size(); ++i) {
          if (!locks::text_of(self.wheels[i])) {
            locks::check_entry(ctx, "wheels", i, nullptr, "a wheel needs a text element");
          }
        }
        if (self.face.empty()) ctx.error_at("face", "face is empty: an emptied wheel would still read blank");
      });
}

// Every frame, so a reset is covered before the frame is drawn whoever made it.
void WheelFace::update() {
  for (const auto& wheel : wheels) {
    engine::Text* text = locks::text_of(wheel);
    if (text && text->text->empty()) text->text = face;
  }
}

}  // namespace game
