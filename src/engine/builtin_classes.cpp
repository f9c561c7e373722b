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
  r.add<Node>("Node", [](ClassBuilder<Node>& b) {
    b.method("set_active", &Node::set_active)
        .formerly("SetActive")
        .note("sets the node's own active flag: a node is shown, and its behaviours run, while it and every node above it are active");
  });
  r.add<Image>("Image", [](ClassBuilder<Image>& b) {
    b.field("texture", &Image::texture)
        .note("the picture, a path under textures/ without .png; null draws the tint alone")
        .field("color", &Image::color)
        .note("the tint the picture is multiplied by; an image takes presses even at alpha 0, so a clear picture over a button blocks it");
  });
  r.add<Button>("Button", [](ClassBuilder<Button>& b) {
    b.method("SetEnabled", &Button::set_enabled)
        .note("false: the button takes no press; a press on its node goes to an enabled button above it, or to none (an image on the node still covers what lies under it)");
  });
  r.add<Text>("Text", [](ClassBuilder<Text>& b) {
    b.field("text", &Text::text)
        .note("the words shown, or {\"key\": KEY} to read them from the language tables")
        .field("color", &Text::color)
        .note("the colour of the letters")
        .field("font_size", &Text::font_size)
        .note("the letters' height in the node's local units")
        .field("align", &Text::align)
        .note("\"left\", \"center\" or \"right\" within the node's rect")
        .field("wrap", &Text::wrap)
        .note("break lines at spaces to keep them within the node's width");
  });
  r.add<AudioPlayer>("AudioPlayer", [](ClassBuilder<AudioPlayer>& b) {
    b.field("clip", &AudioPlayer::clip)
        .note("the sound, a name under sounds/ without .wav or .ogg")
        .field("loop", &AudioPlayer::loop)
        .note("plays the clip again and again until stopped")
        .field("play_on_awake", &AudioPlayer::play_on_awake)
        .note("plays when the node is first active")
        .field("volume", &AudioPlayer::volume)
        .note("0 to 1")
        .method("Play", &AudioPlayer::play)
        .note("plays the clip from its start (unless the player is muted)")
        .method("Stop", &AudioPlayer::stop)
        .note("stops it");
  });
  r.add<Animator>("Animator", [](ClassBuilder<Animator>& b) {
    b.field("play_on_start", &Animator::play_on_start)
        .note("the clip played when the node starts, or \"\" for none")
        .method("Play", MethodInfo::Arg::kString,
                [](Animator& a, const Value& v) {
                  // An unknown clip is logged by the animator itself.
                  a.play(std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "");
                })
        .note("plays the clip of that name from its start, replacing the one playing");
  });
  r.add<UiRoot>("UiRoot", [](ClassBuilder<UiRoot>& b) {
    b.field("reference_resolution", &UiRoot::reference_resolution)
        .note("the screen size the subtree is laid out for, in its units")
        .field("match", &UiRoot::match_width_or_height)
        .note("0 scales the subtree to the screen's width, 1 to its height, between the two in between")
        .field("sort_order", &UiRoot::sort_order)
        .note("top-level UI roots are drawn and take presses in rising order, ties in tree order");
  });
  r.add<Collider>("Collider", [](ClassBuilder<Collider>& b) {
    b.field("size", &Collider::size).note("the box a camera ray hits, in local units");
  });
  r.add<Layout>("Layout", [](ClassBuilder<Layout>& b) {
    b.field("kind", &Layout::kind)
        .note("\"row\", \"column\" or \"grid\": how the node's shown children are placed, in tree order")
        .field("cell_size", &Layout::cell_size)
        .note("each child's place and the size it is given")
        .field("spacing", &Layout::spacing)
        .note("the gap between two places, across and down")
        .field("columns", &Layout::columns)
        .note("a grid's places to a row; 0: as many as fit")
        .field("padding", &Layout::padding)
        .note("the margin inside the node's rect before the first place");
  });
}

}  // namespace engine
