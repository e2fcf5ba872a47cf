/*
 * Tracks each held X-Touch Mini button from press to release and turns it into command requests in
 * queue_. press ends any record still held for the key, then does one of four things: applies
 * numeric input, switches a dual encoder, starts a long-press timer, or begins commands. It stores
 * the record in held_. release, letGoOfAll and letGoOfDevice take records out and pass them to
 * end, which queues the closing requests. fireLongPresses has to be called with the current time
 * for long presses to fire while the button is still down.
 */
#include "plugin/devices/xtouch/XTouchButtonPresses.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/devices/xtouch/XTouchServices.h"
#include "plugin/model/NumericBufferAccess.h"

namespace {

// A long press's commands, or a short press's, are begun and ended this much later.
constexpr int64_t kPairHoldTime = 75;

bool heldPastDelay(const XTouchButtonPress& press, int64_t now) {
    // The test is strictly greater than the delay, so a press held exactly the delay is still
    // short. A record that is no longer timing never counts.
    return press.timing && now - press.pressTime > GlobalSettings().longPressDelay;
}

void toggleEncoder(XTouchDualEncoder& dual) {
    const int count = static_cast<int>(dual.encoders.size());
    // Steps through the encoders in a cycle: with two encoders, active 1 becomes 0. With none it
    // resets to 0 and avoids a modulo by zero.
    dual.activeEncoder = count > 0 ? (dual.activeEncoder + 1) % count : 0;
}

} // namespace

void XTouchButtonPresses::press(const XTouchButtonKey& key, XTouchConfiguration& configuration,
                                uint32_t index, int64_t now) {
    // A press whose release never came ends before this one begins.
    const auto held = held_.find(key);
    if (held != held_.end()) {
        // The record is moved out and erased before end runs, so end works on the record alone.
        const XTouchButtonPress unreleased = std::move(held->second);
        held_.erase(held);
        end(key.first, unreleased, false, now);
    }
    XTouchButton& button = configuration.buttons[index];
    XTouchButtonPress press;
    // The configuration is stored so that the encoder changes at release touch only the same
    // configuration.
    press.document = configuration.document.get();
    press.pressTime = now;
    if (configuration.isEncoderSwapButton(static_cast<int>(index))) {
        // false means the press already toggled its encoder. No record is stored, so the release
        // finds nothing to do.
        if (!pressSwapButton(configuration, index, press)) {
            return;
        }
    } else if (button.UseDataref) {
        // Numeric-input buttons store no record. The buffer is cleared only when applyNumericInput
        // is installed and the buffer is non-empty.
        if (xtouchServices().applyNumericInput) {
            xtouchServices().applyNumericInput(button.numericDataref, readNumericBuffer());
            if (!readNumericBuffer().empty()) {
                clearNumericBufferAndWindow();
            }
        }
        return;
    } else if (button.LongPressMode) {
        // Nothing is queued at the press; the release or fireLongPresses decides between short and
        // long.
        press.kind = XTouchButtonPress::kLongPress;
        press.shortPressCommands = button.shortPressCommands;
        press.longPressCommands = button.longPressCommands;
        press.timing = true;
    } else {
        beginCommands(button.shortPressCommands, press);
    }
    // Any earlier record for this key was ended above, so nothing is overwritten unended.
    held_[key] = std::move(press);
}

void XTouchButtonPresses::beginCommands(const std::vector<XTouchCommand>& commands,
                                        XTouchButtonPress& press) {
    for (const XTouchCommand& entry : commands) {
        // An entry with neither a command handle nor SystemCommand is skipped and not recorded, so
        // end never ends what was not begun.
        if (entry.command != nullptr) {
            queue_.push_back(xtouchBeginRequest(entry.command));
            press.begun.push_back(entry);
        } else if (entry.SystemCommand) {
            queue_.push_back(xtouchSystemRequest(entry.CommandName.str(), true));
            press.begun.push_back(entry);
        }
    }
}

// True when the press has something to end at its release.
bool XTouchButtonPresses::pressSwapButton(XTouchConfiguration& configuration, uint32_t index,
                                          XTouchButtonPress& press) {
    press.encoder = XTouchConfiguration::encoderOfButton(static_cast<int>(index));
    XTouchDualEncoder& dual = configuration.dualEncoders[static_cast<size_t>(press.encoder)];
    switch (dual.ButtonMode) {
    case XTouchDualEncoder::kMomentarySwap:
        // The second function stays active until the release sets it back to 0.
        dual.activeEncoder = 1;
        press.kind = XTouchButtonPress::kMomentarySwap;
        return true;
    case XTouchDualEncoder::kShortToggleLongCommand:
        press.kind = XTouchButtonPress::kShortToggleLong;
        // Only the long commands are kept; a short release toggles the encoder instead.
        press.longPressCommands = configuration.buttons[index].longPressCommands;
        press.timing = true;
        return true;
    default:
        // Every other mode toggles at the press and leaves nothing to end.
        toggleEncoder(dual);
        return false;
    }
}

