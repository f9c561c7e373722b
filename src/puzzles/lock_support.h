// What every lock of the level shares: sounds through the app controller, gate
// checks, showing and hiding node lists, and guarded access to wired indices.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Behaviour;
}

namespace game::locks {

// Sound-effect indices the locks play (the app controller's clip table).
inline constexpr int kSoundClick = 12;    // every input press on a lock
inline constexpr int kSoundSuccess = 5;   // a lock opens
inline constexpr int kSoundKeyLock = 27;  // the key-slot lock opens

// Plays one sound effect on the app controller; logs when there is none.
void play_sound(int index);
// Cuts off whatever the app controller's sound-effect player is playing.
void stop_sound_effects();

// A gate is open while its node's own flag is set (whatever its parents say).
bool gate_open(const engine::Ref<engine::Node>& gate);

void show(const engine::Ref<engine::Node>& node);
void hide(const engine::Ref<engine::Node>& node);
void show_all(const std::vector<engine::Ref<engine::Node>>& nodes);
void hide_all(const std::vector<engine::Ref<engine::Node>>& nodes);

// True when `index` names an entry of a list of `size`. Otherwise logs one error
// line naming the lock, the operation and the list, and gives false, so a
// mis-wired button changes nothing instead of reading past the list.
bool index_ok(const engine::Behaviour& lock, const char* operation, int index, std::size_t size,
              const char* list);
// Logs one error line about the lock's own data, prefixed like index_ok's.
void report(const engine::Behaviour& lock, const char* operation, const std::string& what);

// One press on wheel `wheel` that stands at `position` of `count` (its
// `shown`: "strings", "pictures"): the next position, round to 0 after the
// last. A position outside the wheel (scene data) is reported and the wheel
// starts over at 0.
int step_wheel(const engine::Behaviour& lock, const char* operation, int wheel, int position, int count,
               const char* shown);

// The image element of a node or a button's node, or null.
engine::Image* image_of(const engine::Ref<engine::Node>& node);
engine::Image* image_of(const engine::Ref<engine::Button>& button);
// The text element of a node, or null.
engine::Text* text_of(const engine::Ref<engine::Node>& node);

// One step of an opening: show or hide a node.
struct NodeChange {
  engine::Ref<engine::Node> node;
  bool show = false;
};

// Starts a solved lock's success sequence on the lock. The sequence is marked to
// finish when the app stops: a player who quits (or leaves the app) within its
// delay finds the lock open, because the level saved on the way out sees what
// the sequence shows and hides. So every step of a success sequence must be
// sound to run at once, one after the other.
engine::RoutineId start_success(engine::Behaviour& lock, engine::Routine sequence);
// Runs what the lock's success sequences still had to do at once. The locks'
// resets call it first: a player who solves a lock and leaves its view before
// the opening shows (Back resets the lock, then closes the view, which would end
// the sequence) finds it open. A lock with no sequence going is left as it is.
void finish_success(engine::Behaviour& lock);

// The opening of the rotating locks and the button grid: 0.3 s, the success
// sound, 0.4 s more, then the node changes in order. The last step finishes
// even when one of the changes hides the node that owns the routine.
engine::Routine open_after_delay(std::vector<NodeChange> changes);

// Scene checks shared by the locks' validate hooks: each reports through ctx at
// the JSON path of the named field (and entry).
void check_list_length(engine::ReadContext& ctx, const char* field, std::size_t size,
                       std::size_t min, std::size_t max, const char* what);
void check_entry(engine::ReadContext& ctx, const char* field, std::size_t entry, const char* key,
                 const std::string& message);

}  // namespace game::locks
