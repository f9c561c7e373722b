// The subtree copy: nodes and elements first, then behaviour fields through the
// registry's field list, so a node path read back resolves into the copy.
// Needs the registry, codecs, resources and the log.
#include "ui/node_copy.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace game {

namespace {

// Field types copy_component passes over: a texture or clip is handed on as the object itself, not
// through its written form.
const std::string kTextureType = engine::Codec<std::shared_ptr<engine::Texture>>::type_name();
const std::string kClipType = engine::Codec<std::shared_ptr<engine::AudioClip>>::type_name();

// Works in two passes over state kept for one copy: copy_node builds the whole tree and fills the
// map, then finish settles whatever may refer to another part of that tree.
struct Copier {
  // Holds nodes and components alike. Destroyed or left-out objects have no entry, so a listener
  // aimed at one keeps its original target.
  std::unordered_map<const engine::Object*, engine::Object*> map;  // source -> copy
  struct Pending {
    const engine::Component* source;
    engine::Component* copy;
    const engine::ClassInfo* info;
  };
  std::vector<Pending> behaviours;
  std::vector<std::pair<const engine::Button*, engine::Button*>> buttons;
  // Both passes add to this list; finish logs it once the behaviour fields have been read.
  std::vector<std::string> errors;

  std::shared_ptr<engine::Node> copy_node(const engine::Node& source) {
    auto copy = engine::Node::create(source.name());
    map[&source] = copy.get();
    copy->set_active(source.active_self());
    copy->local_position = source.local_position;
    copy->local_rotation = source.local_rotation;
    copy->local_scale = source.local_scale;
    copy->size = source.size;
    for (const auto& c : source.components()) {
      if (c && !c->is_destroyed()) copy_component(*c, *copy);
    }
    for (const auto& child : source.children()) {
      // The child's own subtree is complete before it is added, and siblings keep their order.
      if (child && !child->is_destroyed()) copy->add_child(copy_node(*child));
    }
    return copy;
  }

  void copy_component(const engine::Component& source, engine::Node& target) {
    const engine::ClassInfo* info = engine::registry().class_of(source);
    if (!info || !info->create) {
      engine::log_error("copy of " + source.node()->path() + ": a component of an unregistered class is left out");
      return;
    }
    std::shared_ptr<engine::Component> copy = info->create();
    copy->set_enabled(source.enabled());  // detached: no lifecycle yet
    // The node owns the component from here on; the moved-from pointer must not be used again.
    engine::Component* attached = target.attach(std::move(copy));
    map[&source] = attached;
    if (info->kind == engine::ClassInfo::Kind::kBehaviour) {
      // Behaviour fields wait for finish, because they may name a node that has not been copied
      // yet.
      behaviours.push_back({&source, attached, info});
      return;
    }
    // Element fields hold plain values (colours, numbers, texts, resources).
    engine::ReadContext ctx = context(&errors);
    for (const auto& field : info->fields) {
      if (field.type_name == kTextureType || field.type_name == kClipType) continue;
      engine::ReadContext::Scope scope(ctx, field.name);
      field.read(*attached, field.write(source), ctx);
    }
    // Resources go by the object itself: one made at run time has no path to look up.
    if (const auto* image = dynamic_cast<const engine::Image*>(&source)) {
      static_cast<engine::Image*>(attached)->texture = image->texture;
    } else if (const auto* player = dynamic_cast<const engine::AudioPlayer*>(&source)) {
      static_cast<engine::AudioPlayer*>(attached)->clip = player->clip;
    } else if (const auto* button = dynamic_cast<const engine::Button*>(&source)) {
      // Listeners wait too: their targets can only be looked up once the map is complete.
      buttons.emplace_back(button, static_cast<engine::Button*>(attached));
    } else if (const auto* animator = dynamic_cast<const engine::Animator*>(&source)) {
      static_cast<engine::Animator*>(attached)->clips = animator->clips;
    }
  }

  engine::ReadContext context(std::vector<std::string>* errors) {
    engine::ReadContext ctx;
    ctx.resources = &engine::Engine::current().resources();
    ctx.file = "copy";
    ctx.errors = errors;
    return ctx;
  }

  void finish(const engine::Node& source, engine::Node& copy) {
    const std::string prefix = source.path();
    engine::SceneTree* tree = source.tree();
    engine::ReadContext ctx = context(&errors);
    // With the prefix "Root/Card", "Root/Card" gives the copy and "Root/Card/Icon" looks up "Icon"
    // inside it. "Root/Cards" fails the slash test and goes to the source's tree. The length test
    // comes first so that the index stays within the path.
    ctx.find_node = [&](const std::string& path) -> engine::Node* {
      if (path == prefix) return &copy;
      if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
          path[prefix.size()] == '/') {
        return copy.find(std::string_view(path).substr(prefix.size() + 1));
      }
      // References that leave the subtree keep pointing at the original scene; a source without a
      // tree resolves them to null.
      return tree ? tree->find(path) : nullptr;
    };
    for (const Pending& b : behaviours) {
      for (const auto& field : b.info->fields) {
        engine::ReadContext::Scope scope(ctx, field.name);
        field.read(*b.copy, field.write(*b.source), ctx);
      }
    }
    for (const std::string& e : errors) {
      engine::log_error("copy of " + prefix + ": " + e);
    }
    for (auto& [from, to] : buttons) {
      // The listener is taken by value, so retargeting it leaves the source button's own list
      // unchanged.
      for (engine::Listener l : from->scene_listeners) {
        if (auto it = map.find(l.target.get()); it != map.end()) l.target.reset(it->second);
        to->scene_listeners.push_back(std::move(l));
      }
    }
  }
};

}  // namespace

std::shared_ptr<engine::Node> copy_subtree(const engine::Node& source) {
  // finish must come second: it relies on the map and the two lists that copy_node fills.
  Copier copier;
  std::shared_ptr<engine::Node> copy = copier.copy_node(source);
  copier.finish(source, *copy);
  return copy;
}

}  // namespace game
