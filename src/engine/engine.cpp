// The engine object: builds the services on a back end and runs the frame loop,
// one written-down order of steps, plus clicks, pauses and the end of an event.
#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/ads.h"
#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/routine_scheduler.h"

namespace engine {

namespace {

// A long stall (a debugger, the app in the background) advances game time by at
// most this much in one frame; real time still moves by the whole gap.
constexpr double kMaxGameDelta = 0.25;
// Fixed steps are counted on summed frame times; the slack absorbs their rounding
// so that 180.02 s of game time holds exactly 9,001 steps.
constexpr double kFixedSlack = 1e-9;

std::vector<Engine*>& live_engines() {
  static std::vector<Engine*> engines;
  return engines;
}

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Those of the tree's components (one of its frame lists) on nodes that are
// active in the hierarchy, in pre-order; a snapshot, since applying them may
// switch nodes on and off.
template <class T>
std::vector<std::shared_ptr<T>> active_components(const std::vector<std::shared_ptr<T>>& all) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& t : all) {
    if (t->enabled() && !t->is_destroyed() && t->node() && t->node()->active_in_hierarchy()) {
      out.push_back(t);
    }
  }
  return out;
}

// The hit test over one subtree in drawing order: the last node hit is the top
// one. A node whose own flag is off hides its whole subtree.
void hit_test(Node& n, WorldTransform& map, const Vec3& world, Node*& top) {
  if (!n.active_self()) return;
  n.enter(map);
  const Image* image = n.get<Image>();
  const Button* button = n.get<Button>();
  const bool takes_press = button && button->enabled();
  if ((image && image->enabled()) || takes_press) {
    const Vec3 scale = map.scale();
    // A button's hit area may be larger than its picture (never smaller).
    const Vec2 area = takes_press ? button->hit_area(n.size.get()) : n.size.get();
    const float half_w = std::abs(area.x * scale.x) * 0.5f;
    const float half_h = std::abs(area.y * scale.y) * 0.5f;
    if (half_w > 0.0f && half_h > 0.0f) {
      const Vec3 centre = map.position();
      if (std::abs(world.x - centre.x) <= half_w && std::abs(world.y - centre.y) <= half_h) {
        top = &n;
      }
    }
  }
  for (const auto& child : n.children()) hit_test(*child, map, world, top);
  map.pop();
}

bool usable(const Component& c) {
  return !c.is_destroyed() && c.enabled() && c.node() && c.node()->active_in_hierarchy();
}

}  // namespace

class Engine::AdHostOf final : public AdHost {
 public:
  explicit AdHostOf(Engine& engine) : engine_(engine) {}
  double game_time() const override { return engine_.time().game_time; }
  double real_time() const override { return engine_.time().real_time; }
  bool internet_reachable() override { return engine_.device().internet_reachable(); }
  void pause_app(bool paused) override { engine_.pause(paused); }

 private:
  Engine& engine_;
};

Engine::Engine(EngineConfig config, Platform platform)
    : config_(std::move(config)), platform_(platform) {
  if (!platform_.clock || !platform_.audio || !platform_.device) {
    throw std::invalid_argument("the engine needs a clock, an audio output and a device");
  }
  live_engines().push_back(this);
  data_folder_ = without_trailing_slash(config_.data_dir.empty() ? platform_.device->data_folder()
                                                                 : config_.data_dir);
  if (!data_folder_.empty()) {
    make_dirs(data_folder_);
    log_.set_file(data_folder_ + "/escape.log");
    // A crash in the middle of a save leaves its temporary behind; the file it
    // was replacing is whole, so the leftover is only litter.
    if (const int n = remove_stale_temporaries(data_folder_); n > 0) {
      log_info("removed " + std::to_string(n) + (n == 1 ? " temporary file" : " temporary files") +
               " left by an interrupted save in " + data_folder_);
    }
  }
  resources_ = std::make_unique<Resources>(config_.asset_dir, platform_.assets);
  prefs_ = std::make_unique<Prefs>();
  prefs_->set_folder_copied_whole(platform_.device->data_folder_copied_whole());
  prefs_->open(data_folder_.empty() ? std::string() : data_folder_ + "/prefs.sqlite");
  device_ = std::make_unique<DeviceServices>(*platform_.device, config_.offline);
  // Before the first scene reads a text: the player's choice, else the phone's.
  if (!resources_->languages().set(prefs_->get_string(kLanguageKey))) {
    resources_->languages().choose(platform_.device->preferred_languages());
  }
  tree_ = std::make_unique<SceneTree>();
  tree_->routines().set_time(&time_);
  tree_->set_audio(platform_.audio);
  tree_->set_camera(&camera_);
  scenes_ = std::make_unique<SceneSwitcher>(*this);
  ad_host_ = std::make_unique<AdHostOf>(*this);
  if (platform_.ads) platform_.ads->serve(ad_host_.get());
  last_clock_ = platform_.clock->now();
}

Engine::~Engine() {
  // The app's last word goes to the behaviours while the scene is whole (the
  // level saves what happened since its last save), then they get on_disable
  // and on_destroy while every service still works. The routines marked to
  // finish when the app stops end first, so that save sees what they did.
  tree_->routines().finish_app_stop_routines();
  tree_->app_quit();
  tree_->clear();
  scenes_.reset();
  prefs_->commit();
  if (platform_.ads) platform_.ads->stop_serving(ad_host_.get());
  auto& engines = live_engines();
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
}

