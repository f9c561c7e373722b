// The screen-ratio scaling of a UI root, computed in single precision in the
// order the layouts were designed with. Needs the engine's device services.
#include "ui/MyCanvas.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"

namespace game {

void MyCanvas::describe(engine::ClassBuilder<MyCanvas>& b) {
  b.field("BoundaryRatio", &MyCanvas::BoundaryRatio)
      .note("width / height below which the UI shrinks")
      .method("CanvasAdaptive", &MyCanvas::CanvasAdaptive)
      .note("Sets the UI root's node scale for the current screen. The behaviour takes the root's scale over from the engine: it switches the root element off, so the engine's own screen fit, which runs after the updates, leaves the scale alone.");
}

void MyCanvas::awake() {
  if (engine::UiRoot* root = node()->get<engine::UiRoot>()) {
    canvas.reset(root);
    CanvasAdaptive();
  }
}

void MyCanvas::update() { CanvasAdaptive(); }

void MyCanvas::CanvasAdaptive() {
  if (engine::UiRoot* root = node()->get<engine::UiRoot>()) canvas.reset(root);
  engine::UiRoot* root = canvas.get();
  if (!root || !root->node()) return;
  if (root->enabled()) root->set_enabled(false);

  const engine::Vec2 screen = engine::Engine::current().device().screen_size();
  const float w = screen.x;
  const float h = screen.y;
  // A minimised window can report no size: keep the last scale instead of a NaN.
  if (!(w > 0.0f) || !(h > 0.0f)) {
    if (!reported_bad_screen_) {
      engine::log_error("MyCanvas on " + node()->path() + ": the screen has no size (" +
                        std::to_string(w) + " x " + std::to_string(h) + "); scale left as it was");
      reported_bad_screen_ = true;
    }
    return;
  }
  reported_bad_screen_ = false;

  float s = kBaseScale;
  if (w / h < BoundaryRatio) s = w * kBaseScale / h / BoundaryRatio;
  root->node()->local_scale = engine::Vec3{s, s, s};
}

}  // namespace game
