// The key-slot lock: selected key items go into slots; the right slots open it
// and use up the keys. Needs lock_support and the inventory's Props_button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine.h"

namespace game {

class LockControl : public engine::Behaviour {
 public:
  // Current-picture names of the four keys, by key index.
  static constexpr const char* kKeyNames[4] = {"item2", "item4", "item7", "item8"};

  engine::Ref<engine::Node> itm;                                 // the selection frame
  std::vector<std::shared_ptr<engine::Texture>> changetexture;   // slot picture per key
  engine::Ref<engine::Node> Props;                               // the inventory bar
  std::vector<engine::Ref<engine::Node>> btlist;                 // the slots (image + button)
  std::vector<engine::Ref<engine::Node>> Open;                   // shown on success
  std::vector<engine::Ref<engine::Node>> close;                  // hidden on success
  std::vector<std::string> Result;                               // per slot, the picture it needs
  std::vector<std::string> awnser;                               // per slot, the key placed
  engine::Ref<engine::Node> mobliePhoneTrue;                     // gate node
  engine::Ref<engine::Node> Lock;                                // shown at once on opening
  std::vector<engine::Ref<engine::Node>> listkey;                // the key items, used up

  static void describe(engine::ClassBuilder<LockControl>& b);

  // Every slot starts without a key.
  void start() override;
  // Slots holding a picture are drawn opaque.
  void update() override;

  // Places the selected key in slot n, then tests the answer while the gate is open.
  void OnLockButton(int n);
  // Empties every slot.
  void Onback();
  // Every entry of awnser equals the entry of Result at the same index.
  bool Success();

  // The key index of a current-picture name, or -1 when it is no key.
  static int key_index(const std::string& picture_name);

 private:
  engine::Routine Waitsuccess();
  // Slot n takes key k: it is empty and no slot shows that key's picture yet.
  bool slot_takes(std::size_t n, const std::shared_ptr<engine::Texture>& picture) const;
};

}  // namespace game
