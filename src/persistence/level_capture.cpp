// The capture's walk and the archive text's kept buffer. Needs the engine's
// image and button elements and the inventory item.
#include "persistence/level_capture.h"

#include <optional>
#include <utility>

#include "engine/elements.h"
#include "inventory/Props_button.h"

namespace game {

namespace {

template <class T>
std::vector<T> take(std::optional<std::vector<T>>& list) {
  std::vector<T> out;
  if (list) out.swap(*list);
  list.reset();
  return out;
}

// Writes entry `used` of the list (over what an earlier capture left there, in
// its storage) and moves on.
void put(std::vector<std::string>& list, std::size_t& used, const std::string& value) {
  if (used < list.size()) {
    list[used] = value;
  } else {
    list.push_back(value);
  }
  ++used;
}

const std::string kNoPicture;

}  // namespace

void LevelCapture::begin(GameInfo& info) {
  activeSelfList = take(info.activeSelf);
  textureNameList = take(info.textureName);
  buttonEnabledList = take(info.buttonEnabled);
  colorList = take(info.ColorList);
  activeSelfList.clear();  // bits: rewritten from the start, in the same storage
  textures_ = disabled_ = colors_ = 0;
}

void LevelCapture::add(const engine::Node& node) {
  const auto* image = node.get<engine::Image>();
  put(textureNameList, textures_, image && image->texture ? image->texture->name : kNoPicture);
  const auto* button = node.get<engine::Button>();
  if (button && !button->enabled()) put(buttonEnabledList, disabled_, node.name());
  // The inventory's step: a spent item is listed by name.
  if (const auto* item = node.get<Props_button>(); item && !item->ColorTrue) {
    put(colorList, colors_, node.name());
  }
  activeSelfList.push_back(node.active_self());
  // A press comes after the store's last commit and file writes have pushed
  // the level out of the caches, and the walk would wait on each node in
  // turn: the children are asked for all at once (what the walk reads of a
  // node, its flag, children and kept component answers, lies in its second
  // half), so their waits overlap.
  const auto& children = node.children();
  for (const auto& child : children) {
    const char* at = reinterpret_cast<const char*>(child.get());
    __builtin_prefetch(at + sizeof(engine::Node) / 2);
    __builtin_prefetch(at + sizeof(engine::Node) - 1);
  }
  for (const auto& child : children) add(*child);
}

void LevelCapture::end(GameInfo& info) {
  textureNameList.resize(textures_);
  buttonEnabledList.resize(disabled_);
  colorList.resize(colors_);
  info.activeSelf = std::move(activeSelfList);
  info.textureName = std::move(textureNameList);
  info.buttonEnabled = std::move(buttonEnabledList);
  info.ColorList = std::move(colorList);
}

void LevelCapture::capture(const engine::Node& root, GameInfo& info) {
  begin(info);
  add(root);
  end(info);
}

const std::string& LevelCapture::text(const GameInfo& info) {
  write_archive_text(info, text_);
  return text_;
}

}  // namespace game
