#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The X-Touch Mini's MIDI messages: what the input callback keeps, how a kept message decodes
// into a control, and the system-exclusive messages the plugin sends.

enum XTouchInputType {
    kXTouchInputNone = 0,
    kXTouchInputEncoder = 1,
    kXTouchInputSlider = 2,
    kXTouchInputButton = 3,
    kXTouchInputLayer = 4,
};

// One queued message: its bytes in order from the lowest byte up, the rest zero.
using XTouchRawMessage = uint64_t;

// MC mode: entry i is the note of button i in layer A and of button i + 24 in layer B.
constexpr std::array<uint8_t, 24> kXTouchMcNotes = {32, 33, 34, 35, 36, 37, 38, 39, 89, 90, 40, 41,
                                                    42, 43, 44, 45, 87, 88, 91, 92, 86, 93, 94, 95};
constexpr int kXTouchLayerANote = 84;
constexpr int kXTouchLayerBNote = 85;

XTouchRawMessage packXTouchMessage(const uint8_t* bytes, size_t length);
uint8_t xtouchMessageByte(XTouchRawMessage message, int position);

// What the input callback does with one message.
enum class XTouchInputVerdict {
    kQueue,     // a control message
    kDeviceId,  // the id reply: byte 5 is the id
    kDrop,      // a message the plugin does not use
    kMalformed, // empty, a kept status with other than 3 bytes, or a data byte above 0x7F
};
XTouchInputVerdict classifyXTouchInput(const uint8_t* bytes, size_t length);

// The input type; control gets the button, encoder or slider index, or the new layer.
int decodeXTouchMessage(XTouchRawMessage message, uint32_t& control, int layer);
// Signed detents, positive clockwise; 0 for a message that is not an encoder turn.
int encoderDelta(XTouchRawMessage message);
bool isXTouchPress(XTouchRawMessage message);
// A button message's raw control: the physical button, and whether it came in MC mode. The press
// and the release of one button have the same, in whichever layer each came.
int xtouchButtonControl(XTouchRawMessage message);

// A button release's slot among the releases a full input queue keeps aside (see
// XTouchInputQueue.h): the mode it came in (0 standard, 1 MC) and its note, or its position in the
// MC note table. False for any other message.
constexpr int kXTouchReleaseModes = 2;
constexpr int kXTouchReleaseNotes = 48;
bool xtouchReleaseSlot(XTouchRawMessage message, int& mode, int& note);
// The release of that slot, as the device sends it.
XTouchRawMessage xtouchReleaseMessage(int mode, int note);

// The ring's data byte for a ring value, truncated toward zero: MIDI data bytes are 0 to 127, and
// a value outside that range shows as its nearer end (not a number as 0).
uint8_t xtouchRingByte(double value);

// F0 40 41 42 command value, seven zero bytes, F7.
std::vector<uint8_t> xtouchSystemExclusive(uint8_t command, uint8_t value);
constexpr uint8_t kXTouchIdRequest = 0x51;
constexpr uint8_t kXTouchModeChange = 0x59;
constexpr uint8_t kXTouchStoreId = 0x60;
