// The static play: a fixed point over the scene's presses, clips and behaviour
// fields, from what starts shown.
#include "app/scene_rules_play.h"

#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/elements.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "inventory/Props_button.h"

namespace app {

namespace {

// The class of the behaviour with the gate field a lock acts through, or null.
const engine::FieldInfo* gate_field(const engine::ClassInfo& info) {
  for (const engine::FieldInfo& field : info.fields) {
    if (field.role == engine::FieldInfo::Role::kGate) return &field;
  }
  return nullptr;
}

// The play itself; ScenePlay (the header) says what it reads.
class MayShow {
 public:
  MayShow(const std::vector<ScenePlace>& places, const std::vector<engine::Listener>& on_load) : places_(places) {
    for (const ScenePlace& place : places) {
      engine::Node* node = place.node;
      if (node->active_self()) show(node);
      if (const engine::Animator* animator = node->get<engine::Animator>()) {
        for (const engine::AnimationClip& clip : animator->clips) {
          for (const engine::AnimationTrack& track : clip.tracks) {
            if (track.property != "active") continue;
            if (engine::Node* target = track.target.empty() ? node : node->find(track.target)) show(target);
          }
          for (const engine::AnimationEvent& event : clip.events) {
            if (event.component == "Node" && event.method == "set_active") show(node);
          }
        }
      }
      for (const auto& component : node->components()) {
        const engine::ClassInfo* info = engine::registry().class_of(*component);
        if (!info || info->kind != engine::ClassInfo::Kind::kBehaviour) continue;
        // An item is shown only by what its pick-up needs; other behaviours may
        // show their own node, but not on a node with a button: there they are
        // what its press does (a sound, a clip, the level's end), and run only
        // once it may be pressed.
        if (!dynamic_cast<const game::Props_button*>(component.get()) && !node->get<engine::Button>()) show(node);
        // What a behaviour's fields name is shown by the flat reading at once.
        if (info->name == "JsonArchiveControl" || info->name == "LevelControl") continue;
        for (const engine::FieldInfo& field : info->fields) {
          if (field.role == engine::FieldInfo::Role::kGate) continue;
          named_in(field.write(*component), named_, self(*node));
        }
      }
      if (const engine::Button* button = node->get<engine::Button>()) listen(button->scene_listeners, named_);
    }
    named_.insert(may_.begin(), may_.end());
    listen(on_load, may_);
    play();
  }

  // The node's own flag may be set, and its parents' too.
  bool may_show(const engine::Node* node) const {
    for (; node; node = node->parent()) {
      if (!may_.count(node)) return false;
    }
    return true;
  }
  bool may_show_itself(const engine::Node* node) const { return may_.count(node) != 0; }
  // Something in the scene names the node as one to show, reachable or not.
  bool named(const engine::Node* node) const { return named_.count(node) != 0; }
  // A listener of a press that may be made (or of the scene's load), or an event
  // of an animation on a node that may be shown, calls the operation.
  bool called(const engine::Component* component, const std::string& method) const {
    return called_.count({component, method}) != 0;
  }

 private:
  void show(const engine::Node* node) { may_.insert(node); }

  void play() {
    for (bool more = true; more;) {
      const std::size_t before = may_.size() + called_.size();
      for (const ScenePlace& place : places_) {
        engine::Node* node = place.node;
        const bool shown = may_show(node);
        if (const engine::Button* button = node->get<engine::Button>(); button && shown) {
          listen(button->scene_listeners, may_);
        }
        if (const engine::Animator* animator = node->get<engine::Animator>(); animator && shown) {
          for (const engine::AnimationClip& clip : animator->clips) {
            for (const engine::AnimationEvent& event : clip.events) {
              for (const auto& component : node->components()) {
                const engine::ClassInfo* info = engine::registry().class_of(*component);
                if (info && info->name == event.component) called_.insert({component.get(), event.method});
              }
            }
          }
        }
        for (const auto& component : node->components()) {
          const engine::ClassInfo* info = engine::registry().class_of(*component);
          if (!info || info->kind != engine::ClassInfo::Kind::kBehaviour) continue;
          if (info->name == "JsonArchiveControl" || info->name == "LevelControl") continue;
          if (!acts(*component, *info)) continue;
          for (const engine::FieldInfo& field : info->fields) {
            if (field.role == engine::FieldInfo::Role::kGate) continue;
            named_in(field.write(*component), may_, self(*node));
          }
        }
      }
      more = may_.size() + called_.size() != before;
    }
  }

  // Whether what the behaviour's fields name may be shown by now: a lock's once
  // its gate may be shown, an item's once it may be picked up, any other's at once.
  bool acts(const engine::Component& component, const engine::ClassInfo& info) const {
    if (const engine::FieldInfo* gate = gate_field(info)) {
      const nlohmann::ordered_json value = gate->write(component);
      const engine::Node* node = value.is_string() ? find(value.get<std::string>()) : nullptr;
      return !node || may_show(node);
    }
    if (dynamic_cast<const game::Props_button*>(&component)) return component.node() && may_show(component.node());
    return true;
  }

  const engine::Node* find(const std::string& path) const {
    for (const ScenePlace& place : places_) {
      if (place.node->path() == path) return place.node;
    }
    return nullptr;
  }

  void listen(const std::vector<engine::Listener>& listeners, std::set<const engine::Node*>& into) {
    for (const engine::Listener& l : listeners) {
      const engine::Object* target = l.target.get();
      if (!target || !l.method) continue;
      if (const auto* node = dynamic_cast<const engine::Node*>(target)) {
        const bool hides = l.method->name == "set_active" && std::holds_alternative<bool>(l.argument) &&
                           !std::get<bool>(l.argument);
        if (!hides) into.insert(node);
      } else if (const auto* component = dynamic_cast<const engine::Component*>(target); component && component->node()) {
        into.insert(component->node());
        if (&into == &may_) called_.insert({component, l.method->name});
      }
    }
  }

  // The node a behaviour's fields may not show by naming it: its own, on a node
  // with a button (the rule of its own node above), else none.
  static const engine::Node* self(const engine::Node& node) { return node.get<engine::Button>() ? &node : nullptr; }

  void named_in(const nlohmann::ordered_json& value, std::set<const engine::Node*>& into,
                const engine::Node* except) const {
    if (value.is_string()) {
      const std::string& path = value.get_ref<const std::string&>();
      for (const ScenePlace& place : places_) {
        if (place.node != except && place.node->path() == path) into.insert(place.node);
      }
    } else if (value.is_array() || value.is_object()) {
      for (const auto& item : value) named_in(item, into, except);
    }
  }

  const std::vector<ScenePlace>& places_;
  std::set<const engine::Node*> may_;    // the play's: may be shown
  std::set<const engine::Node*> named_;  // the flat reading's: named as shown by anything
  std::set<std::pair<const engine::Component*, std::string>> called_;
};

}  // namespace

class ScenePlay::Play : public MayShow {
 public:
  using MayShow::MayShow;
};

ScenePlay::ScenePlay(const std::vector<ScenePlace>& places, const std::vector<engine::Listener>& on_load)
    : play_(std::make_unique<Play>(places, on_load)) {}
ScenePlay::~ScenePlay() = default;

bool ScenePlay::may_show(const engine::Node* node) const { return play_->may_show(node); }
bool ScenePlay::may_show_itself(const engine::Node* node) const { return play_->may_show_itself(node); }
bool ScenePlay::named(const engine::Node* node) const { return play_->named(node); }
bool ScenePlay::called(const engine::Component* component, const std::string& method) const {
  return play_->called(component, method);
}

}  // namespace app
