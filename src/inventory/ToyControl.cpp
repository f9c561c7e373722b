// The phrase buttons and their reset. A listed node without a ToyControl is
// skipped with an error line (check-scene reports it first).
#include "inventory/ToyControl.h"

#include "engine/log.h"
#include "inventory/node_lists.h"

namespace game {

namespace {

// The text element the node's parent holds at position 0, or null.
engine::Text* parent_first_text(const engine::Node& node) {
  // Only position 0 of the parent is looked at: a text on any later child is not found, and a node
  // without a parent gives null. The scene check and start() share this lookup, so both agree on
  // which display counts.
  const engine::Node* parent = node.parent();
  engine::Node* first = parent ? parent->child(0) : nullptr;
  return first ? first->get<engine::Text>() : nullptr;
}

// Sets Number to 0 on the ToyControl of every listed node.
void reset_counters(const std::vector<engine::Ref<engine::Node>>& nodes, const std::string& owner,
                    const char* field) {
  // The loop runs by index so that an error line can name the exact entry, and a bad entry does
  // not stop the ones after it from being reset.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    engine::Node* n = nodes[i].get();
    ToyControl* toy = n ? n->get<ToyControl>() : nullptr;
    if (toy) {
      toy->Number = 0;
    } else {
      engine::log_error(owner + ": " + field + "[" + std::to_string(i) + "] " +
                        (n ? "carries no ToyControl" : "names no node"));
    }
  }
}

void report_lists_without_toys(const std::vector<engine::Ref<engine::Node>>& nodes,
                               const char* field, engine::ReadContext& ctx) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const engine::Node* n = nodes[i].get();
    if (!n) {
      ctx.error(std::string(field) + "[" + std::to_string(i) + "] names no node");
    } else if (!n->get<ToyControl>()) {
      ctx.error(std::string(field) + "[" + std::to_string(i) + "] (" + n->path() +
                ") carries no ToyControl");
    }
  }
}

}  // namespace

void ToyControl::describe(engine::ClassBuilder<ToyControl>& b) {
  b.field("mytext", &ToyControl::mytext)
      .note("the phrase display")
      .field("mycontent", &ToyControl::mycontent)
      .note("this button's phrases")
      .field("Number", &ToyControl::Number)
      .note("position of the next phrase")
      .field("obj", &ToyControl::obj)
      .note("condition node")
      .field("obj1", &ToyControl::obj1)
      .note("shown when obj is shown")
      .field("Buttonlist", &ToyControl::Buttonlist)
      .note("counters reset by a press")
      .method("ToyButtonClick", &ToyControl::ToyButtonClick)
      .note("restarts the phrases of every button in `Buttonlist`, shows this button's next phrase in `mytext` (round again after the last), and shows `obj1` while `obj` is shown")
      .validate([](const ToyControl& self, engine::ReadContext& ctx) {
        if (self.mycontent.empty()) ctx.error("mycontent has no phrases");
        // Either source is enough, because start() prefers the parent's first text and falls back
        // on the mytext set in the scene.
        if (!self.mytext && !(self.node() && parent_first_text(*self.node()))) {
          ctx.error("mytext names no text and the parent's first child carries none");
        }
        if (!self.node() || !self.node()->get<engine::Button>()) {
          ctx.error("ToyControl needs a button on its own node");
        }
        if (!self.obj) ctx.error("obj names no node");
        if (!self.obj1) ctx.error("obj1 names no node");
        report_lists_without_toys(self.Buttonlist, "Buttonlist", ctx);
      });
}

void ToyControl::start() {
  // A text found beside the button replaces whatever the scene put in mytext; when there is none,
  // the scene's value stays in use.
  if (engine::Text* display = parent_first_text(*node())) mytext.reset(display);
  if (engine::Button* own = node()->get<engine::Button>()) {
    own->add_listener(this, "ToyButtonClick");
  } else {
    engine::log_error(where("ToyControl", *this) + ": no button on the node to hook");
  }
}

void ToyControl::ToyButtonClick() {
  // Our own node may be listed: then our counter restarts too, before it is read.
  reset_counters(Buttonlist, where("ToyControl", *this), "Buttonlist");
  // The group's counters are already back at 0 here, so a button without phrases still restarts
  // the others, but it shows nothing and leaves obj1 alone.
  if (mycontent.empty()) {
    engine::log_error(where("ToyControl", *this) + ": mycontent has no phrases");
    return;
  }
  // Number may stand one past the end after the last phrase, and the scene may set it to anything,
  // so it is checked before it is used as an index. With three phrases, 2 shows the last and
  // leaves 3; the next press finds 3 out of range, goes back to 0 and shows the first.
  std::size_t position = 0;
  if (Number >= 0 && static_cast<std::size_t>(Number) < mycontent.size()) {
    position = static_cast<std::size_t>(Number);
  } else {
    Number = 0;
  }
  if (engine::Text* display = mytext.get()) {
    display->text = mycontent[position];
  } else {
    engine::log_error(where("ToyControl", *this) + ": mytext names no text");
  }
  // The counter moves on even when there was no display to write to. If this node is in its own
  // Buttonlist, it was set to 0 above, so each press shows phrase 0 and ends with Number at 1.
  ++Number;
  // This step only ever shows obj1: while obj's own flag is off, obj1 keeps the state it had.
  engine::Node* condition = obj.get();
  if (!condition) {
    engine::log_error(where("ToyControl", *this) + ": obj names no node");
  } else if (condition->active_self()) {
    if (engine::Node* shown = obj1.get()) {
      shown->set_active(true);
    } else {
      engine::log_error(where("ToyControl", *this) + ": obj1 names no node");
    }
  }
}

void Ontoyback::describe(engine::ClassBuilder<Ontoyback>& b) {
  b.field("buttonlist", &Ontoyback::buttonlist)
      .note("the phrase buttons (each with a ToyControl) sent back to their first phrase")
      .field("text", &Ontoyback::text)
      .note("shows \"00\" after a reset")
      .method("Onback", &Ontoyback::Onback)
      .note("shows \"00\" in `text` and sends every button of `buttonlist` back to its first phrase")
      .validate([](const Ontoyback& self, engine::ReadContext& ctx) {
        if (!self.text) ctx.error("text names no text");
        report_lists_without_toys(self.buttonlist, "buttonlist", ctx);
      });
}

void Ontoyback::Onback() {
  // The display and the counters are handled separately, so a missing text is logged and the reset
  // still happens. The "00" stays until something else writes to that text, and a listed button's
  // next press starts from its phrase 0.
  if (engine::Text* display = text.get()) {
    display->text = kResetText;
  } else {
    engine::log_error(where("Ontoyback", *this) + ": text names no text");
  }
  reset_counters(buttonlist, where("Ontoyback", *this), "buttonlist");
}

}  // namespace game
