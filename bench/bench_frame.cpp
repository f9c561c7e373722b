// What one frame of the engine costs on a busy level (1,000 nodes, 200
// behaviours, 50 texts, animators, layouts, a UI root) and on one ten times its
// size: every update and fixed step, the layouts and UI roots, the animators
// and the window's drawing list, with nothing rasterised. Then what a press
// costs the CPU on the same level: the hit test, the click, the capture walk
// and the serialiser, without the file write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "persistence/GameInfo.h"
#include "persistence/level_capture.h"
#include "platform/headless/headless.h"
#include "platform/sdl/font.h"
#include "platform/sdl/sdl_renderer.h"
#include "headless_world.h"
#include "list_only.h"
#include "summary.h"
#include "ui/TextSpacing.h"

namespace {

namespace fs = std::filesystem;

// What a game behaviour typically does each frame: looks at its node's
// elements, asks for another that is not there, reads where it is.
class Busy : public engine::Behaviour {
 public:
  float sum = 0.0f;
  bool turns = false;
  void update() override {
    if (const auto* image = node()->get<engine::Image>()) sum += image->color->r;
    if (node()->get<game::Props_button>()) sum += 1.0f;
    if (turns) node()->local_rotation += 0.5f;
  }
  void fixed_update() override { sum += node()->world_position().x * 1e-6f; }
};

engine::AnimationClip pulse() {
  engine::AnimationClip clip;
  clip.name = "pulse";
  clip.length = 1.0f;
  clip.loop = true;
  engine::AnimationTrack track;
  track.property = "color";
  track.keys = {{0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, {0.5f, {1.0f, 0.5f, 0.5f, 1.0f}},
                {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}}};
  clip.tracks.push_back(track);
  return clip;
}

// A level of `nodes` nodes: a UI root over 10 views of groups (one in ten of
// them a grid), leaves spread over the groups. Of every 1,000 nodes 200 carry a
// behaviour (one in 40 of them turns its node), 50 a text (one in five spaced),
// 10 an animator, and nine in ten of the rest an image, one in five a button.
// A still level is the same with nothing turning and no clip playing: every
// pass still runs, and nothing drawn changes.
struct Level : bench::HeadlessWorld {
  bench::SoftwareList drawing{1920, 1080, ""};
  std::vector<engine::Node*> buttons;
  bool still = false;

  explicit Level(int nodes, bool still_level = false)
      : HeadlessWorld("escape-bench-frame"), still(still_level) {
    start_engine(bench::kFixtureAssets.string(), &drawing.list);
    build(nodes);
    for (int i = 0; i < 3; ++i) frame();
  }
  // The engine goes before the renderer it draws with.
  ~Level() { engine.reset(); }

  void build(int nodes) {
    auto& resources = engine->resources();
    const char* textures[] = {"mate1/wall", "mate1/drawer_closed", "mate1/note",
                              "mate1/lamp_off", "mate1/bell", "UI/poster"};
    auto canvas = engine::Node::create("Canvas");
    canvas->add<engine::UiRoot>();
    const int views = 10;
    const int groups = nodes / 100;  // 10 for 1,000 nodes
    std::vector<engine::Node*> group_nodes;
    int made = 1;
    for (int v = 0; v < views; ++v) {
      engine::Node* view = canvas->add_child(engine::Node::create("View" + std::to_string(v)));
      view->local_position = {static_cast<float>(v - 5) * 150.0f, 0.0f, 0.0f};
      ++made;
      for (int g = 0; g < groups; ++g) {
        engine::Node* group = view->add_child(engine::Node::create("G" + std::to_string(g)));
        group->size = {600.0f, 900.0f};
        group->local_position = {0.0f, static_cast<float>(g % 10 - 5) * 90.0f, 0.0f};
        if (g % 10 == 0) {
          auto* layout = group->add<engine::Layout>();
          layout->kind = engine::Layout::Kind::kGrid;
          layout->cell_size = {60.0f, 60.0f};
          layout->spacing = {4.0f, 4.0f};
        }
        group_nodes.push_back(group);
        ++made;
      }
    }
    for (int i = 0; made < nodes; ++i, ++made) {
      engine::Node* group = group_nodes[static_cast<std::size_t>(i) % group_nodes.size()];
      engine::Node* n = group->add_child(engine::Node::create("N" + std::to_string(i)));
      n->size = {50.0f, 50.0f};
      n->local_position = {static_cast<float>(i % 7) * 20.0f, static_cast<float>(i % 5) * 20.0f,
                           0.0f};
      const int k = i % 1000;
      if (k % 20 == 7) {
        auto* text = n->add<engine::Text>();
        text->text = "Caf\xC3\xA9 " + std::to_string(i);
        text->font_size = 24.0f;
        n->size = {200.0f, 40.0f};
        if (k % 100 == 7) n->add<game::TextSpacing>()->_textSpacing = 2.0f;
      } else if (k % 10 != 0) {
        n->add<engine::Image>()->texture = resources.texture(textures[k % 6]);
        if (k % 5 == 1) {
          n->add<engine::Button>();
          buttons.push_back(n);
        }
      }
      if (k % 5 == 2) n->add<Busy>()->turns = !still && k % 200 == 2;
      if (k % 100 == 3) {
        auto* animator = n->add<engine::Animator>();
        animator->clips.push_back(pulse());
        if (!still) animator->play_on_start = "pulse";
      }
    }
    engine->tree().add_root(std::move(canvas));
  }
};

void BM_Frame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  for (auto _ : state) level.frame();
  state.counters["frame_us"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same level idling: the window's drawing list is kept, not built.
void BM_FrameStill(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)), true);
  const auto rebuilds = level.drawing.renderer.list_rebuilds();
  for (auto _ : state) level.frame();
  if (level.drawing.renderer.list_rebuilds() != rebuilds) {
    state.SkipWithError("the still level's drawing list was built again");
  }
}

