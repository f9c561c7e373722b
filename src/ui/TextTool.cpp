// The line-break escape of texts. Needs the text element and the log.
#include "ui/TextTool.h"

#include "engine/log.h"
#include "engine/node.h"

namespace game {

void TextTool::describe(engine::ClassBuilder<TextTool>& b) {
  b.validate([](const TextTool& self, engine::ReadContext& ctx) {
    if (!self.node() || !self.node()->get<engine::Text>()) {
      ctx.error("TextTool needs a text on its own node");
    }
  });
}

std::string TextTool::with_line_breaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void TextTool::start() {
  myText.reset(node()->get<engine::Text>());
  if (!myText && !reported_missing_) {
    engine::log_error("TextTool on " + node()->path() + ": no text on the node");
    reported_missing_ = true;
  }
}

void TextTool::update() {
  engine::Text* text = myText.get();
  if (!text) return;
  // Every frame: most frames find nothing to replace and allocate nothing.
  if (text->text->find("\\n") == std::string::npos) return;
  text->text = with_line_breaks(text->text);
}

}  // namespace game
