// The inventory item: pick-up into the bar, selection, close-up, use and the
// picture sequence. Its parts: the bar (item_bar.h), the used item's signs
// (used_item_signs.h), its listeners (item_listeners.h) and check-scene's look
// (item_checks.h); the steps themselves are in Props_button.cpp (the engine's
// entry points and the used mark), item_pick_up.cpp and item_use.cpp (selection,
// close-up, use, pictures). Needs the engine's image and button elements and Volume.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "inventory/item_bar.h"
#include "inventory/used_item_signs.h"

namespace game {

// The tint of an item that has been used up.
inline constexpr engine::Color kUsedTint{0.4f, 0.4f, 0.4f, 1.0f};
// Sound-effect index of a first pick-up.
inline constexpr int kPickUpSound = 1;

class Props_button : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<engine::Texture>> rep;  // picture sequence for OnPicture
  engine::Ref<engine::Image> PropsXX;                 // the shared close-up picture
  std::vector<std::shared_ptr<engine::Texture>> pe;   // element 0: the current picture
  int i = 0;                                          // carried by the scene, unused
  engine::Ref<engine::Node> Props;                    // the inventory bar
  engine::Ref<engine::Node> itm;                      // the shared selection frame
  std::vector<engine::Ref<engine::Node>> fe;          // use targets: primary, secondary
  bool e = false;                                     // carried by the scene, unused
  int savenu = 0;                                     // item index (preference-key suffix)
  bool me = false;                                    // selection shows no target
  bool prop = false;                                  // first-use stage pending
  bool itme = false;                                  // primary target left alone
  bool button = false;                                // first-use stage: secondary usable
  engine::Ref<engine::Node> sx;                       // where an evicted item goes
  int zh = 0;                                         // position in rep of the next picture
  bool Fn = false;                                    // first pick-up is silent
  bool Getit = false;                                 // selection shows the secondary target
  bool use = false;                                   // ditto, and it is never hidden for it
  bool ColorTrue = false;                             // a spare use is left
  // What tells a used-up item from one still to use, beyond the grey tint:
  std::shared_ptr<engine::Texture> used_mark;         // drawn over it while it is in the bar
  engine::Ref<engine::Node> used_sign;                // shown for a moment when it is pressed

  static void describe(engine::ClassBuilder<Props_button>& b);

  // Registers the close-up on the frame, and the pick-up unless already collected.
  void start() override;
  // Hides the item's targets while the frame is not on it.
  void update() override;

  // Pick up (or restore at level start) into the bar.
  void OnProps();
  // As OnProps, but the pick-up listener stays registered.
  void SetOnItem();
  // Select: the frame goes onto the item and its targets show as the flags say.
  void OnProps_y();
  // Close-up: hides the frame and the primary target (unless `itme` keeps it);
  // shows the current picture when the frame lies on this item.
  void Onitm();
  // Use: spends the first-use stage, the spare use, or greys the item; then saves.
  void Onback();
  // Shows the next picture of the sequence.
  void OnPicture();
  void Onme(bool ma) { me = ma; }
  void ChangeItemState() { itme = false; }
  void OnChangeColorTrue() { ColorTrue = false; }

  // The item carries the used tint: its uses are spent.
  bool used_up() const;

  // The current picture (element 0 of pe), or none.
  std::shared_ptr<engine::Texture> current_picture() const;
  void set_current_picture(std::shared_ptr<engine::Texture> picture);

 private:
  // Kinds of broken scene data, each logged once per item.
  enum class Problem {
    kNoFrame,
    kNoOwnButton,
    kNoOwnImage,
    kNoPrimary,
    kNoSecondary,
    kNoCloseUp,
    kNoBar,
    kNoHolder,
    kBarChildWithoutImage,
    kNoVolume,
    kNoArchive,
  };

  void pick_up(bool keep_pick_up_listener);
  void evict_one_used();
  // Shows the used mark over the item exactly while it is used up in the bar.
  void sync_used_mark();
  UsedMark mark_;
  engine::Node* primary_target() const;
  engine::Node* secondary_target() const;
  engine::Node* secondary_or_report();
  void report_once(Problem problem, const std::string& message);

  unsigned reported_ = 0;  // one bit per Problem already logged
};

}  // namespace game
