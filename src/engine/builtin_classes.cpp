// The engine's own classes in the registry: the node and the elements, with the
// fields scene files set and the operations listeners may call. Needs elements.h.
//
//   class        operations            fields (scene keys of the element)
//   Node         set_active(flag)      (node keys are read by the scene loader)
//   Image        -                     texture, color
//   Button       SetEnabled(flag)      (on_click is read by the scene loader)
//   Text         -                     text, color, font_size, align, wrap
//   AudioPlayer  Play(), Stop()        clip, loop, play_on_awake, volume
//   Animator     Play(string)          play_on_start (clips: scene loader)
//   UiRoot       -                     reference_resolution, match
//   Collider     -                     size
//   Layout       -                     kind, cell_size, spacing, columns, padding
//
// Every element also takes "enabled" in scene data. Keep this list short: a game
// behaviour that needs more calls one of its own operations.
#include <string>

#include "engine/registry.h"

namespace engine {

namespace {

// Reads one of a fixed set of names into an enum.
template <class E, std::size_t N>
void read_choice(const nlohmann::json& j, E& v, ReadContext& ctx,
                 const std::pair<const char*, E> (&choices)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (j.is_string() && j.get<std::string>() == choices[i].first) {
      v = choices[i].second;
      return;
    }
    const char* separator = i == 0 ? "" : i + 1 == N ? " or " : ", ";
    list += separator + std::string("\"") + choices[i].first + "\"";
  }
  ctx.error("expected " + list + ", not " + j.dump());
}

template <class E, std::size_t N>
nlohmann::ordered_json write_choice(E v, const std::pair<const char*, E> (&choices)[N]) {
  for (const auto& c : choices) {
    if (c.second == v) return c.first;
  }
  return nullptr;
}

constexpr std::pair<const char*, Text::Align> kAligns[] = {
    {"left", Text::Align::kLeft}, {"center", Text::Align::kCenter}, {"right", Text::Align::kRight}};
constexpr std::pair<const char*, Layout::Kind> kLayoutKinds[] = {
    {"row", Layout::Kind::kRow}, {"column", Layout::Kind::kColumn}, {"grid", Layout::Kind::kGrid}};

}  // namespace

template <>
struct Codec<Text::Align> {
  static std::string type_name() { return "alignment"; }
  static void read(const nlohmann::json& j, Text::Align& v, ReadContext& ctx) {
    read_choice(j, v, ctx, kAligns);
  }
  static nlohmann::ordered_json write(Text::Align v) { return write_choice(v, kAligns); }
};

template <>
struct Codec<Layout::Kind> {
  static std::string type_name() { return "layout kind"; }
  static void read(const nlohmann::json& j, Layout::Kind& v, ReadContext& ctx) {
    read_choice(j, v, ctx, kLayoutKinds);
  }
  static nlohmann::ordered_json write(Layout::Kind v) { return write_choice(v, kLayoutKinds); }
};

void register_builtin_classes(Registry& r) {
  r.add<Node>("Node", [](ClassBuilder<Node>& b) { b.method("set_active", &Node::set_active).formerly("SetActive"); });
  r.add<Image>("Image", [](ClassBuilder<Image>& b) {
    b.field("texture", &Image::texture).field("color", &Image::color);
  });
  r.add<Button>("Button",
                [](ClassBuilder<Button>& b) { b.method("SetEnabled", &Button::set_enabled); });
  r.add<Text>("Text", [](ClassBuilder<Text>& b) {
    b.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("align", &Text::align)
        .field("wrap", &Text::wrap);
  });
  r.add<AudioPlayer>("AudioPlayer", [](ClassBuilder<AudioPlayer>& b) {
    b.field("clip", &AudioPlayer::clip)
        .field("loop", &AudioPlayer::loop)
        .field("play_on_awake", &AudioPlayer::play_on_awake)
        .field("volume", &AudioPlayer::volume)
        .method("Play", &AudioPlayer::play)
        .method("Stop", &AudioPlayer::stop);
  });
  r.add<Animator>("Animator", [](ClassBuilder<Animator>& b) {
    b.field("play_on_start", &Animator::play_on_start)
        .method("Play", MethodInfo::Arg::kString, [](Animator& a, const Value& v) {
          // An unknown clip is logged by the animator itself.
          a.play(std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "");
        });
  });
  r.add<UiRoot>("UiRoot", [](ClassBuilder<UiRoot>& b) {
    b.field("reference_resolution", &UiRoot::reference_resolution)
        .field("match", &UiRoot::match_width_or_height)
        .field("sort_order", &UiRoot::sort_order);
  });
  r.add<Collider>("Collider", [](ClassBuilder<Collider>& b) { b.field("size", &Collider::size); });
  r.add<Layout>("Layout", [](ClassBuilder<Layout>& b) {
    b.field("kind", &Layout::kind)
        .field("cell_size", &Layout::cell_size)
        .field("spacing", &Layout::spacing)
        .field("columns", &Layout::columns)
        .field("padding", &Layout::padding);
  });
}

}  // namespace engine
