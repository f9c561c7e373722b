// The light-up symbols' press. Needs lock_support for the index guard.
#include "puzzles/MyPassword.h"

#include "puzzles/lock_support.h"

namespace game {

// Lights a row of symbols one press at a time and can put them out again. start() stores each
// symbol's tint in unlit_ at the symbol's index in myNumbers, Onbutclick turns the tint white, and
// Onback copies the stored one back.
void MyNumber::describe(engine::RecordBuilder<MyNumber>& b) {
  b.field("image", &MyNumber::image).field("number", &MyNumber::number);
}

void MyPassword::describe(engine::ClassBuilder<MyPassword>& b) {
  b.summary("a row of symbols, each stepped by its button")
      .field("myNumbers", &MyPassword::myNumbers)
      .note("one per symbol")
      .method("Onbutclick", &MyPassword::Onbutclick).index_into("myNumbers")
      .note("lights symbol `num` (opaque white) and steps its counter")
      .method("Onback", &MyPassword::Onback)
      .note("puts every symbol out again: the tints the scene gave them, counters at 0");
}

void MyPassword::start() {
  unlit_.clear();
  for (const MyNumber& symbol : myNumbers) {
    const engine::Image* image = symbol.image.get();
    // A symbol with no image still gets an entry, so index k in unlit_ stays the tint of symbol k.
    unlit_.push_back(image ? image->color.get() : engine::Color::white());
  }
}

void MyPassword::Onback() {
  for (std::size_t k = 0; k < myNumbers.size(); ++k) {
    if (engine::Image* image = myNumbers[k].image.get(); image && k < unlit_.size()) image->color = unlit_[k];
    myNumbers[k].number = 0;
  }
}

void MyPassword::Onbutclick(int num) {
  if (!locks::index_ok(*this, "MyPassword.Onbutclick", num, myNumbers.size(), "the symbols")) {
    return;
  }
  MyNumber& symbol = myNumbers[static_cast<std::size_t>(num)];
  if (engine::Image* image = symbol.image.get()) image->color = engine::Color::white();
  // Runs 0 to 7 and then returns to 0: 6 becomes 7, and 7 is above 6, so the eighth press from 0
  // gives 0.
  symbol.number = symbol.number > 6 ? 0 : symbol.number + 1;
}

}  // namespace game
