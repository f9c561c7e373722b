// How much a press costs next to the file write it cannot avoid, and how long a
// 1,000-node level takes to load and restore. Needs Google Benchmark, the
// headless back end and the fixture level's textures.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/elements.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "persistence/GameInfo.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/LevelControl.h"
#include "platform/headless/headless.h"
#include "headless_world.h"
#include "summary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevelNodes = 1000;  // nodes under Root, Root included
// The last leaf of the last view that is shown (the tenth is hidden): the press
// bench's button.
constexpr int kPressedNode = 989;
using bench::kFixtureAssets;
using bench::make_temp_folder;

// One node of the generated level. Nine nodes in ten carry an image, one in
// five a button, one in fifty of those is disabled, one in seven is hidden.
nlohmann::json level_node(int index) {
  const char* textures[] = {"mate1/wall", "mate1/drawer_closed", "mate1/note", "mate1/lamp_off",
                            "mate1/bell", "UI/poster"};
  std::string name = "N";
  name += std::to_string(index);  // not "N" + ...: g++ 12 warns falsely on that at -O3
  nlohmann::json node = {{"name", index == 0 ? std::string("Root") : name}};
  if (index % 7 == 3) node["active"] = false;
  if (index % 10 != 0) node["image"] = {{"texture", textures[index % 6]}};
  if (index % 5 == 1) {
    node["button"] = {{"enabled", index % 50 != 1}, {"on_click", nlohmann::json::array()}};
  }
  if (index == kPressedNode) {
    // The button the press bench clicks: the last shown leaf, so nothing lies
    // over it, and big enough to be hit at the middle of the screen.
    node["size"] = {4, 4};
    node["button"] = {{"on_click", nlohmann::json::array()}};
  }
  return node;
}

// Root, 10 views of 10 groups each, and the remaining leaves spread over the groups.
nlohmann::json make_level() {
  std::vector<nlohmann::json> groups;
  for (int g = 0; g < 100; ++g) groups.push_back(level_node(11 + g));
  for (int index = 111; index < kLevelNodes; ++index) {
    groups[static_cast<std::size_t>(index % 100)]["children"].push_back(level_node(index));
  }
  nlohmann::json root = level_node(0);
  for (int v = 0; v < 10; ++v) {
    nlohmann::json view = level_node(1 + v);
    for (int g = 0; g < 10; ++g) view["children"].push_back(groups[static_cast<std::size_t>(v * 10 + g)]);
    root["children"].push_back(std::move(view));
  }
  return root;
}

// The generated level as a scene file in an asset folder beside the fixture's textures.
std::string write_bench_assets() {
  const std::string dir = make_temp_folder("escape-bench-assets");
  fs::copy(kFixtureAssets / "textures", fs::path(dir) / "textures",
           fs::copy_options::recursive);
  fs::create_directories(fs::path(dir) / "text");
  fs::copy(kFixtureAssets / "text" / "InitArchiveFile.json",
           fs::path(dir) / "text" / "InitArchiveFile.json");
  const nlohmann::json root = make_level();
  nlohmann::json scene = {
      {"scene", "bench"},
      {"build_index", 1},
      {"nodes",
       {{{"name", "Archive"},
         {"behaviours", {{{"class", "JsonArchiveControl"}, {"fields", {{"info", {{"SaveVersion", "1"}}}}}}}}},
        {{"name", "Level"},
         {"behaviours", {{{"class", "LevelControl"}, {"fields", {{"Root", "Root"}}}}}}},
        root}}};
  fs::create_directories(fs::path(dir) / "scenes");
  std::ofstream(fs::path(dir) / "scenes" / "bench.json") << scene.dump();
  return dir;
}

struct World : bench::HeadlessWorld {
  std::string assets = write_bench_assets();

  World() : HeadlessWorld("escape-bench-data") {
    start_engine(assets);
    if (!engine->start("bench")) {
      std::fprintf(stderr, "bench: the generated level does not load\n");
      std::exit(1);
    }
    frame();
  }
  ~World() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(assets, ec);
  }
  game::JsonArchiveControl& archive() { return *game::JsonArchiveControl::instance; }
};

World& world() {
  static World w;
  return w;
}

constexpr int kBarItems = 15;  // a full inventory bar
void add_full_bar(World& w);

