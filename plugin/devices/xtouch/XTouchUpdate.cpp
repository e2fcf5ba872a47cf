// The per-frame work of the X-Touch Minis: queued MIDI messages become command requests,
// dataref writes and button presses (XTouchButtonPresses); one request runs per frame; LED states
// and ring values follow the simulator; an unplugged device lets go. Main thread only.
#include "common/Clock.h"
#include "plugin/base/Logging.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/devices/xtouch/XTouchDatarefStep.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/devices/xtouch/XTouchServices.h"
#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/KeyModelRevision.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/LogicValueSnapshot.h"
#include "plugin/model/NumericBufferAccess.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int64_t kPresenceCheckPeriod = 1000;

// What the LED tests of one pass share.
struct LedPass {
    LogicValueSnapshot value;
    // An open editor shows each test's description, which only an evaluation writes.
    bool evaluateEveryButton = editorWantsDescriptions();
    uint64_t revision = keyModelRevision();
};

// On wins over blink; both tests look at one read of the button's dataref, and while that read
// and the model stay the same, the state stands without them.
int ledStateOf(XTouchButton& button, LedPass& pass) {
    if (!pass.evaluateEveryButton && button.ledTestInputs.unchangedAt(pass.revision)) {
        return button.ledTestState;
    }
    button.ledTestState = evaluateRecordingInputs(button.ledTestInputs, pass.revision, [&button, &pass] {
        pass.value.take(button.Dataref, button.Dataref.getValue());
        return button.logicTest.evaluate(&pass.value)           ? 1
               : button.flashingLogicTest.evaluate(&pass.value) ? 2
                                                                : 0;
    });
    return button.ledTestState;
}

const std::string& speechOfState(const XTouchButton& button, int state) {
    return state == 1 ? button.OnSpeech : state == 2 ? button.BlinkSpeech : button.OffSpeech;
}

} // namespace

void XTouchManager::update() {
    const int64_t now = getElapsedMilliSeconds();
    for (size_t position = 0; position < devices.size(); ++position) {
        updateDevice(static_cast<int>(position), *devices[position], now);
    }
    // What a device sent before it was unplugged is handled first; no long press fires after.
    letGoOfUnpluggedDevices(now);
    presses_.fireLongPresses(now);
    processCommandRequest();
    evaluateLeds(false);
}

void XTouchManager::updateDevice(int position, XTouchDevice& device, int64_t now) {
    if (device.configuration) {
        returnIdleDualEncoders(*device.configuration, now);
    }
    XTouchRawMessage message = 0;
    while (device.inputQueue.pop(message)) {
        handleMessage(position, device, message, now);
    }
}

void XTouchManager::letGoOfUnpluggedDevices(int64_t now) {
    const bool checkDue = now - lastPresenceCheck_ >= kPresenceCheckPeriod;
    if (checkDue) {
        lastPresenceCheck_ = now;
    }
    for (size_t position = 0; position < devices.size(); ++position) {
        XTouchDevice& device = *devices[position];
        if (device.unplugged) {
            continue;
        }
        const bool asks =
            checkDue || device.isKnownGone() || presses_.longPressDue(static_cast<int>(position), now);
        if (!asks || !device.checkGone()) {
            continue;
        }
        device.unplugged = true;
        presses_.letGoOfDevice(static_cast<int>(position), now);
        logMessage("[WARNING] X-Touch Mini device %d can no longer be reached, it was unplugged: its held "
                   "buttons are released, and it stays unused until the plugin starts again",
                   device.index);
    }
}

void XTouchManager::dropQueuedInput() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        XTouchRawMessage message = 0;
        while (device->inputQueue.pop(message)) {
            uint32_t control = 0;
            if (decodeXTouchMessage(message, control, device->layer) == kXTouchInputLayer) {
                changeLayer(*device, control);
            }
        }
    }
}

void XTouchManager::returnIdleDualEncoders(XTouchConfiguration& configuration, int64_t now) {
    for (XTouchDualEncoder& dual : configuration.dualEncoders) {
        if (dual.DualMode && dual.ResetTime > 0 && now - dual.lastTurnTime > int64_t{dual.ResetTime} * 1000) {
            dual.activeEncoder = 0;
        }
    }
}

void XTouchManager::handleMessage(int position, XTouchDevice& device, XTouchRawMessage message, int64_t now) {
    uint32_t control = 0;
    const int type = decodeXTouchMessage(message, control, device.layer);
    lastActivity = XTouchActivity{type, position, control, true};
    XTouchConfiguration* configuration = device.configuration.get();
    switch (type) {
    case kXTouchInputEncoder:
        if (configuration != nullptr) {
            turnEncoder(*configuration, control, message, now);
        }
        break;
    case kXTouchInputSlider:
        if (configuration != nullptr) {
            moveSlider(*configuration, control, message);
        }
        break;
    case kXTouchInputLayer:
        changeLayer(device, control);
        break;
    case kXTouchInputButton:
        if (!isXTouchPress(message)) {
            presses_.release({position, xtouchButtonControl(message)}, now);
        } else if (configuration != nullptr) {
            presses_.press({position, xtouchButtonControl(message)}, *configuration, control, now);
        }
        break;
    default:
        break;
    }
}

