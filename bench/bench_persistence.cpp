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

// (a) a press, up to the end of its event: walk 1,000 nodes, serialise, and the
// store's commit that makes the archive and the item records durable together
// (then the archive written out as its file); beside it (b) the atomic
// replacement of the same archive bytes alone, the floor under (a). Each
// iteration does one of each, so both see the same disk and the same load. Every
// press changes the level (a node shown or hidden), and with `items` every item
// of a full bar changes its records too.
void press_beside_write(benchmark::State& state, bool items) {
  using Clock = std::chrono::steady_clock;
  World& w = world();
  if (items) add_full_bar(w);
  engine::Node* root = game::LevelControl::instance->Root.get();
  engine::Node* toggled = root->children().front().get();
  const std::string copy = w.data + "/bench-copy.json";
  double press_us = 0.0;
  double write_us = 0.0;
  double bytes = 0.0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    toggled->set_active(flip);
    if (items) {
      flip_items(w, flip);
    }
    const auto t0 = Clock::now();
    w.archive().SaveLevelInfo();
    w.engine->end_event();
    const auto t1 = Clock::now();
    const std::string text = w.engine->prefs().kept_file(game::kArchiveFileName).value_or("");
    const auto t2 = Clock::now();
    if (!engine::write_file_atomic(copy, text)) state.SkipWithError("write failed");
    const auto t3 = Clock::now();
    press_us += std::chrono::duration<double, std::micro>(t1 - t0).count();
    write_us += std::chrono::duration<double, std::micro>(t3 - t2).count();
    bytes = static_cast<double>(text.size());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["press_us"] = press_us / n;
  state.counters["write_us"] = write_us / n;
  state.counters["ratio"] = write_us > 0.0 ? press_us / write_us : 0.0;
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
  double records_us = 0.0;
  double floor_us = 0.0;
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
    records_us += std::chrono::duration<double, std::micro>(t1 - t0).count();
    floor_us += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["records_us"] = records_us / n;
  state.counters["floor_us"] = floor_us / n;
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
    const std::string key = std::string(press.name) + ".ratio";
    if (!bench::has(v, key)) continue;
    const double ratio = v.at(key);
    std::printf("%s: %8.1f us; atomic write of the same bytes: %8.1f us\n", press.what,
                v.at(std::string(press.name) + ".press_us"), v.at(std::string(press.name) + ".write_us"));
    std::printf("  ratio: %.2f (target: at most 1.20) %s\n", ratio, ratio <= 1.2 ? "ok" : "OVER");
  }
  if (bench::has(v, "BM_ItemRecordsCommit.records_us")) {
    const double records_us = v.at("BM_ItemRecordsCommit.records_us");
    const double floor_us = v.at("BM_ItemRecordsCommit.floor_us");
    const double added_us = records_us - floor_us;
    std::printf("item records of %d items in the bar, one commit: %8.1f us\n", kBarItems, records_us);
    std::printf("commit of one key (the store's own floor):    %8.1f us\n", floor_us);
    std::printf("the item records add: %.1f us (target: at most 500) %s\n", added_us,
                added_us <= 500.0 ? "ok" : "OVER");
  }
  if (bench::has(v, "BM_LoadAndRestore.time")) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("load and restore: %.2f ms, peak memory %.1f MiB\n", v.at("BM_LoadAndRestore.time"),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
});

}  // namespace
