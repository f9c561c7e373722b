// Command-line parsing for `escape`: modes, options and the errors for anything
// else, and the launch settings they give. Needs engine/launch.h.
#include "app/options.h"

#include "engine/launch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "engine/decimal.h"

namespace app {
namespace {

// Options that take a value, and the modes each one applies to.
struct OptionRule {
  // Spelled with its leading dashes; find_rule compares it whole, so an abbreviation such as
  // --auto is unknown.
  std::string name;
  bool takes_value = false;
  // The table below fills these flags by position, so their order here is the order of its
  // columns. There is no flag for the classes mode, which therefore accepts no option.
  bool for_play = false;
  bool for_script = false;
  bool for_check = false;
  bool for_autoplay = false;
  bool for_explore = false;
};

// Built on the first call and never changed afterwards, so the pointers find_rule hands out stay
// valid for the whole run.
const std::vector<OptionRule>& option_rules() {
  // Columns after the name: takes a value, play, script, check-scene, autoplay, explore. A row may
  // stop early and the rest are false: --offline ends at the autoplay column, so explore refuses
  // it.
  static const std::vector<OptionRule> rules = {
      {"--headless", false, false, true, false, false},
      {"--script", true, false, true, false, false},
      {"--autoplay", false, false, false, false, true},  // its FILE is optional: read below
      {"--autoplay-speed", true, false, false, false, true},
      {"--autoplay-exit", false, false, false, false, true},
      {"--assets", true, true, true, true, true, true},
      {"--scene", true, true, true, false, true, true},
      {"--data-dir", true, true, true, false, true},
      {"--offline", false, true, true, false, true},
      {"--seed", true, true, true, false, true, true},
      {"--walks", true, false, false, false, false, true},
      {"--steps", true, false, false, false, false, true},
      {"--finish", true, false, false, false, false, true},
  };
  return rules;
}

const OptionRule* find_rule(const std::string& name) {
  for (const OptionRule& rule : option_rules()) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// The whole text must be digits: "12x" stops before the end, "-5" and " 7" do not start with a
// digit, and a number too large for unsigned sets an error code. All of these give nullopt.
std::optional<unsigned> parse_unsigned(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> parse_positive(const std::string& text) {
  const std::optional<double> value = engine::parse_decimal(text);
  if (!value || *value <= 0.0) return std::nullopt;
  return value;
}

}  // namespace

// Works in three passes: a scan for help, a loop that stores values and collects the plain words
// and the names given, then the choice of mode with a check that each given option fits it. The
// mode is known only after the loop, because plain words may stand before, between or after the
// options. When this returns false, `options` may be partly filled.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error) {
  options = Options{};
  std::vector<std::string> positional;
  std::set<std::string> given;

  // Asking for help wins over any mistake on the same line.
  for (const std::string& arg : args) {
    // Looks at every argument, even one that would be an option's value, so `--script --help`
    // shows the help too.
    if (arg == "--help" || arg == "-h") {
      options.mode = Options::Mode::kHelp;
      return true;
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // True for anything that does not start with a dash; a lone "-" and an empty argument also
    // count as plain words.
    if (arg.rfind("-", 0) != 0 || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    std::string value;
    bool inline_value = false;
    // Splits at the first '=' only, so `--scene=a=b` gives the value "a=b". A single-dash word is
    // not split and fails the lookup whole.
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inline_value = true;
    }
    const OptionRule* rule = find_rule(arg);
    if (!rule) {
      error = "unknown option " + arg + " (see escape --help)";
      return false;
    }
    if (arg == "--autoplay") {
      // `--autoplay FILE`, `--autoplay=FILE`, or `--autoplay` alone for the
      // solution; a following option is not taken for the FILE.
      if (!inline_value && i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
        // The next word is taken whatever it says: `--autoplay explore` plays a script named
        // "explore" and does not choose the explore mode.
        value = args[++i];
      } else if (inline_value && value.empty()) {
        error = "--autoplay= needs a FILE";
        return false;
      }
      // --script, --autoplay and --finish all write this field. No accepted command line combines
      // them, since the mode choice or the last check refuses the mix, so none can overwrite
      // another unnoticed.
      options.script = value.empty() ? kDefaultAutoplayScript : value;
      given.insert(arg);
      continue;
    }
    if (rule->takes_value && !inline_value) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      // The next argument is taken even if it starts with a dash. `--script --headless` makes
      // "--headless" the file, and the line then fails for want of --headless.
      value = args[++i];
    } else if (!rule->takes_value && inline_value) {
      error = arg + " takes no value";
      return false;
    }
    // Catches both `--scene=` and `--scene ""`, so the branches below never see an empty value for
    // an option that needs one.
    if (rule->takes_value && value.empty()) {
      error = arg + " needs a value";
      return false;
    }
    // Keeps names, not counts: a repeated option is accepted and its last value stands.
    given.insert(arg);

    if (arg == "--script") {
      options.script = value;
    } else if (arg == "--assets") {
      options.asset_dir = value;
      // Kept apart from the folder itself because `--assets assets` equals the default text, yet
      // must still turn off the search for the game's own folder.
      options.asset_dir_given = true;
    } else if (arg == "--scene") {
      options.scene = value;
    } else if (arg == "--data-dir") {
      options.data_dir = value;
    } else if (arg == "--offline") {
      options.offline = true;
    } else if (arg == "--autoplay-speed") {
      const std::optional<double> speed = parse_positive(value);
      // Zero is already refused by parse_positive; the upper limit itself is allowed, so 50 passes
      // and 50.5 does not.
      if (!speed || *speed > kMaxAutoplaySpeed) {
        error = "--autoplay-speed needs a number above 0 and at most " +
                std::to_string(static_cast<int>(kMaxAutoplaySpeed)) + ", got \"" + value + "\"";
        return false;
      }
      options.autoplay_speed = *speed;
    } else if (arg == "--autoplay-exit") {
      options.autoplay_exit = true;
    } else if (arg == "--walks" || arg == "--steps") {
      const std::optional<unsigned> n = parse_unsigned(value);
      if (!n || *n == 0) {
        error = arg + " needs a whole number above 0, got \"" + value + "\"";
        return false;
      }
      (arg == "--walks" ? options.explore_walks : options.explore_steps) = static_cast<int>(*n);
    } else if (arg == "--finish") {
      options.script = value;
    } else if (arg == "--seed") {
      const std::optional<unsigned> seed = parse_unsigned(value);
      // Unlike --walks and --steps, zero is a valid seed.
      if (!seed) {
        error = "--seed needs a whole number, got \"" + value + "\"";
        return false;
      }
      options.seed = *seed;
    }
  }

  // The mode, from the first word and the headless pair.
  if (!positional.empty() && positional.front() == "check-scene") {
    // The mode's own word is counted, so a size of 1 means the FILE is missing and positional[2]
    // is the first word too many. A mode word wins over --autoplay and --headless, which the last
    // check then refuses.
    if (positional.size() < 2) {
      error = "check-scene needs a scene FILE";
      return false;
    }
    if (positional.size() > 2) {
      error = "unexpected argument \"" + positional[2] + "\"";
      return false;
    }
    options.mode = Options::Mode::kCheckScene;
    options.scene_file = positional[1];
  } else if (!positional.empty() && positional.front() == "explore") {
    if (positional.size() < 2) {
      error = "explore needs the level's scene NAME";
      return false;
    }
    if (positional.size() > 2) {
      error = "unexpected argument \"" + positional[2] + "\"";
      return false;
    }
    options.mode = Options::Mode::kExplore;
    options.level_scene = positional[1];
    // Asks whether --seed was given, not whether the seed is 0, so an explicit `--seed 0` is kept.
    if (!given.count("--seed")) options.seed = kDefaultExploreSeed;
  } else if (!positional.empty() && positional.front() == "classes") {
    if (positional.size() > 2) {
      error = "unexpected argument \"" + positional[2] + "\"";
      return false;
    }
    options.mode = Options::Mode::kClasses;
    if (positional.size() == 2) options.class_name = positional[1];
  } else if (!positional.empty()) {
    error = "unexpected argument \"" + positional.front() + "\" (see escape --help)";
    return false;
  } else if (given.count("--autoplay")) {
    // Tested before the headless pair; otherwise `--autoplay --headless` would be told that a
    // --script is missing, instead of that the two do not go together.
    if (given.count("--headless") || given.count("--script")) {
      error = "--autoplay plays in the window: leave out --headless and --script";
      return false;
    }
    options.mode = Options::Mode::kAutoplay;
  } else if (given.count("--headless") || given.count("--script")) {
    if (!given.count("--headless")) {
      error = "--script runs headless only: add --headless";
      return false;
    }
    if (!given.count("--script")) {
      error = "--headless needs --script FILE";
      return false;
    }
    options.mode = Options::Mode::kScript;
  } else {
    options.mode = Options::Mode::kPlay;
  }

  // An option that does nothing in this mode is a mistake worth hearing about.
  for (const std::string& name : given) {
    // Never null: a name enters `given` only after find_rule has found it.
    const OptionRule* rule = find_rule(name);
    // The classes mode has no clause, so each option given with it is refused. The set is sorted,
    // so the first misfit by name is reported: `check-scene F --seed 1 --offline` complains about
    // --offline.
    const bool applies = (options.mode == Options::Mode::kPlay && rule->for_play) ||
                         (options.mode == Options::Mode::kScript && rule->for_script) ||
                         (options.mode == Options::Mode::kAutoplay && rule->for_autoplay) ||
                         (options.mode == Options::Mode::kCheckScene && rule->for_check) ||
                         (options.mode == Options::Mode::kExplore && rule->for_explore);
    if (!applies) {
      const char* mode_name = options.mode == Options::Mode::kCheckScene ? "check-scene"
                              : options.mode == Options::Mode::kExplore   ? "explore"
                              : options.mode == Options::Mode::kClasses   ? "classes"
                              : options.mode == Options::Mode::kScript    ? "--headless --script"
                              : options.mode == Options::Mode::kAutoplay  ? "--autoplay"
                                                                          : "play";
      error = name + " does not apply to " + mode_name;
      return false;
    }
  }
  return true;
}

// The defaults for walks, steps, speed and scene are typed into the text and must be changed
// together with the initial values in Options. The script and data folder are filled in at each
// call, the latter from the current environment.
std::string usage_text() {
  return "usage:\n"
         "  escape [OPTIONS]                          play in a window\n"
         "  escape --headless --script FILE [OPTIONS] run a script without a window\n"
         "  escape --autoplay [FILE] [OPTIONS]        play a script in the window (default:\n"
         "                                            " + std::string(kDefaultAutoplayScript) + ")\n"
         "  escape check-scene FILE [--assets DIR]    validate a scene file\n"
         "  escape explore LEVEL [OPTIONS]            random walks through the level scene LEVEL,\n"
         "                                            each finished from where it stopped\n"
         "  escape classes [NAME]                     the classes scene files may name, their\n"
         "                                            fields and operations (docs/classes.md)\n"
         "  escape --help                             show this text\n"
         "\n"
         "options:\n"
         "  --assets DIR    asset folder (default: ./assets; check-scene: the one the file lies in)\n"
         "  --scene NAME    start scene (default: start)\n"
         "  --data-dir DIR  persistent data folder (default: " + default_data_dir() +
         "; --autoplay: a new temporary one)\n"
         "  --offline       no internet connection\n"
         "  --seed N        seed of the game's random numbers (default: 0)\n"
         "  --autoplay-speed X  autoplay X times faster (default: 1)\n"
         "  --autoplay-exit     end the program when the script ends (default: the game stays open)\n"
         "  --walks N       explore: how many walks (default: 4)\n"
         "  --steps N       explore: presses and waits a walk (default: 200)\n"
         "  --finish FILE   explore: a script that finishes the level (default: the hint model's steps)\n"
         "\n"
         "Script commands are described in docs/scripting.md.\n"
         "Exit codes: 0 ok, 1 an expect failed or a scene has problems, 2 a usage or script error.\n";
}

std::string default_data_dir() {
  // A variable that is set but empty counts as unset; without the second test the folder would
  // become "/escape", at the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/escape";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/escape";
  }
  return "escape-data";
}

// Copies only what a launch needs; the script, the mode and the autoplay settings stay behind. An
// empty data_dir is passed on as it is, not replaced by default_data_dir() here.
engine::LaunchSettings launch_settings(const Options& options) {
  engine::LaunchSettings settings;
  settings.asset_dir = options.asset_dir;
  settings.scene = options.scene;
  settings.data_dir = options.data_dir;
  settings.offline = options.offline;
  settings.seed = options.seed;
  return settings;
}

}  // namespace app