void XTouchManager::turnEncoder(XTouchConfiguration& configuration, uint32_t encoder,
                                XTouchRawMessage message, int64_t now) {
    XTouchDualEncoder& dual = configuration.dualEncoders[encoder];
    dual.lastTurnTime = now;
    if (dual.activeEncoder < 0 || static_cast<size_t>(dual.activeEncoder) >= dual.encoders.size()) {
        dual.activeEncoder = 0;
    }
    if (dual.encoders.empty()) {
        return;
    }
    XTouchEncoder& active = dual.encoders[static_cast<size_t>(dual.activeEncoder)];
    const int detents = encoderDelta(message);
    if (detents == 0) {
        return;
    }
    if (active.UseDataref) {
        stepEncoderDataref(active.Dataref, detents, active.Reverse);
        return;
    }
    XPLMCommandRef command = detents > 0 ? active.clockwiseCommand : active.counterclockwiseCommand;
    if (command == nullptr) {
        return;
    }
    for (int i = 0; i < std::abs(detents); ++i) {
        if (active.Continuous) {
            commandQueue.push_back(xtouchBeginRequest(command));
            commandQueue.push_back(xtouchEndRequest(command, 0));
        } else {
            commandQueue.push_back(xtouchOnceRequest(command));
        }
    }
}

void XTouchManager::moveSlider(XTouchConfiguration& configuration, uint32_t slider,
                               XTouchRawMessage message) {
    XTouchSlider& fader = configuration.sliders[slider];
    if (fader.Dataref.getHandle() == nullptr) {
        return;
    }
    int position = xtouchMessageByte(message, 2);
    if (fader.Reverse) {
        position = 127 - position;
    }
    const auto min = static_cast<float>(leadingDecimal(fader.Dataref.getMin().c_str()));
    const auto max = static_cast<float>(leadingDecimal(fader.Dataref.getMax().c_str()));
    fader.Dataref.setFloat((max - min) / 127.0f * static_cast<float>(position) + min);
}

void XTouchManager::changeLayer(XTouchDevice& device, uint32_t layer) {
    device.layer = static_cast<int>(layer);
    device.sendNote(kXTouchLayerANote, layer == 0 ? 1 : 0);
    device.sendNote(kXTouchLayerBNote, layer == 1 ? 1 : 0);
    device.sendLeds(true);
}

void XTouchManager::processCommandRequest() {
    if (commandQueue.empty()) {
        return;
    }
    const XTouchCommandRequest& request = commandQueue.front();
    if (request.command != nullptr && !request.once && !request.begin && request.notBefore > 0 &&
        getElapsedMilliSeconds() <= request.notBefore) {
        return;
    }
    runRequest(request);
    commandQueue.pop_front();
    if (commandQueue.empty()) {
        evaluateLeds(true);
    }
}

void XTouchManager::runRequest(const XTouchCommandRequest& request) {
    if (request.command == nullptr) {
        if (!request.systemCommand.empty() && request.begin) {
            startSystemCommand(request.systemCommand);
        }
        return;
    }
    if (request.once) {
        XPLMCommandOnce(request.command);
    } else if (request.begin) {
        begunHolds_.emplace_back(request.command, CommandHold::kContinuous);
    } else {
        endHoldOf(request.command);
    }
}

// The begin and end requests of one press come in pairs; an end lets go of the oldest hold of its
// command. Taken out first: the end may run a command that lets go of every press.
void XTouchManager::endHoldOf(XPLMCommandRef command) {
    const auto begun = std::find_if(begunHolds_.begin(), begunHolds_.end(),
                                    [command](const CommandHold& hold) { return hold.command() == command; });
    if (begun != begunHolds_.end()) {
        CommandHold hold = std::move(*begun);
        begunHolds_.erase(begun);
        hold.letGo();
    }
}

void XTouchManager::evaluateLeds(bool speak) {
    // Buttons and rings share datarefs: each is read once a frame.
    const DatarefReadScope readsOnce;
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        if (device->configuration && !device->unplugged) {
            evaluateDeviceLeds(*device, speak);
        }
    }
}

void XTouchManager::evaluateDeviceLeds(XTouchDevice& device, bool speak) {
    XTouchConfiguration& configuration = *device.configuration;
    const bool speechOn = GlobalSettings().enableCommandSpeech;
    LedPass pass;
    for (int i = 0; i < XTouchConfiguration::kButtons; ++i) {
        XTouchButton& button = configuration.buttons[static_cast<size_t>(i)];
        const int stored = device.ledStates[static_cast<size_t>(i)].load();
        if (!button.Dataref.isValid()) {
            if (stored != 0) {
                device.setLed(i, 0);
            }
            continue;
        }
        const int state = ledStateOf(button, pass);
        if (state == stored && !speak) {
            continue;
        }
        if (speak && state != stored && speechOn && !speechOfState(button, state).empty()) {
            speakLater(speechOfState(button, state));
        }
        device.setLed(i, state);
    }
    for (int j = 0; j < XTouchConfiguration::kDualEncoders; ++j) {
        Formula& ring = configuration.dualEncoders[static_cast<size_t>(j)].RingLedExpression;
        bool& litByExpression = device.ringLitByExpression[static_cast<size_t>(j)];
        if (ring.getExpression().empty()) {
            // An expression cleared (or gone with its configuration) leaves its ring dark; a ring no
            // expression lit keeps what the ring dataref wrote.
            if (litByExpression) {
                device.setRing(j, 0);
                litByExpression = false;
            }
            continue;
        }
        litByExpression = true;
        if (!ring.Global) {
            ring.evaluate();
        }
        const uint8_t shown = xtouchRingByte(ring.getStoredResult());
        if (speak || shown != device.ringValues[static_cast<size_t>(j)].load()) {
            device.setRing(j, shown);
        }
    }
}
