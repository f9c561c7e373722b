// Fits a UI root to the screen every frame: 1/108 at 16:9 and wider, shrunk in
// proportion on screens narrower than BoundaryRatio. Needs the device's screen size.
#pragma once

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

class MyCanvas : public engine::Behaviour {
 public:
  float BoundaryRatio = 1.7777778f;  // width / height below which the UI shrinks

  // The single-precision value nearest to 1/108: one UI unit in world units at 16:9.
  static constexpr float kBaseScale = 0.009259259f;

  static void describe(engine::ClassBuilder<MyCanvas>& b);

  void awake() override;
  void update() override;

  // Sets the UI root's node scale for the current screen. The behaviour takes the
  // root's scale over from the engine: it switches the root element off, so the
  // engine's own screen fit, which runs after the updates, leaves the scale alone.
  void CanvasAdaptive();

 private:
  engine::Ref<engine::UiRoot> canvas;
  bool reported_bad_screen_ = false;  // a zero-sized screen is logged once
};

}  // namespace game
