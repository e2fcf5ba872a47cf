/*
 * Edits behind the X-Touch Mini editor's controls, working directly on configuration records:
 * choosing the selection from device activity, clipboard copy and paste, clearing, mode switches
 * that trim lists, drag-and-drop swaps, resolving command names through XPLMFindCommand, status
 * signs for an encoder dataref, and import and undo. Most functions index the arrays with the
 * caller's index unchecked. Edits that concern an encoder's push button reach it through
 * XTouchConfiguration::encoderButtonIndex.
 */
#include "plugin/editor/xtouch/XTouchEditorActions.h"

#include "common/Text.h"
#include "plugin/base/Logging.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/common/Utf8Text.h"

#include <algorithm>
#include <utility>

namespace {

// These IncrementMode values make encoderDatarefSigns require both a minimum and a maximum.
constexpr int kXTouchIncrementLimits = 1;
constexpr int kXTouchIncrementWrap = 2;

XTouchDualEncoder& editedDualEncoder(XTouchConfiguration& configuration, int encoder) {
    return configuration.dualEncoders[static_cast<size_t>(encoder)];
}

XTouchButton& editedPushButton(XTouchConfiguration& configuration, int encoder) {
    return configuration.buttons[static_cast<size_t>(XTouchConfiguration::encoderButtonIndex(encoder))];
}

// An unknown input type has a count of 0, so every index fails.
bool isInXTouchList(int inputType, int index) {
    return index >= 0 && index < xtouchControlCount(inputType);
}

// Without the plugin's top only the X-Touch Minis let go.
void letGoBeforeReplacing(XTouchManager& manager) {
    if (!runEditorService(editorServices().letGoOfHeldInput)) {
        manager.letGoOfHeldInput();
    }
}

// An empty name yields nullptr without a lookup.
XPLMCommandRef lookUpXTouchCommand(const std::string& name) {
    return name.empty() ? nullptr : XPLMFindCommand(name.c_str());
}

} // namespace

int xtouchControlCount(int inputType) {
    switch (inputType) {
    case kXTouchEncoders:
        return XTouchConfiguration::kDualEncoders;
    case kXTouchSliders:
        return XTouchConfiguration::kSliders;
    case kXTouchButtons:
        return XTouchConfiguration::kButtons;
    default:
        return 0;
    }
}

bool applyXTouchActivity(XTouchSelection& selection, const XTouchActivity& activity, int deviceCount,
                         bool activityOn) {
    // Type 0 is any message the decoder did not know, type 4 a layer change: neither selects.
    if (!activityOn || !activity.valid || activity.deviceIndex < 0 || activity.deviceIndex >= deviceCount ||
        activity.controlIndex >= static_cast<uint32_t>(xtouchControlCount(activity.inputType))) {
        return false;
    }
    // The unit counts from 1 so that 0 can mean no device: device index 0 becomes unit 1.
    selection.unit = activity.deviceIndex + 1;
    selection.inputType = activity.inputType;
    selection.control = static_cast<int>(activity.controlIndex);
    return true;
}

bool dualEncoderHasContent(const XTouchDualEncoder& dual) {
    if (dual.encoders.empty()) {
        return false;
    }
    // The second encoder counts only in Dual Mode, so stale content in encoders[1] is ignored
    // otherwise.
    return dual.encoders[0].hasContent() ||
           (dual.DualMode && dual.encoders.size() > 1 && dual.encoders[1].hasContent());
}

void copyDualEncoder(const XTouchConfiguration& configuration, int encoder, XTouchClipboards& clipboards) {
    const XTouchDualEncoder& dual = configuration.dualEncoders[static_cast<size_t>(encoder)];
    clipboards.encoder = dual;
    // A copy outside Dual Mode leaves encoderPushButton as it was; pasteDualEncoder reads it only
    // when the copied encoder is in Dual Mode.
    if (dual.DualMode) {
        const XTouchButton& push =
            configuration.buttons[static_cast<size_t>(XTouchConfiguration::encoderButtonIndex(encoder))];
        clipboards.encoderPushButton = push;
        clipboards.button = push;
    }
}

void pasteDualEncoder(XTouchConfiguration& configuration, int encoder, const XTouchClipboards& clipboards) {
    editedDualEncoder(configuration, encoder) = clipboards.encoder;
    // The push button is overwritten only if the copied encoder was in Dual Mode, so a plain
    // encoder paste keeps the target's button.
    if (clipboards.encoder.DualMode) {
        editedPushButton(configuration, encoder) = clipboards.encoderPushButton;
    }
}

void copyButton(const XTouchConfiguration& configuration, int button, XTouchClipboards& clipboards) {
    clipboards.button = configuration.buttons[static_cast<size_t>(button)];
}

void pasteButton(XTouchConfiguration& configuration, int button, const XTouchClipboards& clipboards) {
    configuration.buttons[static_cast<size_t>(button)] = clipboards.button;
}

