// One list of the game's classes, subsystem by subsystem, so the scene loader,
// check-scene and the runner all know them.
#include "game/classes.h"

#include "ads/NetworkErrorWindow.h"
#include "ads/admobdemo.h"
#include "audio/BGMContorll.h"
#include "audio/Mute.h"
#include "audio/PlayTOPMusic.h"
#include "audio/Volume.h"
#include "audio/se_back.h"
#include "audio/se_button.h"
#include "audio/se_door.h"
#include "audio/setting.h"
#include "engine/registry.h"
#include "flow/FinishedMark.h"
#include "flow/GameManager.h"
#include "flow/LevelGame.h"
#include "flow/LoadingText.h"
#include "flow/Scense.h"
#include "flow/animt.h"
#include "flow/start.h"
#include "hints/Hints.h"
#include "inventory/AutomaticSave.h"
#include "inventory/Bolt_driver.h"
#include "inventory/ChangeImage.h"
#include "inventory/ChangeSize.h"
#include "inventory/LR_Button.h"
#include "inventory/NeedsItem.h"
#include "inventory/Props_button.h"
#include "inventory/ToyControl.h"
#include "inventory/WaitOpen.h"
#include "inventory/clip_triggers.h"
#include "inventory/coffee.h"
#include "inventory/conditional_hiders.h"
#include "inventory/fj_button.h"
#include "inventory/inert_behaviours.h"
#include "inventory/ykj.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/LevelControl.h"
#include "persistence/SaveNotice.h"
#include "puzzles/Arrow_password.h"
#include "puzzles/CodeDisplay.h"
#include "puzzles/KeySlots.h"
#include "puzzles/WheelFace.h"
#include "puzzles/ColorButtonControl.h"
#include "puzzles/HeadPassWord.h"
#include "puzzles/KeyboardControl.h"
#include "puzzles/Letter_pass.h"
#include "puzzles/LockControl.h"
#include "puzzles/MYlock.h"
#include "puzzles/Matrix_password.h"
#include "puzzles/MyPassword.h"
#include "puzzles/Password.h"
#include "puzzles/Password_lock.h"
#include "puzzles/WrongSign.h"
#include "settings/LanguageButton.h"
#include "ui/MoreGame.h"
#include "ui/MyCanvas.h"
#include "ui/TextSpacing.h"
#include "ui/TextTool.h"

namespace game {

// Fills the engine's registry with the game's classes, pairing each C++ type with the name it is
// registered under. The first call does all the work in one straight run, and a static flag turns
// later calls into no-ops. The classes bring their own field descriptions, as Hints does in its
// describe, so this list holds only types and names. A new class needs its header included above
// and one line in its subsystem's group.
void register_game_classes() {
  static bool done = false;
  // The flag is set before the first add, so even a call made while the list is being filled
  // returns at once and adds nothing twice. It is a plain bool with no lock, so the first call
  // must finish before another thread may make one.
  if (done) return;
  done = true;
  // Bound as a reference, so the additions land in the shared registry and not in a local copy.
  engine::Registry& r = engine::registry();
  // Each subsystem adds its classes here, in the order of its folder.

  // persistence/
  r.add<JsonArchiveControl>("JsonArchiveControl");
  // The compiler does not compare the string with the type: a misspelt name still builds, and the
  // class is then registered under the wrong name. Each string here repeats its type's spelling
  // exactly, capitals included.
  r.add<LevelControl>("LevelControl");
  r.add<SaveNotice>("SaveNotice");

  // inventory/ (items)
  r.add<Props_button>("Props_button");
  r.add<ykj>("ykj");
  r.add<Bolt_driver>("Bolt_driver");
  r.add<fj_button>("fj_button");
  r.add<NeedsItem>("NeedsItem");
  // This class and the six after it have no header of their own name among the includes; look for
  // them in a shared header.
  r.add<onCOffe>("onCOffe");
  r.add<CupWaterChange>("CupWaterChange");
  r.add<LidChange>("LidChange");
  r.add<WaterLidChange>("WaterLidChange");
  r.add<JugeCup>("JugeCup");
  r.add<changeCupState>("changeCupState");
  r.add<CoffeSuccessButton>("CoffeSuccessButton");
  r.add<AutomaticSave>("AutomaticSave");

  // inventory/ (scene toggles and reveals)
  r.add<Myback0102>("Myback0102");
  r.add<jugemats3active>("jugemats3active");
  r.add<ChangeImage>("ChangeImage");
  r.add<WaitOpen>("WaitOpen");
  r.add<playChangeTran>("playChangeTran");
  r.add<PlayAnimition>("PlayAnimition");
  r.add<ChangeSize>("ChangeSize");
  r.add<ToyControl>("ToyControl");
  r.add<Ontoyback>("Ontoyback");
  r.add<LR_Button>("LR_Button");
  r.add<content2Back>("content2Back");
  r.add<mypass>("mypass");

  // puzzles/
  r.add<Arrow_password>("Arrow_password");
  r.add<Password>("Password");
  r.add<Letter_pass>("Letter_pass");
  r.add<Password_lock>("Password_lock");
  r.add<MyPassword>("MyPassword");
  r.add<Matrix_password>("Matrix_password");
  r.add<KeyboardControl>("KeyboardControl");
  r.add<ColorButtonControl>("ColorButtonControl");
  r.add<LockControl>("LockControl");
  r.add<HeadPassWord>("HeadPassWord");
  r.add<MYlock>("MYlock");
  r.add<WrongSign>("WrongSign");
  r.add<CodeDisplay>("CodeDisplay");
  r.add<WheelFace>("WheelFace");
  r.add<KeySlots>("KeySlots");

  // audio/
  r.add<Volume>("Volume");
  r.add<BGMContorll>("BGMContorll");
  r.add<Mute>("Mute");
  r.add<setting>("setting");
  // Listed with the audio classes although its header is in settings/.
  r.add<LanguageButton>("LanguageButton");
  r.add<PlayTOPMusic>("PlayTOPMusic");
  r.add<se_back>("se_back");
  r.add<se_button>("se_button");
  r.add<se_door>("se_door");

  // ads/
  r.add<admobdemo>("admobdemo");
  r.add<NetworkErrorWindow>("NetworkErrorWindow");

  // flow/ (title and transitions)
  r.add<start>("start");
  // Odd spellings such as this one are the registered names, so renaming a type means changing its
  // string and whatever refers to it by name.
  r.add<Scense>("Scense");
  r.add<GameManager>("GameManager");
  r.add<LoadingText>("LoadingText");

  // flow/ (level end)
  r.add<LevelGame>("LevelGame");
  r.add<FinishedMark>("FinishedMark");
  r.add<animt>("animt");

  // hints/
  r.add<Hints>("Hints");

  // ui/
  r.add<MyCanvas>("MyCanvas");
  r.add<TextTool>("TextTool");
  r.add<TextSpacing>("TextSpacing");
  r.add<MoreGame>("MoreGame");
}

}  // namespace game
