// The locks' shared helpers: sounds, gates, node lists, index guards and the
// rotating locks' opening. Needs the app controller and the engine's log.
#include "puzzles/lock_support.h"

#include <utility>

#include "audio/Volume.h"
#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_tree.h"

namespace game::locks {

// The controller is looked up anew on every call. When there is none, the error line names the
// index and the call returns normally, so a success sequence goes on to its node changes without
// the sound.
void play_sound(int index) {
  Volume* controller = Volume::volume.get();
  if (!controller) {
    engine::log_error("lock: no app controller to play sound effect " + std::to_string(index));
    return;
  }
  controller->OnSound(index);
}

void stop_sound_effects() {
  Volume* controller = Volume::volume.get();
  if (!controller) return;
  if (engine::AudioPlayer* player = controller->sound.get()) player->stop();
}

// An empty handle counts as a closed gate, so a lock whose gate is optional has to test for that
// case itself before asking here.
bool gate_open(const engine::Ref<engine::Node>& gate) {
  const engine::Node* node = gate.get();
  return node && node->active_self();
}

// An empty handle is skipped without a log line. show_all, hide_all and open_after_delay rely on
// this and pass their nodes on unchecked.
void show(const engine::Ref<engine::Node>& node) {
  if (engine::Node* n = node.get()) n->set_active(true);
}

void hide(const engine::Ref<engine::Node>& node) {
  if (engine::Node* n = node.get()) n->set_active(false);
}

void show_all(const std::vector<engine::Ref<engine::Node>>& nodes) {
  for (const auto& n : nodes) show(n);
}

void hide_all(const std::vector<engine::Ref<engine::Node>>& nodes) {
  for (const auto& n : nodes) hide(n);
}

namespace {

std::string owner_name(const engine::Behaviour& lock) {
  const engine::Node* node = lock.node();
  return node ? node->path() : std::string("(no node)");
}

}  // namespace

void report(const engine::Behaviour& lock, const char* operation, const std::string& what) {
  engine::log_error(std::string(operation) + " on " + owner_name(lock) + ": " + what);
}

int step_wheel(const engine::Behaviour& lock, const char* operation, int wheel, int position, int count,
               const char* shown) {
  // With a count of 4, position 2 gives 3 and position 3 gives 0. Position 7 gives 8, which fails
  // the range test below, so it is reported and the wheel goes to 0.
  const int next = position + 1 == count ? 0 : position + 1;
  if (next >= 0 && next < count) return next;
  report(lock, operation,
         "wheel " + std::to_string(wheel) + " stands at " + std::to_string(next) + ", outside its " +
             std::to_string(count) + " " + shown);
  return 0;
}

bool index_ok(const engine::Behaviour& lock, const char* operation, int index, std::size_t size,
              const char* list) {
  // The sign is tested before the cast, because a negative int turns into a huge unsigned number.
  // An empty list refuses every index, 0 included.
  if (index >= 0 && static_cast<std::size_t>(index) < size) return true;
  report(lock, operation,
         "index " + std::to_string(index) + " is outside " + list + " (" + std::to_string(size) +
             " entries); ignored");
  return false;
}

engine::Image* image_of(const engine::Ref<engine::Node>& node) {
  const engine::Node* n = node.get();
  return n ? n->get<engine::Image>() : nullptr;
}

engine::Image* image_of(const engine::Ref<engine::Button>& button) {
  const engine::Button* b = button.get();
  return b && b->node() ? b->node()->get<engine::Image>() : nullptr;
}

engine::Text* text_of(const engine::Ref<engine::Node>& node) {
  const engine::Node* n = node.get();
  return n ? n->get<engine::Text>() : nullptr;
}

engine::RoutineId start_success(engine::Behaviour& lock, engine::Routine sequence) {
  return lock.start_routine(std::move(sequence).finish_when_app_stops());
}

void finish_success(engine::Behaviour& lock) {
  engine::Node* node = lock.node();
  // An inactive lock, or one outside a scene tree, is left alone. A caller that hides the lock's
  // view must therefore call this before hiding it, not after.
  if (!lock.is_active_and_enabled() || !node || !node->tree()) return;
  node->tree()->routines().finish_app_stop_routines(lock);
}

// The list is taken by value so that it lives in the coroutine's own frame. A reference could
// dangle after the first wait, when the caller has long returned.
engine::Routine open_after_delay(std::vector<NodeChange> changes) {
  co_await engine::WaitSeconds{0.3f};
  play_sound(kSoundSuccess);
  // The changes come 0.3 + 0.4 = 0.7 s after the start, inside WrongSign's default delay of 0.9 s.
  // Waits that add up to more than that delay would get a right code judged as wrong.
  co_await engine::WaitSeconds{0.4f};
  // No wait below this line: hiding the owner's node stops its routines only at
  // their next wait, so every change is applied.
  for (const NodeChange& change : changes) {
    if (change.show) show(change.node);
    else hide(change.node);
  }
}

void check_list_length(engine::ReadContext& ctx, const char* field, std::size_t size,
                       std::size_t min, std::size_t max, const char* what) {
  // Both bounds are allowed lengths: a min and max of 4 accept exactly 4 entries.
  if (size >= min && size <= max) return;
  engine::ReadContext::Scope s(ctx, field);
  ctx.error(std::string(what) + " (it has " + std::to_string(size) + ")");
}

void check_entry(engine::ReadContext& ctx, const char* field, std::size_t entry, const char* key,
                 const std::string& message) {
  engine::ReadContext::Scope s(ctx, field);
  engine::ReadContext::Scope e(ctx, std::to_string(entry));
  // A key puts the error on one member of the entry; null puts it on the entry as a whole, as for
  // a list of plain values.
  if (key) {
    ctx.error_at(key, message);
  } else {
    ctx.error(message);
  }
}

}  // namespace game::locks
