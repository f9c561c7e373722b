// The level-end sequence on the game clock (the room recorded as escaped first): "js" at once, the overlay at 4 s, the
// interstitial at 5 s, the back button at 8 s. Needs the ad and app controllers.
#include "flow/LevelGame.h"

#include "ads/admobdemo.h"
#include "audio/Volume.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "persistence/PrefKeys.h"
#include "persistence/rooms_escaped.h"

namespace game {

namespace {
// Runs the end of a level and the two ways out of it. Onlevel starts the timed routine Gb, which
// works on the app controller's overlay and the ad controller. OnGameover is then reached either
// by a press on the overlay's back button or from update, which polls the ad controller's Video
// flag. It hands over to the transition in start_scene and raises the controller's level, while
// OnBacks takes the transition alone.
constexpr const char* kCongratulationClip = "js";
constexpr const char* kTransitionClip = "gd_s";
}  // namespace

void LevelGame::describe(engine::ClassBuilder<LevelGame>& b) {
  b.plays_clip("gd_s", "anim")
      .plays_clip("js", "Congratulations")
      .field("anim", &LevelGame::anim)
      .note("plays \"gd_s\" when the level is left")
      .field("Congratulations", &LevelGame::Congratulations)
      .note("plays \"js\" when the level is done")
      .field("start_scene", &LevelGame::start_scene)
      .note("the transition that leaves the level")
      .field("Music", &LevelGame::Music)
      .note("unused by the level end")
      .method("Onlevel", &LevelGame::Onlevel)
      .note("the level is done: plays \"js\" on `Congratulations`, then 4 s later shows the loading overlay and asks for an interstitial; once it has opened (or the overlay's back button is pressed) the level is left through `start_scene`")
      .method("OnGameover", &LevelGame::OnGameover)
      .note("the overlay back button's way out (registered by Gb, removed when it runs)")
      .method("OnBacks", &LevelGame::OnBacks)
      .note("leaves through `start_scene` at once, with nothing else")
      .validate([](const LevelGame& g, engine::ReadContext& ctx) {
        if (!g.anim) ctx.error_at("anim", "the level end needs an animator to play \"gd_s\" on");
        if (!g.Congratulations) ctx.error_at("Congratulations", "the level end needs an animator to play \"js\" on");
        if (!g.start_scene) ctx.error_at("start_scene", "the level end needs a Scense to leave through");
      });
}

void LevelGame::Onlevel() {
  // The level is done now, whatever the player does during the interstitial:
  // the record is committed with this event, and a new game keeps it.
  record_room_escaped(engine::Engine::current().prefs(), pref_keys::active_room());
  start_routine(Gb());
  if (engine::Animator* a = Congratulations.get()) {
    a->play(kCongratulationClip);
  } else {
    engine::log_error("LevelGame on " + node()->path() + ": no Congratulations animator");
  }
}

engine::Routine LevelGame::Gb() {
  // Each wait counts from the end of the one before: 4, then 4 + 1 = 5, then 5 + 3 = 8. Changing
  // this one shifts every later step.
  co_await engine::WaitSeconds{4.0f};
  Volume* controller = Volume::volume.get();
  if (admobdemo* ads = admobdemo::instance.get()) ads->Video_m = true;
  if (controller && controller->loading) controller->loading->set_active(true);
  engine::Button* back = nullptr;
  if (controller && controller->load_back) back = controller->load_back->get<engine::Button>();
  if (back) {
    // Added at 4 s although load_back is not activated here until 8 s, so the button already has
    // its way out when it appears.
    back->add_listener(this, "OnGameover");
  } else {
    engine::log_error("LevelGame: the app controller has no overlay back button to leave by");
  }
  co_await engine::WaitSeconds{1.0f};
  if (admobdemo* ads = admobdemo::instance.get()) ads->ShowInterstitial();
  co_await engine::WaitSeconds{3.0f};
  // Looked up afresh instead of reusing `controller`, a raw pointer taken 4 s earlier that would
  // not show whether the object has since gone.
  if (Volume* c = Volume::volume.get(); c && c->load_back) c->load_back->set_active(true);
}

void LevelGame::OnGameover() {
  Volume* controller = Volume::volume.get();
  if (controller && controller->load_back) {
    // If the ad path arrives first, this keeps a later press of the same button from running the
    // method again and raising the level twice.
    if (auto* back = controller->load_back->get<engine::Button>()) back->remove_listener(this, "OnGameover");
  }
  if (Scense* transition = start_scene.get()) {
    // Scense::Onback only starts the transition; the switch is released 1 s later, so the lines
    // below still run in this scene.
    transition->Onback();
  } else {
    engine::log_error("LevelGame on " + node()->path() + ": no start_scene to leave through");
  }
  // Lasts until the app controller's next fixed step reloads it from "level".
  if (controller) controller->level += 1;
  if (engine::Animator* a = anim.get()) a->play(kTransitionClip);
}

void LevelGame::update() {
  admobdemo* ads = admobdemo::instance.get();
  if (!ads || !ads->Video) return;
  OnGameover();
  // Uses up the flag, so one opened ad leaves once. Left set, the next frame would call OnGameover
  // again and start another release routine in the transition.
  ads->Video = false;
}

void LevelGame::OnBacks() {
  if (Scense* transition = start_scene.get()) transition->Onback();
}

}  // namespace game