Engine& Engine::current() {
  if (live_engines().empty()) throw std::logic_error("no engine is running");
  return *live_engines().back();
}

bool Engine::running() { return !live_engines().empty(); }

bool Engine::start(const std::string& scene) {
  if (!scenes_->load(scene)) return false;
  switch_scene();
  end_event();
  return true;
}

void Engine::frame() {
  read_clock();
  input_.begin_frame();
  deliver_input();  // each click is an event of its own
  deliver_ad_events();
  run_fixed_steps();
  tree_->run_pending_starts();
  tree_->update();
  tree_->routines().run();
  advance_animations();
  apply_ui_roots_and_layouts();
  draw();
  switch_scene();
  end_event();
}

void Engine::pause(bool paused) {
  // What the routines marked to finish when the app stops had left to do is
  // done before the behaviours hear of the pause, so what they save has it.
  if (paused) tree_->routines().finish_app_stop_routines();
  tree_->app_pause(paused);
  end_event();
}

void Engine::end_event() {
  prefs_->commit();
  tree_->collect_garbage();
}

void Engine::read_clock() {
  const double now = platform_.clock->now();
  const double real_dt = std::max(0.0, now - last_clock_);
  last_clock_ = now;
  const double scale = std::max(0.0f, time_.time_scale);
  const double game_dt = std::min(real_dt, kMaxGameDelta) * scale;
  time_.real_time += real_dt;
  time_.game_time += game_dt;
  time_.real_delta_time = static_cast<float>(real_dt);
  time_.delta_time = static_cast<float>(game_dt);
  time_.fixed_accumulator += game_dt;
  ++time_.frame_count;
}

void Engine::deliver_input() {
  for (const PointerEvent& e : input_.take_events()) {
    input_.note(e);
    deliver_pointer(e);
  }
}

void Engine::deliver_pointer(const PointerEvent& event) {
  if (event.kind == PointerEvent::Kind::kDown) {
    tree_->set_pressed_button(button_at(event.position));
    return;
  }
  // The button held down, whatever has become of it since: a release over a
  // button that was disabled meanwhile clicks nothing, as before.
  auto* pressed = const_cast<Button*>(tree_->pressed_button());
  tree_->set_pressed_button(nullptr);
  // A click is a press and a release over the same button.
  if (!pressed || button_at(event.position) != pressed) return;
  pressed->click();
  switch_scene();
  end_event();
}

void Engine::deliver_ad_events() {
  // The ad network's callbacks reach the game here, between other events.
  if (platform_.ads) platform_.ads->deliver_events();
}

void Engine::run_fixed_steps() {
  int steps = 0;
  while (time_.fixed_accumulator >= Time::kFixedStep - kFixedSlack &&
         steps < Time::kMaxFixedStepsPerFrame) {
    time_.fixed_accumulator -= Time::kFixedStep;
    ++time_.fixed_step_count;
    ++steps;
    tree_->fixed_update();
  }
  // What the cap left over is caught up in later frames, but never more than
  // one frame's worth: a slow device must not fall ever further behind.
  const double max_backlog = Time::kMaxFixedStepsPerFrame * Time::kFixedStep;
  time_.fixed_accumulator = std::min(time_.fixed_accumulator, max_backlog);
}

void Engine::advance_animations() {
  for (const auto& a : active_components(tree_->frame_lists().animators)) {
    if (usable(*a)) a->advance(time_.delta_time);
  }
}

void Engine::apply_ui_roots_and_layouts() {
  const Vec2 screen = device_->screen_size();
  for (const auto& root : active_components(tree_->frame_lists().ui_roots)) {
    if (usable(*root)) root->apply(screen);
  }
  for (const auto& layout : active_components(tree_->frame_lists().layouts)) {
    if (usable(*layout)) layout->apply();
  }
}

void Engine::draw() {
  if (platform_.renderer) platform_.renderer->draw(*tree_, device_->screen_size());
}

void Engine::switch_scene() {
  // A press does not outlive the scene it began in, not even on a node that
  // survives the switch: its release clicks nothing. (The scene's own nodes
  // are destroyed, which ends their presses anyway.)
  if (scenes_->process(time_.frame_count)) tree_->set_pressed_button(nullptr);
}

Node* Engine::node_at(const Vec2& pixel) {
  const Vec3 world = Camera::screen_to_world(pixel, device_->screen_size(), camera_.position);
  // The top-most hit is the last one in drawing order. Images and
  // buttons take hits, so an overlay covers what lies under it.
  Node* top = nullptr;
  WorldTransform map;
  for (Node* root : tree_->roots_in_draw_order()) hit_test(*root, map, world, top);
  return top;
}

Button* Engine::button_at(const Vec2& pixel) {
  Node* top = node_at(pixel);
  // The hit goes to the nearest enabled button on that node or above it (a
  // button's icon passes its clicks to the button).
  for (Node* n = top; n; n = n->parent()) {
    if (Button* b = n->get<Button>(); b && b->enabled()) return b;
  }
  return nullptr;
}

const Button* Engine::pressed_button() const { return tree_->pressed_button(); }

const std::string& Engine::language() const { return resources_->languages().current(); }

bool Engine::set_language(const std::string& code) {
  if (!resources_->languages().set(code)) return false;
  prefs_->set_string(kLanguageKey, code);
  return true;
}

Vec2 Engine::screen_position(const Node& node) {
  return Camera::world_to_screen(node.world_position(), device_->screen_size(), camera_.position);
}

}  // namespace engine
