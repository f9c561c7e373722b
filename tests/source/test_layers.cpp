// The source tree's layers, read from its include lines: the engine at the
// bottom, the back ends and the game's folders on it, the class list above
// them, the app on top. An include that points up, or across between a back end
// and the game, fails here with the file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(ESCAPE_SOURCE_DIR) / "src";

// The folders of the game's behaviours. They sit on the engine, side by side.
const std::set<std::string> kGameFolders = {"ads",         "audio",   "flow",     "hints",    "inventory",
                                            "persistence", "puzzles", "settings", "ui"};

// Game folders that include each other because the game's singletons reach
// each other both ways (docs/engine.md, "Layers"): the ad controller and the app
// controller (Volume), the archive controller and the item buttons.
const std::set<std::pair<std::string, std::string>> kSingletonPairs = {
    {"ads", "audio"}, {"audio", "ads"}, {"inventory", "persistence"}, {"persistence", "inventory"}};

// 0 the engine; 1 a back end or a game folder; 2 the class list; 3 the app.
int level(const std::string& folder) {
  if (folder == "engine") return 0;
  if (folder.rfind("platform/", 0) == 0 || kGameFolders.count(folder)) return 1;
  if (folder == "game") return 2;
  if (folder == "app") return 3;
  return -1;
}

// The path inside `#include "..."`, or "" when the line is no such include.
std::string quoted_include(const std::string& line) {
  std::string::size_type i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  const std::string::size_type open = line.find('"', i + 7);
  const std::string::size_type close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return "";
  return line.substr(open + 1, close - open - 1);
}

struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string from;  // the including file's folder
  std::string to;    // the included file's folder
};

std::vector<Include> project_includes() {
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), kSource).generic_string();
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      const std::string target = quoted_include(text);
      const std::string::size_type slash = target.rfind('/');
      if (slash == std::string::npos) continue;  // a file beside it
      out.push_back({file, number, fs::path(file).parent_path().generic_string(),
                     target.substr(0, slash)});
    }
  }
  return out;
}

// Why an include between two folders breaks the layers, or "" when it does not.
std::string problem(const std::string& from, const std::string& to) {
  if (from == to) return "";
  const int a = level(from);
  const int b = level(to);
  if (a < 0) return "the folder " + from + " has no place in the layers";
  if (b < 0) return "the folder " + to + " has no place in the layers";
  if (b > a) return "points up";
  if (a == b && a == 1) {
    const bool game_a = kGameFolders.count(from) != 0;
    const bool game_b = kGameFolders.count(to) != 0;
    if (!game_a || !game_b) return "crosses between a back end and the game";
  }
  return "";
}

// Any cycle between game folders once the singleton pairs are set aside.
std::vector<std::string> folder_cycle(const std::map<std::string, std::set<std::string>>& edges) {
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> found;
  std::function<void(const std::string&)> visit = [&](const std::string& n) {
    state[n] = 1;
    path.push_back(n);
    const auto it = edges.find(n);
    if (it != edges.end()) {
      for (const std::string& m : it->second) {
        if (!found.empty()) break;
        if (state[m] == 1) {
          found.assign(std::find(path.begin(), path.end(), m), path.end());
          found.push_back(m);
        } else if (state[m] == 0) {
          visit(m);
        }
      }
    }
    path.pop_back();
    state[n] = 2;
  };
  for (const auto& [n, _] : edges) {
    if (found.empty() && state[n] == 0) visit(n);
  }
  return found;
}

}  // namespace

TEST(SourceLayers, TheRulesCatchAnArrowThatGoesUpOrAcross) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  for (const Case& c : {Case{"platform/sdl", "engine", true}, Case{"ads", "engine", true},
                        Case{"app", "platform/sdl", true}, Case{"game", "ui", true},
                        Case{"engine", "ads", false}, Case{"platform/sdl", "app", false},
                        Case{"ui", "game", false}, Case{"ads", "platform/headless", false},
                        Case{"platform/headless", "platform/sdl", false},
                        Case{"engine", "nowhere", false}}) {
    EXPECT_EQ(problem(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(folder_cycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}),
            (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_TRUE(folder_cycle({{"a", {"b"}}, {"b", {"c"}}}).empty());
}

TEST(SourceLayers, NoIncludeGoesUpAndGameFoldersFormNoCycle) {
  const std::vector<Include> includes = project_includes();
  ASSERT_FALSE(includes.empty()) << "no sources under " << kSource;
  std::map<std::string, std::set<std::string>> game_edges;
  for (const Include& inc : includes) {
    const std::string why = problem(inc.from, inc.to);
    EXPECT_TRUE(why.empty()) << "src/" << inc.file << ":" << inc.line << ": " << inc.from
                             << " -> " << inc.to << " " << why;
    if (inc.from != inc.to && kGameFolders.count(inc.from) && kGameFolders.count(inc.to) &&
        !kSingletonPairs.count({inc.from, inc.to})) {
      game_edges[inc.from].insert(inc.to);
    }
  }
  const std::vector<std::string> cycle = folder_cycle(game_edges);
  std::string shown;
  for (const std::string& f : cycle) shown += (shown.empty() ? "" : " -> ") + f;
  EXPECT_TRUE(cycle.empty()) << "game folders include each other in a ring: " << shown;
}
