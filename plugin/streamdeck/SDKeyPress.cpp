// A Stream Deck key press and release, and the numeric entry a key or a touch strip can make.
#include "plugin/streamdeck/SDKeyPress.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/streamdeck/SDKeyDefinition.h"
#include "plugin/streamdeck/StreamDeckServices.h"

namespace {
// Empty when the services offer no buffer reader, which counts as nothing typed.
std::string numericBufferText() {
    const auto& services = streamDeckServices();
    return services.numericBufferText ? services.numericBufferText() : std::string();
}
} // namespace

bool runNumericEntry(NumericDataref& dataref, ExpressiveDataref& logic, const std::string& readOnlyMessage) {
    if (!dataref.isValid()) {
        return false;
    }
    const std::string typed = numericBufferText();
    // With Increment Mode 0 and nothing typed this is no numeric press, so the caller runs its
    // commands.
    if (dataref.IncrementMode == 0 && typed.empty()) {
        return false;
    }
    // Nothing typed (Increment Mode set) always applies, whatever the dataref's writability. A
    // typed number needs a writable dataref.
    if (typed.empty() || dataref.isWritable()) {
        const auto& services = streamDeckServices();
        if (services.applyNumericEntry) {
            // The logic dataref is passed only when valid, otherwise null.
            services.applyNumericEntry(dataref, logic.isValid() ? &logic : nullptr);
        }
    } else {
        queueMessageBox("Error", readOnlyMessage);
    }
    // True even when no apply service exists or the error box was queued, so no command runs.
    return true;
}

void releaseStreamDeckPress(PendingPress& press) {
    // A press still in kPressed becomes kReleasedEarly. Every other state becomes kReleased.
    press.state =
        press.state == PendingPress::kPressed ? PendingPress::kReleasedEarly : PendingPress::kReleased;
}

void SDKeyDefinition::press(PendingPress& record) {
    // The item is chosen before the numeric check, from the logic dataref's current value.
    ConditionalCommandItem* item = conditionalCommands.getActiveItem(&logicDataref);
    if (runNumericEntry(numericDataref, logicDataref,
                        "The numeric dataref for key " + name + " is a read-only dataref")) {
        return;
    }
    if (item != nullptr) {
        // The state is set before the record is listed, so the press machine starts from a fresh
        // press.
        record.state = PendingPress::kPressed;
        record.longPress = false;
        appendActivePress(item, &record);
    }
}
