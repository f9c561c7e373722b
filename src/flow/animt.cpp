// The confetti celebration and its interstitial. Needs the ad controller, the app
// controller's sound effects, the node's animator and the scene manager.
#include "flow/animt.h"

#include "ads/admobdemo.h"
#include "audio/Volume.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace game {

namespace {
// The same number stands as a literal in describe's plays_sounds list; change both together.
constexpr int kCelebrationSound = 11;
}  // namespace

void animt::describe(engine::ClassBuilder<animt>& b) {
  b.plays_sounds({11})
      .plays_clip("js")
      .field("Congratulations", &animt::Congratulations)
      .note("shown 2 s after the ad opened")
      .field("Confetti", &animt::Confetti)
      .note("shown while waiting for the ad")
      .method("OnAnim", &animt::OnAnim)
      .note("celebrates: shows `Confetti`, plays the fanfare (11), takes the banner down and asks for an interstitial 3 s later")
      .method("OnBack", &animt::OnBack)
      .note("loads the title scene at once, without a transition")
      .method("Onea", &animt::Onea)
      .note("does nothing (kept for scenes that bind it)");
}

// Confetti and sound come at once, while back() waits out its 3 s; the rest of the celebration
// hangs on update() seeing the ad's Video flag.
void animt::OnAnim() {
  if (engine::Node* confetti = Confetti.get()) confetti->set_active(true);
  start_routine(back());
  if (Volume* controller = Volume::volume.get()) controller->OnSound(kCelebrationSound);
}

engine::Routine animt::back() {
  co_await engine::WaitSeconds{3.0f};
  // Looked up after the wait, so no pointer is held across it; without an ad controller nothing is
  // asked for.
  if (admobdemo* ads = admobdemo::instance.get()) {
    ads->RemoveBanner();
    ads->Video_m = true;
    ads->ShowInterstitial();
  }
}

// Checks the ad controller's Video flag each frame and clears it at the end, so one raise
// celebrates once. LevelGame::update reads and clears the same flag, so whichever runs first takes
// it.
void animt::update() {
  admobdemo* ads = admobdemo::instance.get();
  if (!ads || !ads->Video) return;
  if (engine::Node* confetti = Confetti.get()) confetti->set_active(false);
  if (auto* animator = node()->get<engine::Animator>()) {
    animator->play("js");
  } else {
    engine::log_error("animt on " + node()->path() + ": no animator to play \"js\" on");
  }
  // Only starts the 2 s wait: the clip is already asked for when the congratulation node appears.
  start_routine(Anim());
  ads->Video = false;
}

engine::Routine animt::Anim() {
  co_await engine::WaitSeconds{2.0f};
  if (engine::Node* congratulations = Congratulations.get()) congratulations->set_active(true);
}

// "start" here is a scene's name, not the class; unlike Scense, no load is held back for a clip.
void animt::OnBack() { engine::Engine::current().scenes().load("start"); }

void animt::Onea() {}

}  // namespace game
