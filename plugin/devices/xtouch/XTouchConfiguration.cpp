/*
 * Gives each X-Touch Mini record its reset and its content test, names a new configuration's dual
 * encoders, buttons and faders by their index, and maps encoder push buttons to the encoders they
 * belong to. The whole configuration is rendered as text so that two configurations can be
 * compared by their text.
 */
#include "plugin/devices/xtouch/XTouchConfiguration.h"

#include <string>

namespace {

std::string numberedName(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// A formula counts as content when any one of its variables, name, expression or comments is set,
// and a null formula counts as none.
bool formulaHasContent(const Formula* formula) {
    return formula != nullptr && (!formula->variables.empty() || !formula->getName().empty() ||
                                  !formula->getExpression().empty() || !formula->Comments.empty());
}

} // namespace

XTouchDualEncoder::XTouchDualEncoder() : encoders(2) {}

void XTouchDualEncoder::setBack() {
    DualMode = false;
    activeEncoder = 0;
    // Assigning replaces the whole vector with two default encoders, so a dual encoder that the
    // reader had grown past two is cut back to exactly two.
    encoders.assign(2, XTouchEncoder());
    ButtonMode = kToggleEncoder;
    RingLedExpression.reset(false);
    ResetTime = 0;
    lastTurnTime = 0;
}

void XTouchEncoder::clear() {
    name.clear();
    ClockwiseCommandName.clear();
    CounterclockwiseCommandName.clear();
    clockwiseCommand = nullptr;
    counterclockwiseCommand = nullptr;
    Dataref.reset();
    UseDataref = false;
    Reverse = false;
    Continuous = false;
}

bool XTouchEncoder::hasContent() const {
    return !ClockwiseCommandName.empty() || !CounterclockwiseCommandName.empty() ||
           !Dataref.getName().empty();
}

void XTouchButton::clear(int index) {
    *this = XTouchButton();
    name = numberedName("BUTTON-", index);
}

bool XTouchButton::hasContent() const {
    // A dataref with no name still counts as content when its formula has content.
    return !shortPressCommands.empty() || !longPressCommands.empty() || !Dataref.getName().empty() ||
           formulaHasContent(Dataref.existingFormula());
}

void XTouchSlider::clear() {
    Dataref.reset();
    Reverse = false;
}

bool XTouchSlider::hasContent() const {
    return !Dataref.getName().empty();
}

XTouchConfiguration::XTouchConfiguration() {
    for (int i = 0; i < kDualEncoders; ++i) {
        dualEncoders[static_cast<size_t>(i)].name = numberedName("ENCODER-", i);
    }
    for (int i = 0; i < kButtons; ++i) {
        buttons[static_cast<size_t>(i)].name = numberedName("BUTTON-", i);
    }
    for (int i = 0; i < kSliders; ++i) {
        sliders[static_cast<size_t>(i)].name = numberedName("SLIDER-", i);
    }
}

// Buttons 0 to 7 push encoders 0 to 7, and buttons 24 to 31 push encoders 8 to 15, so button 26
// gives 26 - 16 = 10; encoderButtonIndex is the inverse. Any other index, including an LED button,
// falls back to encoder 0.
int XTouchConfiguration::encoderOfButton(int button) {
    if (button >= 0 && button <= 7) {
        return button;
    }
    if (button >= 24 && button <= 31) {
        return button - 16;
    }
    return 0;
}

bool XTouchConfiguration::isEncoderSwapButton(int button) const {
    // Testing isEncoderButton first keeps an LED button from being answered by encoder 0 through
    // the fallback of encoderOfButton.
    return isEncoderButton(button) && dualEncoders[static_cast<size_t>(encoderOfButton(button))].DualMode;
}

std::string XTouchConfiguration::toText() {
    return toJson().dump(4) + "\n";
}
