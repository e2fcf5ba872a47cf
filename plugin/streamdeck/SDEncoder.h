#pragma once
#include "plugin/model/CommandSet.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/model/NumericDataref.h"
#include "plugin/streamdeck/SDConditionalLayouts.h"
#include "plugin/streamdeck/SDKeyDefinition.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// One encoder of a dial: rotation steps, dial-press commands, a touch strip and its layouts.
struct SDEncoder {
    SDEncoder() { reset(); }

    // Rotation commands and sets emptied; encoderDataref, functionName and comments stay.
    void reset();
    bool hasContent() const;
    // Both rotation commands without command, name, in mode Continuous.
    void emptyRotationCommands();

    // The dial-press commands into the record of the place pressed: a held press (long false)
    // or a completed tap (long true).
    void beginDialPress(PendingPress& record, bool longPress);
    // The dial-press commands whose logic holds now, or null.
    const ConditionalCommandItem* dialPressItem();
    // Rotation steps: commands queued on the manager, or the encoder dataref moved.
    void turn(int32_t ticks);
    // A completed tap of the touch strip into the record of the place tapped.
    void touchTap(PendingPress& record, bool hold);

    // The current form, or the older one when "Function Name" is not a text. Catches every error
    // and reports it.
    std::string fromJson(const nlohmann::json& value);
    // Empties both rotation commands first while the encoder turns a dataref.
    nlohmann::json toJson();

    SDKeyDefinition touchTapKey;
    SDConditionalLayouts layouts;
    KeyCommand clockwiseCommand;
    KeyCommand counterclockwiseCommand;
    KeyPadConditionalCommandSet dialPressCommands;
    NumericDataref encoderDataref;
    ExpressiveDataref encoderLogicDataref;
    bool deleteFlag = false; // editor scratch, not stored
    bool useEncoderDataref = false;
    bool encoderDatarefReverse = false;
    std::string functionName;
    std::string comments;
};

// Ticks of one "Encoder Rotate", kept to -100..100 with a warning.
int32_t clampLinkTicks(int32_t ticks);

// What one dial is bound to by name: one or more encoders, the first being the primary one.
struct SDMultiEncoder {
    explicit SDMultiEncoder(int index = 0) { reset(index); }

    // One default encoder, displayName "Encoder <index>"; lastActivity and the fingerprint stay.
    void reset(int index);
    // The editor's add button.
    void addEncoder() { encoders.emplace_back(); }
    // Two or more encoders, a name, or a first encoder with content.
    bool hasContent() const;
    void updateFingerprint();

    // A turn of the encoder shown. Presses and taps are recorded per place (SDPresses.h).
    void rotate(int32_t ticks);
    // "Alert Context" to every dial bound to this name.
    void alertContexts();
    // Appends every connected dial context bound to this name, in device and context order.
    void findContexts(std::vector<std::string>& contexts) const;
    // The encoder at currentEncoder, or the first one when currentEncoder is out of range.
    SDEncoder& current();
    // The first encoder with usePrimaryEncoderLogic, else the current one.
    SDEncoder& logicEncoder();

    // Resets the multi-encoder, then reads it. Catches every error and reports it.
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();

    std::string name;
    std::string prefix;
    std::string displayName;
    std::string comments;
    std::string tag;
    std::string fingerprint;
    std::vector<SDEncoder> encoders;
    int resetTime = 0; // seconds; 0 or less: never back to the primary encoder
    unsigned currentEncoder = 0;
    int64_t lastActivity = 0;
    bool usePrimaryEncoderLogic = true;
};
