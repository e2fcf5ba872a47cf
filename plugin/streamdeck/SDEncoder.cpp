/*
 * Returns an encoder and a multi-encoder to their defaults and decides whether either has content
 * worth saving. A multi-encoder's fingerprint is the MD5 of its full JSON dump.
 */
#include "plugin/streamdeck/SDEncoder.h"

#include "common/Md5.h"

void SDEncoder::reset() {
    useEncoderDataref = false;
    encoderDatarefReverse = false;
    emptyRotationCommands();
    touchTapKey.reset(0);
    layouts.clear();
    dialPressCommands.clear();
    encoderLogicDataref.reset();
}

void SDEncoder::emptyRotationCommands() {
    clockwiseCommand = KeyCommand(nullptr, std::string(), kModeContinuous);
    counterclockwiseCommand = KeyCommand(nullptr, std::string(), kModeContinuous);
}

// Any single bound item counts, whether a touch key with content, a dial-press item, either
// dataref name or either rotation command name.
bool SDEncoder::hasContent() const {
    return touchTapKey.hasContent() || dialPressCommands.itemCount() > 0 ||
           !encoderDataref.getName().empty() || !encoderLogicDataref.getName().empty() ||
           !clockwiseCommand.name.empty() || !counterclockwiseCommand.name.empty();
}

void SDMultiEncoder::reset(int index) {
    name.clear();
    prefix.clear();
    displayName = "Encoder " + std::to_string(index);
    encoders.clear();
    // Reset always leaves exactly one encoder, the primary one, and selects it.
    encoders.emplace_back();
    resetTime = 0;
    currentEncoder = 0;
    comments.clear();
    tag.clear();
    usePrimaryEncoderLogic = true;
}

bool SDMultiEncoder::hasContent() const {
    // A second encoder counts as content even when every encoder is empty.
    if (encoders.size() >= 2) {
        return true;
    }
    return !name.empty() || (!encoders.empty() && encoders.front().hasContent());
}

void SDMultiEncoder::updateFingerprint() {
    fingerprint = md5Hex(toJson().dump());
}