void XTouchButtonPresses::release(const XTouchButtonKey& key, int64_t now) {
    const auto held = held_.find(key);
    if (held == held_.end()) {
        return; // a change of state ended the press, or it came before the configuration
    }
    const XTouchButtonPress press = std::move(held->second);
    held_.erase(held);
    end(key.first, press, true, now);
}

void XTouchButtonPresses::fireLongPresses(int64_t now) {
    for (auto& [key, press] : held_) {
        if (heldPastDelay(press, now)) {
            // The record stays held with timing off, so its release queues nothing more.
            press.timing = false;
            queuePressAndRelease(press.longPressCommands, now);
        }
    }
}

bool XTouchButtonPresses::longPressDue(int position, int64_t now) const {
    for (const auto& [key, press] : held_) {
        // key.first is the device position, as letGoOfDevice also uses it.
        if (key.first == position && heldPastDelay(press, now)) {
            return true;
        }
    }
    return false;
}

void XTouchButtonPresses::letGoOfAll(int64_t now) {
    std::map<XTouchButtonKey, XTouchButtonPress> held;
    // held_ is emptied before any end runs, so the ends work from the swapped-out copy.
    held.swap(held_);
    for (const auto& [key, press] : held) {
        end(key.first, press, false, now);
    }
}

void XTouchButtonPresses::letGoOfDevice(int position, int64_t now) {
    for (auto held = held_.begin(); held != held_.end();) {
        if (held->first.first != position) {
            ++held;
            continue;
        }
        const XTouchButtonPress press = std::move(held->second);
        // erase returns the next iterator, so records can be removed during the walk.
        held = held_.erase(held);
        end(position, press, false, now);
    }
}

void XTouchButtonPresses::end(int position, const XTouchButtonPress& press, bool released, int64_t now) {
    switch (press.kind) {
    case XTouchButtonPress::kPlain:
        for (const XTouchCommand& entry : press.begun) {
            // Handle commands end through xtouchEndRequest; system commands get their recorded
            // name again with false.
            queue_.push_back(entry.command != nullptr ? xtouchEndRequest(entry.command, 0)
                                                      : xtouchSystemRequest(entry.CommandName.str(), false));
        }
        break;
    case XTouchButtonPress::kLongPress:
        // A press ended without a release, or already fired, queues nothing, because no command
        // was begun at the press.
        if (released && press.timing) {
            queuePressAndRelease(
                heldPastDelay(press, now) ? press.longPressCommands : press.shortPressCommands, now);
        }
        break;
    case XTouchButtonPress::kMomentarySwap:
        // Only the same configuration's encoder is set back; after a reload the lookup gives null.
        if (XTouchDualEncoder* dual = dualEncoderOfPress(position, press)) {
            dual->activeEncoder = 0;
        }
        break;
    case XTouchButtonPress::kShortToggleLong:
        // A long release queues the long commands; a short one toggles the encoder if its
        // configuration is still loaded.
        if (released && press.timing) {
            if (heldPastDelay(press, now)) {
                queuePressAndRelease(press.longPressCommands, now);
            } else if (XTouchDualEncoder* dual = dualEncoderOfPress(position, press)) {
                toggleEncoder(*dual);
            }
        }
        break;
    }
}

// The dual encoder the press switched, while its device still holds the configuration the press
// ran in: a reload or an import has encoders of its own.
XTouchDualEncoder* XTouchButtonPresses::dualEncoderOfPress(int position, const XTouchButtonPress& press) {
    if (position < 0 || static_cast<size_t>(position) >= devices_.size()) {
        return nullptr;
    }
    XTouchConfiguration* configuration = devices_[static_cast<size_t>(position)]->configuration.get();
    // A reload or import replaces the document, so a press from the old one no longer matches.
    if (configuration == nullptr || configuration->document.get() != press.document) {
        return nullptr;
    }
    return &configuration->dualEncoders[static_cast<size_t>(press.encoder)];
}

void XTouchButtonPresses::queuePressAndRelease(const std::vector<XTouchCommand>& commands, int64_t now) {
    for (const XTouchCommand& entry : commands) {
        const std::string system =
            entry.command == nullptr && entry.SystemCommand ? entry.CommandName.str() : "";
        queue_.push_back({entry.command, system, true, false, 0});
        // Each command gets two requests: the first with true and time 0, the second with false
        // and time now + kPairHoldTime.
        queue_.push_back({entry.command, system, false, false, now + kPairHoldTime});
    }
}
