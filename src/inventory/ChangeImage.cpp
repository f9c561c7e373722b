// The unlockable picture stepper. Needs the app controller for the unlock's sound.
#include "inventory/ChangeImage.h"

#include <limits>

#include "audio/Volume.h"
#include "engine/log.h"
#include "inventory/node_lists.h"

namespace game {

void ChangeImage::describe(engine::ClassBuilder<ChangeImage>& b) {
  b.field("Istrue", &ChangeImage::Istrue)
      .note("the unlock has happened")
      .field("mytexture", &ChangeImage::mytexture)
      .note("pictures to step through")
      .field("change", &ChangeImage::change)
      .note("position of the next picture")
      .field("raw", &ChangeImage::raw)
      .note("shows the pictures")
      .field("Mytrue", &ChangeImage::Mytrue)
      .note("stepping is allowed")
      .field("button", &ChangeImage::button)
      .note("shown by the unlock")
      .method("Onback", &ChangeImage::Onback).sound_index()
      .note("unlocks once: sound-effect `nub`, stepping allowed, `button` shown")
      .method("OnbuttonClick", &ChangeImage::OnbuttonClick)
      .note("shows the next picture while unlocked; past the end nothing visible changes")
      .validate([](const ChangeImage& self, engine::ReadContext& ctx) {
        if (!self.raw) ctx.error("raw names no image: the pictures would have nowhere to show");
        if (!self.button) ctx.error("button names no node: the unlock would show nothing");
      });
}

void ChangeImage::Onback(int nub) {
  if (Istrue) return;
  if (Volume* volume = Volume::volume.get()) {
    volume->OnSound(nub);
  } else {
    engine::log_error(where("ChangeImage", *this) + ": no app controller to play sound " +
                      std::to_string(nub));
  }
  // The unlock itself does not depend on the sound.
  Mytrue = true;
  Istrue = true;
  if (engine::Node* shown = button.get()) {
    shown->set_active(true);
  } else {
    engine::log_error(where("ChangeImage", *this) + ": button names no node");
  }
}

void ChangeImage::OnbuttonClick() {
  if (!Mytrue) return;
  // A negative start position (scene data) shows nothing until it counts up to 0.
  if (change >= 0 && static_cast<std::size_t>(change) < mytexture.size()) {
    if (engine::Image* image = raw.get()) {
      image->texture = mytexture[static_cast<std::size_t>(change)];
    } else {
      engine::log_error(where("ChangeImage", *this) + ": raw names no image");
    }
  }
  // Saturates instead of overflowing after two billion presses.
  if (change < std::numeric_limits<int>::max()) ++change;
}

}  // namespace game