// A press on the level: the hit test finds the top-most button under the
// pointer, its click runs, and the level is captured and serialised as the
// archive controller does after every press (the file write is its own figure).
void BM_PressCpu(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Level level(1000);
  engine::Node* canvas = level.engine->tree().find("Canvas");
  std::vector<engine::Vec2> pixels;
  for (engine::Node* b : level.buttons) {
    if (b->active_in_hierarchy()) pixels.push_back(level.engine->screen_position(*b));
  }
  game::LevelCapture capture;
  game::GameInfo info;
  std::size_t next = 0;
  double hit_us = 0.0;
  double capture_us = 0.0;
  for (auto _ : state) {
    const engine::Vec2 pixel = pixels[next++ % pixels.size()];
    const auto t0 = Clock::now();
    engine::Button* button = level.engine->button_at(pixel);
    if (button) button->click();
    const auto t1 = Clock::now();
    // The capture walk as the archive controller runs it (an image's texture
    // name, a disabled button's name, an item's state and the own flag of
    // every node), into the record and the buffers it keeps from one press to
    // the next, then the record's text.
    capture.capture(*canvas, info);
    benchmark::DoNotOptimize(capture.text(info).data());
    const auto t2 = Clock::now();
    hit_us += std::chrono::duration<double, std::micro>(t1 - t0).count();
    capture_us += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["hit_click_us"] = hit_us / n;
  state.counters["capture_serialise_us"] = capture_us / n;
}

BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FrameStill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PressCpu)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

const bench::AddSummary frame_summary([](const bench::Figures& v) {
  std::printf("\n");
  if (bench::has(v, "BM_Frame/1000.time")) {
    bench::print_figure("frame work, 1,000 nodes / 200 behaviours", v.at("BM_Frame/1000.time"), "us",
                        200.0);
  }
  if (bench::has(v, "BM_Frame/10000.time")) {
    bench::print_figure("frame work, 10,000 nodes", v.at("BM_Frame/10000.time"), "us", 1500.0);
  }
  if (bench::has(v, "BM_FrameStill/1000.time")) {
    bench::print_figure("frame work, 1,000 nodes, nothing drawn changing", v.at("BM_FrameStill/1000.time"),
                        "us", 200.0);
  }
  if (bench::has(v, "BM_FrameStill/10000.time")) {
    bench::print_figure("frame work, 10,000 nodes, nothing drawn changing",
                        v.at("BM_FrameStill/10000.time"), "us", 1500.0);
  }
  if (bench::has(v, "BM_PressCpu.hit_click_us")) {
    const double hit = v.at("BM_PressCpu.hit_click_us");
    const double capture = v.at("BM_PressCpu.capture_serialise_us");
    std::printf("press CPU: hit test and click %.1f us, capture and serialise %.1f us\n", hit,
                capture);
    bench::print_figure("press CPU (hit test, click, capture, serialise)", hit + capture, "us",
                        120.0);
    // The press bench clicks through the hit test itself: its figure is the whole press.
    if (bench::has(v, "BM_PressBesideWrite.press_us")) {
      std::printf("  of a whole press with its durable save: %.1f us\n", v.at("BM_PressBesideWrite.press_us"));
    }
  }
});

}  // namespace
