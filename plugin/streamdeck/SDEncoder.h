#pragma once
#include "plugin/model/CommandSet.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/model/NumericDataref.h"
#include "plugin/streamdeck/SDConditionalLayouts.h"
#include "plugin/streamdeck/SDKeyDefinition.h"
#include "plugin/streamdeck/SDPressRecord.h"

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
    // The presses of the dial and of the touch strip end and leave the active-press list.
    void releasePresses();

    // The dial-press commands: a held press (long false) or a completed tap (long true).
    void beginDialPress(bool longPress);
    void releaseDialPress();
    // Rotation steps: commands queued on the manager, or the encoder dataref moved.
    void turn(int32_t ticks);
    void touchTap(bool hold);

    // The current form, or the older one when "Function Name" is not a text. Catches every error
    // and reports it.
    std::string fromJson(const nlohmann::json& value);
    // Empties both rotation commands first while the encoder turns a dataref.
    nlohmann::json toJson();

    SDPressRecord pressRecord;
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

    // One default encoder, displayName "Encoder <index>"; times and the fingerprint stay.
    void reset(int index);
    // The editor's add button.
    void addEncoder() { encoders.emplace_back(); }
    // Two or more encoders, a name, or a first encoder with content.
    bool hasContent() const;
    void updateFingerprint();
    void releasePresses();
    // The dial's held press ends: its encoders' presses leave the active-press list and its
    // long-press timer stops. Its release then runs nothing.
    void endPress();

    // The dial's events; several encoders switch by short presses and fire on long ones.
    void dialDown();
    void dialUp();
    void rotate(int32_t ticks);
    void touchTap(bool hold);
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
    int64_t pressTime = 0; // the held press began then; 0 none held
    int64_t lastActivity = 0;
    bool longPressFired = false;
    bool usePrimaryEncoderLogic = true;
};
