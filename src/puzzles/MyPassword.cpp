// The light-up symbols' press. Needs lock_support for the index guard.
#include "puzzles/MyPassword.h"

#include "puzzles/lock_support.h"

namespace game {

void MyNumber::describe(engine::RecordBuilder<MyNumber>& b) {
  b.field("image", &MyNumber::image).field("number", &MyNumber::number);
}

void MyPassword::describe(engine::ClassBuilder<MyPassword>& b) {
  b.field("myNumbers", &MyPassword::myNumbers).method("Onbutclick", &MyPassword::Onbutclick);
}

void MyPassword::Onbutclick(int num) {
  if (!locks::index_ok(*this, "MyPassword.Onbutclick", num, myNumbers.size(), "the symbols")) {
    return;
  }
  MyNumber& symbol = myNumbers[static_cast<std::size_t>(num)];
  if (engine::Image* image = symbol.image.get()) image->color = engine::Color::white();
  symbol.number = symbol.number > 6 ? 0 : symbol.number + 1;
}

}  // namespace game
