// The animation player: samples its clip's key frames onto node properties and
// runs the clip's timed events through the class registry.
#include "engine/elements.h"

#include <algorithm>

#include "engine/guarded_call.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"

namespace engine {

namespace {

// The track's value at `time`: held before the first and after the last key,
// linear in between; stepped tracks hold each key until the next.
std::vector<float> sample(const AnimationTrack& track, float time, bool stepped) {
  const auto& keys = track.keys;
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const AnimationKey& b = keys[i];
    if (time >= b.time) continue;
    const AnimationKey& a = keys[i - 1];
    if (stepped || b.time <= a.time) return a.value;
    const float t = (time - a.time) / (b.time - a.time);
    std::vector<float> v(a.value.size(), 0.0f);
    for (std::size_t k = 0; k < v.size(); ++k) {
      const float to = k < b.value.size() ? b.value[k] : a.value[k];
      v[k] = a.value[k] + (to - a.value[k]) * t;
    }
    return v;
  }
  return keys.back().value;
}

// A colour track with one value animates the alpha alone, with three the colour
// without its alpha, with four all of it.
Color with_values(Color c, const std::vector<float>& v) {
  if (v.size() == 1) {
    c.a = v[0];
  } else if (v.size() >= 3) {
    c.r = v[0];
    c.g = v[1];
    c.b = v[2];
    if (v.size() >= 4) c.a = v[3];
  }
  return c;
}

Vec3 with_values(Vec3 p, const std::vector<float>& v) {
  if (v.size() >= 1) p.x = v[0];
  if (v.size() >= 2) p.y = v[1];
  if (v.size() >= 3) p.z = v[2];
  return p;
}

}  // namespace

const AnimationClip* Animator::find_clip(const std::string& name) const {
  for (const auto& c : clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool Animator::play(const std::string& clip_name) {
  if (!find_clip(clip_name)) {
    log_error("Animator" + (node() ? " on " + node()->path() : std::string()) +
              ": no clip \"" + clip_name + "\"");
    return false;
  }
  playing_ = clip_name;
  time_ = 0.0f;
  fresh_ = true;
  ++generation_;
  return true;
}

void Animator::stop() {
  playing_.clear();
  time_ = 0.0f;
  fresh_ = false;
  ++generation_;
}

void Animator::on_first_active() {
  if (!play_on_start.empty()) play(play_on_start);
}

void Animator::advance(float dt) {
  const AnimationClip* clip = find_clip(playing_);
  if (!clip) {
    playing_.clear();
    return;
  }
  const float from = time_;
  const bool include_from = fresh_;
  fresh_ = false;
  float to = from + std::max(dt, 0.0f);
  const float length = std::max(clip->length, 0.0f);

  if (to >= length && !(clip->loop && length > 0.0f)) {
    // The end of a clip that does not loop: the last keys, the last events, stop.
    const std::uint64_t gen = generation_;
    time_ = length;
    apply(*clip, length);
    if (generation_ != gen) return;
    if (!fire_events(*clip, from, length, include_from)) return;
    playing_.clear();
    return;
  }
  if (to < length) {
    time_ = to;
    const std::uint64_t gen = generation_;
    apply(*clip, to);
    if (generation_ != gen) return;
    fire_events(*clip, from, to, include_from);
    return;
  }
  // A looping clip that passed its end: the rest of this lap's events, then the
  // laps it wrapped into, from their start.
  const std::uint64_t gen = generation_;
  if (!fire_events(*clip, from, length, include_from)) return;
  to -= length;
  while (to >= length) {
    if (!fire_events(*clip, 0.0f, length, true)) return;
    to -= length;
  }
  time_ = to;
  apply(*clip, to);
  if (generation_ != gen) return;
  fire_events(*clip, 0.0f, to, true);
}

void Animator::apply(const AnimationClip& clip, float time) {
  Node* self = node();
  if (!self) return;
  for (const auto& track : clip.tracks) {
    Node* target = track.target.empty() ? self : self->find(track.target);
    if (!target) continue;
    const bool stepped = track.property == "active";
    const std::vector<float> v = sample(track, time, stepped);
    if (v.empty()) continue;
    if (track.property == "active") {
      target->set_active(v[0] >= 0.5f);
    } else if (track.property == "color") {
      if (auto* image = target->get<Image>()) {
        image->color = with_values(image->color, v);
      } else if (auto* text = target->get<Text>()) {
        text->color = with_values(text->color, v);
      }
    } else if (track.property == "text_color") {
      if (auto* text = target->get<Text>()) text->color = with_values(text->color, v);
    } else if (track.property == "position") {
      target->local_position = with_values(target->local_position, v);
    } else if (track.property == "scale") {
      target->local_scale = with_values(target->local_scale, v);
    }
  }
}

bool Animator::fire_events(const AnimationClip& clip, float from, float to, bool include_from) {
  const std::uint64_t gen = generation_;
  for (const auto& ev : clip.events) {
    const bool due = (ev.time > from || (include_from && ev.time >= from)) && ev.time <= to;
    if (!due) continue;
    Node* self = node();
    const ClassInfo* info = registry().find(ev.component);
    // A behaviour or element class names the first one on the node; "Node" the node.
    Object* target = nullptr;
    if (self && info) {
      target = info->kind == ClassInfo::Kind::kNode ? self
               : info->find_on                      ? info->find_on(*self)
                                                    : nullptr;
    }
    const MethodInfo* method = info ? info->method(ev.method) : nullptr;
    if (!target || !method) {
      log_error("animation event of clip \"" + clip.name + "\": no " + ev.component + "." +
                ev.method + (self ? " on " + self->path() : std::string()));
      continue;
    }
    guarded_call(target, "animation event \"" + ev.method + "\" of clip \"" + clip.name + "\"",
                 [&] { method->invoke(*target, ev.argument); });
    if (generation_ != gen || is_destroyed()) return false;
  }
  return true;
}

}  // namespace engine