void copySlider(const XTouchConfiguration& configuration, int slider, XTouchClipboards& clipboards) {
    clipboards.slider = configuration.sliders[static_cast<size_t>(slider)];
}

void pasteSlider(XTouchConfiguration& configuration, int slider, const XTouchClipboards& clipboards) {
    configuration.sliders[static_cast<size_t>(slider)] = clipboards.slider;
}

void clearDualEncoder(XTouchConfiguration& configuration, int encoder) {
    XTouchDualEncoder& dual = editedDualEncoder(configuration, encoder);
    // The mode is read before setBack runs, so the push button's long-press list is emptied
    // according to the mode that was in force.
    if (dual.ButtonMode == XTouchDualEncoder::kShortToggleLongCommand) {
        editedPushButton(configuration, encoder).longPressCommands.clear();
    }
    dual.setBack();
    // For example, encoder 3 is renamed "ENCODER-3".
    dual.name = "ENCODER-" + std::to_string(encoder);
}

void clearSlider(XTouchConfiguration& configuration, int slider) {
    XTouchSlider& record = configuration.sliders[static_cast<size_t>(slider)];
    record.clear();
    // For example, slider 1 is renamed "SLIDER-1".
    record.name = "SLIDER-" + std::to_string(slider);
}

void clearButton(XTouchConfiguration& configuration, int button) {
    configuration.buttons[static_cast<size_t>(button)].clear(button);
}

void setDualMode(XTouchConfiguration& configuration, int encoder, bool on) {
    XTouchDualEncoder& dual = editedDualEncoder(configuration, encoder);
    dual.DualMode = on;
    if (on) {
        // Turning Dual Mode on resets the encoder's push button to a cleared state.
        clearButton(configuration, XTouchConfiguration::encoderButtonIndex(encoder));
        return;
    }
    // resize(2) both pads and trims, so an encoder with four entries keeps only the first two, and
    // the second one is cleared.
    dual.encoders.resize(2);
    dual.encoders[1].clear();
    if (dual.activeEncoder != 0) {
        dual.activeEncoder = 0;
    }
}

void setButtonMode(XTouchConfiguration& configuration, int encoder, int mode) {
    XTouchDualEncoder& dual = editedDualEncoder(configuration, encoder);
    // The combo reports the item in force too: the long-press list it would empty is the pilot's.
    if (dual.ButtonMode == mode) {
        return;
    }
    dual.ButtonMode = mode;
    std::vector<XTouchCommand>& longPress = editedPushButton(configuration, encoder).longPressCommands;
    // The list is always emptied, and the short-toggle/long-command mode gets one empty command in
    // it.
    longPress.clear();
    if (mode == XTouchDualEncoder::kShortToggleLongCommand) {
        longPress.emplace_back();
    }
}

void addEncoder(XTouchDualEncoder& dual) {
    dual.encoders.emplace_back();
}

bool deleteEncoder(XTouchDualEncoder& dual, int position) {
    // Positions 0 and 1 can never be removed. With four encoders and activeEncoder 3, deleting
    // position 2 leaves three, so 3 is out of range and becomes 0. With activeEncoder 2, it stays
    // 2 and now points at the former third encoder.
    if (position < 2 || position >= static_cast<int>(dual.encoders.size())) {
        return false;
    }
    dual.encoders.erase(dual.encoders.begin() + position);
    if (dual.activeEncoder < 0 || dual.activeEncoder >= static_cast<int>(dual.encoders.size())) {
        dual.activeEncoder = 0;
    }
    return true;
}

void setEncoderUseDataref(XTouchEncoder& encoder, bool on) {
    encoder.UseDataref = on;
    // Dataref mode drops the command names, their resolved refs and Continuous; command mode drops
    // the dataref.
    if (on) {
        encoder.ClockwiseCommandName.clear();
        encoder.CounterclockwiseCommandName.clear();
        encoder.clockwiseCommand = nullptr;
        encoder.counterclockwiseCommand = nullptr;
        encoder.Continuous = false;
    } else {
        encoder.Dataref.reset();
    }
}

void setButtonUseDataref(XTouchButton& button, bool on) {
    button.UseDataref = on;
    // The same split applies to buttons: dataref mode empties both command lists, and command mode
    // resets the numeric dataref.
    if (on) {
        button.shortPressCommands.clear();
        button.longPressCommands.clear();
    } else {
        button.numericDataref.reset();
    }
}

void setLongPressMode(XTouchButton& button, bool on) {
    button.LongPressMode = on;
    // Turning long press off discards its commands.
    if (!on) {
        button.longPressCommands.clear();
    }
}

