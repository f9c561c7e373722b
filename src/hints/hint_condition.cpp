// Reading and testing the hint model's conditions.
#include "hints/hint_condition.h"

#include <sstream>
#include <vector>

#include "engine/elements.h"
#include "engine/resources.h"
#include "inventory/Props_button.h"
#include "persistence/JsonArchiveControl.h"

namespace game {

namespace {

using Kind = HintCondition::Kind;

// Turns a line of scene text into a condition bound to a node, and later tests that condition
// against the level. Parsing splits the line into words, looks the keyword up in a table of forms,
// and checks that the named node has the component the form needs. Only a line that passes every
// check gets its node; holds then reads that node's present state each time it is asked. The codec
// feeds scene strings into the parser.
struct Form {
  const char* word;
  Kind kind;
  bool item;  // names an item
};

constexpr Form kForms[] = {
    {"active", Kind::kActive, false}, {"texture", Kind::kTexture, false}, {"enabled", Kind::kEnabled, false},
    {"held", Kind::kHeld, true},      {"used", Kind::kUsed, true},        {"taken", Kind::kTaken, true},
};

// Quoted in the error messages; keep it in step with kForms when a form is added.
const char* kFormsList = "active PATH, texture PATH RESOURCE, enabled PATH, held ITEM, used ITEM or taken ITEM";

// Splits on whitespace, so a node path or picture path containing a space cannot be written in a
// condition.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

HintCondition parse_hint_condition(const std::string& text, engine::ReadContext& ctx) {
  HintCondition c;
  // Kept before any check, so a line that fails to parse is still written back as it was read.
  c.text = text;
  std::vector<std::string> words = words_of(text);
  std::size_t at = 0;
  if (!words.empty() && words[0] == "not") {
    c.negated = true;
    at = 1;
  }
  const Form* form = nullptr;
  if (at < words.size()) {
    for (const Form& f : kForms) {
      if (words[at] == f.word) form = &f;
    }
  }
  if (!form) {
    ctx.error("\"" + text + "\" is no hint condition: write [not] " + kFormsList);
    return c;
  }
  c.kind = form->kind;
  // Counts the whole line: "held X" needs 2 words, "not held X" 3, and "not texture X P" 4, since
  // `at` is 1 after "not".
  const std::size_t wanted = at + (form->kind == Kind::kTexture ? 3 : 2);
  if (words.size() != wanted) {
    ctx.error("\"" + text + "\": \"" + form->word + "\" takes " +
              (form->kind == Kind::kTexture ? "a node path and a picture" : form->item ? "an item's path" : "a node path") +
              " (" + kFormsList + ")");
    return c;
  }
  // The lookup is supplied by the reader of the scene; without it no path can be resolved.
  if (!ctx.find_node) {
    ctx.error("hint conditions cannot be read here");
    return c;
  }
  const std::string& path = words[at + 1];
  engine::Node* node = ctx.find_node(path);
  if (!node) {
    ctx.error("\"" + text + "\" names no node \"" + path + "\"");
    return c;
  }
  if (form->item && !node->get<Props_button>()) {
    ctx.error("\"" + text + "\": \"" + path + "\" is no item (it has no Props_button)");
    return c;
  }
  if (form->kind == Kind::kEnabled && !node->get<engine::Button>()) {
    ctx.error("\"" + text + "\": \"" + path + "\" has no button");
    return c;
  }
  if (form->kind == Kind::kTexture) {
    c.picture = words[at + 2];
    if (!node->get<engine::Image>()) {
      ctx.error("\"" + text + "\": \"" + path + "\" has no image");
      return c;
    }
    // The picture's existence is checked only when the context has resources.
    if (ctx.resources && !ctx.resources->texture(c.picture)) {
      ctx.error("\"" + text + "\" names no picture \"" + c.picture + "\" (write its resource path, \"mate1/...\")");
      return c;
    }
  }
  c.node.reset(node);
  return c;
}

bool HintCondition::holds() const {
  const engine::Node* n = node.get();
  // Also reached after a failed parse, because the node is set only at the end of parsing.
  if (!n) return negated;
  bool is = false;
  switch (kind) {
    case Kind::kActive:
      is = n->active_self();
      break;
    case Kind::kTexture: {
      const engine::Image* image = n->get<engine::Image>();
      is = image && image->texture && image->texture->path == picture;
      break;
    }
    case Kind::kEnabled: {
      const engine::Button* button = n->get<engine::Button>();
      is = button && button->enabled();
      break;
    }
    case Kind::kHeld:
    case Kind::kUsed:
    case Kind::kTaken: {
      // The archive controller's bar and holder are where the save looks too.
      const JsonArchiveControl* archive = JsonArchiveControl::instance.get();
      const engine::Node* parent = n->parent();
      // Only a direct child of the bar counts. With no archive controller, held, used and taken
      // are all false before negation.
      const bool held = archive && parent && parent == archive->prpo.get();
      const bool used = archive && parent && parent == archive->dy.get();
      is = kind == Kind::kHeld ? held : kind == Kind::kUsed ? used : held || used;
      break;
    }
  }
  // Flips the result for "not": an item outside the bar gives false != true, so "not held" holds.
  return is != negated;
}

}  // namespace game

namespace engine {

void Codec<game::HintCondition>::read(const nlohmann::json& j, game::HintCondition& v, ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.error("expected a hint condition (a string), not " + j.dump());
    // Reset, so no earlier value survives a bad entry.
    v = {};
    return;
  }
  v = game::parse_hint_condition(j.get<std::string>(), ctx);
}

}  // namespace engine
