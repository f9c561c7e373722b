// The word-wheel lock's presses, reset and opening. Needs lock_support and the
// wheels' text elements.
#include "puzzles/MYlock.h"

#include <algorithm>

#include "puzzles/lock_support.h"

namespace game {

namespace {
// Runs a lock of text wheels that opens when their joined texts equal result and three gates are
// on. A press steps one wheel's index, writes its string and tests the answer; a match starts the
// delayed opening and colours the texts green. Separately, update looks at the nodes in Open and
// close, and while they stand as an opening leaves them, it works out which strings spell result
// and keeps the wheels on them in green. The solved look therefore follows the state of those
// nodes, not a flag of its own.
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}

void Mynumber::describe(engine::RecordBuilder<Mynumber>& b) {
  b.field("number", &Mynumber::number).field("nub", &Mynumber::nub);
}

void MYlock::describe(engine::ClassBuilder<MYlock>& b) {
  b.summary("a lock of text wheels behind three gates")
      .plays_sounds({12, 5})
      .field("true1", &MYlock::true1).gate()
      .note("the first of three gates: the lock acts only while `true1`, `true2` and `true3` are all on")
      .field("true2", &MYlock::true2).gate()
      .note("the second gate")
      .field("true3", &MYlock::true3).gate()
      .note("the third gate")
      .field("UseMynumber", &MYlock::UseMynumber)
      .note("one per wheel; one per text of `mytext`")
      .field("mytext", &MYlock::mytext)
      .note("the wheels' displays, in order")
      .field("Open", &MYlock::Open)
      .note("shown on success")
      .field("close", &MYlock::close)
      .note("hidden on success")
      .field("buttonlist", &MYlock::buttonlist)
      .note("the wheels' buttons; their count is used; one per text of `mytext`")
      .field("result", &MYlock::result)
      .note("the answer")
      .method("OnMybuttonClick", &MYlock::OnMybuttonClick).index_into("UseMynumber").index_into("mytext")
      .note("clicks, steps wheel n, and opens when the texts spell the answer with all gates open")
      .method("Onback", &MYlock::Onback)
      .note("empties every text; the green of a solved lock stays")
      .validate([](const MYlock& lock, engine::ReadContext& ctx) {
        for (std::size_t i = 0; i < lock.UseMynumber.size(); ++i) {
          // OnMybuttonClick wraps at kPositions, not at the list's own length, so a shorter list
          // would leave positions with no string to show.
          if (lock.UseMynumber[i].number.size() < static_cast<std::size_t>(kPositions)) {
            locks::check_entry(ctx, "UseMynumber", i, "number",
                               "a wheel shows five strings (it has " +
                                   std::to_string(lock.UseMynumber[i].number.size()) + ")");
          }
        }
        const std::size_t wheels = lock.mytext.size();
        locks::check_list_length(ctx, "UseMynumber", lock.UseMynumber.size(), wheels, wheels,
                                 "one wheel record per text element of mytext");
        locks::check_list_length(ctx, "buttonlist", lock.buttonlist.size(), wheels, wheels,
                                 "one button per text element of mytext");
      });
}

void MYlock::OnMybuttonClick(int n) {
  const std::size_t wheels = std::min(UseMynumber.size(), mytext.size());
  if (!locks::index_ok(*this, "MYlock.OnMybuttonClick", n, wheels, "the wheels")) return;
  locks::play_sound(locks::kSoundClick);
  Mynumber& wheel = UseMynumber[static_cast<std::size_t>(n)];
  // The index moves before the text is written. With five positions, 3 goes to 4 and 4 goes to 0.
  wheel.nub = wheel.nub >= kPositions - 1 ? 0 : wheel.nub + 1;
  if (wheel.nub < 0) wheel.nub = 0;  // a negative first value from the scene
  if (static_cast<std::size_t>(wheel.nub) < wheel.number.size()) {
    if (engine::Text* text = mytext[static_cast<std::size_t>(n)].get()) {
      text->text = wheel.number[static_cast<std::size_t>(wheel.nub)];
    }
  } else {
    locks::report(*this, "MYlock.OnMybuttonClick",
                  "wheel " + std::to_string(n) + " has no string at index " +
                      std::to_string(wheel.nub) + "; its text is left as it is");
  }

  // Wheels turn whatever the gates say; the gates only decide whether a matching text opens the
  // lock.
  std::string joined;
  for (const auto& t : mytext) {
    if (const engine::Text* text = t.get()) joined += text->text;
  }
  if (joined == result && locks::gate_open(true1) && locks::gate_open(true2) &&
      locks::gate_open(true3)) {
    locks::start_success(*this, Waitsuccess());
    // buttonlist counts only by its length here: with 3 buttons and 4 texts, the first 3 texts
    // turn green.
    const std::size_t green = std::min(buttonlist.size(), mytext.size());
    for (std::size_t i = 0; i < green; ++i) {
      if (engine::Text* text = mytext[i].get()) text->color = kGreen;
    }
    // Over the routine's own success sound, at the same moment.
    locks::play_sound(locks::kSoundSuccess);
  }
}

void MYlock::Onback() {
  locks::finish_success(*this);  // a solve just before the reset still opens
  for (std::size_t i = 0; i < mytext.size(); ++i) {
    if (engine::Text* text = mytext[i].get()) text->text = std::string();
    // The index goes to 0 while the text is empty, and a press steps before it shows. The first
    // press after a reset therefore shows string 1, and with five positions string 0 comes at the
    // fifth press.
    if (i < UseMynumber.size()) UseMynumber[i].nub = 0;
  }
}

// True when the set entries of Open are all on and those of close all off. Empty references are
// skipped, and if neither list has a set entry the answer is false, so a lock with nothing to show
// or hide never counts as opened.
bool MYlock::opened() const {
  bool any = false;
  for (const auto& n : Open) {
    if (!n) continue;
    if (!locks::gate_open(n)) return false;
    any = true;
  }
  for (const auto& n : close) {
    if (!n) continue;
    if (locks::gate_open(n)) return false;
    any = true;
  }
  return any;
}

// Finds, per wheel, the index of a string so that the chosen strings joined give exactly result,
// or nullopt if none do. The first fit in list order wins.
std::optional<std::vector<int>> MYlock::answer_positions() const {
  const std::size_t wheels = std::min(UseMynumber.size(), mytext.size());
  std::vector<int> positions(wheels, 0);
  // Depth first over the wheels, each string that continues the answer in turn:
  // a few wheels of five strings.
  auto spell = [&](auto& self, std::size_t wheel, std::size_t at) -> bool {
    if (wheel == wheels) return at == result.size();
    const std::vector<std::string>& strings = UseMynumber[wheel].number;
    const std::size_t count = std::min(strings.size(), static_cast<std::size_t>(kPositions));
    for (std::size_t k = 0; k < count; ++k) {
      // at grows only by matched lengths, so it never passes the end of result, where compare
      // would throw. For result ABC with wheels {A, AB} and {C}, A is tried first, C fails at 1,
      // then AB leads to C at 2, giving positions 1 and 0.
      if (result.compare(at, strings[k].size(), strings[k]) != 0) continue;
      positions[wheel] = static_cast<int>(k);
      if (self(self, wheel + 1, at + strings[k].size())) return true;
    }
    return false;
  };
  if (wheels == 0 || !spell(spell, 0, 0)) return std::nullopt;
  return positions;
}

// Rewrites the wheels at each call while the lock is open, so a press or a reset on an opened lock
// is overwritten with the answer. If no strings spell result, the wheels are left alone.
void MYlock::update() {
  if (!opened()) return;
  const std::optional<std::vector<int>> positions = answer_positions();
  if (!positions) return;
  for (std::size_t i = 0; i < positions->size(); ++i) {
    Mynumber& wheel = UseMynumber[i];
    wheel.nub = (*positions)[i];
    if (engine::Text* text = mytext[i].get()) {
      // In range without a check: answer_positions picks indices below the list's size and returns
      // no more positions than mytext has entries.
      text->text = wheel.number[static_cast<std::size_t>(wheel.nub)];
      text->color = kGreen;
    }
  }
}

engine::Routine MYlock::Waitsuccess() {
  locks::play_sound(locks::kSoundSuccess);
  co_await engine::WaitSeconds{0.2f};
  locks::show_all(Open);
  locks::hide_all(close);
}

}  // namespace game
