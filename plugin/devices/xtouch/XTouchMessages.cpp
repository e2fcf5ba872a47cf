#include "plugin/devices/xtouch/XTouchMessages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kSystemExclusiveLength = 14;
constexpr uint8_t kStandardNoteOff = 0x8A;
constexpr uint8_t kMcNoteOn = 0x90;
constexpr uint8_t kStandardNoteOn = 0x9A;
constexpr uint8_t kMcControl = 0xB0;
constexpr uint8_t kStandardControl = 0xBA;
constexpr uint8_t kMcFader = 0xE8;
constexpr int kButtonsPerLayer = 24;
constexpr int kMcButtonControls = 0x100;
constexpr uint8_t kMaxDataByte = 0x7F;

bool isKeptStatus(uint8_t status) {
    return status == kStandardNoteOff || status == kMcNoteOn || status == kStandardNoteOn ||
           status == kMcControl || status == kStandardControl || status == kMcFader;
}

int mcNotePosition(uint8_t note) {
    const auto* found = std::find(kXTouchMcNotes.begin(), kXTouchMcNotes.end(), note);
    return found == kXTouchMcNotes.end() ? -1 : static_cast<int>(found - kXTouchMcNotes.begin());
}

int decodeStandardControl(uint8_t controller, uint32_t& control) {
    if (controller >= 1 && controller <= 8) {
        control = controller - 1u;
        return kXTouchInputEncoder;
    }
    if (controller == 9 || controller == 10) {
        control = controller - 9u;
        return kXTouchInputSlider;
    }
    if (controller >= 11 && controller <= 18) {
        control = controller - 3u;
        return kXTouchInputEncoder;
    }
    return kXTouchInputNone;
}

int decodeMcNote(uint8_t note, uint32_t& control, int layer) {
    if (note == kXTouchLayerANote || note == kXTouchLayerBNote) {
        control = static_cast<uint32_t>(note - kXTouchLayerANote);
        return kXTouchInputLayer;
    }
    const int position = mcNotePosition(note);
    if (position < 0) {
        return kXTouchInputNone;
    }
    control = static_cast<uint32_t>(position + (layer == 1 ? 24 : 0));
    return kXTouchInputButton;
}

} // namespace

XTouchRawMessage packXTouchMessage(const uint8_t* bytes, size_t length) {
    XTouchRawMessage message = 0;
    for (size_t i = 0; i < length && i < 8; ++i) {
        message |= static_cast<XTouchRawMessage>(bytes[i]) << (8 * i);
    }
    return message;
}

uint8_t xtouchMessageByte(XTouchRawMessage message, int position) {
    return static_cast<uint8_t>(message >> (8 * position));
}

XTouchInputVerdict classifyXTouchInput(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length == 0) {
        return XTouchInputVerdict::kMalformed;
    }
    if (length == kSystemExclusiveLength && bytes[0] == 0xF0 && bytes[4] == kXTouchIdRequest) {
        return XTouchInputVerdict::kDeviceId;
    }
    if (!isKeptStatus(bytes[0])) {
        return XTouchInputVerdict::kDrop;
    }
    if (length != 3 || bytes[1] > kMaxDataByte || bytes[2] > kMaxDataByte) {
        return XTouchInputVerdict::kMalformed;
    }
    return XTouchInputVerdict::kQueue;
}

int decodeXTouchMessage(XTouchRawMessage message, uint32_t& control, int layer) {
    const uint8_t n = xtouchMessageByte(message, 1);
    switch (xtouchMessageByte(message, 0)) {
    case kStandardNoteOff:
    case kStandardNoteOn:
        if (n < 48) {
            control = n;
            return kXTouchInputButton;
        }
        return kXTouchInputNone;
    case kMcNoteOn:
        return decodeMcNote(n, control, layer);
    case kMcControl: {
        const int encoder = n - (layer == 1 ? 8 : 16);
        if (encoder < 0 || encoder > 15) {
            return kXTouchInputNone;
        }
        control = static_cast<uint32_t>(encoder);
        return kXTouchInputEncoder;
    }
    case kStandardControl:
        return decodeStandardControl(n, control);
    case kMcFader:
        control = layer == 1 ? 1 : 0;
        return kXTouchInputSlider;
    default:
        return kXTouchInputNone;
    }
}

int encoderDelta(XTouchRawMessage message) {
    const uint8_t controller = xtouchMessageByte(message, 1);
    const int value = xtouchMessageByte(message, 2);
    const uint8_t status = xtouchMessageByte(message, 0);
    if (status == kMcControl && controller >= 8 && controller <= 31) {
        return value >= 1 && value <= 64 ? value : value >= 65 && value <= 127 ? 64 - value : 0;
    }
    uint32_t control = 0;
    if (status == kStandardControl && decodeStandardControl(controller, control) == kXTouchInputEncoder) {
        return value - 64;
    }
    return 0;
}

bool isXTouchPress(XTouchRawMessage message) {
    const uint8_t status = xtouchMessageByte(message, 0);
    return status == kStandardNoteOn || (status == kMcNoteOn && xtouchMessageByte(message, 2) == 127);
}

int xtouchButtonControl(XTouchRawMessage message) {
    const uint8_t note = xtouchMessageByte(message, 1);
    if (xtouchMessageByte(message, 0) == kMcNoteOn) {
        return kMcButtonControls + mcNotePosition(note);
    }
    return note % kButtonsPerLayer; // layer B's notes follow layer A's
}

bool xtouchReleaseSlot(XTouchRawMessage message, int& mode, int& note) {
    uint32_t control = 0;
    if (decodeXTouchMessage(message, control, 0) != kXTouchInputButton || isXTouchPress(message)) {
        return false;
    }
    const uint8_t n = xtouchMessageByte(message, 1);
    mode = xtouchMessageByte(message, 0) == kMcNoteOn ? 1 : 0;
    note = mode == 1 ? mcNotePosition(n) : n;
    return true;
}

XTouchRawMessage xtouchReleaseMessage(int mode, int note) {
    const uint8_t bytes[3] = {
        mode == 1 ? kMcNoteOn : kStandardNoteOff,
        mode == 1 ? kXTouchMcNotes[static_cast<size_t>(note)] : static_cast<uint8_t>(note), 0};
    return packXTouchMessage(bytes, sizeof bytes);
}

uint8_t xtouchRingByte(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<uint8_t>(std::clamp(std::trunc(value), 0.0, static_cast<double>(kMaxDataByte)));
}

std::vector<uint8_t> xtouchSystemExclusive(uint8_t command, uint8_t value) {
    std::vector<uint8_t> message(kSystemExclusiveLength, 0);
    message[0] = 0xF0;
    message[1] = 0x40;
    message[2] = 0x41;
    message[3] = 0x42;
    message[4] = command;
    message[5] = value;
    message[13] = 0xF7;
    return message;
}
