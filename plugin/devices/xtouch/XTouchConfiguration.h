#pragma once
#include "XPLMUtilities.h"
#include "plugin/base/DocumentSerial.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/Formula.h"
#include "plugin/model/LedTestInputs.h"
#include "plugin/model/LimitedText.h"
#include "plugin/model/LogicTest.h"
#include "plugin/model/NewDataRef.h"
#include "plugin/model/NumericDataref.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What one X-Touch Mini is configured to do: 16 dual encoders (8 per layer), 48 buttons and 2
// faders, with the few run-time values the per-frame update keeps in them. Copies are deep.
// Readers return their messages, one "[ERROR] " line each.

using XTouchShortText = LimitedText<199>;

struct XTouchCommand {
    bool SystemCommand = false;
    XPLMCommandRef command = nullptr; // null for system commands and names not found
    XTouchShortText CommandName;

    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;
};

struct XTouchEncoder {
    XTouchShortText name;
    XPLMCommandRef clockwiseCommand = nullptr;
    XPLMCommandRef counterclockwiseCommand = nullptr;
    XTouchShortText ClockwiseCommandName;
    XTouchShortText CounterclockwiseCommandName;
    NewDataRef Dataref;
    bool UseDataref = false;
    bool Reverse = false;
    bool Continuous = false;

    void clear();
    bool hasContent() const;
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
};

struct XTouchDualEncoder {
    enum ButtonMode { kToggleEncoder = 0, kMomentarySwap = 1, kShortToggleLongCommand = 2 };

    XTouchDualEncoder();

    XTouchShortText name;
    bool DualMode = false;
    int32_t ButtonMode = kToggleEncoder;
    std::vector<XTouchEncoder> encoders;
    int32_t activeEncoder = 0; // run time
    Formula RingLedExpression{false};
    int32_t ResetTime = 0;    // seconds; 0 never
    int64_t lastTurnTime = 0; // run time
    int32_t JsonVersion = 1;

    // Dual Mode off, two default encoders, Button Mode 0, an empty ring expression, times 0.
    void setBack();
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
};

struct XTouchButton {
    XTouchShortText name;
    ExpressiveDataref Dataref;
    LogicTest logicTest;
    LogicTest flashingLogicTest;
    bool LongPressMode = false;
    NumericDataref numericDataref;
    bool UseDataref = false;
    std::string OnSpeech;
    std::string OffSpeech;
    std::string BlinkSpeech;
    std::vector<XTouchCommand> shortPressCommands;
    std::vector<XTouchCommand> longPressCommands;
    // The LED state the tests last gave (0 off, 1 on, 2 blink), and what it was worked out from.
    int ledTestState = 0;
    LedTestInputs ledTestInputs;

    void clear(int index);
    bool hasContent() const;
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
};

struct XTouchSlider {
    XTouchShortText name;
    NewDataRef Dataref;
    bool Reverse = false;

    void clear();
    bool hasContent() const;
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
};

class XTouchConfiguration {
  public:
    static constexpr int kDualEncoders = 16;
    static constexpr int kButtons = 48;
    static constexpr int kSliders = 2;

    XTouchConfiguration();

    static bool isLedButton(int button) {
        return (button >= 8 && button <= 23) || (button >= 32 && button <= 47);
    }
    static bool isEncoderButton(int button) { return !isLedButton(button); }
    static int encoderButtonIndex(int encoder) { return encoder < 8 ? encoder : encoder + 16; }
    static int encoderOfButton(int button);
    bool isEncoderSwapButton(int button) const;

    // The content object of the file, without "Tovenal Version".
    nlohmann::json toJson();
    // endedEarly, when given, tells whether a broken list ended the read with part of it read.
    std::string fromJson(const nlohmann::json& content, bool* endedEarly = nullptr);
    std::string fromLegacyJson(const nlohmann::json& content);
    // The content object indented by 4 with a final line break: equal texts, equal configurations.
    std::string toText();

    std::array<XTouchDualEncoder, kDualEncoders> dualEncoders;
    std::array<XTouchButton, kButtons> buttons;
    std::array<XTouchSlider, kSliders> sliders;
    int32_t JsonVersion = 0;
    // A reload or an import makes a new configuration, and with it a new document.
    DocumentSerial document;
};