// Every item of the bar changes its records: what it is, shows and is drawn with.
void flip_items(World& w, bool flip) {
  for (const auto& item : w.archive().props) {
    auto* p = item->get<game::Props_button>();
    p->button = flip;
    p->prop = flip;
    p->ColorTrue = flip;
    p->set_current_picture(p->rep[flip ? 1 : 0]);
  }
}

// (a) a press as a finger makes it: a pointer down and up on the hit-tested
// button, in a frame of its own, which clicks it, captures the 1,000 nodes,
// serialises them and commits the archive with the item records durably (then
// writes the archive out as its file); beside it (b) the atomic replacement of
// the same archive bytes alone, the floor under (a), and (c) a frame with no
// press, what any frame costs. Each iteration does one of each, so they see the
// same disk and the same load. Every press changes the level (a node shown or
// hidden), and with `items` every item of a full bar changes its records too.
void press_beside_write(benchmark::State& state, bool items) {
  using Clock = std::chrono::steady_clock;
  World& w = world();
  if (items) add_full_bar(w);
  engine::Node* root = game::LevelControl::instance->Root.get();
  engine::Node* toggled = root->children().front().get();
  engine::Node* pressed = nullptr;
  w.engine->tree().for_each_node([&](engine::Node& n) {
    if (n.name() == "N" + std::to_string(kPressedNode)) pressed = &n;
  });
  if (!pressed) return state.SkipWithError("no button to press");
  const engine::Vec2 at = w.engine->screen_position(*pressed);
  if (w.engine->button_at(at) != pressed->get<engine::Button>()) return state.SkipWithError("the button is covered");
  const std::string copy = w.data + "/bench-copy.json";
  std::vector<double> press_us, write_us, idle_us;
  double bytes = 0.0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    toggled->set_active(flip);
    if (items) {
      flip_items(w, flip);
    }
    w.engine->input().push(engine::PointerEvent{engine::PointerEvent::Kind::kDown, at});
    w.engine->input().push(engine::PointerEvent{engine::PointerEvent::Kind::kUp, at});
    const auto t0 = Clock::now();
    w.frame();
    const auto t1 = Clock::now();
    const std::string text = w.engine->prefs().kept_file(game::kArchiveFileName).value_or("");
    const auto t2 = Clock::now();
    if (!engine::write_file_atomic(copy, text)) state.SkipWithError("write failed");
    const auto t3 = Clock::now();
    w.frame();
    const auto t4 = Clock::now();
    press_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    write_us.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    idle_us.push_back(std::chrono::duration<double, std::micro>(t4 - t3).count());
    bytes = static_cast<double>(text.size());
  }
  bench::spread_counters(state, "press_us", press_us);
  bench::spread_counters(state, "write_us", write_us);
  bench::spread_counters(state, "idle_us", idle_us);
  std::vector<double> ratios;
  for (std::size_t i = 0; i < press_us.size(); ++i) {
    if (write_us[i] > 0.0) ratios.push_back(press_us[i] / write_us[i]);
  }
  bench::spread_counters(state, "ratio", ratios);
  state.counters["bytes"] = bytes;
}

void BM_PressBesideWrite(benchmark::State& state) { press_beside_write(state, false); }
void BM_PressWithItemsBesideWrite(benchmark::State& state) { press_beside_write(state, true); }

