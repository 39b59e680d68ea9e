/*
 * Keeps a log and a strip of command buttons in one display tree that is drawn into a separate
 * window. Logging only appends to a bounded list and marks it changed; the Render frame handler
 * later lays out the newest lines that fit and presents the tree, so many log calls before a frame
 * cost one drawing. Clicks come back from the window as coordinates and are matched against the
 * buttons by hand.
 */
#include "ui/TestHarness.h"

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "ui/ConsoleWindow.h"

namespace shell {

namespace {

constexpr const char* LOG_TAG = "TestHarness";
constexpr double LINE_INSET = 2;

}  // namespace

rt::TextFormat TestHarness::consoleFormat() {
  rt::TextFormat format;
  format.font = "Arial";
  format.size = 10;
  format.color = 0x000000;
  return format;
}

rt::TextFormat TestHarness::statusFormat() {
  rt::TextFormat format;
  format.font = "Arial";
  format.size = 16;
  format.color = 0x000000;
  format.bold = true;
  return format;
}

rt::TextFormat TestHarness::errorFormat() {
  rt::TextFormat format = statusFormat();
  format.color = 0xFF0000;
  return format;
}

TestHarness::TestHarness() = default;

TestHarness::~TestHarness() {
  // The handler draws through window_, so it is dropped before the window goes.
  renderHandler_.reset();
  window_.reset();
}

void TestHarness::createConsole(const std::vector<std::shared_ptr<ICommand>>& commands) {
  // The console is built once; a later call is ignored along with its commands.
  if (content_) return;
  content_ = rt::make<rt::Container>();
  content_->setName("testHarness");
  console_ = rt::make<rt::Container>();
  console_->setName("console");
  console_->setPosition(10, 10);
  console_->graphics().lineStyle(1, 0x000000);
  console_->graphics().beginFill(0xFFFFFF, 1);
  console_->graphics().drawRect(0, 0, CONSOLE_SIZE, CONSOLE_SIZE);
  console_->graphics().endFill();
  addLine(FIRST_LINE, false);

  // Without further windows the console keeps its log unseen.
  window_ = ConsoleWindow::open("Lumvar console", WINDOW_WIDTH, WINDOW_HEIGHT,
                                [this](double x, double y) { clickAt(x, y); });
  content_->addChild(console_);

  strip_ = rt::make<rt::Container>();
  strip_->setName("buttonStrip");
  status_ = rt::make<rt::TextField>();
  status_->setName("status");
  status_->setFormat(statusFormat());
  status_->setSelectable(false);
  status_->setText("Ready");
  // textHeight depends on the format and the text, so both are set before the field is sized.
  status_->setFieldSize(STRIP_WIDTH, status_->textHeight() + 4);
  strip_->addChild(status_);
  const double statusHeight = status_->fieldHeight();
  // The buttons get the room the status line leaves: with a status field 24 high and the gap of 4,
  // their tops are at y 28 in the strip.
  layout_ = std::make_unique<ButtonLayout>(rt::Rect{0, statusHeight, STRIP_WIDTH, STRIP_HEIGHT - statusHeight}, 4);
  for (const auto& command : commands) layout_->addButton(rt::make<SimpleButton>(command));
  layout_->attach(strip_);
  layout_->layout();
  strip_->setPosition(0, STRIP_Y);
  content_->addChild(strip_);

  if (window_) {
    window_->raise();
    rt::DomainScope scope(rt::Runtime::current().systemDomain());
    renderHandler_ = rt::Runtime::current().loop().scopedFrameHandler(rt::FramePhase::Render, [this] {
      if (!dirty_ || !window_) return;
      // Cleared before the drawing, so a line logged while it runs sets the flag again and is
      // drawn on the next frame.
      dirty_ = false;
      settleLines();
      window_->present(*content_);
    });
  }
}

void TestHarness::log(const std::string& text, int level) {
  // Any level but 0 counts as an error, here and in the line's colour. The runtime's log gets the
  // text even before the console is built.
  rt::log(level == 0 ? rt::LogLevel::Info : rt::LogLevel::Error, LOG_TAG, text);
  if (!console_) return;
  addLine(text, level != 0);
}

void TestHarness::addLine(const std::string& text, bool error) {
  // Laid out when the window next shows the console: a start-up logs dozens of lines before the
  // first frame, and without a window nobody sees them.
  lines_.push_back({text, error, nullptr});
  // The oldest lines go first. A line that was never laid out has no field to take off the
  // console.
  while (lines_.size() > MAX_LINES) {
    if (lines_.front().field) lines_.front().field->removeFromParent();
    lines_.pop_front();
  }
  linesChanged_ = true;
  dirty_ = true;
}

std::shared_ptr<rt::TextField> TestHarness::lineField(const Line& line) {
  auto field = rt::make<rt::TextField>();
  field->setFormat(line.error ? errorFormat() : consoleFormat());
  field->setMultiline(true);
  field->setWordWrap(true);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  // The width must be in place before the text is measured, because wrapping at that width decides
  // textHeight; the height of 20 is then replaced by the measured one.
  field->setFieldSize(CONSOLE_SIZE - 2 * LINE_INSET, 20);
  field->setText(line.text);
  field->setFieldSize(CONSOLE_SIZE - 2 * LINE_INSET, field->textHeight() + 2);
  return field;
}

void TestHarness::settleLines() {
  if (!linesChanged_) return;
  linesChanged_ = false;
  // The newest lines that fit, bottom-up; the rest have scrolled out of view, and the older of them
  // are never laid out.
  double room = CONSOLE_SIZE - 2 * LINE_INSET;
  std::size_t first = lines_.size();
  while (first > 0) {
    Line& line = lines_[first - 1];
    if (!line.field) line.field = lineField(line);
    const double height = line.field->fieldHeight();
    if (height > room && first != lines_.size()) break;
    room -= height;
    --first;
  }
  double y = LINE_INSET;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto& field = lines_[i].field;
    if (i < first) {
      if (field) field->removeFromParent();
      continue;
    }
    field->setPosition(LINE_INSET, y);
    y += field->fieldHeight();
    // A field still on the console from an earlier frame has only been moved, so it is not added
    // again.
    if (field->parent() != console_.get()) console_->addChild(field);
  }
}

