/*
 * Turns a command into a clickable face sized to its label. The constructor does all the work: it
 * measures the label, draws the gradient face around it, lays the text over its shadow and hooks
 * the click up to the command.
 */
#include "ui/SimpleButton.h"

#include "rt/display/Graphics.h"
#include "rt/display/TextField.h"

namespace shell {

namespace {

constexpr std::uint32_t SHADOW_COLOUR = 0x2D2D2D;
constexpr std::uint32_t OUTLINE_COLOUR = 0x1F5B1F;
constexpr std::uint32_t FACE_TOP = 0x7FD65E;
constexpr std::uint32_t FACE_BOTTOM = 0x2E8A2E;

std::shared_ptr<rt::TextField> labelField(const std::string& text, std::uint32_t colour) {
  auto field = rt::make<rt::TextField>();
  rt::TextFormat format;
  format.font = "Arial";
  format.size = 20;
  format.color = colour;
  field->setFormat(format);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setAutoSize(rt::AutoSize::Left);
  field->setText(text);
  return field;
}

}  // namespace

SimpleButton::SimpleButton(std::shared_ptr<ICommand> command) : command_(std::move(command)) {
  // A null command is allowed: the label is then empty and a click does nothing.
  const std::string label = command_ ? command_->getLabel() : "";
  setName(label);
  auto shadow = labelField(label, SHADOW_COLOUR);
  auto text = labelField(label, 0xFFFFFF);
  const double w = text->fieldWidth(), h = text->fieldHeight();

  rt::Gradient shading;
  shading.type = rt::GradientType::Linear;
  shading.stops = {{0, FACE_TOP, 1}, {255, FACE_BOTTOM, 1}};
  shading.matrix = rt::Gradient::createBox(1.2 * w, 1.2 * h, 3.14159265358979 / 2);
  graphics().lineStyle(2, OUTLINE_COLOUR);
  graphics().beginGradientFill(shading);
  // The face is 1.2 times the label each way, so a label 100 by 24 gets a face 120 by 28.8 with
  // margins of 10 and 2.4.
  graphics().drawRoundRect(0, 0, 1.2 * w, 1.2 * h, 0.4 * h);
  graphics().endFill();

  text->setPosition(0.1 * w, 0.1 * h);
  shadow->setPosition(text->x() - 2, text->y() + 2);
  addChild(shadow);
  addChild(text);

  setButtonMode(true);
  // Clicks land on the button itself, not on its labels.
  setMouseChildren(false);
  addEventListener(rt::events::CLICK, [this](rt::Event&) {
    if (command_) command_->execute();
  });
}

}  // namespace shell