// Entering the level again: build the scene from its file, restore the snapshot.
void BM_LoadAndRestore(benchmark::State& state) {
  World& w = world();
  w.archive().SaveLevelInfo();  // the archive the restore reads
  for (auto _ : state) {
    w.engine->scenes().load("bench");
    w.frame();  // switch in, awake, start: the restore runs here
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Puts a full bar beside the level (outside Root, as levels keep it) and makes
// those items the archive controller's item list (once per load of the level).
void add_full_bar(World& w) {
  if (w.archive().prpo) return;
  auto inventory = engine::Node::create("Inventory");
  engine::Node* frame = inventory->add_child(engine::Node::create("Frame"));
  frame->add<engine::Button>();
  engine::Node* bar = inventory->add_child(engine::Node::create("Bar"));
  auto& resources = w.engine->resources();
  const auto first = resources.texture("mate1/note");
  const auto second = resources.texture("mate1/bell");
  std::vector<engine::Ref<engine::Node>> items;
  for (int i = 0; i < kBarItems; ++i) {
    auto n = engine::Node::create("Item" + std::to_string(i));
    n->add<engine::Image>()->texture = first;
    n->add<engine::Button>();
    auto* p = n->add<game::Props_button>();
    p->rep = {first, second};
    p->pe = {first};
    p->itm = frame;
    p->Props = bar;
    p->savenu = i;
    items.emplace_back(bar->add_child(std::move(n)));
  }
  w.engine->tree().add_root(std::move(inventory));
  w.archive().prpo = bar;
  w.archive().props = std::move(items);
  w.frame();
}

// (c) the item records of a full bar, every one of them changed (the worst
// case: an unchanged value is not written), and the store's commit of them in
// one transaction; beside it (d) a commit of a single changed key, the durable
// commit's own floor (its flushes to disk), which every press pays anyway.
// What the item records add to a press is (c) minus (d).
void BM_ItemRecordsCommit(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  World& w = world();
  add_full_bar(w);
  engine::Prefs& prefs = w.engine->prefs();
  bool flip = false;
  std::vector<double> records_us, floor_us, added_us;
  for (auto _ : state) {
    flip = !flip;
    flip_items(w, flip);
    const auto t0 = Clock::now();
    w.archive().OnProp_save();
    if (!prefs.commit()) state.SkipWithError("commit failed");
    const auto t1 = Clock::now();
    prefs.set_int("bench_floor", flip ? 1 : 0);
    if (!prefs.commit()) state.SkipWithError("commit failed");
    const auto t2 = Clock::now();
    records_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    floor_us.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    added_us.push_back(records_us.back() - floor_us.back());
  }
  bench::spread_counters(state, "records_us", records_us);
  bench::spread_counters(state, "floor_us", floor_us);
  bench::spread_counters(state, "added_us", added_us);
}

// A fixed count: a press waits on the disk, whose speed varies with the machine.
BENCHMARK(BM_PressBesideWrite)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_PressWithItemsBesideWrite)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_LoadAndRestore)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ItemRecordsCommit)->Unit(benchmark::kMicrosecond)->Iterations(300);

const bench::AddSummary persistence_summary([](const bench::Figures& v) {
  if (bench::has(v, "BM_PressBesideWrite.ratio")) {
    std::printf("\n%d-node level, archive of %.0f bytes\n", kLevelNodes, v.at("BM_PressBesideWrite.bytes"));
  }
  const struct {
    const char* name;
    const char* what;
  } presses[] = {
      {"BM_PressBesideWrite", "press -> durable save"},
      {"BM_PressWithItemsBesideWrite", "press -> durable save, 15 items' records changed"},
  };
  for (const auto& press : presses) {
    const std::string name = press.name;
    if (!bench::has(v, name + ".ratio")) continue;
    std::printf("%s (a click on the hit-tested button, in its frame): %s us\n", press.what,
                bench::spread_text(v, name + ".press_us").c_str());
    std::printf("  atomic write of the same bytes: %s us; a frame without a press: %s us\n",
                bench::spread_text(v, name + ".write_us").c_str(), bench::spread_text(v, name + ".idle_us").c_str());
    const double ratio = v.at(name + ".ratio");
    std::printf("  ratio: %s (target: at most 1.20) %s\n", bench::spread_text(v, name + ".ratio", "%.2f").c_str(),
                ratio <= 1.2 ? "ok" : "OVER");
  }
  if (bench::has(v, "BM_ItemRecordsCommit.added_us")) {
    std::printf("item records of %d items in the bar, one commit: %s us\n", kBarItems,
                bench::spread_text(v, "BM_ItemRecordsCommit.records_us").c_str());
    std::printf("commit of one key (the store's own floor):    %s us\n",
                bench::spread_text(v, "BM_ItemRecordsCommit.floor_us").c_str());
    // A difference of two timings: below zero it says only that the floor
    // varies more than what lies on it, and it passes nothing.
    const double added_us = v.at("BM_ItemRecordsCommit.added_us");
    const char* verdict = added_us < 0.0 ? "cannot tell (below the floor's own spread)"
                          : added_us <= 500.0 ? "ok" : "OVER";
    std::printf("the item records add: %s us (target: at most 500) %s\n",
                bench::spread_text(v, "BM_ItemRecordsCommit.added_us").c_str(), verdict);
  }
  if (bench::has(v, "BM_LoadAndRestore.time")) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("load and restore: %.2f ms, peak memory %.1f MiB\n", v.at("BM_LoadAndRestore.time"),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
});

}  // namespace