XTouchDropResult dropXTouchControl(XTouchConfiguration& configuration, const XTouchSelection& dragSource,
                                   int sourceIndex, const XTouchSelection& dropTarget, int targetIndex) {
    // Both indices are checked against the target's list, which is the source's list too once unit
    // and type match.
    if (dragSource.unit != dropTarget.unit || dragSource.inputType != dropTarget.inputType ||
        !isInXTouchList(dropTarget.inputType, sourceIndex) ||
        !isInXTouchList(dropTarget.inputType, targetIndex)) {
        return XTouchDropResult::kIgnored;
    }
    const auto at = [](int index) { return static_cast<size_t>(index); };
    switch (dropTarget.inputType) {
    case kXTouchEncoders:
        std::swap(configuration.dualEncoders[at(sourceIndex)], configuration.dualEncoders[at(targetIndex)]);
        break;
    case kXTouchSliders:
        std::swap(configuration.sliders[at(sourceIndex)], configuration.sliders[at(targetIndex)]);
        break;
    default:
        // Dual Mode may have changed while the drag was under way.
        if (configuration.isEncoderSwapButton(sourceIndex) ||
            configuration.isEncoderSwapButton(targetIndex)) {
            return XTouchDropResult::kEncoderSwapButton;
        }
        std::swap(configuration.buttons[at(sourceIndex)], configuration.buttons[at(targetIndex)]);
        break;
    }
    return XTouchDropResult::kSwapped;
}

void setCommandName(XTouchCommand& command, const std::string& name) {
    command.CommandName = name;
    // A system command never holds a simulator ref; other commands are looked up again on every
    // rename.
    command.command = command.SystemCommand ? nullptr : lookUpXTouchCommand(command.CommandName);
}

void setSystemCommand(XTouchCommand& command, bool on) {
    command.SystemCommand = on;
    // Turning System Command off looks up the stored name again, so the ref matches the current
    // name.
    command.command = on ? nullptr : lookUpXTouchCommand(command.CommandName);
}

void setClockwiseCommand(XTouchEncoder& encoder, const std::string& name) {
    encoder.ClockwiseCommandName = name;
    encoder.clockwiseCommand = lookUpXTouchCommand(encoder.ClockwiseCommandName);
}

void setCounterclockwiseCommand(XTouchEncoder& encoder, const std::string& name) {
    encoder.CounterclockwiseCommandName = name;
    encoder.counterclockwiseCommand = lookUpXTouchCommand(encoder.CounterclockwiseCommandName);
}

// An empty name or a system command is never shown as invalid, only a named simulator command that
// did not resolve.
bool commandShowsInvalid(const XTouchCommand& command) {
    return !command.SystemCommand && !command.CommandName.empty() && command.command == nullptr;
}

void addCommand(std::vector<XTouchCommand>& commands) {
    commands.emplace_back();
}

int clampedArrayIndex(int typed, int arraySize) {
    // With a size of 4, a typed 5 or -1 gives 0, and a typed 3 stays 3.
    return typed < 0 || typed >= arraySize ? 0 : typed;
}

std::vector<XTouchStatusSign> encoderDatarefSigns(const NewDataRef& dataref) {
    std::vector<XTouchStatusSign> signs;
    // An invalid dataref yields at most one sign and nothing else; with an empty name it yields
    // none.
    if (!dataref.isValid()) {
        if (!dataref.getName().empty()) {
            signs.push_back({"This is an invalid dataref!", false});
        }
        return signs;
    }
    if (!dataref.isWritable()) {
        signs.push_back({"The dataref must be writable", false});
    }
    // A missing increment is the only sign marked as a warning; the others are errors.
    if (dataref.getIncrementAmount().empty()) {
        signs.push_back({"The dataref should have an increment amount!", true});
    }
    const bool limited =
        dataref.IncrementMode == kXTouchIncrementLimits || dataref.IncrementMode == kXTouchIncrementWrap;
    if (limited && (dataref.getMin().empty() || dataref.getMax().empty())) {
        signs.push_back({"The dataref must have both a minimum and maximum value", false});
    }
    return signs;
}

bool importIntoDevice(XTouchManager* manager, const XTouchDevice* chosen, const std::string& path) {
    if (manager != nullptr) {
        // Only the pointer is compared and chosen is never dereferenced, so it may refer to a
        // device that has been removed.
        for (const std::unique_ptr<XTouchDevice>& device : manager->devices) {
            if (device.get() == chosen) {
                // Held inputs are released before the import replaces the configuration.
                letGoBeforeReplacing(*manager);
                return device->importConfiguration(path);
            }
        }
    }
    logMessage("[WARNING] The X-Touch Mini chosen for the import is gone; nothing was imported from %s",
               path.c_str());
    return false;
}

void undoDeviceImport(XTouchManager* manager, XTouchDevice& device) {
    // Without an undo copy nothing happens, and nothing is released either.
    if (!device.undoCopy) {
        return;
    }
    // With no manager the undo still runs, but without releasing held inputs first.
    if (manager != nullptr) {
        letGoBeforeReplacing(*manager);
    }
    device.undoImport();
}

std::string xtouchFieldText(const std::string& text) {
    // The text is cut to XTouchShortText::kMaxBytes first, and the result is then passed through
    // validUtf8.
    return validUtf8(limitText(text, XTouchShortText::kMaxBytes));
}
