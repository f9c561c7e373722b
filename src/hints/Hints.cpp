// The hint card: which puzzle, which tier, and the video before the answer.
#include "hints/Hints.h"

#include <algorithm>
#include <set>

#include "ads/admobdemo.h"
#include "engine/engine.h"
#include "engine/languages.h"
#include "persistence/HintRecords.h"

namespace game {

namespace {

// Picks the puzzle the player can work on now, shows one tier of its hint on a card, and stores
// how far the player has read. Open asks current for the puzzle and hands it to show_tier, or to
// show_idle when there is none; More goes one tier further, directly or through a rewarded video
// that ends in video_done. The stored count decides which tier comes next, while shown_ and
// waiting_ describe only the card. The describe functions and check_puzzle reject faulty level
// data as the scene is read.
bool is_id(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// An empty reference is skipped silently, here and in set_shown, so a card part left out of the
// scene does not stop the rest from updating.
void set_text(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.get()) t->text = text;
}

void set_shown(const engine::Ref<engine::Node>& ref, bool on) {
  if (engine::Node* n = ref.get()) n->set_active(on);
}

// Reports each fault it finds instead of stopping at the first, so one reading of the scene lists
// them together. `ids` is shared by the calls for one level and gathers the ids met so far.
void check_puzzle(const HintPuzzle& p, std::set<std::string>& ids, engine::ReadContext& ctx) {
  if (!is_id(p.id)) {
    ctx.error_at("id", "a puzzle's id is its key in the save: write it in a-z, 0-9 and _, not \"" + p.id + "\"");
  } else if (!ids.insert(p.id).second) {
    ctx.error_at("id", "the id \"" + p.id + "\" is used by an earlier puzzle: the two would share their tiers seen");
  }
  if (p.name.empty()) ctx.error_at("name", "a puzzle needs a name: the card's title shows it");
  if (p.done.empty()) {
    ctx.error_at("done", "no condition says when the puzzle is done: it would count as done from the start");
  }
  if (p.tiers.size() != static_cast<std::size_t>(Hints::kTiers)) {
    ctx.error_at("tiers", "a puzzle has 3 tiers (a nudge, where the clue is, the answer), not " +
                              std::to_string(p.tiers.size()));
  }
  // Runs even when the number of tiers is wrong, so an empty text is reported as well.
  for (std::size_t i = 0; i < p.tiers.size(); ++i) {
    if (!p.tiers[i].empty()) continue;
    // The two scopes add the field and the index to the error's place, so an empty second text is
    // reported under tiers, 1.
    engine::ReadContext::Scope s(ctx, "tiers");
    engine::ReadContext::Scope si(ctx, std::to_string(i));
    ctx.error("an empty tier: the card would show nothing");
  }
}

}  // namespace

void HintPuzzle::describe(engine::RecordBuilder<HintPuzzle>& b) {
  b.field("id", &HintPuzzle::id)
      .field("name", &HintPuzzle::name)
      .field("open", &HintPuzzle::open)
      .field("done", &HintPuzzle::done)
      .field("tiers", &HintPuzzle::tiers)
      .field("steps", &HintPuzzle::steps);
}

void Hints::describe(engine::ClassBuilder<Hints>& b) {
  b.summary("the hint card: a hint for the first open puzzle that is not done, tier by tier")
      .needs("the archive controller (items held or used are read from its bar and holder)")
      .field("puzzles", &Hints::puzzles)
      .note("in the order the level offers them; each {id, name, open, done, tiers, steps}: open and done are "
            "lists of conditions that must all hold ([not] active PATH, texture PATH RESOURCE, enabled PATH, "
            "held ITEM, used ITEM, taken ITEM; an item by the path the scene first gives it), done at least one; "
            "tiers are exactly 3: the nudge, where the clue is and the answer; an id is written in a-z, 0-9 and "
            "_, once in the level (the save keeps the tiers seen under it); steps are the answer as runner "
            "lines for the level tools")
      .field("quiet", &Hints::quiet)
      .note("conditions that all hold while no hint is given (the story); empty: never quiet")
      .field("card", &Hints::card)
      .note("shown by Open, hidden by Close")
      .field("title", &Hints::title)
      .note("the puzzle's name and the tier")
      .field("body", &Hints::body)
      .note("the tier's text")
      .field("more", &Hints::more)
      .note("shown while the puzzle has a further tier to show")
      .field("video", &Hints::video)
      .note("shown instead of more when the next tier is the answer and it waits for the video")
      .field("answer_after_video", &Hints::answer_after_video)
      .note("the answer tier comes after the ad controller's rewarded video")
      .field("title_format", &Hints::title_format)
      .note("{tier}, {tiers} and {name} are replaced")
      .field("idle_title", &Hints::idle_title)
      .note("the card's title while there is nothing to hint at")
      .field("quiet_text", &Hints::quiet_text)
      .note("nothing to hint at now (the story is on, or nothing is open)")
      .field("done_text", &Hints::done_text)
      .note("every puzzle is done")
      .field("waiting_text", &Hints::waiting_text)
      .note("the video is on its way")
      .field("no_video_text", &Hints::no_video_text)
      .note("the video could not be shown")
      .method("Open", &Hints::Open)
      .note("the hint button: the card on the puzzle a hint is for now")
      .method("More", &Hints::More)
      .note("the card's More (or video) button: the puzzle's next tier")
      .method("Close", &Hints::Close)
      .note("hides the card")
      .state("shown", [](const Hints& h) { return h.shown(); })
      .note("the puzzle on the card, -1 for none")
      .validate([](const Hints& self, engine::ReadContext& ctx) {
        // Lives for one validation of one Hints, so ids must differ within a level's list but are
        // not compared with those of another.
        std::set<std::string> ids;
        for (std::size_t i = 0; i < self.puzzles.size(); ++i) {
          engine::ReadContext::Scope s(ctx, "puzzles");
          engine::ReadContext::Scope si(ctx, std::to_string(i));
          check_puzzle(self.puzzles[i], ids, ctx);
        }
        const auto required = [&ctx](bool present, const char* field, const char* what) {
          if (present) return;
          engine::ReadContext::Scope s(ctx, field);
          ctx.error(std::string(field) + " names no " + what);
        };
        required(static_cast<bool>(self.card), "card", "node: the card to show");
        required(static_cast<bool>(self.title), "title", "node with a text");
        required(static_cast<bool>(self.body), "body", "node with a text");
        required(static_cast<bool>(self.more), "more", "node: the button for the next tier");
        // The video button is required only when the answer waits for a video; otherwise
        // set_buttons is never asked to show it.
        if (self.answer_after_video) {
          required(static_cast<bool>(self.video), "video", "node: the button that starts the video for the answer");
        }
      });
}

void Hints::start() {
  // The card is shut until asked for, whatever the scene had it as.
  set_shown(card, false);
}

// An empty list holds. A puzzle without `open` conditions is therefore open from the start, and
// callers must test `quiet` for emptiness themselves.
bool Hints::all_hold(const std::vector<HintCondition>& conditions) {
  return std::all_of(conditions.begin(), conditions.end(), [](const HintCondition& c) { return c.holds(); });
}

// Looks at `done` alone, so a puzzle that was solved without ever counting as open is included.
// With no puzzles at all the result is true.
bool Hints::all_done() const {
  return std::all_of(puzzles.begin(), puzzles.end(), [](const HintPuzzle& p) { return all_hold(p.done); });
}

// Worked out afresh from the level on each call, with nothing cached. If puzzle 0 is done, 1 is
// not open and 2 is open and unsolved, the result is 2.
int Hints::current() const {
  if (!quiet.empty() && all_hold(quiet)) return -1;
  for (std::size_t i = 0; i < puzzles.size(); ++i) {
    if (all_hold(puzzles[i].open) && !all_hold(puzzles[i].done)) return static_cast<int>(i);
  }
  return -1;
}

int Hints::tiers_seen(int puzzle) const {
  // Covers -1 as well, so a caller may pass the result of current or shown unchecked.
  if (puzzle < 0 || static_cast<std::size_t>(puzzle) >= puzzles.size()) return 0;
  return hint_tiers_seen(engine::Engine::current().prefs(), puzzles[static_cast<std::size_t>(puzzle)].id);
}

void Hints::Open() {
  // Opening the card again drops any wait for a video; a reward that arrives later is stored by
  // video_done without changing the card.
  waiting_ = false;
  set_shown(card, true);
  const int puzzle = current();
  if (puzzle < 0) {
    // current gives -1 for several reasons, so quiet is tested again to choose the text. Quiet
    // wins: while it holds, the quiet text shows even if every puzzle is done.
    const bool quieted = !quiet.empty() && all_hold(quiet);
    show_idle(!quieted && all_done() ? done_text : quiet_text);
    return;
  }
  // With nothing stored the count is 0 and the card starts at tier 1. With 3 stored it opens
  // straight on the answer, with no second video.
  show_tier(puzzle, std::max(1, tiers_seen(puzzle)));
}

void Hints::More() {
  // Nothing to advance on an idle or shut card, and a second press during a video must not start
  // another.
  if (shown_ < 0 || waiting_) return;
  const int seen = tiers_seen(shown_);
  const int tiers = static_cast<int>(puzzles[static_cast<std::size_t>(shown_)].tiers.size());
  if (seen >= tiers) return;
  // With three tiers and two seen, 2 + 1 == 3, so the next one is the answer and goes through the
  // video. With one seen, the second tier is shown directly.
  if (seen + 1 == tiers && answer_after_video) {
    // Set before the ad controller is called, so that a callback made at once still finds the card
    // waiting.
    waiting_ = true;
    set_text(body, waiting_text);
    set_buttons(false, false);
    admobdemo* ads = admobdemo::instance.get();
    const int puzzle = shown_;
    // Without an ad controller the request ends as a failed video, which puts the message and the
    // video button on the card.
    if (!ads) {
      video_done(puzzle, false);
      return;
    }
    // The callback may come after this object is gone, so it holds a reference it can test instead
    // of a bare `this`. The puzzle's index is copied because shown_ may have changed by then.
    const engine::Ref<Hints> self(this);
    ads->ShowRewardedVideoFor(this, [self, puzzle](bool completed) {
      if (Hints* h = self.get()) h->video_done(puzzle, completed);
    });
    return;
  }
  show_tier(shown_, seen + 1);
}

void Hints::Close() {
  waiting_ = false;
  shown_ = -1;
  set_shown(card, false);
}

void Hints::video_done(int puzzle, bool completed) {
  // The card was shut, or moved on, while the video played: the reward is
  // still the player's, and shows the next time they ask.
  const bool on_card = waiting_ && shown_ == puzzle;
  waiting_ = false;
  if (completed) {
    const int tiers = static_cast<int>(puzzles[static_cast<std::size_t>(puzzle)].tiers.size());
    if (on_card) {
      show_tier(puzzle, tiers);
    } else {
      // Stores the full count without touching the card, so the next Open of this puzzle starts at
      // the answer.
      set_hint_tiers_seen(engine::Engine::current().prefs(), puzzles[static_cast<std::size_t>(puzzle)].id, tiers);
    }
    return;
  }
  if (!on_card) return;
  set_text(body, no_video_text);
  // The video button comes back so the player can try again. The stored count has not moved, so
  // More takes the same path.
  set_buttons(false, true);
}

void Hints::show_tier(int puzzle, int tier) {
  const HintPuzzle& p = puzzles[static_cast<std::size_t>(puzzle)];
  const int tiers = static_cast<int>(p.tiers.size());
  // The upper bound is kept at 1 or more because std::clamp needs its low bound no greater than
  // its high one, even for a puzzle without tiers.
  tier = std::clamp(tier, 1, std::max(1, tiers));
  shown_ = puzzle;
  // Written only when it grows, so showing an earlier tier never lowers the stored count.
  if (tier > tiers_seen(puzzle)) set_hint_tiers_seen(engine::Engine::current().prefs(), p.id, tier);
  // The name goes in last, so braces inside a puzzle's name are not taken for a field. The default
  // format gives "Hint 2 of 3: " and then the name.
  std::string heading = engine::fill_field(title_format, "tier", std::to_string(tier));
  heading = engine::fill_field(heading, "tiers", std::to_string(tiers));
  set_text(title, engine::fill_field(heading, "name", p.name));
  set_text(body, tier <= tiers ? p.tiers[static_cast<std::size_t>(tier - 1)] : std::string());
  const bool further = tier < tiers;
  // On tier 2 of 3 with the video required, the video button replaces More; on tier 1 More shows,
  // and on tier 3 neither does.
  const bool behind_video = further && tier + 1 == tiers && answer_after_video;
  set_buttons(further && !behind_video, behind_video);
}

void Hints::show_idle(const std::string& text) {
  // Clearing shown_ makes More do nothing while the idle text is up.
  shown_ = -1;
  set_text(title, idle_title);
  set_text(body, text);
  set_buttons(false, false);
}

void Hints::set_buttons(bool more_shown, bool video_shown) {
  set_shown(more, more_shown);
  set_shown(video, video_shown);
}

}  // namespace game
