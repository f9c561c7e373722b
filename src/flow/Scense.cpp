// Scene transitions through held background loads, and the level number raise.
// Needs the engine's scene manager, animator, routines and the app controller.
#include "flow/Scense.h"

#include <functional>

#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"

namespace game {

namespace {
constexpr const char* kTransitionClip = "gd_s";
constexpr float kSwitchDelay = 1.0f;  // the clip's length: the switch follows it
constexpr int kFramesBeforeHold = 3;  // the routine's waits: frames 1 and 2 drawn first
}  // namespace

void Scense::describe(engine::ClassBuilder<Scense>& b) {
  b.plays_clip("gd_s", "anim")
      .field("a", &Scense::a)
      .note("level number that OnLevel raises the controller's to")
      .field("anim", &Scense::anim)
      .note("plays the transition clip \"gd_s\"")
      .field("scene", &Scense::scene)
      .note("the target scene's name: a scene shipped in the asset folder")
      .method("OnPlay", &Scense::OnPlay)
      .note("plays \"gd_s\" and lets the target scene switch in 1 s later; the held load is begun now if it was not yet")
      .method("Onback", &Scense::Onback)
      .note("the same as OnPlay")
      .method("OnLevel", &Scense::OnLevel)
      .note("raises the app controller's level to `a` (it reloads \"level\" on its next fixed step)")
      .method("lef", &Scense::lef)
      .note("does nothing (kept for scenes that bind it)")
      .validate([](const Scense& s, engine::ReadContext& ctx) {
        if (!s.anim) ctx.error_at("anim", "a transition needs an animator to play \"gd_s\" on");
        // The same lookup the scene manager makes: shipped scenes only.
        if (ctx.resources && !ctx.resources->scene_file(s.scene)) {
          ctx.error_at("scene", "no scene named \"" + s.scene + "\" is shipped");
        }
      });
}

void Scense::start() { start_routine(hold_load()); }

engine::Routine Scense::hold_load() {
  // Building the target (the level above all) takes longer than the title's own
  // first frame, so it waits until that frame is on screen: the window shows a
  // frame when it draws it, the page only after the browser's next rendering
  // step, which runs the scene's second frame first. So the build comes in the
  // third frame, unless a press needed it sooner.
  for (int frame = 0; frame < kFramesBeforeHold; ++frame) co_await engine::NextFrame{};
  if (!async) begin_load();
  // An unknown name gives a failed handle; the scene manager has logged it, and
  // the transition stays inert (a press neither plays the clip nor switches).
  if (async->failed()) co_return;
  // `async` keeps the handle alive for as long as this routine can run.
  const engine::AsyncLoad* held = async.get();
  engine::WaitUntil finished{[held] { return held->is_done() || held->failed(); }};
  co_await finished;
}

void Scense::begin_load() {
  async = engine::Engine::current().scenes().load_async(scene);
  async->allow_switch = false;
}

void Scense::OnPlay() {
  // A press that comes before the held load began builds the target now, so it
  // is never lost; one on a transition whose scene has not started stays inert.
  if (!async && started()) begin_load();
  if (!async || async->failed()) return;
  if (engine::Animator* animator = anim.get()) {
    animator->play(kTransitionClip);
  } else {
    engine::log_error("Scense on " + node()->path() + ": no animator for \"gd_s\"");
  }
  start_routine(release_after_clip());
}

void Scense::Onback() { OnPlay(); }

engine::Routine Scense::release_after_clip() {
  co_await engine::WaitSeconds{kSwitchDelay};
  if (async) async->allow_switch = true;
}

void Scense::OnLevel() {
  Volume* controller = Volume::volume.get();
  if (!controller) {
    engine::log_error("Scense.OnLevel: no app controller");
    return;
  }
  if (controller->level < a) controller->level = a;
}

void Scense::lef(int /*m*/) {}

}  // namespace game
