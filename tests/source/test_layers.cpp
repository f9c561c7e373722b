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
// controller (Volume), the archive controller and the item buttons. Only these
// two rings of two are allowed; a longer ring through either is not.
const std::set<std::set<std::string>> kSingletonPairs = {{"ads", "audio"}, {"inventory", "persistence"}};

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

using Edges = std::map<std::string, std::set<std::string>>;

// Every ring of the include graph, each once: it starts and ends at its least
// folder, and passes no folder twice. The graph has a handful of folders, so
// trying every path is cheap.
std::vector<std::vector<std::string>> folder_rings(const Edges& edges) {
  std::vector<std::vector<std::string>> rings;
  std::vector<std::string> path;
  std::function<void(const std::string&)> walk = [&](const std::string& n) {
    path.push_back(n);
    const auto it = edges.find(n);
    if (it != edges.end()) {
      for (const std::string& m : it->second) {
        if (m == path.front()) {
          rings.push_back(path);
          rings.back().push_back(m);
        } else if (m > path.front() && std::find(path.begin(), path.end(), m) == path.end()) {
          walk(m);
        }
      }
    }
    path.pop_back();
  };
  for (const auto& [start, _] : edges) walk(start);
  return rings;
}

// The rings that are not one of the singleton pairs.
std::vector<std::vector<std::string>> unexcused_rings(const Edges& edges) {
  std::vector<std::vector<std::string>> out;
  for (std::vector<std::string>& ring : folder_rings(edges)) {
    const bool pair = ring.size() == 3 && kSingletonPairs.count({ring[0], ring[1]});
    if (!pair) out.push_back(std::move(ring));
  }
  return out;
}

std::string shown(const std::vector<std::string>& ring) {
  std::string out;
  for (const std::string& f : ring) out += (out.empty() ? "" : " -> ") + f;
  return out;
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
  using Rings = std::vector<std::vector<std::string>>;
  EXPECT_EQ(folder_rings({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), (Rings{{"a", "b", "c", "a"}}));
  EXPECT_TRUE(folder_rings({{"a", {"b", "c"}}, {"b", {"c"}}}).empty());
  // Both rings through "b", each once from its least folder.
  EXPECT_EQ(folder_rings({{"a", {"b"}}, {"b", {"a", "c"}}, {"c", {"b"}}}),
            (Rings{{"a", "b", "a"}, {"b", "c", "b"}}));
  // The pairs alone pass; a ring of two that is not a pair, or a ring that runs
  // through both pairs, does not.
  EXPECT_TRUE(unexcused_rings({{"ads", {"audio"}}, {"audio", {"ads"}}, {"inventory", {"persistence"}},
                               {"persistence", {"inventory"}}})
                  .empty());
  EXPECT_EQ(unexcused_rings({{"audio", {"ui"}}, {"ui", {"audio"}}}), (Rings{{"audio", "ui", "audio"}}));
  EXPECT_EQ(unexcused_rings({{"ads", {"audio"}},
                             {"audio", {"ads", "persistence"}},
                             {"persistence", {"inventory"}},
                             {"inventory", {"audio", "persistence"}}}),
            (Rings{{"audio", "persistence", "inventory", "audio"}}));
}

TEST(SourceLayers, NoIncludeGoesUpAndGameFoldersFormNoCycle) {
  const std::vector<Include> includes = project_includes();
  ASSERT_FALSE(includes.empty()) << "no sources under " << kSource;
  Edges game_edges;
  std::map<std::pair<std::string, std::string>, std::string> first_include;  // an arrow's first file:line
  for (const Include& inc : includes) {
    const std::string why = problem(inc.from, inc.to);
    EXPECT_TRUE(why.empty()) << "src/" << inc.file << ":" << inc.line << ": " << inc.from
                             << " -> " << inc.to << " " << why;
    if (inc.from != inc.to && kGameFolders.count(inc.from) && kGameFolders.count(inc.to)) {
      game_edges[inc.from].insert(inc.to);
      first_include.try_emplace({inc.from, inc.to}, "src/" + inc.file + ":" + std::to_string(inc.line));
    }
  }
  for (const std::vector<std::string>& ring : unexcused_rings(game_edges)) {
    std::string arrows;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      arrows += "\n  " + ring[i] + " -> " + ring[i + 1] + ": " + first_include[{ring[i], ring[i + 1]}];
    }
    ADD_FAILURE() << "game folders include each other in a ring: " << shown(ring)
                  << " (only ads <-> audio and inventory <-> persistence may)" << arrows;
  }
  // A pair that no longer reaches both ways has lost its excuse: it goes from
  // the list here and from docs/engine.md.
  for (const std::set<std::string>& pair : kSingletonPairs) {
    const std::string a = *pair.begin();
    const std::string b = *pair.rbegin();
    EXPECT_TRUE(game_edges[a].count(b) && game_edges[b].count(a))
        << a << " and " << b << " no longer include each other both ways: drop the pair";
  }
}