std::string TestHarness::consoleText() const {
  std::string text;
  for (const Line& line : lines_) {
    if (!text.empty()) text += "\n";
    text += line.text;
  }
  return text;
}

std::vector<std::shared_ptr<rt::TextField>> TestHarness::visibleLines() {
  // Lets a caller see the current lines between frames or without a window; dirty_ stays set, so
  // the next Render still draws them.
  settleLines();
  std::vector<std::shared_ptr<rt::TextField>> out;
  for (const Line& line : lines_)
    if (line.field && line.field->parent()) out.push_back(line.field);
  return out;
}

const std::vector<std::shared_ptr<SimpleButton>>& TestHarness::buttons() const {
  // Static because a reference is returned, and there is no layout to refer to before
  // createConsole.
  static const std::vector<std::shared_ptr<SimpleButton>> none;
  return layout_ ? layout_->buttons() : none;
}

void TestHarness::clickAt(double x, double y) {
  if (!content_) return;
  for (const auto& button : buttons()) {
    // The click is in window coordinates, which match the tree's global ones because the content
    // is drawn at the window's origin. Points on a button's edge count as hits.
    const rt::Point local = button->globalToLocal({x, y});
    const rt::Rect bounds = button->localBounds();
    if (local.x < bounds.x || local.y < bounds.y || local.x > bounds.x + bounds.width ||
        local.y > bounds.y + bounds.height)
      continue;
    rt::MouseEvent click(rt::events::CLICK, true, x, y);
    button->dispatchEvent(click);
    return;
  }
}

}  // namespace shell
