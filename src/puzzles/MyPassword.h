// The light-up symbols: each press lights its symbol; nothing is compared and
// nothing opens. Needs lock_support.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// One symbol: its picture and a press counter (0 to 7) that nothing reads.
struct MyNumber {
  engine::Ref<engine::Image> image;
  int number = 0;

  static void describe(engine::RecordBuilder<MyNumber>& b);
};

class MyPassword : public engine::Behaviour {
 public:
  std::vector<MyNumber> myNumbers;  // one per symbol

  static void describe(engine::ClassBuilder<MyPassword>& b);

  void start() override;

  // Lights symbol `num` (opaque white) and steps its counter.
  void Onbutclick(int num);
  // Puts every symbol out again: the tints the scene gave them, counters at 0.
  void Onback();

 private:
  std::vector<engine::Color> unlit_;  // each symbol's tint when the scene started
};

}  // namespace game
