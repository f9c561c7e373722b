// The more-games panel. An entry finds its game through its own node name, read
// when pressed, so renaming an entry retargets it. Needs the subtree copy, the
// device services and the build settings.
#include "ui/MoreGame.h"

#include <charconv>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "settings/build_settings.h"
#include "ui/node_copy.h"

namespace game {

namespace {

std::string where(const MoreGame& panel) {
  return "MoreGame on " + (panel.node() ? panel.node()->path() : std::string("(no node)"));
}

// Why an entry node cannot show a game, or "" when it can.
std::string entry_problem(const engine::Node& entry) {
  // CreateNewItem reaches through the button, the icon and the name without further null checks,
  // so whatever it uses has to be tested here. The children are found by position: swapping the
  // icon and the name in the scene makes the entry unusable.
  if (!entry.get<engine::Button>()) return "has no button";
  const engine::Node* icon = entry.child(0);
  if (!icon || !icon->get<engine::Image>()) return "has no first child with an image (the icon)";
  const engine::Node* name = entry.child(1);
  if (!name || !name->get<engine::Text>()) return "has no second child with a text (the name)";
  return {};
}

}  // namespace

void MoreGameInfor::describe(engine::RecordBuilder<MoreGameInfor>& b) {
  b.field("AndroidName", &MoreGameInfor::AndroidName)
      .field("AndroidLink", &MoreGameInfor::AndroidLink)
      .field("AndroidIcon", &MoreGameInfor::AndroidIcon)
      .field("IosName", &MoreGameInfor::IosName)
      .field("IosLink", &MoreGameInfor::IosLink)
      .field("IosIcon", &MoreGameInfor::IosIcon);
}

void MoreGame::describe(engine::ClassBuilder<MoreGame>& b) {
  b.field("Infors", &MoreGame::Infors)
      .note("the games, in display order")
      .field("MoreGameContainer", &MoreGame::MoreGameContainer)
      .note("parent of the entries; child 0 is the template")
      .method("CreateItems", &MoreGame::CreateItems)
      .note("names the template \"0\" and copies it once per further game")
      .method("OpenLink", &MoreGame::OpenLink)
      .note("opens game i's address outside the app")
      .method("Show", &MoreGame::Show)
      .note("shows the panel (its own node)")
      .method("OnBtnCloseClick", &MoreGame::OnBtnCloseClick)
      .note("hides the panel")
      .method("Onprav", &MoreGame::Onprav)
      .note("opens the privacy policy's address outside the app")
      .validate([](const MoreGame& self, engine::ReadContext& ctx) {
        if (self.Infors.empty()) return;  // nothing is built: the container may be anything
        const engine::Node* container = self.MoreGameContainer.get();
        // Each check needs the node found by the one before it, so the first failure ends the
        // validation.
        if (!container) return ctx.error("MoreGameContainer names no node");
        const engine::Node* tmpl = container->child(0);
        if (!tmpl) return ctx.error("MoreGameContainer has no template entry (no child)");
        if (std::string why = entry_problem(*tmpl); !why.empty()) {
          ctx.error("the template entry " + tmpl->path() + " " + why);
        }
      });
}

void MoreGame::start() { CreateItems(); }

// Meant to run once per panel, from start(). Nothing here removes earlier entries, so another run
// would add a second set of copies and a second press listener on the template.
void MoreGame::CreateItems() {
  if (Infors.empty()) return;
  engine::Node* container = MoreGameContainer.get();
  engine::Node* tmpl = container ? container->child(0) : nullptr;
  if (!tmpl) {
    engine::log_error(where(*this) + ": " +
                      (container ? "MoreGameContainer has no template entry" : "MoreGameContainer names no node"));
    return;
  }
  // The name is more than a label: open_entry turns it back into the index of the game. With three
  // games the entries are named "0", "1" and "2".
  tmpl->set_name("0");
  // The template itself serves as the entry of game 0, so three games need only two copies.
  CreateNewItem(0, tmpl);
  for (std::size_t i = 1; i < Infors.size(); ++i) {
    // The template as it now stands: entry 0's icon and name come along.
    std::shared_ptr<engine::Node> copy = copy_subtree(*tmpl);
    copy->set_name(std::to_string(i));
    // The container takes over the ownership and `copy` is empty afterwards; the returned pointer
    // is the way to reach the new entry.
    engine::Node* entry = container->add_child(std::move(copy));
    CreateNewItem(static_cast<int>(i), entry);
  }
}

void MoreGame::CreateNewItem(int i, engine::Node* entry) {
  if (!entry) {
    engine::log_error(where(*this) + ": no entry node for game " + std::to_string(i));
    return;
  }
  if (i < 0 || static_cast<std::size_t>(i) >= Infors.size()) {
    engine::log_error(where(*this) + ": no game " + std::to_string(i) + " (" +
                      std::to_string(Infors.size()) + " listed)");
    return;
  }
  // A faulty entry stays in the container but gets no listener, icon or name, and CreateItems goes
  // on with the next game.
  if (std::string why = entry_problem(*entry); !why.empty()) {
    engine::log_error(where(*this) + ": entry " + entry->path() + " " + why);
    return;
  }
  const MoreGameInfor& info = Infors[static_cast<std::size_t>(i)];
  // Weak handles: the entry or the panel may be gone by the time of a press.
  const engine::Ref<MoreGame> panel(this);
  const engine::Ref<engine::Node> pressed(entry);
  // The listener does not capture i, since the index is read from the entry's name at the press.
  // The panel's handle is needed too, because open_entry is a member and reads the panel's list.
  entry->get<engine::Button>()->add_listener([panel, pressed] {
    MoreGame* live = panel.get();
    const engine::Node* e = pressed.get();
    if (live && e) live->open_entry(*e);
  });
  entry->child(0)->get<engine::Image>()->texture = info.AndroidIcon;
  entry->child(1)->get<engine::Text>()->text = info.AndroidName;
}

void MoreGame::open_entry(const engine::Node& entry) {
  const std::string& name = entry.name();
  int index = -1;
  const char* first = name.data();
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, index);
  // The whole name has to be a number that fits an int. "2" gives 2, while "2 copy" stops at the
  // space and is refused, as are an empty name and one with too many digits. "-1" does parse, and
  // is turned away by the range check in OpenLink.
  if (name.empty() || error != std::errc() || end != last) {
    engine::log_error(where(*this) + ": entry \"" + name + "\" is not named by a game's index");
    return;
  }
  OpenLink(index);
}

void MoreGame::OpenLink(int i) {
  // Checked here as well as in CreateNewItem, because the index comes from a node name that may
  // have changed since, or from a direct call of this registered method.
  if (i < 0 || static_cast<std::size_t>(i) >= Infors.size()) {
    engine::log_error(where(*this) + ": no game " + std::to_string(i) + " to open (" +
                      std::to_string(Infors.size()) + " listed)");
    return;
  }
  // The device refuses (and logs) anything but an http(s) address.
  engine::Engine::current().device().open_url(Infors[static_cast<std::size_t>(i)].AndroidLink);
}

void MoreGame::Show() { node()->set_active(true); }

// Only the node's active flag changes, so the entries already built are kept for the next Show.
void MoreGame::OnBtnCloseClick() { node()->set_active(false); }

void MoreGame::Onprav() {
  // Looked up at each press, but build_setting keeps the file in memory after its first read, so
  // an edit of settings.json while the game runs is not seen.
  const std::string address = build_setting(kPrivacyPolicyKey);
  if (address.empty()) return;  // build_setting has logged why
  engine::Engine::current().device().open_url(address);
}

}  // namespace game
