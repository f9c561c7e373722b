// The UI root's scale: its units map to world units so that the reference
// resolution fills the camera's 10-unit view height. Needs node.h.
#include "engine/elements.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/node.h"

namespace engine {

void UiRoot::apply(const Vec2& screen_pixels) {
  Node* n = node();
  if (!n || screen_pixels.x <= 0.0f || screen_pixels.y <= 0.0f ||
      reference_resolution.x <= 0.0f || reference_resolution.y <= 0.0f) {
    return;
  }
  // Pixels per UI unit: a logarithmic blend of the width and height ratios.
  const double log_w = std::log(static_cast<double>(screen_pixels.x) / reference_resolution.x);
  const double log_h = std::log(static_cast<double>(screen_pixels.y) / reference_resolution.y);
  const double match = match_width_or_height;
  const double factor = std::exp(log_w + (log_h - log_w) * match);
  const double world_per_pixel = Camera::kViewHeight / static_cast<double>(screen_pixels.y);
  const auto scale = static_cast<float>(world_per_pixel * factor);
  n->local_scale = {scale, scale, scale};
  // The root's rectangle is the whole screen in UI units.
  n->size = {static_cast<float>(screen_pixels.x / factor),
             static_cast<float>(screen_pixels.y / factor)};
}

}  // namespace engine
